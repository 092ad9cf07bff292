#pragma once

#include <QString>

// Guards asked before a document is checked or its check is cancelled. They return the
// text the caller shows and change nothing, except ResolveDjhConflict; the ...Allows forms
// show it themselves.

// "ok", or the refusal: a pending stocktake of the document's warehouse dated on or before
// the date counts one of its goods, or a checked one dated after the date does. Without a
// warehouse (no header) the two tests run on the dates alone.
QString CheckStocktakeLock(const QString& number, const QString& date);

// "ok", or the refusal when a stocktake posted after the document's last ledger row, dated
// on or after it, counted one of its goods in the same warehouse.
QString CheckStocktakeLockUncheck(const QString& number);

// "" when every batch suffices, else the question (ParamKc on: negative stock allowed) or
// the refusal naming the first short goods code. Kinds: CJ, CT, XS, XT, DB, JH.
QString CheckBatchStock(const QString& number, const QString& warehouse, const QString& kind);

// CheckStocktakeLock with its refusal shown; true when nothing locks the document.
bool StocktakeLockAllows(const QString& number, const QString& date);
// CheckBatchStock answered: a shortage is refused (shown) without negative stock and asked
// with it; true when the posting may go on.
bool BatchStockAllows(const QString& number, const QString& warehouse, const QString& kind);
// Both for a document of a kind with batches, asked in one read.
bool StocktakeLockAndBatchStockAllow(const QString& number, const QString& date, const QString& warehouse);

// Repairs one number saved by several operators (kinds CJ, CT, XS, XT): the operator first
// in name order keeps it unless a checked header has it; every other operator's lowest
// pending header and his lines get a fresh number of that header's date, his other
// pending headers of the number being deleted.
void ResolveDjhConflict(const QString& number, const QString& kind);

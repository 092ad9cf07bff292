#pragma once

#include <QString>
#include <functional>

// Posting of the stock documents that count or convert goods: the stocktake (PD), the split
// (CF) and the bundle (KB). Each writes its goods-ledger rows and walks them once with
// PostStockRows, inside one transaction; a document naming a missing record is refused.

// Post a document whose header is already marked checked. A refusal raises PostingRefused.
// A stocktake posts counted − book of each line, valued at the line's cost; a split takes the
// source out first, then brings the products in (their average cost follows); a bundle brings
// the bundle goods in first, then takes the components out (every goods' average follows).
void CheckKcpd(const QString& number);
void CheckCf(const QString& number);
void CheckKb(const QString& number);

// Why the document cannot be posted ("" when it can): a missing header, or a missing handler,
// warehouse or goods record.
QString StocktakePostingRefusal(const QString& number);
QString ConversionPostingRefusal(const QString& number);

// The guards of saving a stocktake of the date: a stocktake dated after it (any warehouse,
// any status), or a ledger row after the day for one of its goods. "" when it may be saved.
QString StocktakeSaveRefusal(const QString& number, const QString& date);

// The guard of checking a pending stocktake: business after its day for one of its goods
// (any warehouse). "" when it may be checked.
QString StocktakeCheckRefusal(const QString& number, const QString& date);

// The latest checked stocktake (by date, then id): its number and date; false when none.
bool LastCheckedStocktake(QString& number, QString& date);

// The documents whose ledger rows lie after the date (stocktakes and opening rows left out),
// in text order of their numbers.
QStringList DocumentsAfter(const QString& date);

// Cancels, one after another in their numbers' order, the check of every document after the
// latest checked stocktake, each by its kind's cancel in the quiet mode (RunMode "kcpd") and
// each in its own transaction. step is called before each number (false stops the loop).
// found is the number of documents listed, cancelled those whose cancel reported "ok".
struct CancelAfterStocktakeResult {
    int found = 0;
    int cancelled = 0;
};
CancelAfterStocktakeResult CancelAfterStocktake(const QString& date,
                                                const std::function<bool(int index, const QString& number)>& step = {});

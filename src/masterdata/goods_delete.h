#pragma once

#include <QString>

// Deleting goods items: refused for the built-in item and for an item used in business
// (a purchase receipt line, a sales line or a goods ledger row other than opening stock).

// The number of a document that uses the item; empty when none does.
QString GoodsUseDocument(const QString& code);

// The refusal text of deleting the item ("" when it may go); withName gives the bulk
// delete's line ("商品编号：… 商品名称：…  …").
QString GoodsDeleteRefusal(const QString& code, const QString& name = {}, bool withName = false);

// Deletes the item with its extra barcodes, auxiliary units, ledger rows (opening stock),
// stock rows and batches, in the caller's transaction; the picture file is left to
// RemoveGoodsPicture once that transaction is committed.
void DeleteGoodsRows(const QString& code);
void RemoveGoodsPicture(const QString& code);

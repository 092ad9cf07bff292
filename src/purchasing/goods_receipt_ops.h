#pragma once

#include <QString>
#include <QStringList>

// Goods receipts into stock (RK): the second stock stage of purchase receipts. A checked
// purchase receipt raises the book stock of its lines; the physical stock, the goods' total
// stock and the batches follow when a goods receipt of the arrived quantities is checked.
// A purchase line is open while jh_sl > jh_rksl + jh_qxsl. Each operation that writes does
// so in one transaction; questions and refusals come first.

// The over-receipt refusal of the first line (in line order) that would take its purchase
// line past what was bought, received or cancelled; "" when every line fits.
QString GoodsReceiptOverReceipt(const QString& number);

// The posting of a goods receipt's check inside the check sequence's transaction: the lines
// tested again (PostingRefused), then kc_sl, g_kc, jh_rksl and the batches raised, the log
// row and the month row.
void PostGoodsReceipt(const QString& number);

// checkDj: the over-receipt guard, the stocktake guard, then the check sequence whose posting
// tests the lines again and raises kc_sl, g_kc, jh_rksl and the batches, writes the log row
// and refreshes the month row. Refusals are shown. True when the receipt was checked now.
bool CheckGoodsReceipt(const QString& number);

// Why another operator may not cancel the check (the checker's rule), or why no one may yet
// (a purchase return carries one of its lines' purchase link); "" when it may be cancelled.
QString GoodsReceiptUncheckRefusal(const QString& number);

// "ok", or the refusal when a checked stocktake of the receipt's warehouse, dated after the
// receipt, counted one of its goods.
QString GoodsReceiptStocktakeLock(const QString& number);

// unCheck: the stocktake guard (its text shown), then in one transaction the reversal of the
// check: the receipt is pending again and its purchase lines open again by what it took.
// True when it was cancelled.
bool UncheckGoodsReceipt(const QString& number);

// "全部取消" without questions: each receipt the checker rule or a return link refuses is
// passed over silently, the rest cancelled one by one; returns how many were cancelled.
int UncheckGoodsReceipts(const QStringList& numbers);

// "取消入库" of a purchase receipt: the open rest of each line is cancelled (jh_qxsl) and a
// checked purchase return of today for exactly those quantities is written with its zero
// cash row, its payable row, its invoice row (invoicing on) and its goods-ledger rows; only
// the book stock falls. Shows "该单据没有未入库的商品！" and writes nothing when no line is
// open. Returns the return's number, "" when nothing was written.
QString CancelReceiptRest(const QString& receipt);

// "整单入库": the open lines of a checked purchase receipt become the lines of the goods
// receipt under the number (its earlier lines under it dropped), each with its open quantity.
// Runs in the caller's transaction when there is one. Returns the lines written.
int CopyOpenReceiptLines(const QString& receipt, const QString& number);

#pragma once

#include <QString>
#include <QStringList>

// Goods issues (CK): the second stock stage of sales. With the goods issue on (ParamSpck), a
// checked sale lowers the book stock at once; the physical stock, the goods' total stock and
// the batches follow when a goods issue of the quantities leaving the warehouse is checked.
// A sale line is open while ls_sl > ls_cksl + ls_qxsl. Each operation that writes does so in
// one transaction; questions and refusals come first.

// The over-issue refusal of the first line (in line order) that would take its sale line past
// what was sold, issued or cancelled; "" when every line fits.
QString GoodsIssueOverIssue(const QString& number);

// The posting of an issue's check inside the check sequence's transaction: the lines tested
// again (PostingRefused), then kc_sl, g_kc, ls_cksl and the batches lowered (raised for
// ls_cksl), the log row and the month row.
void PostGoodsIssue(const QString& number);

// checkDj: the over-issue guard, then the check sequence (stocktake guard, status, the posting
// above). Refusals are shown. True when the issue was checked now.
bool CheckSpck(const QString& number);

// Why another operator may not cancel the check (the checker rule: the checker's role must
// hold the issue's own cancel right, xsgl 13), or why no one may yet (a customer return
// carries one of its sale lines' link); "" when it may be cancelled.
QString GoodsIssueUncheckRefusal(const QString& number);

// "ok", or the refusal when a checked stocktake of the issue's warehouse, dated after the
// issue, counted one of its goods.
QString GoodsIssueStocktakeLock(const QString& number);

// unCheck: the stocktake guard (its text shown), then in one transaction the reversal of the
// check with the warehouse and date of the issue's own header: it is pending again and its
// sale lines open again by what it took. True when it was cancelled.
bool UncheckSpck(const QString& number);

// "全部取消" without questions: each issue the checker rule or a return link refuses is passed
// over silently, the rest cancelled one by one; returns how many were cancelled.
int UncheckSpcks(const QStringList& numbers);

// 取消出库 of a checked sale: the open rest of each line is cancelled (ls_qxsl) and a checked
// customer return of today for exactly those quantities is written with its zero cash row, its
// receivable row, its invoice row (invoicing on, kind "XT") and its goods-ledger rows (linked
// to the sale lines by id2); only the book stock comes back (kc_zsl up, kc_xssl down). Shows
// "该单据没有未出库的商品！" and writes nothing when no line is open. Returns the return's
// number, "" when nothing was written.
QString CancelIssueRest(const QString& sale);

// "整单出库": the open lines of a checked sale become the issue's lines under the number (the
// operator's earlier lines under it dropped), each with its open quantity. Returns the lines
// written.
int CopyOpenSaleLines(const QString& sale, const QString& number);

// The first goods of the sale whose open quantity (main unit) exceeds its stock row in the
// warehouse; "" when none does.
QString GoodsIssueShortGoods(const QString& sale, const QString& warehouse);

// The stock test before a whole sale is issued: with negative stock off the shortage is
// refused, with it on asked; false stops.
bool GoodsIssueWholeAllowed(const QString& sale, const QString& warehouse);

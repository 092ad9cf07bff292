#pragma once

#include <QString>

// Preparing a return at the till: the lines of one earlier till sale copied into jxc_xsthsp
// under the return's number and the cashier, lowered or dropped, then written by the
// till-document writer (TillReturnKind). A sale is taken back in parts: each return line
// points to its sale line (id2), and a line offers only what earlier returns left of it.

struct TillReturnSale {
    QString number, date, memberCard;
    QString member, customer, warehouse, salesman;  // hy_sn, kh_sn, ck_sn, u_sn of the sale
};

// The number a return window shows when it opens: one more than any return saved or being
// prepared, so that a second window open at the same time shows another one.
QString NewTillReturnNumber();

// Loads the sale typed (held sales are not found) under the return's number in one
// transaction. `claimed` says the window already holds lines under that number: they are
// replaced. A number that holds anything else (another window's lines, a saved return)
// is exchanged for a fresh one. "" when loaded, else the refusal (nothing changed).
QString LoadTillSaleForReturn(const QString& entry, const QString& cashier, QString& returnNumber,
                              TillReturnSale& sale, bool claimed = false);
// The new quantity of one of the cashier's return lines: "" when stored, else the refusal
// (the line unchanged).
QString SetTillReturnQty(qint64 lineId, double qty);
// The refund total as text, rounded up to the checkout decimals ("0", "1", "2" …).
QString TillRefundTotal(double total, const QString& decimals);

// Inside the return's writing transaction: the refusal when a line of the return takes back
// more than the saved returns left of its sale line ("" when every line fits).
QString TillReturnQtyRefusal(const QString& number, const QString& cashier, const QString& sale);
// The refusal for a line asked back beyond what was sold.
QString TillReturnQtyText();

#pragma once

#include <QString>

// Preparing a return at the till: the lines of one earlier till sale copied into jxc_xsthsp
// under the return's number and the cashier, lowered or dropped, then written by the
// till-document writer (TillReturnKind).

struct TillReturnSale {
    QString number, date, memberCard;
    QString member, customer, warehouse, salesman;  // hy_sn, kh_sn, ck_sn, u_sn of the sale
};

// Loads the sale typed (held sales are not found) under the return's number, which moves to
// a fresh one when another cashier holds it. "" when loaded, else the refusal.
QString LoadTillSaleForReturn(const QString& entry, const QString& cashier, QString& returnNumber,
                              TillReturnSale& sale);
// The new quantity of one return line: "" when stored, else the refusal (the line unchanged).
QString SetTillReturnQty(qint64 lineId, double qty);
// The refund total as text, rounded up to the checkout decimals ("0", "1", "2" …).
QString TillRefundTotal(double total, const QString& decimals);

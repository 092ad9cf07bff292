#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace report {
class Report;
}

// The payment and receipt vouchers (付款单, 收款单) of one money movement: the amount laid
// out one digit per cell from fen up, "￥" in the cell above the highest digit, beside the
// amount in capital money words.

// The twelve cells fen … shiyi of an amount.
QMap<QString, QString> SetVoucherAmountDigits(double amount);

struct VoucherValues {
    bool receipt = false;  // 收款单, else 付款单
    double amount = 0;     // as printed
    QString operatorName;
    QString handler;
    QString item;  // fymc
    QString account;
    QString note;
    QString date;
    QString number;
};

// Clears the report's variables and sets every variable of the voucher, each quoted.
void FillVoucher(report::Report& r, const VoucherValues& v);

// The report emptied, loaded with the voucher template `file` and filled from v; false, and
// the report left as it was, without v.
bool LoadVoucher(report::Report& r, const QString& file, const std::optional<VoucherValues>& v);

// A journal row by id; nothing when it is gone.
std::optional<VoucherValues> CashRowVoucher(qint64 id);
// An expense or income item by id; nothing when it or its handler is gone.
std::optional<VoucherValues> ExpenseItemVoucher(qint64 id);

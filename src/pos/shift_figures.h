#pragma once

#include <QString>

class QDateTime;

// What a cashier took in a shift, from the till's own records: sales and returns (held
// sales count nowhere), cash in and out, member top-ups.
struct ShiftFigures {
    double sales = 0, cash = 0, storedValue = 0, bankCard = 0, voucher = 0, wechat = 0, alipay = 0;
    double rounding = 0, change = 0;
    double returns = 0, returnStoredValue = 0;
    double cashIn = 0, cashOut = 0;
    double topUps = 0, topUpCash = 0, topUpBankCard = 0, topUpWechat = 0, topUpAlipay = 0, topUpChange = 0;
    // The amount to hand in: stored-value tenders move no money, so they are left out.
    double toHandIn() const {
        return cashIn + (returns - returnStoredValue) + (sales - storedValue) - cashOut + topUps;
    }
};

// The figures of the cashier between the two moments "yyyy-MM-dd HH:mm:ss" (both included).
ShiftFigures ComputeShiftFigures(const QString& cashier, const QString& start, const QString& end);

// One handover record (jxc_poshb) of those figures; returns its id.
qint64 SaveShiftHandover(const QString& cashier, const QString& start, const QString& end, const ShiftFigures& f,
                         double handedIn, const QString& note);

// Where the cashier's shift began for a till starting at `now` ("yyyy-MM-dd HH:mm:ss"): just
// after the end of the cashier's last handover when till sales, returns, cash movements or
// top-ups of the cashier came after it (without a handover, the first of them that day), so
// that a restart in the middle of a shift goes on with it; otherwise now.
QString CurrentShiftStart(const QString& cashier, const QDateTime& now);

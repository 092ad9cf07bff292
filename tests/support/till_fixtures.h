#pragma once

#include "support/posting_fixtures.h"

#include <QString>
#include <QVector>

// Till sales, held sales and returns written exactly as the till's checkout, hold and return
// write them (the till's own line insert, return preparation, writer and hold), for the
// tests of the till and of the statistics that read its tables.
namespace fx {

struct TillLine {
    QString goods;
    double qty = 1;
    double price = 0;
    QString batchDate = {};  // production date; the sale's day when empty
    double discount = 1;
    bool gift = false;
    double factor = 1;  // with unit: an auxiliary unit
    QString unit = {};  // the goods' main unit when empty
};

struct TillSaleOptions {
    QString cashier = {};  // CurOperatorName when empty
    QString warehouse = kWarehouse;
    QString salesman = kHandler;
    QString memberCard = {};  // hy_bh of the member the sale is for
    double rounding = 0;
    double storedValue = 0;
    double bankCard = 0, voucher = 0, wechat = 0, alipay = 0;
    double cash = -1;  // below 0: what the other tenders leave of the payable
    double change = 0;
    QString note = {};
    QString number = {};  // a fresh number of the day when empty
};

// A paid till sale at the moment "yyyy-MM-dd HH:mm:ss" (the clock is set to it while the
// sale is written, then put back): lines, till copy, checked sale, posting, member effects.
// The payable is the lines' total. Returns the number.
QString addTillSale(const QString& time, const QVector<TillLine>& lines, const TillSaleOptions& options = {});
// A held sale of the day: its lines in the till tables marked "gd". Returns the number.
QString addHeldSale(const QString& date, const QVector<TillLine>& lines, const TillSaleOptions& options = {});
struct TillReturnOptions {
    QString cashier = {};  // CurOperatorName when empty
    double storedValue = 0, bankCard = 0, voucher = 0, wechat = 0, alipay = 0;
    double cash = -1;  // below 0: what the other tenders leave of the refund
    double change = 0;
    QString note = {};
    QString authoriser = {};
    QString number = {};  // a fresh number of the day when empty
};

// A till return at the moment "yyyy-MM-dd HH:mm:ss", as the till's return window makes it:
// the paid till sale loaded for return, each of its lines (in order) lowered to the quantity
// given or dropped at 0, and the refund (the lines' total cut to the checkout decimals)
// written with its tenders. Returns the number.
QString addTillReturn(const QString& time, const QString& sale, const QVector<double>& returnedQty,
                      const TillReturnOptions& options = {});

}  // namespace fx

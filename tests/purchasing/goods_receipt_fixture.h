/*
 * Sets up the state the goods receipt tests start from: a fixed clock, the global parameters, two
 * goods and one checked purchase whose goods have not arrived. The tests save pending receipts
 * against that purchase and read the database back through small query helpers. SetUp has to run
 * first, because saveReceipt ties its lines to the purchase number kept in cj.
 */
#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/balances.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"
#include "purchasing/purchase_kinds.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"
#include "support/tied_fixtures.h"

#include <QDateTime>

// 2026-03-05 with goods receipts into stock on: a checked purchase receipt CJ26030510001 on
// account (paid 0) of A 10 @ 8.00 and B 5 箱 @ 90.00 (箱 of 12), nothing received yet, so
// the book stock holds 10 and 60 and the physical stock nothing. Invoicing on.
class GoodsReceiptTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The date goes into document numbers and check dates, so tests can expect CJ26030510001
        // or 2026-03-05 literally.
        SetFixedNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamSprk = QStringLiteral("1");
        ParamKp = QStringLiteral("True");
        ParamShdj = QStringLiteral("0");
        ParamFzdw = QStringLiteral("True");
        ParamKc = QStringLiteral("True");
        ParamZjews = QStringLiteral("0");
        RightShowCost = true;
        fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
        fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
        Db().exec(QStringLiteral("update jxc_goods set g_sptm='6901001',dw_name='个' where g_sn='A'"));
        Db().exec(QStringLiteral("update jxc_goods set g_sptm='6901002',dw_name='个' where g_sn='B'"));
        Db().exec(
            QStringLiteral("insert into jxc_goodsdw (g_sn,dw_name,g_zhxs,g_sptm) values "
                           "('B','箱',12,'6901012')"));
        fx::DocOptions o;
        o.paid = 0;
        o.settlement = 1;
        // Keeps the goods out of the physical stock, which then rises only when a test checks a
        // goods receipt.
        o.inStock = false;
        cj = fx::savePurchase(QStringLiteral("2026-03-05"),
                              {{QStringLiteral("A"), 10, 8}, {QStringLiteral("B"), 5, 90, {}, 12}}, o);
        // The unit name and barcode go on the purchase lines before the check. There is one
        // purchase, so g_sn alone finds the line.
        Db().exec(QStringLiteral("update jxc_jhsp set dw_name='箱',g_sptm='6901012' where g_sn='B'"));
        Db().exec(QStringLiteral("update jxc_jhsp set g_sptm='6901001' where g_sn='A'"));
        CheckDocument(cj);
    }

    // A pending goods receipt as the window saves it: lines for the purchase lines of the
    // goods given, with quantities in the purchase line's unit.
    QString saveReceipt(const QVector<QPair<QString, double>>& lines, const QString& number = {},
                        const QString& date = QStringLiteral("2026-03-05")) {
        return fx::saveTiedDocument(GoodsReceiptKind(), cj, lines, number, date, fx::kSupplier);
    }

    static QString nextNumber(const QString& date) { return fx::nextTiedNumber(GoodsReceiptKind(), date); }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
    // The column name is spliced in because SQL cannot bind one as a parameter. Quantities are in
    // the base unit: 2 箱 of B read as 24.
    static double Stock(const QString& column, const QString& goods) {
        return fx::num(QStringLiteral("select %1 from jxc_kcsp where ck_sn='100001' and g_sn=?1").arg(column),
                       {goods});
    }
    // Quantities here are in the purchase line's own unit, so the same 2 箱 read as 2.
    static double Line(const QString& column, const QString& goods) {
        return fx::num(QStringLiteral("select %1 from jxc_jhsp where g_sn=?1").arg(column), {goods});
    }
    static double Batch(const QString& goods) {
        return fx::num(QStringLiteral("select sum(t_sl) from jxc_tkc where ck_sn='100001' and g_sn=?1"),
                       {goods});
    }
    // The bounds span every date. A debt to the supplier is positive: 10 * 8 + 5 * 90 = 530 after
    // SetUp.
    static double Balance() {
        return GetLedgerBalance(fx::kSupplier, QStringLiteral("ghs"), "0", "9999-12-31").toDouble();
    }

    QString cj;
};

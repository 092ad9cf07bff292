#pragma once

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "posting/balances.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"
#include "support/fixtures.h"
#include "support/posting_fixtures.h"

#include <QDateTime>

// 2026-03-05 with goods receipts into stock on: a checked purchase receipt CJ26030510001 on
// account (paid 0) of A 10 @ 8.00 and B 5 箱 @ 90.00 (箱 of 12), nothing received yet, so
// the book stock holds 10 and 60 and the physical stock nothing. Invoicing on.
class GoodsReceiptTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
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
        o.inStock = false;
        cj = fx::savePurchase(QStringLiteral("2026-03-05"),
                              {{QStringLiteral("A"), 10, 8}, {QStringLiteral("B"), 5, 90, {}, 12}}, o);
        Db().exec(QStringLiteral("update jxc_jhsp set dw_name='箱',g_sptm='6901012' where g_sn='B'"));
        Db().exec(QStringLiteral("update jxc_jhsp set g_sptm='6901001' where g_sn='A'"));
        CheckDocument(cj);
    }

    // A pending goods receipt as the window saves it: lines for the purchase lines of the
    // goods given, with quantities in the purchase line's unit.
    QString saveReceipt(const QVector<QPair<QString, double>>& lines, const QString& number = {},
                        const QString& date = QStringLiteral("2026-03-05")) {
        const QString n = number.isEmpty() ? nextNumber(date) : number;
        double total = 0;
        for (const auto& [goods, qty] : lines) {
            db::Statement st(
                Db(), QStringLiteral("select id2,dw_name,g_sptm,t_scrq,iif(jh_sl<>0,jh_zsl/jh_sl,1) from "
                                     "jxc_jhsp where j_sn=?1 and g_sn=?2"));
            st.bindAll({cj, goods});
            if (!st.step()) continue;
            InsertRow(QStringLiteral("jxc_rksp"), {{"gl_djh", n},
                                                   {"rk_sl", qty},
                                                   {"g_sn", goods},
                                                   {"a_name", CurOperatorName},
                                                   {"j_sn", cj},
                                                   {"id2", st.value(0)},
                                                   {"t_jhrq", date},
                                                   {"rk_zsl", qty * st.value(4).toDouble()},
                                                   {"dw_name", st.value(1)},
                                                   {"g_sptm", st.value(2)},
                                                   {"t_scrq", st.value(3)}});
            total += qty;
        }
        InsertRow(QStringLiteral("jxc_rkd"), {{"gl_djh", n},
                                              {"rk_rq", date},
                                              {"rk_zsl", total},
                                              {"ck_sn", fx::kWarehouse},
                                              {"ghs_sn", fx::kSupplier},
                                              {"u_sn", fx::kHandler},
                                              {"rk_note", QString()},
                                              {"a_name", CurOperatorName},
                                              {"rk_status", 0},
                                              {"rk_checker", QString()},
                                              {"rk_chkrq", QString()}});
        return n;
    }

    static QString nextNumber(const QString& date) {
        const QString a =
            GetNewDjh(QStringLiteral("jxc_rksp"), QStringLiteral("gl_djh"), QStringLiteral("RK"), date);
        const QString b =
            GetNewDjh(QStringLiteral("jxc_rkd"), QStringLiteral("gl_djh"), QStringLiteral("RK"), date);
        return a > b ? a : b;
    }

    static double Num(const QString& sql, const QVariantList& params = {}) { return fx::num(sql, params); }
    static QString Str(const QString& sql, const QVariantList& params = {}) { return fx::text(sql, params); }
    static double Stock(const QString& column, const QString& goods) {
        return fx::num(QStringLiteral("select %1 from jxc_kcsp where ck_sn='100001' and g_sn=?1").arg(column),
                       {goods});
    }
    static double Line(const QString& column, const QString& goods) {
        return fx::num(QStringLiteral("select %1 from jxc_jhsp where g_sn=?1").arg(column), {goods});
    }
    static double Batch(const QString& goods) {
        return fx::num(QStringLiteral("select sum(t_sl) from jxc_tkc where ck_sn='100001' and g_sn=?1"),
                       {goods});
    }
    static double Balance() {
        return GetLedgerBalance(fx::kSupplier, QStringLiteral("ghs"), "0", "9999-12-31").toDouble();
    }

    QString cj;
};

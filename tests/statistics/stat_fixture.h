#pragma once

// The statistics fixture, clock 2024-03-15: classes 1001 > 1001100, 1001101 and 1100 > 1100100
// holding A, B and C; A and B without a commission class, C at 0.5 a piece; salesman 王五 by
// profit (rate 10, minimum 0.5), 赵六 by amount (rate 5). Posted in this order:
//   03-02 CJ S1: A 100@2, B 50@4, C 20@1.50
//   03-05 CT S1: A 10@2
//   03-10 XS K1 by 王五: A 30@3, B 10@6
//   03-12 XT K1 by 王五: A 5@3
//   03-14 XS K2 by 赵六: B 5@6, C 4@2.50, paid 30 of 40
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

struct StatDocs {
    QString cj, ct, xs1, xt, xs2;
};

inline void statClass(const QString& code, const QString& name, const QString& jm, int key, int parentKey) {
    InsertRow(QStringLiteral("jxc_goodsclass"),
              {{"gc_sn", code}, {"gc_name", name}, {"gc_jm", jm}, {"gc_key", key}, {"gc_pid", parentKey}, {"gc_cid", key}});
}

inline void statGoods(const QString& code, const QString& name, const QString& cls, int tclb, double tc) {
    fx::addGoods(code, name);
    Db().exec(QStringLiteral("update jxc_goods set gc_sn=?,g_tclb=?,g_tc=?,g_cbj=0,g_bzq=0,g_sccs='',g_bz='' where g_sn=?"),
              {cls, tclb, tc, code});
}

inline void statSalesman(const QString& code, const QString& name, int scheme, double rate, double minimum) {
    fx::addHandler(code, name);
    Db().exec(QStringLiteral("update jxc_user set u_tcfs=?,u_tc=?,u_zdlr=? where u_sn=?"), {scheme, rate, minimum, code});
}

inline StatDocs PostStatFixture() {
    statClass(QStringLiteral("1001"), QStringLiteral("食品"), QStringLiteral("SP"), 10, 1);
    statClass(QStringLiteral("1001100"), QStringLiteral("饼干"), QStringLiteral("BG"), 11, 10);
    statClass(QStringLiteral("1001101"), QStringLiteral("糖果"), QStringLiteral("TG"), 12, 10);
    statClass(QStringLiteral("1100"), QStringLiteral("饮料"), QStringLiteral("YL"), 13, 1);
    statClass(QStringLiteral("1100100"), QStringLiteral("果汁"), QStringLiteral("GZ"), 14, 13);
    statGoods(QStringLiteral("A"), QStringLiteral("苏打饼干"), QStringLiteral("1001100"), 0, 0);
    statGoods(QStringLiteral("B"), QStringLiteral("水果糖"), QStringLiteral("1001101"), 0, 0);
    statGoods(QStringLiteral("C"), QStringLiteral("橙汁"), QStringLiteral("1100100"), 1, 0.5);
    statSalesman(QStringLiteral("W5"), QStringLiteral("王五"), 1, 10, 0.5);
    statSalesman(QStringLiteral("Z6"), QStringLiteral("赵六"), 0, 5, 0);
    fx::addSupplier(QStringLiteral("S1"), QStringLiteral("华联食品"));
    fx::addCustomer(QStringLiteral("K1"), QStringLiteral("东方超市"));
    fx::addCustomer(QStringLiteral("K2"), QStringLiteral("西城便利"));
    StatDocs d;
    fx::DocOptions s1;
    s1.party = QStringLiteral("S1");
    d.cj = fx::postPurchase(QStringLiteral("2024-03-02"),
                            {{QStringLiteral("A"), 100, 2}, {QStringLiteral("B"), 50, 4}, {QStringLiteral("C"), 20, 1.5}}, s1);
    d.ct = fx::postPurchaseReturn(QStringLiteral("2024-03-05"), {{QStringLiteral("A"), 10, 2}}, s1);
    fx::DocOptions k1;
    k1.party = QStringLiteral("K1");
    k1.handler = QStringLiteral("W5");
    d.xs1 = fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 30, 3}, {QStringLiteral("B"), 10, 6}}, k1);
    d.xt = fx::postSalesReturn(QStringLiteral("2024-03-12"), {{QStringLiteral("A"), 5, 3}}, k1);
    fx::DocOptions k2;
    k2.party = QStringLiteral("K2");
    k2.handler = QStringLiteral("Z6");
    k2.paid = 30;
    d.xs2 = fx::postSale(QStringLiteral("2024-03-14"), {{QStringLiteral("B"), 5, 6}, {QStringLiteral("C"), 4, 2.5}}, k2);
    return d;
}

// The grid's rows: the asked fields (numbers with two decimals) joined by blanks, rows by "|".
inline QString StatRows(DataGrid* g, const QStringList& fields) {
    QStringList rows;
    for (int r : g->Rows()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant& v = g->Cell(r, f);
            const bool number = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                                v.typeId() == QMetaType::Int;
            cells << (number ? QString::number(v.toDouble(), 'f', 2) : g->Text(r, f));
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('|'));
}

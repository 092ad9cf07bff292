#include "statistics/goods_analysis.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "platform/db/database.h"

#include <cmath>

namespace {

struct NetSales {
    double qty = 0;
    double amount = 0;
};

// Net sales of a scope whose document dates start with the pattern: sales less returns,
// every document with a header, whatever its status.
NetSales analysisNetSales(const QString& scopeSales, const QString& scopeReturns, const QString& pattern) {
    const QString like = SqlQuote(pattern + QLatin1Char('%'));
    db::Database& d = Db();
    NetSales n;
    const QString sales = QStringLiteral(
                              "select coalesce(sum(x.ls_sl),0),coalesce(sum(x.ls_zje),0) from jxc_lsxssp x "
                              "join jxc_lsxsd y on x.gl_djh=y.gl_djh %1 where y.ls_xsrq like %2")
                              .arg(scopeSales, like);
    const QString returns = QStringLiteral(
                                "select coalesce(sum(x.th_sl),0),coalesce(sum(x.th_zje),0) from jxc_xsthsp x "
                                "join jxc_xsthd y on x.gl_djh=y.gl_djh %1 where y.th_xsrq like %2")
                                .arg(scopeReturns, like);
    db::Query s(&d), r(&d);
    s.Open(sales);
    r.Open(returns);
    n.qty = s.Fields(0).AsFloat() - r.Fields(0).AsFloat();
    n.amount = s.Fields(1).AsFloat() - r.Fields(1).AsFloat();
    return n;
}

double analysisShare(double part, double whole) {
    return whole != 0 ? std::round(part * 100 / whole * 100) / 100 : 0;
}

}  // namespace

void BuildGoodsAnalysis(const QString& goods, const QDate& today) {
    db::Database& d = Db();
    const QString code = SqlQuote(goods);
    const QString cls = d.scalar(QStringLiteral("select gc_sn from jxc_goods where g_sn=?"), {goods}).toString();
    const QString classJoin = QStringLiteral("join jxc_goods z on x.g_sn=z.g_sn and z.gc_sn like ") +
                              SqlQuote(cls + QLatin1Char('%'));
    const QString goodsJoin = QStringLiteral("and x.g_sn=") + code;
    const QString periods[3] = {today.toString(QStringLiteral("yyyy")), today.toString(QStringLiteral("yyyy-MM")),
                                today.toString(QStringLiteral("yyyy-MM-dd"))};
    // rows[item][period]: items 1..13 as stored in ts_dzl.
    double v[14][3] = {};
    for (int p = 0; p < 3; ++p) {
        const NetSales all = analysisNetSales({}, {}, periods[p]);
        const NetSales klass = analysisNetSales(classJoin, classJoin, periods[p]);
        const NetSales one = analysisNetSales(goodsJoin, goodsJoin, periods[p]);
        v[1][p] = all.qty;
        v[2][p] = all.amount;
        v[3][p] = klass.qty;
        v[4][p] = klass.amount;
        v[5][p] = one.qty;
        v[6][p] = one.amount;
    }
    // The average cost of the goods' first stock row; a goods never stocked costs its preset price.
    const QVariant avg = d.scalar(QStringLiteral("select kc_cbj from jxc_kcsp where g_sn=? order by id limit 1"), {goods});
    const double cost = avg.isValid() && !avg.isNull()
                            ? avg.toDouble()
                            : d.scalar(QStringLiteral("select g_cbj from jxc_goods where g_sn=?"), {goods}).toDouble();
    for (int p = 0; p < 3; ++p) {
        v[7][p] = analysisShare(v[5][p], v[1][p]);
        v[8][p] = analysisShare(v[6][p], v[2][p]);
        v[9][p] = analysisShare(v[5][p], v[3][p]);
        v[10][p] = analysisShare(v[6][p], v[4][p]);
        v[13][p] = v[5][p] * cost;
        v[11][p] = v[6][p] - v[13][p];
        v[12][p] = analysisShare(v[11][p], v[6][p]);
    }
    static const char* const notes[14] = {nullptr,
                                          "全部数量",
                                          "全部金额",
                                          "本类数量",
                                          "本类金额",
                                          "销售数量",
                                          "销售金额(元)",
                                          "销售量占全部商品的百分比(%)",
                                          "销售额占全部商品的百分比(%)",
                                          "销售量占本类商品的百分比(%)",
                                          "销售额占本类商品的百分比(%)",
                                          "销售毛利(元)",
                                          "销售毛利率(%)",
                                          "销售成本(元)"};
    db::Transaction tx(d);
    d.exec(QStringLiteral("delete from jxc_tempspxf where a_name=?"), {CurOperatorName});
    d.exec(QStringLiteral("delete from jxc_tempspxf2 where a_name=?"), {CurOperatorName});
    for (int i = 1; i <= 13; ++i)
        d.exec(QStringLiteral("insert into jxc_tempspxf (ts_note,ts_dj,ts_sl,ts_zje,ts_dzl,a_name,g_sn) values "
                              "(?,?,?,?,?,?,?)"),
               {QString::fromUtf8(notes[i]), v[i][0], v[i][1], v[i][2], i, CurOperatorName, goods});
    tx.commit();
}

void BuildGoodsAnalysis(const QString& goods) {
    BuildGoodsAnalysis(goods, Today());
}

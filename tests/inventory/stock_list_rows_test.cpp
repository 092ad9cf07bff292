// The stock lists read with index probes and in parts give the rows the former statements
// gave, on the same data, for each warehouse, filter and order.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/goods_picker.h"
#include "inventory/conversion_kinds.h"
#include "inventory/opening_stock.h"
#include "inventory/split_bundle_line_dialogs.h"
#include "inventory/stock_repair_forms.h"
#include "inventory/stock_lists.h"
#include "platform/db/query.h"
#include "stock_window_fixture.h"
#include "support/big_shop.h"
#include "support/same_rows.h"
#include "support/test_doc_host.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

QString formerGoodsSql(const QString& warehouse, const QString& order) {
    return QStringLiteral("select a.*,b.g_sn as gsn from jxc_goods a left join (select distinct g_sn from "
                          "jxc_kcsp where ck_sn=%1) b on a.g_sn=b.g_sn where a.g_jy=0 and "
                          "a.g_sn<>'00000000' order by %2")
        .arg(SqlQuote(warehouse), order);
}

QString formerStockSql(const QString& warehouse, const QString& order) {
    return QStringLiteral(
               "select distinct m.id,n.gc_sn,m.g_sn,m.g_name,n.gc_name,m.dw_name,m.gg_name,m.color_name,"
               "q.id as tid,q.t_sl as kc_sl,p.kc_sl as kc_sl2,p.kc_cbj,m.g_jm,m.g_bzq,m.g_sccs,m.g_jj,"
               "q.t_scrq,m.g_sptm,r.g_sn as ggsn from jxc_goods m inner join jxc_goodsclass n on "
               "m.gc_sn=n.gc_sn inner join jxc_kcsp p on p.g_sn=m.g_sn and p.ck_sn=%1 inner join jxc_tkc "
               "q on q.g_sn=p.g_sn and q.ck_sn=p.ck_sn left join (select distinct g_sn from "
               "jxc_goodslist where ck_sn=%1 and gl_djh<>'') r on r.g_sn=m.g_sn where m.g_jy=0 and "
               "m.g_sn<>'00000000' order by %2")
        .arg(SqlQuote(warehouse), order);
}

// The current stock as it was read whole: over all warehouses from every stock row grouped by
// goods first. Goods of one code follow their ids.
QString formerCurrentStockSql(const StockListFilter& f) {
    const QString n = QString::number(StrIsTrue(ParamZjews) ? ParamJews.toInt() : AmountDecimals);
    const QString ad = QString::number(AmountDecimals);
    QString stock, from;
    if (f.warehouse != "-1") {
        stock = QStringLiteral("b.kcsl,b.kczsl,b.xssl,b.cbjj,round(b.cbjj*b.kcsl+0.000000001,%1) as kczje,"
                               "a.g_sj*b.kcsl as xszje")
                    .arg(n);
        from = QStringLiteral(" from jxc_goods a inner join jxc_goodsclass c on a.gc_sn=c.gc_sn inner join (select "
                              "g_sn,kc_sl as kcsl,kc_zsl as kczsl,kc_xssl as xssl,round(kc_cbj+0.000000001,%1) as "
                              "cbjj from jxc_kcsp where ck_sn=%2) b on a.g_sn=b.g_sn")
                   .arg(ad, SqlQuote(f.warehouse));
    } else {
        stock = QStringLiteral("b.kcsl,b.kczsl,b.xssl,case when b.kczsl<>0 then abs(round(b.zje/b.kczsl+0.000000001,%2)) "
                               "else a.g_pjjj end as cbjj,round((case when b.kczsl<>0 then abs(round(b.zje/b.kczsl+"
                               "0.000000001,%2)) else a.g_pjjj end)*b.kcsl+0.000000001,%1) as kczje,a.g_sj*b.kcsl as xszje")
                    .arg(n, ad);
        from = QStringLiteral(" from jxc_goods a inner join jxc_goodsclass c on a.gc_sn=c.gc_sn inner join (select "
                              "g_sn,sum(kc_sl) as kcsl,sum(kc_zsl) as kczsl,sum(kc_xssl) as xssl,sum(kc_zsl*kc_cbj) as "
                              "zje from jxc_kcsp where g_sn<>'00000000' group by g_sn) b on a.g_sn=b.g_sn");
    }
    QString where = QStringLiteral(" where a.g_sn<>'00000000'");
    if (!f.key.isEmpty())
        where += QStringLiteral(" and (a.g_sn like %1 or a.g_jm like %1 or a.g_name like %1 or a.gg_name like %1 or "
                                "a.g_sptm like %1 or a.color_name like %1)")
                     .arg(SqlQuote("%" + f.key + "%"));
    if (f.hideZero) where += QStringLiteral(" and b.kcsl<>0");
    if (!f.showDisabled) where += QStringLiteral(" and a.g_jy=0");
    if (!f.supplier.isEmpty()) where += QStringLiteral(" and a.ghs_sn=") + SqlQuote(f.supplier);
    if (!f.stockOperator.isEmpty()) where += QStringLiteral(" and b.kcsl") + f.stockOperator + "4";
    return QStringLiteral("select a.*,c.gc_name,") + stock + from + where + QStringLiteral(" order by a.g_sn,a.id,c.id");
}

QString formerBatchSql(const StockListFilter& f) {
    QString sql = QStringLiteral(
                      "select a.*,b.g_name,b.g_jm,c.gc_name,b.dw_name,b.gg_name,b.g_sccs,b.g_bz,b.g_bzq,d.ck_name,"
                      "e.kc_cbj,a.t_sl*e.kc_cbj as zje from jxc_tkc a inner join jxc_goods b on a.g_sn=b.g_sn "
                      "inner join jxc_goodsclass c on b.gc_sn=c.gc_sn inner join jxc_ckxx d on a.ck_sn=d.ck_sn "
                      "inner join jxc_kcsp e on a.g_sn=e.g_sn and a.ck_sn=e.ck_sn where c.gc_sn like %1 and "
                      "(a.g_sn like %2 or b.g_jm like %2 or b.g_name like %2)")
                      .arg(SqlQuote(f.classCode + "%"), SqlQuote("%" + f.key + "%"));
    if (f.warehouse != "-1") sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
    return sql + QStringLiteral(" order by a.g_sn,a.id,b.id,c.id,d.id,e.id");
}

// The stock at the end of a day as it was read: the operator's scratch rows (the last ledger row
// of each goods of the warehouse) written first, then joined. Rows of one goods code follow
// their ids, as the list now orders them.
QStringList formerStockAtDateRows(const StockListFilter& f, const QDate& day) {
    Db().exec(QStringLiteral("delete from jxc_jxchz where a_name=?1"), {CurOperatorName});
    Db().exec(QStringLiteral("insert into jxc_jxchz (id2,a_name) select x.id,?1 from (select (select l.id from "
                             "jxc_goodslist l where l.g_sn=p.g_sn and l.ck_sn=p.ck_sn and l.gl_kdrq<=?3 order by "
                             "l.gl_kdrq desc,l.id desc limit 1) as id from (select distinct g_sn,ck_sn from "
                             "jxc_kcsp where ck_sn=?2) p) x where x.id is not null"),
              {CurOperatorName, f.warehouse, day.toString("yyyy-MM-dd") + " 23:59:59"});
    QString sql = QStringLiteral(
                      "select a.g_sn,a.g_name,c.gc_name,a.dw_name,a.gg_name,a.color_name,d.gl_pjjj,d.gl_kc,"
                      "d.gl_kczje from jxc_jxchz j inner join jxc_goodslist d on d.id=j.id2 inner join jxc_kcsp b "
                      "on b.g_sn=d.g_sn and b.ck_sn=d.ck_sn inner join jxc_goods a on a.g_sn=b.g_sn inner join "
                      "jxc_goodsclass c on a.gc_sn=c.gc_sn where j.a_name=%1 and b.ck_sn=%2 and a.g_jy=0 and "
                      "a.g_sn<>'00000000'")
                      .arg(SqlQuote(CurOperatorName), SqlQuote(f.warehouse));
    if (!f.classCode.isEmpty()) sql += QStringLiteral(" and a.gc_sn like ") + SqlQuote(f.classCode + "%");
    if (!f.key.isEmpty())
        sql += QStringLiteral(" and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1 or a.gg_name like %1 or "
                              "a.color_name like %1 or d.ck_name like %1)")
                   .arg(SqlQuote("%" + f.key + "%"));
    const QStringList rows = RowsOf(sql + QStringLiteral(" order by a.g_sn,a.id,c.id,b.id"));
    Db().exec(QStringLiteral("delete from jxc_jxchz where a_name=?1"), {CurOperatorName});
    return rows;
}

// Beside T01 (received into W1 and W2): T02 entered as opening stock in W1 (a ledger row
// without a number), T03 disabled with stock in W1, T04 with two batches in W2 and a stock
// row written in other case, T05 in no warehouse, all in the default class.
class StockListRowsTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        for (const char* g : {"T02", "T03", "T04", "T05"}) fx::addGoods(g, QStringLiteral("商品") + g);
        Db().exec("update jxc_goods set gc_sn='1000',g_bzq=90,g_sccs='厂',g_jj=2");
        Db().exec("update jxc_goods set g_jy=1 where g_sn='T03'");
        ASSERT_EQ(AddOpeningStock({"T02", "W1", "一号仓", 24, 3.5, "2024-03-01"}), "");
        InsertRow("jxc_kcsp", {{"g_sn", "T03"}, {"ck_sn", "W1"}, {"kc_sl", 5}, {"kc_zsl", 5}, {"kc_cbj", 1}});
        InsertRow("jxc_tkc", {{"g_sn", "T03"}, {"ck_sn", "W1"}, {"t_sl", 5}, {"t_scrq", "2024-01-01"}});
        InsertRow("jxc_kcsp", {{"g_sn", "t04"}, {"ck_sn", "W2"}, {"kc_sl", 7}, {"kc_zsl", 7}, {"kc_cbj", 2}});
        InsertRow("jxc_tkc", {{"g_sn", "T04"}, {"ck_sn", "W2"}, {"t_sl", 3}, {"t_scrq", "2024-01-05"}});
        InsertRow("jxc_tkc", {{"g_sn", "T04"}, {"ck_sn", "W2"}, {"t_sl", 4}, {"t_scrq", "2024-02-05"}});
    }
};

TEST_F(StockListRowsTest, GoodsAndStockListsGiveTheFormerRowsForEachWarehouseAndOrder) {
    // A class listed twice lists its goods' batches twice, as before.
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    // A goods code beyond ASCII that its stock row and batch spell in other case (of its ASCII
    // letters: the file folds no other).
    fx::addGoods(QStringLiteral("ÄT6"), QStringLiteral("商品ÄT6"));
    Db().exec("update jxc_goods set gc_sn='1000' where g_sn='ÄT6'");
    InsertRow("jxc_kcsp", {{"g_sn", QStringLiteral("Ät6")}, {"ck_sn", "W2"}, {"kc_sl", 2}, {"kc_zsl", 2}, {"kc_cbj", 1}});
    InsertRow("jxc_tkc", {{"g_sn", QStringLiteral("ÄT6")}, {"ck_sn", "W2"}, {"t_sl", 2}, {"t_scrq", "2024-01-07"}});
    const struct {
        const char* warehouse;
        const char* goodsOrder;
        const char* sortField;  // of the stock list
        bool descending;
    } cases[] = {
        {"W1", "a.g_sn,a.id", "", false},
        {"W2", "a.g_name desc,a.g_sn,a.id", "kc_sl", false},
        {"W2", "a.g_sn,a.id", "g_name", true},
        {"W1", "a.g_sn,a.id", "t_scrq", true},
        {"W3", "a.g_sn,a.id", "gc_name", false},
    };
    for (const auto& c : cases) {
        db::Query goods(&Db());
        OpenOpeningGoods(goods, c.warehouse, c.goodsOrder);
        EXPECT_EQ(RowsDiffer(RowsOf(formerGoodsSql(c.warehouse, c.goodsOrder)), RowsOf(goods)), "")
            << c.warehouse << " " << c.goodsOrder;
        // Rows of one batch (a class listed twice) follow what tells them apart.
        const QString usual = QStringLiteral("n.gc_sn,m.id,q.id,n.gc_name,p.kc_sl,p.kc_cbj");
        const QString order = QString::fromLatin1(c.sortField).isEmpty()
                                  ? usual
                                  : QString::fromLatin1(c.sortField) + (c.descending ? " desc," : ",") + usual;
        db::Query stock(&Db());
        OpenOpeningStock(stock, c.warehouse, c.sortField, c.descending);
        const QStringList former = RowsOf(formerStockSql(c.warehouse, order));
        EXPECT_EQ(RowsDiffer(former, RowsOf(OpeningStockSql(c.warehouse, c.sortField, c.descending))), "")
            << c.warehouse << " " << order.toStdString();
        EXPECT_EQ(RowsDiffer(former, RowsOf(stock)), "") << c.warehouse << " " << order.toStdString();
    }
    // The lists are not empty by accident: W2 lists both batches of T04 and the one of ÄT6, under
    // both classes.
    EXPECT_EQ(RowsOf(OpeningStockSql("W2", "", false)).filter("|T04|").size(), 4);
    EXPECT_EQ(RowsOf(OpeningStockSql("W2", "", false)).filter(QStringLiteral("|ÄT6|")).size(), 2);
}

// A stock row doubled with the same values lists its batches once, read in portions as whole;
// doubled with other values, twice.
TEST_F(StockListRowsTest, OpeningStockStaysDistinctWhenReadInPortions) {
    InsertRow("jxc_kcsp", {{"g_sn", "T02"}, {"ck_sn", "W1"}, {"kc_sl", 24}, {"kc_zsl", 24}, {"kc_cbj", 3.5}});
    InsertRow("jxc_kcsp", {{"g_sn", "T01"}, {"ck_sn", "W1"}, {"kc_sl", 1}, {"kc_zsl", 1}, {"kc_cbj", 1}});
    const QString usual = QStringLiteral("n.gc_sn,m.id,q.id,n.gc_name,p.kc_sl,p.kc_cbj");
    db::Query stock(&Db());
    OpenOpeningStock(stock, "W1", "", false);
    const QStringList rows = RowsOf(stock);
    EXPECT_EQ(RowsDiffer(RowsOf(formerStockSql("W1", usual)), rows), "");
    EXPECT_EQ(rows.filter("|T02|").size(), 1);
    EXPECT_EQ(rows.filter("|T01|").size(), 2);

    // Doubled with a NULL in the same place, once too: a class without a name listed twice
    // beside its named row, and T04's stock row doubled without a cost.
    for (int i = 0; i < 2; ++i) {
        InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_key", 9}});
        InsertRow("jxc_kcsp", {{"g_sn", "T04"}, {"ck_sn", "W2"}, {"kc_sl", 7}, {"kc_zsl", 7}});
    }
    db::Query w2(&Db());
    OpenOpeningStock(w2, "W2", "", false);
    const QStringList w2Rows = RowsOf(w2);
    EXPECT_EQ(RowsDiffer(RowsOf(formerStockSql("W2", usual)), w2Rows), "");
    // Two batches, under two class rows, of two stock rows.
    EXPECT_EQ(w2Rows.filter("|T04|").size(), 8);

    // A code in other letters beyond ASCII, its stock row doubled alike and once with another
    // cost: the server meets them case-blind, the file as they stand.
    fx::addGoods("Ä06", QStringLiteral("商品Ä06"));
    Db().exec("update jxc_goods set gc_sn='1000' where g_sn='Ä06'");
    for (double cost : {2.0, 2.0, 3.0})
        InsertRow("jxc_kcsp", {{"g_sn", "ä06"}, {"ck_sn", "W2"}, {"kc_sl", 6}, {"kc_zsl", 6}, {"kc_cbj", cost}});
    InsertRow("jxc_tkc", {{"g_sn", "Ä06"}, {"ck_sn", "W2"}, {"t_sl", 6}, {"t_scrq", "2024-03-05"}});
    InsertRow("jxc_tkc", {{"g_sn", "ä06"}, {"ck_sn", "W2"}, {"t_sl", 0}, {"t_scrq", "2024-03-06"}});
    db::Query other(&Db());
    OpenOpeningStock(other, "W2", "", false);
    const QStringList otherRows = RowsOf(other);
    EXPECT_EQ(RowsDiffer(RowsOf(formerStockSql("W2", usual)), otherRows), "");
    EXPECT_EQ(otherRows.filter(QStringLiteral("|Ä06|")).size(), Db().isServer() ? 8 : 0);
}

// Thousands of batches read portion after portion, as a window reads on: still the former
// rows, a stock row doubled alike, codes in other letters and a class listed twice among them.
TEST_F(StockListRowsTest, OpeningStockReadPortionAfterPortionGivesTheFormerRows) {
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    {
        db::Transaction t(Db());
        for (int i = 0; i < 700; ++i) {
            const QString code = QStringLiteral("%1%2").arg(i % 5 == 0 ? "ä" : "P").arg(i, 4, 10, QLatin1Char('0'));
            const QString stockCode = i % 5 == 0 ? code.toUpper() : i % 7 == 0 ? code.toLower() : code;
            fx::addGoods(code);
            InsertRow("jxc_kcsp", {{"g_sn", stockCode}, {"ck_sn", "W3"}, {"kc_sl", i % 9}, {"kc_zsl", i % 9},
                                   {"kc_cbj", 1 + i % 4}});
            if (i % 11 == 0)
                InsertRow("jxc_kcsp", {{"g_sn", code}, {"ck_sn", "W3"}, {"kc_sl", i % 9}, {"kc_zsl", i % 9},
                                       {"kc_cbj", 1 + i % 4}});
            for (int b = 0; b < 1 + i % 2; ++b)
                InsertRow("jxc_tkc", {{"g_sn", b ? stockCode : code}, {"ck_sn", "W3"}, {"t_sl", b + i % 3},
                                      {"t_scrq", QStringLiteral("2024-04-%1").arg(1 + b + i % 20, 2, 10, QLatin1Char('0'))}});
        }
        t.commit();
    }
    Db().exec("update jxc_goods set gc_sn='1000' where gc_sn is null or gc_sn<>'1000'");
    // Classes whose codes and names differ in case, where a case-blind order and the letters'
    // own order part ways ('AC' after 'ab'), one code on two rows.
    for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
             {"ab", "Beta"}, {"AC", "alpha"}, {"ad", "Gamma"}, {"ad", "delta"}})
        InsertRow("jxc_goodsclass", {{"gc_sn", code}, {"gc_name", name}, {"gc_key", 9}});
    Db().exec("update jxc_goods set gc_sn=case id%4 when 1 then 'ab' when 2 then 'AC' when 3 then 'ad' else gc_sn end "
              "where g_sn like 'P%'");
    db::Query stock(&Db());
    OpenOpeningStock(stock, "W3", "", false);
    const int first = stock.RecordCount();
    while (stock.ReadMore()) {
    }
    const QStringList rows = RowsOf(stock);
    EXPECT_LT(first, rows.size());
    EXPECT_GT(rows.size(), 1000);
    EXPECT_EQ(RowsDiffer(RowsOf(formerStockSql("W3", QStringLiteral("n.gc_sn,m.id,q.id,n.gc_name,p.kc_sl,p.kc_cbj"))),
                         rows),
              "");
}

// The current stock read in parts: the same rows as its statement for one warehouse and for
// all, with each filter, a class listed twice (its goods twice) included.
TEST_F(StockListRowsTest, CurrentStockReadInPartsGivesItsStatementsRows) {
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    Db().exec("update jxc_goods set ghs_sn='S1',g_sj=4.5 where g_sn in ('T01','T04')");
    // T05's stock adds up to nothing (its average is the goods' own, its code in either case), and
    // T02's second stock row has no cost.
    Db().exec("update jxc_goods set g_pjjj=1.25 where g_sn='T05'");
    InsertRow("jxc_kcsp", {{"g_sn", "T05"}, {"ck_sn", "W1"}, {"kc_sl", 2}, {"kc_zsl", 2}, {"kc_cbj", 3}});
    InsertRow("jxc_kcsp", {{"g_sn", "t05"}, {"ck_sn", "W2"}, {"kc_sl", -2}, {"kc_zsl", -2}, {"kc_cbj", 1}});
    InsertRow("jxc_kcsp", {{"g_sn", "T02"}, {"ck_sn", "W2"}, {"kc_sl", 6}, {"kc_zsl", 6}, {"kc_cbj", QVariant()}});
    // A second goods item of T05's code in other case: both show the stock rows of either
    // spelling, tied on the code.
    InsertRow("jxc_goods", {{"g_sn", "t05"}, {"g_name", QStringLiteral("小写商品")}, {"gc_sn", "1000"}, {"g_jy", 0},
                            {"g_pjjj", 0.75}, {"g_sj", 2}});
    const auto filter = [](const char* warehouse, const char* key, bool hideZero, bool disabled, const char* op) {
        StockListFilter f;
        f.warehouse = warehouse;
        f.key = key;
        f.hideZero = hideZero;
        f.showDisabled = disabled;
        f.stockOperator = op;
        f.stockValue = 4;
        return f;
    };
    const StockListFilter cases[] = {
        filter("-1", "", false, false, ""),  filter("W1", "", false, true, ""), filter("W2", "T0", true, false, ">"),
        filter("-1", "T04", false, true, ""), filter("W1", "", false, false, "<="),
    };
    for (const StockListFilter& f : cases) {
        db::Query q(&Db());
        OpenCurrentStock(q, f);
        const QStringList former = RowsOf(formerCurrentStockSql(f));
        EXPECT_EQ(RowsDiffer(former, RowsOf(CurrentStockSql(f))), "") << CurrentStockSql(f).toStdString();
        EXPECT_EQ(RowsDiffer(former, RowsOf(q)), "") << CurrentStockSql(f).toStdString();
    }
    StockListFilter bySupplier = filter("-1", "", false, false, "");
    bySupplier.supplier = "S1";
    db::Query q(&Db());
    OpenCurrentStock(q, bySupplier);
    EXPECT_EQ(RowsDiffer(RowsOf(formerCurrentStockSql(bySupplier)), RowsOf(q)), "");
    EXPECT_EQ(q.RecordCount(), 4);  // T01 and T04, each under both classes
}

// The batches read in parts: the former statement's rows for each warehouse, class and key.
TEST_F(StockListRowsTest, BatchesReadInPartsGiveTheFormerRows) {
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    // A doubled stock row, its warehouse in other letters: each of its batches listed twice.
    InsertRow("jxc_kcsp", {{"g_sn", "T04"}, {"ck_sn", "w2"}, {"kc_sl", 1}, {"kc_zsl", 1}, {"kc_cbj", 3}});
    // A batch written in small letters without a production date meets T02's stock row; ÉA's
    // batch and stock row spell its code in other letters beyond ASCII (the same goods item
    // where the engine folds them), its stock row without a cost.
    InsertRow("jxc_tkc", {{"g_sn", "t02"}, {"ck_sn", "w1"}, {"t_sl", 2}});
    fx::addGoods("ÉA", QStringLiteral("商品ÉA"));
    Db().exec("update jxc_goods set gc_sn='1000' where g_sn='ÉA'");
    InsertRow("jxc_kcsp", {{"g_sn", "Éa"}, {"ck_sn", "W1"}, {"kc_sl", 6}, {"kc_zsl", 6}});
    InsertRow("jxc_tkc", {{"g_sn", "éa"}, {"ck_sn", "W1"}, {"t_sl", 6}, {"t_scrq", "2024-04-01"}});
    const struct {
        const char* warehouse;
        const char* classCode;
        const char* key;
    } cases[] = {{"-1", "", ""}, {"W2", "", ""}, {"W1", "1000", "T0"}, {"-1", "", "T04"}, {"-1", "2", ""}};
    for (const auto& c : cases) {
        StockListFilter f;
        f.warehouse = c.warehouse;
        f.classCode = c.classCode;
        f.key = c.key;
        db::Query q(&Db());
        OpenStockBatches(q, f);
        const QStringList former = RowsOf(formerBatchSql(f));
        EXPECT_EQ(RowsDiffer(former, RowsOf(StockBatchSql(f))), "") << c.warehouse << c.classCode << c.key;
        EXPECT_EQ(RowsDiffer(former, RowsOf(q)), "") << c.warehouse << c.classCode << c.key;
    }
    StockListFilter all;
    db::Query q(&Db());
    OpenStockBatches(q, all);
    EXPECT_GE(q.RecordCount(), 12);  // every batch under both classes, T04's for both stock rows
}

// The stock at the end of a day, read in parts without writing: the former statement's rows for
// each warehouse, day, class and key, a class listed twice and a doubled stock row included.
TEST_F(StockListRowsTest, StockAtADayReadInPartsGivesTheFormerRows) {
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    InsertRow("jxc_kcsp", {{"g_sn", "T01"}, {"ck_sn", "W1"}, {"kc_sl", 1}, {"kc_zsl", 1}, {"kc_cbj", 1}});
    fx::postSale(QStringLiteral("2024-03-05"), {{QStringLiteral("T01"), 8, 6.0}}, {.warehouse = QStringLiteral("W1")});
    fx::postPurchase(QStringLiteral("2024-03-05"), {{QStringLiteral("T04"), 9, 2.5}},
                     {.warehouse = QStringLiteral("W2")});
    const struct {
        const char* warehouse;
        QDate day;
        const char* classCode;
        const char* key;
    } cases[] = {{"W1", QDate(2024, 3, 5), "", ""},      {"W1", QDate(2024, 3, 1), "", ""},
                 {"W2", QDate(2024, 3, 5), "", ""},      {"W2", QDate(2024, 3, 4), "1000", ""},
                 {"W1", QDate(2024, 3, 5), "", "T0"},    {"W2", QDate(2024, 3, 5), "", "二号"},
                 {"W1", QDate(2024, 2, 28), "", ""},     {"W3", QDate(2024, 3, 5), "", ""}};
    int listed = 0;
    for (const auto& c : cases) {
        StockListFilter f;
        f.warehouse = c.warehouse;
        f.classCode = c.classCode;
        f.key = QString::fromUtf8(c.key);
        SCOPED_TRACE(std::string(c.warehouse) + " " + c.day.toString("yyyy-MM-dd").toStdString() + " " +
                     c.classCode + " " + c.key);
        const QStringList former = formerStockAtDateRows(f, c.day);
        db::Query q(&Db());
        OpenStockAtDate(q, f, c.day);
        EXPECT_EQ(RowsDiffer(former, RowsOf(StockAtDateSql(f, c.day))), "");
        EXPECT_EQ(RowsDiffer(former, RowsOf(q)), "");
        listed += former.size();
    }
    EXPECT_GE(listed, 12);  // the lists are not empty by accident
    // Reading the list writes nothing: no scratch rows of the operator are left or needed.
    EXPECT_EQ(Db().scalar("select count(*) from jxc_jxchz").toInt(), 0);
}

// The split's products and the bundle's components open with the searched columns and read
// the rest as rows show: the former statements' rows, by rank and then goods id.
TEST_F(StockListRowsTest, ConversionPickersListTheFormerStatementsRows) {
    Db().exec("update jxc_goods set g_cgpl=case when g_sn='T04' then 5 else 1 end");
    const QString columns = QStringLiteral(
        "a.g_sn,a.g_name,a.g_jm,a.g_sptm,a.dw_name,a.gg_name,a.color_name,a.g_jj,a.g_sj,a.g_sccs,a.g_cgpl,a.gc_sn");
    const struct {
        const DocWindowKind& kind;
        QString former;
    } cases[] = {
        {SplitKind(), QStringLiteral("select %1,a.g_kc as kc_sl,0 as kc_cbj from jxc_goods a where a.g_jy=0 and "
                                     "a.g_sn<>'00000000' and a.g_sn<>'T01'")
                          .arg(columns)},
        // With the stock row's id, which tells apart a goods item's two rows.
        {BundleKind(), QStringLiteral("select %1,b.kc_sl,b.kc_cbj,b.id as kc_id from jxc_goods a join jxc_kcsp b on "
                                      "a.g_sn=b.g_sn and b.ck_sn='W1' where a.g_jy=0 and a.g_sn<>'00000000' and "
                                      "a.g_sn<>'T01'")
                           .arg(columns)},
    };
    for (const auto& c : cases) {
        TestDocHost host(c.kind, QStringLiteral("CF24031510001"), QDate(2024, 3, 15));
        host.warehouse = QStringLiteral("W1");
        host.party = QStringLiteral("-");  // the kinds have none
        SelectedKey = QStringLiteral("T01");
        GoodsPicker* p = &c.kind == &SplitKind() ? static_cast<GoodsPicker*>(Form(F_Cfkb_Add))
                                                 : static_cast<GoodsPicker*>(Form(F_Cfkb_Add2));
        {
            ScriptedUi ui;
            p->FormActivate();
            // The bundle's own box chooses the warehouse the components leave.
            if (p->comCk && p->comCk->SelectCode(QStringLiteral("W1"))) p->comCkPropertiesChange();
            EXPECT_EQ(ui.LastText(), "");
        }
        const QStringList rows = RowsOf(*p->cxGridView->Query());
        SelectedKey.clear();
        EXPECT_EQ(RowsDiffer(RowsOf(QStringLiteral("select x.id,g.* from (%1) g join jxc_goods x on x.g_sn=g.g_sn "
                                                   "order by g.g_cgpl desc,x.id")
                                        .arg(c.former)),
                             rows),
                  "")
            << c.kind.pickerClass.toStdString();
        EXPECT_GE(rows.size(), 2);  // the names and a row at least
        FreeForms();
    }
}

// The average cost list read in parts gives the rows the whole statement gave, for each
// warehouse, key and the zero-cost filter; read whole while a goods code is on two rows.
TEST_F(StockListRowsTest, AverageCostListGivesTheFormerRows) {
    TF_Spjjxg* f = Form(F_Spjjxg);
    f->show();
    const struct {
        const char* what;
        const char* warehouse;
        const char* key;
        bool zeroCost;
        const char* change;  // made before the case, kept for the cases after it
    } cases[] = {{"every warehouse", "-1", "", false, nullptr},
                 {"one warehouse", "W2", "", false, nullptr},
                 {"a key", "-1", "T0", false, nullptr},
                 {"zero cost only", "-1", "", true, "update jxc_kcsp set kc_cbj=0 where g_sn='T02'"},
                 {"a goods code on two rows", "-1", "", false,
                  "insert into jxc_goods (g_sn,g_name,g_jm,g_jy) values ('T01','同号商品','',0)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.change) Db().exec(QString::fromLatin1(c.change));
        SelectCode(f, QStringLiteral("comCk"), QString::fromLatin1(c.warehouse));
        SetText(f, QStringLiteral("tName"), QString::fromLatin1(c.key));
        f->chkZero->setChecked(c.zeroCost);
        f->Page()->Search();
        const QString like = SqlQuote(QStringLiteral("%") + QString::fromLatin1(c.key) + QStringLiteral("%"));
        QString former = QStringLiteral("select a.*,b.g_name,b.dw_name,b.gg_name,c.ck_name from jxc_kcsp a inner join "
                                        "jxc_goods b on a.g_sn=b.g_sn inner join jxc_ckxx c on a.ck_sn=c.ck_sn where "
                                        "b.g_jy=0 and b.g_sn<>'00000000' and (b.g_sn like %1 or b.g_jm like %1 or "
                                        "b.g_name like %1)")
                             .arg(like);
        if (QLatin1String(c.warehouse) != QLatin1String("-1"))
            former += QStringLiteral(" and a.ck_sn=") + SqlQuote(QString::fromLatin1(c.warehouse));
        if (c.zeroCost) former += QStringLiteral(" and a.kc_cbj=0");
        former += QStringLiteral(" order by a.g_sn");
        const QStringList before = RowsOf(former);
        EXPECT_GT(before.size(), 1);
        EXPECT_EQ(RowsDifferUpToTies(before, RowsOf(*f->Grid()->Query()), {QStringLiteral("g_sn")}), QString());
    }
    f->close();
}

// The shelf-life list read in parts: its statement's rows for each warehouse, key and horizon.
TEST_F(StockListRowsTest, ShelfLifeReadInPartsGivesItsStatementsRows) {
    Db().exec("update jxc_goods set g_bzq=30 where g_sn in ('T01','T04')");
    const struct {
        const char* key;
        const char* days;
        const char* warehouse;
    } cases[] = {{"", "60", "-1"}, {"T04", "0", "W2"}, {"", "", "W1"}, {"商品", "400", "-1"}};
    for (const auto& c : cases) {
        db::Query q(&Db());
        OpenShelfLife(q, c.key, c.days, c.warehouse, QDate(2024, 3, 20));
        const QString sql = ShelfLifeSql(c.key, c.days, c.warehouse, QDate(2024, 3, 20));
        EXPECT_EQ(RowsDiffer(RowsOf(sql), RowsOf(q)), "") << sql.toStdString();
    }
    db::Query q(&Db());
    OpenShelfLife(q, "", "400", "-1", QDate(2024, 3, 20));
    EXPECT_GE(q.RecordCount(), 3);
}

// Thousands of batches: the list reads its batch ids in portions, shows the first ones at
// once, and gives its statement's rows once read on.
TEST_F(StockListRowsTest, ShelfLifeOfThousandsOfBatchesReadsItsBatchesInPortions) {
    FillBigShop(BigShopShape::ofSize(0.01));
    const struct {
        const char* key;
        const char* days;
        QString warehouse;
    } cases[] = {{"", "60", QStringLiteral("-1")}, {"", "0", BigShopWarehouse(1)}, {"1", "400", QStringLiteral("-1")}};
    int most = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        db::Query q(&Db());
        OpenShelfLife(q, c.key, c.days, c.warehouse, QDate(2025, 6, 1));
        const QStringList rows = RowsOf(ShelfLifeSql(c.key, c.days, c.warehouse, QDate(2025, 6, 1)));
        // The footer's figures, come while the rest is unread, are those of every batch.
        bool asked = false;
        if (rows.size() > 1001) {
            EXPECT_TRUE(q.Incomplete());
            asked = q.AskTotals({QStringLiteral("t_sl")});
            QElapsedTimer clock;
            clock.start();
            while (asked && !q.TotalsKnown() && clock.elapsed() < 60000) QCoreApplication::processEvents();
            EXPECT_EQ(q.TotalsKnown(), asked);
        }
        EXPECT_EQ(RowsDiffer(rows, RowsOf(q)), "");
        if (asked) {
            double all = 0, total = 0;
            for (q.First(); !q.Eof(); q.Next()) all += q.FieldByName("t_sl").AsFloat();
            ASSERT_TRUE(q.TotalSum(QStringLiteral("t_sl"), &total));
            EXPECT_NEAR(total, all, 1e-6);
            EXPECT_EQ(q.TotalCount(), q.RecordCount());
        }
        most = std::max(most, int(rows.size()) - 1);
    }
    EXPECT_GT(most, 1000);
}

}  // namespace

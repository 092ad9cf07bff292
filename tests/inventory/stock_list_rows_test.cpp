// The stock lists read with index probes and in parts give the rows the former statements
// gave, on the same data, for each warehouse, filter and order.
#include "inventory/opening_stock.h"
#include "inventory/stock_lists.h"
#include "platform/db/query.h"
#include "stock_window_fixture.h"
#include "support/same_rows.h"

#include <gtest/gtest.h>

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
    const struct {
        const char* warehouse;
        const char* goodsOrder;
        const char* sortField;  // of the stock list
        bool descending;
    } cases[] = {
        {"W1", "a.g_sn", "", false},
        {"W2", "a.g_name desc,a.g_sn", "kc_sl", false},
        {"W2", "a.g_sn", "g_name", true},
        {"W1", "a.g_sn", "t_scrq", true},
        {"W3", "a.g_sn", "gc_name", false},
    };
    for (const auto& c : cases) {
        db::Query goods(&Db());
        OpenOpeningGoods(goods, c.warehouse, c.goodsOrder);
        EXPECT_EQ(RowsDiffer(RowsOf(formerGoodsSql(c.warehouse, c.goodsOrder)), RowsOf(goods)), "")
            << c.warehouse << " " << c.goodsOrder;
        const QString order = QString::fromLatin1(c.sortField).isEmpty()
                                  ? QStringLiteral("n.gc_sn,m.id,q.id")
                                  : QString::fromLatin1(c.sortField) + (c.descending ? " desc," : ",") + "n.gc_sn,m.id,q.id";
        db::Query stock(&Db());
        OpenOpeningStock(stock, c.warehouse, c.sortField, c.descending);
        const QStringList former = RowsOf(formerStockSql(c.warehouse, order));
        EXPECT_EQ(RowsDiffer(former, RowsOf(OpeningStockSql(c.warehouse, c.sortField, c.descending))), "")
            << c.warehouse << " " << order.toStdString();
        EXPECT_EQ(RowsDiffer(former, RowsOf(stock)), "") << c.warehouse << " " << order.toStdString();
    }
    // The lists are not empty by accident: W2 lists both batches of T04, under both classes.
    EXPECT_EQ(RowsOf(OpeningStockSql("W2", "", false)).filter("|T04|").size(), 4);
}

// The current stock read in parts: the same rows as its statement for one warehouse and for
// all, with each filter, a class listed twice (its goods twice) included.
TEST_F(StockListRowsTest, CurrentStockReadInPartsGivesItsStatementsRows) {
    InsertRow("jxc_goodsclass", {{"gc_sn", "1000"}, {"gc_name", QStringLiteral("重复类别")}, {"gc_key", 9}});
    Db().exec("update jxc_goods set ghs_sn='S1',g_sj=4.5 where g_sn in ('T01','T04')");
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
        EXPECT_EQ(RowsDiffer(RowsOf(CurrentStockSql(f)), RowsOf(q)), "") << CurrentStockSql(f).toStdString();
    }
    StockListFilter bySupplier = filter("-1", "", false, false, "");
    bySupplier.supplier = "S1";
    db::Query q(&Db());
    OpenCurrentStock(q, bySupplier);
    EXPECT_EQ(RowsDiffer(RowsOf(CurrentStockSql(bySupplier)), RowsOf(q)), "");
    EXPECT_EQ(q.RecordCount(), 4);  // T01 and T04, each under both classes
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

}  // namespace

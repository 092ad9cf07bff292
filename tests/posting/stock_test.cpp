#include "posting/stock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/doc_kinds.h"
#include "support/posting_fixtures.h"

#include <QSet>

using namespace fx;

namespace {

class StockTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        addGoods("G1");
        addWarehouse("W2");
    }
    QString batch(const QString& warehouse, const QString& date) {
        return text(
            "select t_sl||'|'||t_jhrq||'|'||t_ph from jxc_tkc where g_sn='G1' and ck_sn=?1 and t_scrq=?2",
            {warehouse, date});
    }
};

TEST_F(StockTest, BatchesGoUpAndDownAndAreCreatedWhenMissing) {
    DecBatchStock("G1", kWarehouse, 5, "2024-01-01");
    EXPECT_EQ(batch(kWarehouse, "2024-01-01"), "-5.0|2024-01-01|");
    IncBatchStock("G1", kWarehouse, 8, "2024-01-01");
    EXPECT_EQ(batch(kWarehouse, "2024-01-01"), "3.0|2024-01-01|");
    // A purchase return raises a batch by a negative quantity.
    IncBatchStock("G1", "W2", -2, "2024-02-01");
    EXPECT_EQ(batch("W2", "2024-02-01"), "-2.0|2024-02-01|");
    DecBatchStock("G1", "W2", -2, "2024-02-01");
    EXPECT_EQ(batch("W2", "2024-02-01"), "0.0|2024-02-01|");
    EXPECT_EQ(num("select count(*) from jxc_tkc where g_sn='G1'"), 2);
}

TEST_F(StockTest, StockQuantityOfAWarehouse) {
    EXPECT_EQ(GetStockQty(kWarehouse, "G1"), "0");
    ChangeWarehouseStock("G1", kWarehouse, 4.5, 6, 0, 3);
    EXPECT_EQ(GetStockQty(kWarehouse, "G1"), "4.5");
    ChangeWarehouseStock("G1", kWarehouse, -1, -2, 2, 99);
    EXPECT_EQ(text("select kc_sl||'|'||kc_zsl||'|'||kc_xssl||'|'||kc_cbj from jxc_kcsp where g_sn='G1'"),
              "3.5|4.0|2.0|3.0");
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='G1'"), 1);
    Db().exec("update jxc_kcsp set kc_sl=null");
    EXPECT_EQ(GetStockQty(kWarehouse, "G1"), "0");
}

TEST_F(StockTest, MonthRowsAreFilledOnlyWhenCreated) {
    ChangeWarehouseStock("G1", kWarehouse, 10, 10, 0, 2.5);
    PrepareMonthStock("2024-03");
    PrepareMonthStock("2024-03");
    const auto row = [](const QString& warehouse) {
        return text("select js_sl||'|'||js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn=?1",
                    {warehouse});
    };
    EXPECT_EQ(num("select count(*) from jxc_kcjs where js_rq='2024-03' and ck_sn=?1", {kWarehouse}), 1);
    EXPECT_EQ(row(kWarehouse), "10.0|25.0");
    // A warehouse without goods has its placeholder and a zero month row.
    EXPECT_EQ(row("W2"), "0.0|0.0");
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='00000000' and ck_sn='W2'"), 1);
    // Later stock reaches the month only through the update of one warehouse.
    ChangeWarehouseStock("G1", kWarehouse, 2, 2, 0, 0);
    PrepareMonthStock("2024-03");
    EXPECT_EQ(row(kWarehouse), "10.0|25.0");
    UpdateMonthStock(kWarehouse, "2024-03");
    EXPECT_EQ(row(kWarehouse), "12.0|30.0");
    AddMonthStock("W2", "2024-03", -1, -2.5);
    EXPECT_EQ(row("W2"), "-1.0|-2.5");
    // A new month is filled from the stock of the moment.
    PrepareMonthStock("2024-04");
    EXPECT_EQ(text("select js_sl from jxc_kcjs where js_rq='2024-04' and ck_sn=?1", {kWarehouse}), "12");
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='00000000'"),
              num("select count(*) from jxc_ckxx"));
}

TEST_F(StockTest, OverallAverageOverWarehouses) {
    EXPECT_EQ(GetOverallAvgCost("G1"), "-1");
    ChangeWarehouseStock("G1", kWarehouse, 10, 10, 0, 4);
    ChangeWarehouseStock("G1", "W2", 30, 30, 0, 6.005);
    EXPECT_EQ(GetOverallAvgCost("G1"), "5.5");
    UpdateGoodsAvgCost("G1", 9);
    EXPECT_EQ(num("select g_pjjj from jxc_goods where g_sn='G1'"), 5.5);
    // Book stock summing to zero: the line's price, never -1.
    ChangeWarehouseStock("G1", "W2", 0, -40, 0, 0);
    UpdateGoodsAvgCost("G1", 9);
    EXPECT_EQ(num("select g_pjjj from jxc_goods where g_sn='G1'"), 9);
}

TEST_F(StockTest, HandlerCounters) {
    IncUserCgpl(kHandler);
    IncUserCgpl(kHandler);
    IncUserXspl(kHandler);
    EXPECT_EQ(text("select u_cgpl||','||u_xspl from jxc_user where u_sn=?1", {kHandler}), "2,1");
}

TEST(DocumentKinds, CatalogueAndFlags) {
    const DocumentKind& cj = DocumentKindOf("CJ19031010001");
    EXPECT_EQ(cj.header, "jxc_jhd");
    EXPECT_EQ(cj.lines, "jxc_jhsp");
    EXPECT_EQ(cj.key, "j_sn");
    EXPECT_EQ(cj.ledgerFlag, "cj");
    EXPECT_EQ(cj.cancelRight.module, "cggl");
    EXPECT_EQ(cj.cancelRight.position, 10);
    EXPECT_TRUE(cj.resolvesNumberClash);
    EXPECT_FALSE(cj.batchGuardOnCheck());
    const DocumentKind& db = DocumentKindOf("DB");
    EXPECT_EQ(db.warehouseColumn, "ck_out");
    EXPECT_EQ(db.direction, StockDirection::Transfer);
    EXPECT_TRUE(db.batchGuardOnCheck());
    EXPECT_TRUE(DocumentKindOf("xs").batchGuardOnCheck());
    EXPECT_FALSE(DocumentKindOf("XT").batchGuardOnCheck());
    EXPECT_EQ(DocumentKindOf("XT").dateColumn, "th_xsrq");
    EXPECT_EQ(DocumentKindOf("CT").dateColumn, "th_thrq");
    EXPECT_EQ(FindDocumentKind("ZZ"), nullptr);
    EXPECT_EQ(FindDocumentKind(""), nullptr);
    EXPECT_THROW(DocumentKindOf("JG"), std::exception);
    // Every prefix once.
    QSet<QString> prefixes;
    for (const DocumentKind& k : DocumentKinds()) {
        EXPECT_FALSE(prefixes.contains(k.prefix)) << k.prefix.toStdString();
        prefixes.insert(k.prefix);
    }

    struct Case {
        const char* flag;
        double qty;
        double change;
        bool priced;
        bool setsCost;
    };
    // A customer return of -3 raises stock by 3; a purchase return of -3 lowers it.
    const Case cases[] = {
        {"cj", 5, 5, true, true},    {"ct", -3, -3, true, true},   {"xs", 3, -3, false, false},
        {"xt", -3, 3, false, false}, {"db", -2, -2, false, true},  {"db", 2, 2, true, true},
        {"cf", 2, 2, true, true},    {"bs", -1, -1, false, false}, {"hh", 4, 4, false, false},
        {"jh", 4, -4, false, false}, {"dh", 1, -1, false, false},  {"qc", 7, 7, true, true},
        {"PD", 1, 1, true, true},    {"zz", 9, 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        EXPECT_EQ(StockChangeOf(c.flag, c.qty), c.change);
        EXPECT_EQ(IsPricedFlag(c.flag, c.qty), c.priced);
        EXPECT_EQ(SetsWarehouseCost(c.flag), c.setsCost);
    }
}

}  // namespace

#include "posting/stock.h"
#include "common/data_module.h"
#include "common/ledger_month_sums.h"
#include "common/login_state.h"
#include "common/stock_totals.h"
#include "platform/db/database.h"
#include "posting/doc_kinds.h"
#include "support/posting_fixtures.h"

#include <QMap>
#include <QSet>
#include <limits>

using namespace fx;

namespace {

// A write of a scripted series: by this program, or committed by another program's connection.
struct Write {
    const char* what;
    const char* sql;
    bool byOther;
};

// Applies each write, then checks the sums with its name.
template <size_t N, class Check>
void applyWrites(db::Database& other, const Write (&writes)[N], const Check& check) {
    for (const Write& w : writes) {
        if (w.byOther) {
            db::Transaction tx(other);
            other.exec(QString::fromUtf8(w.sql));
            tx.commit();
        } else {
            Db().exec(QString::fromUtf8(w.sql));
        }
        check(w.what);
    }
}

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
    // A new month is filled from the stock of the moment, a stock row whose warehouse code is
    // in other letters counted in its warehouse.
    Db().exec("insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (5,2,0,'G1','w2',5)");
    PrepareMonthStock("2024-04");
    EXPECT_EQ(text("select js_sl from jxc_kcjs where js_rq='2024-04' and ck_sn=?1", {kWarehouse}), "12");
    EXPECT_EQ(text("select js_sl||'|'||js_zje from jxc_kcjs where js_rq='2024-04' and ck_sn='W2'"), "5.0|10.0");
    EXPECT_EQ(num("select count(*) from jxc_kcsp where g_sn='00000000'"),
              num("select count(*) from jxc_ckxx"));
}

// The sums a posting writes into the month rows, kept by triggers, against a sum over the
// stock rows, after each kind of write to them, by this connection or another program's.
TEST_F(StockTest, WarehouseTotalsFollowEveryWriteToTheStockRows) {
    addGoods("G2");
    addGoods("G3");
    ChangeWarehouseStock("G1", kWarehouse, 10, 10, 0, 2.5);
    ChangeWarehouseStock("G2", kWarehouse, 4, 4, 0, 1.37);
    ChangeWarehouseStock("G1", "W2", 3, 3, 0, 2.6);
    db::Database other;
    other.open(Db().location());
    const auto expectSums = [](const char* step) {
        SCOPED_TRACE(step);
        for (const QString& w : {QString(kWarehouse), QStringLiteral("W2")}) {
            const double qty = num("select ifnull(sum(kc_sl),0) from jxc_kcsp where ck_sn=?1", {w});
            const double value = num("select ifnull(sum(kc_sl*kc_cbj),0) from jxc_kcsp where ck_sn=?1", {w});
            const StockTotal t = WarehouseStockTotal(w);
            EXPECT_NEAR(t.qty, qty, 1e-9) << w.toStdString();
            EXPECT_NEAR(t.value, value, 1e-9) << w.toStdString();
            // Once asked for, the warehouse's row is kept.
            EXPECT_EQ(num("select count(*) from jxc_kchz where ck_sn=?1", {w}), 1) << w.toStdString();
        }
    };
    expectSums("first asked: summed and kept");
    const Write writes[] = {
        {"a new row", "insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (7,3.3,0,'G3','100001',7)",
         false},
        {"a quantity", "update jxc_kcsp set kc_sl=kc_sl-2.5 where g_sn='G1' and ck_sn='100001'", false},
        {"a cost", "update jxc_kcsp set kc_cbj=2.75 where g_sn='G1' and ck_sn='100001'", false},
        {"columns the sums do not read", "update jxc_kcsp set kc_xssl=kc_xssl+1,kc_zsl=0", false},
        {"a row moved to another warehouse", "update jxc_kcsp set ck_sn='W2' where g_sn='G2'", false},
        {"a quantity left empty", "update jxc_kcsp set kc_sl=null where g_sn='G3'", false},
        {"a cost left empty", "update jxc_kcsp set kc_sl=5,kc_cbj=null where g_sn='G3'", false},
        {"another program's change", "update jxc_kcsp set kc_sl=kc_sl+1,kc_cbj=kc_cbj+0.1 where ck_sn='W2'", true},
        {"another program's new row",
         "insert into jxc_kcsp (kc_sl,kc_cbj,kc_xssl,g_sn,ck_sn,kc_zsl) values (2,1.1,0,'G3','W2',2)", true},
        {"a deleted row", "delete from jxc_kcsp where g_sn='G3' and ck_sn='100001'", false},
        {"another program's delete", "delete from jxc_kcsp where g_sn='G1' and ck_sn='W2'", true},
        {"every quantity cleared", "update jxc_kcsp set kc_sl=0,kc_zsl=0,kc_xssl=0", false},
    };
    applyWrites(other, writes, expectSums);
    // An infinity stored in a stock row spoils a running sum; once the row is mended, so is it.
    Db().exec("update jxc_kcsp set kc_sl=?1 where g_sn='G1' and ck_sn='100001'",
              {-std::numeric_limits<double>::infinity()});
    Db().exec("update jxc_kcsp set kc_sl=4 where g_sn='G1' and ck_sn='100001'");
    expectSums("a figure that was no number, mended");
    // Posting writes the kept sums into the month rows.
    ChangeWarehouseStock("G2", "W2", 6, 6, 0, 0);
    PrepareMonthStock("2024-03");
    UpdateMonthStock("W2", "2024-03");
    EXPECT_NEAR(num("select js_zje from jxc_kcjs where js_rq='2024-03' and ck_sn='W2'"),
                num("select sum(kc_sl*kc_cbj) from jxc_kcsp where ck_sn='W2'"), 1e-9);
    EXPECT_NEAR(num("select js_sl from jxc_kcjs where js_rq='2024-03' and ck_sn='W2'"), 6, 1e-9);
}

// Each month's purchases and sales as the monthly cost list reads them: by month, the ten
// figures (a NULL as "-", for a month without rows of the kind).
QMap<QString, QList<double>> monthSums(const QString& sql) {
    QMap<QString, QList<double>> out;
    db::Statement st(Db(), sql);
    while (st.step()) {
        QList<double> v;
        for (int i = 1; i <= 10; ++i) v << (st.value(i).isNull() ? qQNaN() : st.value(i).toDouble());
        out.insert(st.value(0).toString(), v);
    }
    return out;
}

void expectSameSums(const QMap<QString, QList<double>>& kept, const QMap<QString, QList<double>>& ledger) {
    ASSERT_EQ(kept.keys(), ledger.keys());
    for (auto it = ledger.cbegin(); it != ledger.cend(); ++it)
        for (int i = 0; i < 10; ++i) {
            const double k = kept.value(it.key()).at(i), l = it.value().at(i);
            if (qIsNaN(l))
                EXPECT_TRUE(qIsNaN(k)) << it.key().toStdString() << " figure " << i;
            else
                EXPECT_NEAR(k, l, 1e-9) << it.key().toStdString() << " figure " << i;
        }
}

// The same figures summed from the ledger itself; an amount left empty counts as nothing in a
// month with rows of its kind.
QString ledgerSumsSql(const QString& warehouse) {
    QString sql = QStringLiteral(
        "select substr(gl_kdrq,1,7) as yf,"
        "sum(case when gl_flag in ('cj','ct') then ifnull(gl_sl,0) end),sum(case when gl_flag in ('cj','ct') then ifnull(gl_zje,0) end),"
        "sum(case when gl_flag in ('cj','ct') then ifnull(gl_je,0) end),sum(case when gl_flag in ('cj','ct') then ifnull(gl_taxje,0) end),"
        "sum(case when gl_flag in ('xs','xt') then ifnull(gl_sl,0) end),sum(case when gl_flag in ('xs','xt') then ifnull(gl_zje,0) end),"
        "sum(case when gl_flag in ('xs','xt') then ifnull(gl_lr,0) end),sum(case when gl_flag in ('xs','xt') then ifnull(gl_zcb,0) end),"
        "sum(case when gl_flag in ('xs','xt') then ifnull(gl_je,0) end),sum(case when gl_flag in ('xs','xt') then ifnull(gl_taxje,0) end) "
        "from jxc_goodslist where gl_flag in ('cj','ct','xs','xt') and gl_kdrq>='2024-01' and gl_kdrq<='2024-12-99'");
    if (!warehouse.isEmpty()) sql += QStringLiteral(" and ck_sn='%1'").arg(warehouse);
    return sql + QStringLiteral(" group by substr(gl_kdrq,1,7)");
}

// The months' purchases and sales kept beside the ledger are the ledger's sums after every kind
// of change to it, by this program or another, for all warehouses and for one; and a database
// without the kept sums or their triggers gets them, summed from its ledger, at the start.
TEST_F(StockTest, KeptMonthSumsFollowEveryChangeOfTheLedger) {
    const auto kept = [](const QString& w) { return monthSums(LedgerMonthSumsSql("2024-01", "2024-12", w)); };
    const auto expectSums = [&kept](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(LedgerMonthSumsKept());
        for (const QString& w : {QString(), QString(kWarehouse), QStringLiteral("W2")})
            expectSameSums(kept(w), monthSums(ledgerSumsSql(w)));
    };
    addGoodsRow("cj", "2024-03-03", "G1", 10, 4.5, kWarehouse, "CJ1");
    const qint64 sale = addGoodsRow("xs", "2024-03-05", "G1", 4, 8, kWarehouse, "XS1");
    // A new row's id is its own, not that of the month's kept row its trigger made.
    const qint64 firstOfMonth = addGoodsRow("xs", "2024-07-05", "G1", 1, 8, "W2", "XS9");
    EXPECT_EQ(firstOfMonth, qint64(num("select max(id) from jxc_goodslist")));
    EXPECT_EQ(text("select gl_djh from jxc_goodslist where id=?1", {firstOfMonth}), "XS9");
    Db().exec("update jxc_goodslist set gl_lr=12,gl_zcb=20,gl_taxje=1.5 where id=?1", {sale});
    expectSums("rows before");
    db::Database other;
    other.open(Db().location());
    const Write writes[] = {
        {"a second kept row of a month and warehouse (written by two at once)",
         "insert into jxc_jxhz (hz_yf,ck_sn,hz_cgn,hz_cgsl,hz_cgzje,hz_cgje,hz_cgtaxje,hz_xsn,hz_xssl,hz_xszje,hz_xsje,"
         "hz_xstaxje,hz_xslr,hz_xscb) values ('2024-03','100001',0,0,0,0,0,0,0,0,0,0,0,0)", false},
        {"a purchase return", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,gl_taxje,ck_sn) "
                              "values ('ct','2024-03-20','G1',-2,-9,-9,-0.5,'100001')", false},
        {"a sale in another warehouse of the month",
         "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,gl_lr,gl_zcb,ck_sn) "
         "values ('xs','2024-03-21 10:00:00','G1',1,8,8,3,5,'W2')", false},
        {"a sale of a new month", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,gl_lr,gl_zcb,"
                                  "ck_sn) values ('xt','2024-05-02','G1',-1,-8,-8,-3,-5,'W2')", false},
        {"rows of two months and kinds in one statement",
         "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,gl_lr,ck_sn) values "
         "('cj','2024-08-01','G1',5,20,20,0,'W2'),('xs','2024-08-02','G1',1,6,6,2,'W2'),"
         "('xs','2024-09-30','G1',2,12,12,4,'100001')", false},
        {"a kind the sums leave out", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,ck_sn) "
                                      "values ('db','2024-03-06','G1',7,70,'100001')", false},
        {"a kind and a warehouse written in capitals",
         "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,ck_sn) "
         "values ('XS','2024-03-07','G1',2,16,16,'w2')", false},
        {"profits worked out again", "update jxc_goodslist set gl_lr=gl_je-gl_sl*2.5,gl_zcb=gl_sl*2.5 where "
                                     "gl_flag in ('xs','xt')", false},
        {"columns the sums do not read", "update jxc_goodslist set gl_kc=gl_kc+1,gl_pjjj=3", false},
        {"a row moved to another month", "update jxc_goodslist set gl_kdrq='2024-04-01' where gl_djh='XS1'", false},
        {"a row moved to another warehouse", "update jxc_goodslist set ck_sn='W2' where gl_djh='CJ1'", false},
        {"a kind changed within the sales", "update jxc_goodslist set gl_flag='xt' where gl_djh='XS1'", false},
        {"a purchase made a kind the sums leave out", "update jxc_goodslist set gl_flag='db' where gl_djh='CJ1'",
         false},
        {"a kind left out made a purchase", "update jxc_goodslist set gl_flag='cj',ck_sn='100001' where gl_flag='db' "
                                            "and gl_djh is null", false},
        {"an amount left empty", "update jxc_goodslist set gl_taxje=null where gl_flag='ct'", false},
        {"another program's sale", "insert into jxc_goodslist (gl_flag,gl_kdrq,g_sn,gl_sl,gl_zje,gl_je,ck_sn) "
                                   "values ('xs','2024-03-30','G1',3,27,27,'100001')", true},
        {"another program's change", "update jxc_goodslist set gl_zje=gl_zje*2 where gl_flag='cj'", true},
        {"another program's delete", "delete from jxc_goodslist where gl_kdrq like '2024-05%'", true},
        {"a cancelled document", "delete from jxc_goodslist where gl_djh='XS1'", false},
        {"every purchase of the month gone", "delete from jxc_goodslist where gl_flag in ('cj','ct')", false},
    };
    applyWrites(other, writes, expectSums);
    ASSERT_FALSE(kept({}).isEmpty());

    // Triggers lost (a database from before them): the ledger itself until the start makes them
    // again and sums every month afresh.
    const auto dropTriggers = [] {
        for (const char* t : kLedgerMonthSumsTriggers)
            Db().execAsWritten(QStringLiteral("drop trigger %1%2").arg(QLatin1String(t), Db().isServer() ? " on jxc_goodslist" : ""));
    };
    dropTriggers();
    addGoodsRow("cj", "2024-06-03", "G1", 5, 3, kWarehouse, "CJ2");
    EXPECT_FALSE(LedgerMonthSumsKept());
    expectSameSums(kept({}), monthSums(ledgerSumsSql({})));
    EnsureLedgerMonthSums();
    expectSums("the triggers made again");
    // A file from before the kept sums: neither table nor triggers.
    dropTriggers();
    Db().exec(QStringLiteral("drop table jxc_jxhz"));
    addGoodsRow("xs", "2024-06-04", "G1", 1, 9, kWarehouse, "XS2");
    QStringList steps;
    EnsureLedgerMonthSums([&steps](const QString& step, int, int) { steps << step; });
    expectSums("the table made at the start");
    EXPECT_EQ(steps, (QStringList{"正在汇总各月的进货和销售", "正在汇总各月的进货和销售"}));
    addGoodsRow("xs", "2024-06-05", "G1", 1, 9, "W2", "XS3");
    expectSums("kept after the start");
}

// A database whose triggers are gone (a file from before them, a table rebuilt) never gives
// kept sums: they are summed afresh until the start brings the triggers back.
TEST_F(StockTest, WithoutTheTriggersTheSumsAreTakenAfreshUntilTheStartRestoresThem) {
    const auto dropTriggers = [] {
        Db().execAsWritten(Db().isServer() ? QStringLiteral("drop trigger jxc_kcsp_kc on jxc_kcsp")
                                           : QStringLiteral("drop trigger jxc_kcsp_kc_i; drop trigger jxc_kcsp_kc_u; "
                                                            "drop trigger jxc_kcsp_kc_d"));
    };
    ChangeWarehouseStock("G1", kWarehouse, 10, 10, 0, 2.5);
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 25);
    dropTriggers();
    ChangeWarehouseStock("G1", kWarehouse, 2, 2, 0, 0);
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 30);
    EnsureStockTotals();
    EXPECT_EQ(num("select count(*) from jxc_kchz"), 0);
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 30);
    ChangeWarehouseStock("G1", kWarehouse, 1, 1, 0, 0);
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 32.5);
    EXPECT_DOUBLE_EQ(num("select hz_je from jxc_kchz where ck_sn=?1", {kWarehouse}), 32.5);
    // A file from before the totals: the table and its triggers are made at the start.
    dropTriggers();
    Db().exec(QStringLiteral("drop table jxc_kchz"));
    ChangeWarehouseStock("G1", kWarehouse, -3, -3, 0, 0);
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 25);
    EnsureStockTotals();
    ASSERT_TRUE(Db().tableExists("jxc_kchz"));
    EXPECT_DOUBLE_EQ(WarehouseStockTotal(kWarehouse).value, 25);
    ChangeWarehouseStock("G1", kWarehouse, 1, 1, 0, 0);
    EXPECT_DOUBLE_EQ(num("select hz_sl from jxc_kchz where ck_sn=?1", {kWarehouse}), 11);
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

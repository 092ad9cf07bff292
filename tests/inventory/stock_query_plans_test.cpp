// The stock query's long lists read in portions walk the goods code's index whatever the engine
// knows of the tables: on a file without planner statistics and after ANALYZE, and on the
// server. A portion that sorted the rows left unread would hold the window at every portion
// and read a hundred thousand goods in minutes.
#include "common/ui/coded_combo.h"
#include "documents/query_page.h"
#include "inventory/opening_stock.h"
#include "inventory/opening_stock_form.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_query_form.h"
#include "inventory/stock_repair_forms.h"
#include "platform/db/parted_list.h"
#include "stock_window_fixture.h"
#include "support/big_shop.h"
#include "support/portion_plans.h"
#include "support/same_rows.h"

#include <QDateEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

class StockQueryPlansTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        if (TestsRunOnServer()) GTEST_SKIP() << "the plans of the embedded engine";
        // Beyond a first portion of goods in the main warehouse.
        FillBigShop(shape);
    }
    const BigShopShape shape = BigShopShape::ofSize(0.02);
};

// The page searched for the first warehouse of its box, the main one.
void mainWarehouse(QueryPage* page) {
    CodedCombo* box = page->WarehouseBox();
    for (int i = 0; i < box->count(); ++i)
        if (box->Code(i) != QLatin1String("-1")) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(i);
            break;
        }
    page->Search();
}

// The average cost list over every warehouse read to its end as the window reads it: the fault
// of each portion that fails to seek along the stock rows' goods, warehouse and id.
void expectAverageCostListSeeks() {
    TF_Spjjxg* f = Form(F_Spjjxg);
    QStringList portions;
    std::vector<QVariantList> values;
    {
        PortionTrace trace;
        f->FormActivate();
        db::Query& q = *f->Grid()->Query();
        while (q.ReadMore()) {
        }
        EXPECT_GT(q.RecordCount(), 1000);
        portions = trace.portions;
        values = trace.values;
    }
    ASSERT_GE(portions.size(), 2) << "read in one portion";
    for (int i = 0; i < portions.size(); ++i)
        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
}

TEST_F(StockQueryPlansTest, TheAverageCostListSeeksInEveryPortionWithAndWithoutPlannerStatistics) {
    for (bool statistics : {false, true}) {
        SCOPED_TRACE(statistics ? "with statistics" : "without");
        if (statistics) Db().exec(QStringLiteral("analyze"));
        expectAverageCostListSeeks();
    }
}

TEST_F(StockQueryPlansTest, EveryPageWalksTheGoodsCodesIndexWithAndWithoutPlannerStatistics) {
    TF_Kccx* f = Form(F_Kccx);
    f->FormActivate();
    const struct {
        const char* what;
        std::function<void()> search;
        int page;
    } lists[] = {
        {"库存变动情况, all warehouses", [f] { f->btnSearch1Click(); }, 0},
        {"库存变动情况, the main warehouse", [f] { mainWarehouse(f->Page(0)); }, 0},
        {"商品变动情况, all warehouses", [f] { f->btnSearch2Click(); }, 1},
        {"商品变动情况, the main warehouse", [f] { mainWarehouse(f->Page(1)); }, 1},
        {"历史库存查询 at the last day",
         [f, this] {
             f->tdate1->setDate(shape.lastDay);
             f->btnSearch3Click();
         },
         2},
    };
    for (bool statistics : {false, true}) {
        if (statistics) Db().exec(QStringLiteral("analyze"));
        for (const auto& l : lists) {
            SCOPED_TRACE(std::string(l.what) + (statistics ? ", with statistics" : ", without"));
            QStringList portions;
            {
                PortionTrace trace;
                l.search();
                while (f->List(l.page).ReadMore()) {
                }
                portions = trace.portions;
            }
            ASSERT_GE(portions.size(), 2) << "read in one portion";
            for (const QString& sql : portions) EXPECT_EQ(SortingStep(sql), QString()) << sql.toStdString();
            EXPECT_GT(f->List(l.page).RecordCount(), 1000);
        }
    }
}

// On the server, with its planner's statistics: the history page's first portion and one
// placed after a goods code walk the goods code's order and find each goods item's last ledger
// row by its index, never reading the ledger whole, hashing it, or sorting the goods.
class StockQueryServerPlansTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        if (!TestsRunOnServer()) GTEST_SKIP() << "the server's planner";
        // 20,000 goods stocked in two warehouses, 200,000 ledger rows over three years.
        InsertPlanGoods(20000);
        Db().exec(QStringLiteral(
            "insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) select 'G'||lpad((1+i/2)::text,6,'0'),"
            "'10000'||(1+i%2)::text,i%40,i%40,2 from generate_series(0,39999) i"));
        Db().exec(QStringLiteral(
            "insert into jxc_goodslist (g_sn,g_name,ck_sn,ck_name,gl_flag,gl_djh,gl_kdrq,gl_sl,gl_kc,gl_pjjj,"
            "gl_kczje) select 'G'||lpad((1+i%20000)::text,6,'0'),'goods','10000'||(1+i%2)::text,"
            "case when i%2=0 then '一号仓' else '二号仓' end,'xs','D'||i::text,"
            "to_char(date '2022-01-01'+i%1095,'YYYY-MM-DD'),1,i%30,2,2*(i%30) from generate_series(1,200000) i"));
        for (const char* t : {"jxc_goods", "jxc_goodslist", "jxc_goodsclass", "jxc_kcsp"})
            Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    }

    static QString orderBy(const db::DeferredRead& r) {
        QStringList terms;
        for (const auto& t : r.order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
        return QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
    }
    // Only the rows of one goods code are sorted (by their ids), never a portion's rows, and
    // no long table is read whole.
    static void expectWalk(const QString& text) {
        static const QRegularExpression wholeSort(QStringLiteral("(^|->)\\s*Sort\\s*$"),
                                                  QRegularExpression::MultilineOption);
        EXPECT_FALSE(text.contains(wholeSort));
        if (text.contains(QLatin1String("Incremental Sort"))) {
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Presorted Key: [ab]\\.g_sn"))));
        }
        for (const char* table : {"jxc_goodslist", "jxc_goods", "jxc_kcsp"})
            EXPECT_FALSE(text.contains(QStringLiteral("Seq Scan on public.%1 ").arg(QLatin1String(table))));
    }
    static QString plan(const QString& sql) {
        QStringList lines;
        db::Statement st(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
        while (st.step()) lines << st.value(0).toString();
        return lines.join(QLatin1Char('\n'));
    }
};

TEST_F(StockQueryServerPlansTest, TheBatchesWalkTheGoodsCodesIndexInEveryPortion) {
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100001','一号仓'),('100002','二号仓')"));
    Db().exec(QStringLiteral(
        "insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq,t_jhrq) select 'G'||lpad((1+i/4)::text,6,'0'),"
        "'10000'||(1+i%2)::text,i%9,'2024-01-01','2024-01-01' from generate_series(0,79999) i"));
    for (const char* t : {"jxc_tkc", "jxc_ckxx"}) Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    for (const QString& warehouse : {QStringLiteral("-1"), QStringLiteral("100001")}) {
        StockListFilter f;
        f.warehouse = warehouse;
        const db::DeferredRead r = StockBatchList(f).Read();
        const QString where = QLatin1Char('(') + r.keyWhere + QLatin1Char(')');
        for (const QString& sql : {r.keySql + where + orderBy(r) + QStringLiteral(" limit 1000"),
                                   r.keySql + QStringLiteral("a.g_sn>'G010000' and ") + where + orderBy(r) +
                                       QStringLiteral(" limit 5000"),
                                   // a later portion's seek past the last batch read, by goods and id
                                   r.keySql + QStringLiteral("b.g_sn>='G010000' and (a.g_sn,a.id)>('G010000',40000) and ") +
                                       where + orderBy(r) + QStringLiteral(" limit 5000")}) {
            const QString text = plan(sql);
            SCOPED_TRACE(text.toStdString());
            expectWalk(text);
            EXPECT_FALSE(text.contains(QLatin1String("Seq Scan on public.jxc_tkc ")));
            // Each batch seeks its stock rows by the goods code's key.
            EXPECT_TRUE(text.contains(QLatin1String("ix_jxc_kcsp_g_sn_key")));
        }
    }
}

// The current stock over all warehouses and in one, read to its end as the window reads it:
// every portion seeks along the goods code, each goods item's stock found by its index.
TEST_F(StockQueryServerPlansTest, TheCurrentStockSeeksAlongTheGoodsCodeInEveryPortion) {
    for (const QString& warehouse : {QStringLiteral("-1"), QStringLiteral("100001")}) {
        SCOPED_TRACE(warehouse.toStdString());
        StockListFilter f;
        f.warehouse = warehouse;
        QStringList portions;
        std::vector<QVariantList> values;
        {
            PortionTrace trace;
            db::Query q(&Db());
            OpenCurrentStock(q, f);
            while (q.ReadMore()) {
            }
            EXPECT_EQ(q.RecordCount(), 20000);
            portions = trace.portions;
            values = trace.values;
        }
        ASSERT_GE(portions.size(), 2) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i)
            EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
    }
}

// Forty thousand stock rows of twenty thousand goods: each portion seeks past the last stock row
// read by its goods, warehouse and id, never sorting the rows of the goods after it.
TEST_F(StockQueryServerPlansTest, TheAverageCostListSeeksInEveryPortion) {
    // Each warehouse once: a code on two rows has the list read whole.
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) select v.sn,v.name from (values ('100001','一号仓'),"
                             "('100002','二号仓')) v(sn,name) where not exists (select 1 from jxc_ckxx where ck_sn=v.sn)"));
    Db().exec(QStringLiteral("analyze jxc_ckxx"));
    expectAverageCostListSeeks();
}

TEST_F(StockQueryServerPlansTest, TheHistoryPageWalksTheGoodsCodesIndexInEveryPortion) {
    StockListFilter f;
    f.warehouse = QStringLiteral("100001");
    db::Query q(&Db());
    OpenStockAtDate(q, f, QDate(2023, 6, 30));
    ASSERT_GT(q.RecordCount(), 0);
    const db::DeferredRead r = StockAtDateList(f, QDate(2023, 6, 30)).Read();
    ASSERT_FALSE(r.order.empty());
    const QString order = orderBy(r);
    const QString where = QLatin1Char('(') + r.keyWhere + QLatin1Char(')');
    const struct {
        const char* portion;
        QString sql;
    } portions[] = {
        {"first", r.keySql + where + order + QStringLiteral(" limit 1000")},
        {"after a goods code", r.keySql + QStringLiteral("a.g_sn>'G010000' and ") + where + order +
                                   QStringLiteral(" limit 5000")},
    };
    for (const auto& p : portions) {
        const QString text = plan(p.sql);
        SCOPED_TRACE(std::string(p.portion) + "\n" + text.toStdString());
        expectWalk(text);
        EXPECT_TRUE(text.contains(QLatin1String("ix_jxc_goodslist_g_sn_ck_sn_gl_kdrq_id")));
    }
}

}  // namespace

namespace {

// The opening stock window's two lists of a busy shop's main warehouse, read to their ends:
// every portion walks the index of its order, on the file with and without planner statistics,
// never sorting the rows left unread nor walking again those read.
class OpeningStockPlansTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        if (TestsRunOnServer()) GTEST_SKIP() << "the server's plans on a warehouse of its own below";
        FillBigShop(BigShopShape::ofSize(0.01));
    }
};

TEST_F(OpeningStockPlansTest, BothListsWalkTheIndexOfTheirOrderInEveryPortion) {
    TF_Qcjz* f = Form(F_Qcjz);
    for (bool statistics : {false, true}) {
        if (statistics) Db().exec(QStringLiteral("analyze"));
        SCOPED_TRACE(statistics ? "with statistics" : "without");
        QStringList portions;
        std::vector<QVariantList> values;
        {
            PortionTrace trace;
            f->FormActivate();
            SelectCode(f, "comCkxx", BigShopWarehouse(1));
            for (db::Query* q : {f->Q_Goods, f->Q_Stock}) {
                while (q->ReadMore()) {
                }
                EXPECT_GT(q->RecordCount(), 500);
            }
            portions = trace.portions;
            values = trace.values;
        }
        ASSERT_GE(portions.size(), 4) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i)
            EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
    }
}

// The same two lists on the server with its planner's statistics, over a warehouse of twenty
// thousand goods of a shop's usual one or two classes, two batches each. The planner estimates
// a bound over the class code and the goods id by the class code alone: a portion placed after
// a goods item then looked like a row or two, and every portion sorted the rest of the
// warehouse.
class OpeningStockServerPlansTest : public StockWindowTest {
protected:
    void SetUp() override {
        StockWindowTest::SetUp();
        if (!TestsRunOnServer()) GTEST_SKIP() << "the server's planner";
        InsertPlanGoods(20000);
        Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) select "
                                 "'G'||lpad(i::text,6,'0'),'W1',i%40,i%40,2 from generate_series(1,20000) i"));
        Db().exec(QStringLiteral(
            "insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq,t_jhrq) select 'G'||lpad((1+i/2)::text,6,'0'),'W1',"
            "i%9,'2024-01-01','2024-01-01' from generate_series(0,39999) i"));
        for (const char* t : {"jxc_goods", "jxc_goodsclass", "jxc_kcsp", "jxc_tkc"})
            Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    }
};

TEST_F(OpeningStockServerPlansTest, BothListsWalkTheIndexOfTheirOrderInEveryPortion) {
    TF_Qcjz* f = Form(F_Qcjz);
    QStringList portions;
    std::vector<QVariantList> values;
    {
        PortionTrace trace;
        f->FormActivate();
        SelectCode(f, "comCkxx", "W1");
        for (db::Query* q : {f->Q_Goods, f->Q_Stock}) {
            while (q->ReadMore()) {
            }
        }
        portions = trace.portions;
        values = trace.values;
    }
    EXPECT_GE(f->Q_Goods->RecordCount(), 20000);
    EXPECT_GE(f->Q_Stock->RecordCount(), 40000);
    // Read in portions, the rows of the whole statement.
    EXPECT_EQ(RowsDiffer(RowsOf(OpeningStockSql("W1", "", false)), RowsOf(*f->Q_Stock)), "");
    ASSERT_GE(portions.size(), 4) << "read in one portion";
    for (int i = 0; i < portions.size(); ++i)
        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
}

}  // namespace

// The long statistics lists read in portions walk the index of their order whatever the engine
// knows of the tables: without planner statistics and on a file after ANALYZE, and on an analyzed
// server with a few hundred thousand rows. A portion that sorted the rows left unread, or walked
// again the rows before the last one read, would make reading a list of a million rows take
// minutes and hold the window at every portion.
#include "common/data_module.h"
#include "documents/invoice_register_form.h"
#include "documents/query_page.h"
#include "masterdata/salesman_form.h"
#include "purchasing/supplier_accounts_form.h"
#include "purchasing/supplier_box.h"
#include "sales/sales_invoice_form.h"
#include "sales/sales_query_form.h"
#include "statistics/document_query_form.h"
#include "statistics/goods_query_form.h"
#include "statistics/inout_report_form.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_journal_form.h"
#include "statistics/till_ranking_form.h"
#include "platform/db/pg_dialect.h"
#include "stat_fixture.h"
#include "support/big_shop.h"
#include "support/portion_plans.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

#include <functional>

namespace {

class PortionPlansTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        ParamHs = QStringLiteral("True");
        PostStatFixture();
        // The server's planner weighs an index against the table's size: a shop of some size.
        FillBigShop(BigShopShape::ofSize(TestsRunOnServer() ? 0.1 : 0.01));
        // Every sale registered for its invoice, checked: the customers' invoice register.
        Db().exec(QStringLiteral(
            "insert into jxc_fpdjb (fp_type,fp_ghskh,fp_rq,gl_djh,fp_check,fp_yfje,fp_sfje,fp_kpje,fp_qcje,fp_ljje,"
            "fp_djtxt,fp_djlx,u_sn,a_name,fp_note,fp_no,fp_flag) select 'kh',kh_sn,ls_xsrq,gl_djh,1,ls_yfje,ls_sfje,0,0,"
            "ls_yfje,'商品销售单','XS',u_sn,a_name,'','',0 from jxc_lsxsd"));
        // On the file, returns as many as sales, each with its ledger rows: a table of some size
        // too, whose documents a list reads along their dates as it reads the sales (a handful
        // the engine reads whole and sorts once it has statistics). The server's check takes
        // a small table's scan as it is.
        if (TestsRunOnServer()) return;
        Db().exec(QStringLiteral(
            "insert into jxc_xsthd (gl_djh,kh_sn,ck_sn,th_xsrq,th_yfje,th_sfje,th_note) select "
            "'XT'||substr(gl_djh,3),kh_sn,ck_sn,ls_xsrq,-ls_yfje,-ls_sfje,'' from jxc_lsxsd where gl_djh like 'XS%'"));
        Db().exec(QStringLiteral(
            "insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,ghs_sn,ghs_name,u_name,"
            "a_name,gl_sl,gl_zje,gl_je,gl_lr) select 'xt','XT'||substr(a.gl_djh,3),a.gl_kdrq,a.g_sn,a.g_name,a.ck_sn,"
            "a.ck_name,a.ghs_sn,a.ghs_name,a.u_name,a.a_name,-a.gl_sl,-a.gl_zje,-a.gl_je,-a.gl_lr from jxc_goodslist a "
            "where a.gl_flag='xs' and a.gl_djh in (select gl_djh from jxc_lsxsd)"));
    }
};

void overAllTime(StatPage* p) {
    p->FromEdit()->setDate(QDate(2000, 1, 1));
    p->ToEdit()->setDate(QDate(9999, 12, 31));
    p->KeyEdit()->clear();
}

// The page's view searched over all time, its list as read.
db::Query& searched(StatPage* p, int view) {
    p->SetCurrentView(view);
    overAllTime(p);
    p->Search();
    return p->MasterQuery(view);
}

// The all-time lines of the purchase and the sales statistics.
db::Query& purchaseLines() {
    TF_Spcgtj* f = Form(F_Spcgtj);
    f->FormActivate();
    return searched(f->Page(), TF_Spcgtj::DetailView);
}

db::Query& salesLines() {
    TF_Spxstj* f = Form(F_Spxstj);
    f->FormActivate();
    return searched(f->GoodsPage(), TF_Spxstj::DetailView);
}

// The file's plan of a statement when it groups its rows in a table of its own.
QString groupingStep(const QString& sql) {
    QStringList lines;
    db::Statement st(Db(), QStringLiteral("explain query plan ") + sql);
    while (st.step()) lines << st.value(3).toString();
    const QString plan = lines.join(QLatin1Char('\n'));
    return plan.contains(QLatin1String("TEMP B-TREE FOR GROUP BY")) ? plan : QString();
}

// A goods tab of the supplier accounts (2 what was supplied, 3 how it sold) over all time, for
// every supplier the text names.
db::Query& supplierGoods(int tab) {
    TF_WlzwGhs* f = Form(F_WlzwGhs);
    f->FormActivate();
    f->cxPage->setCurrentIndex(tab - 1);
    QueryPage* p = f->Page(tab - 1);
    p->SetCurrentView(0);
    p->FromEdit()->setDate(QDate(2000, 1, 1));
    p->ToEdit()->setDate(QDate(9999, 12, 31));
    f->Supplier(tab - 1)->SetSupplier(QString(), QStringLiteral("供货商"));
    f->KeyF2();
    return p->MasterQuery(0);
}

// The statements of the portions of a list opened and read to its end, with their values.
struct ReadPortions {
    QStringList portions;
    std::vector<QVariantList> values;
};

ReadPortions readToTheEnd(const std::function<db::Query&()>& open) {
    PortionTrace trace;
    db::Query& q = open();
    // The first portion, then those that seek past the rows read.
    while (q.ReadMore()) {
    }
    return {trace.portions, trace.values};
}

struct LongList {
    const char* what;
    std::function<db::Query&()> open;
    // The server's planner may take another index than the order's and sort what it finds:
    // a fault of the list's statement there, still open, checked on the embedded engine only.
    bool serverSeeks = true;
    // The embedded engine may read a shorter period's rows by their dates and sort them:
    // a month's few thousand at most, checked on the server only.
    bool fileSeeks = true;
    // A source of the list the engine may sort (several kinds of a shop's few documents).
    const char* sortedSource = nullptr;
    // A list of sums per goods item: the file's shop has too few goods for a second portion,
    // and its groups come along the index too, never from a grouping's own sort.
    bool groupsPerGoods = false;
};

std::vector<LongList> longLists() {
    return {
        {"收银员收银统计",
         [] () -> db::Query& {
             TF_Posxs_Sytj* f = Form(F_Posxs_Sytj);
             f->FormActivate();
             return searched(f->Page(), TF_Posxs_Sytj::LineView);
         }},
        // Fewer than half the tills' days: the lines bounded by the period's numbers.
        {"收银员收银统计 over fifteen months",
         [] () -> db::Query& {
             TF_Posxs_Sytj* f = Form(F_Posxs_Sytj);
             f->FormActivate();
             StatPage* p = f->Page();
             p->SetCurrentView(TF_Posxs_Sytj::LineView);
             p->FromEdit()->setDate(QDate(2023, 7, 1));
             p->ToEdit()->setDate(QDate(2024, 9, 30));
             p->Search();
             return p->MasterQuery(TF_Posxs_Sytj::LineView);
         },
         true, false},
        {"商品采购统计", purchaseLines},
        {"商品销售统计", salesLines},
        {"业务员销售统计",
         [] () -> db::Query& {
             TF_Ywyxstj* f = Form(F_Ywyxstj);
             f->FormActivate();
             return searched(f->SalesPage(), TF_Ywyxstj::LinesView);
         }},
        {"业务员销售统计 documents",
         [] () -> db::Query& {
             TF_Ywyxstj* f = Form(F_Ywyxstj);
             f->FormActivate();
             return searched(f->SalesPage(), TF_Ywyxstj::DocumentView);
         }},
        {"销售退货查询 documents",
         [] () -> db::Query& {
             TF_Xsdjcx* f = Form(F_Xsdjcx);
             f->FormActivate();
             QueryPage* p = f->Page();
             p->FromEdit()->setDate(QDate(2000, 1, 1));
             p->ToEdit()->setDate(QDate(9999, 12, 31));
             p->KeyEdit()->clear();
             p->Search();
             return p->MasterQuery(TF_Xsdjcx::DocumentView);
         }},
        {"POS 流水账 documents",
         [] () -> db::Query& {
             TF_Posxs_Lsz* f = Form(F_Posxs_Lsz);
             f->FormActivate();
             f->Tabs()->setCurrentIndex(TF_Posxs_Lsz::DocTab);
             return searched(f->Page(TF_Posxs_Lsz::DocTab), 0);
         }},
        {"POS 流水账 lines",
         [] () -> db::Query& {
             TF_Posxs_Lsz* f = Form(F_Posxs_Lsz);
             f->FormActivate();
             f->Tabs()->setCurrentIndex(TF_Posxs_Lsz::LineTab);
             return searched(f->Page(TF_Posxs_Lsz::LineTab), 0);
         }},
        {"出库日报",
         [] () -> db::Query& {
             TF_Rkrbyb* f = Form(F_Ckrbyb);
             f->FormActivate();
             f->DailyPage()->Partner()->Edit()->clear();
             return searched(f->DailyPage(), 0);
         }},
        // Lists of every document of some kinds, the kinds one after another: each kind along an
        // index of its order, never every document sorted before the first rows show.
        {"单据查询",
         [] () -> db::Query& {
             TF_Djcx* f = Form(F_Djcx);
             f->FormActivate();
             return searched(f->Page(), 0);
         },
         true, true, "d4"},
        {"业务员管理 documents of the busiest salesman",
         [] () -> db::Query& {
             TF_Ywygl* f = Form(F_Ywygl);
             f->FormActivate();
             const QString busiest = db::ValueToText(Db().scalar(QStringLiteral(
                 "select u_sn from jxc_lsxsd group by u_sn having count(*)=(select max(n) from (select count(*) "
                 "as n from jxc_lsxsd group by u_sn) x) order by u_sn")));
             EXPECT_TRUE(F_DataModule->Q_User.Locate(QStringLiteral("u_sn"), busiest));
             f->pickSalesman();
             return F_DataModule->Q_Ywygl1;
         }},
        {"销售发票统计",
         [] () -> db::Query& {
             TF_Fpxs* f = Form(F_Fpxs);
             f->FormActivate();
             QueryPage* p = f->Page(InvoiceRegisterForm::StatisticsTab);
             p->SetCurrentView(InvoiceRegisterForm::DetailView);
             p->FromEdit()->setDate(QDate(2000, 1, 1));
             p->ToEdit()->setDate(QDate(9999, 12, 31));
             p->KeyEdit()->clear();
             // The tab searches as it shows.
             f->cxPage->setCurrentIndex(InvoiceRegisterForm::StatisticsTab);
             return p->MasterQuery(InvoiceRegisterForm::DetailView);
         }},
        // Lists of sums per goods item in the goods' order: summed a portion of goods at a time
        // along an index led by the goods code, never every row grouped before the first shows.
        {"POS 销售排行 goods",
         [] () -> db::Query& {
             TF_Posxs_Ph* f = Form(F_Posxs_Ph);
             f->FormActivate();
             return searched(f->Page(TF_Posxs_Ph::GoodsTab), 0);
         },
         true, true, nullptr, true},
        {"供货商供货情况", [] () -> db::Query& { return supplierGoods(2); }, false, true, nullptr, true},
        {"供货商商品销售情况", [] () -> db::Query& { return supplierGoods(3); }, false, true, nullptr, true},
        {"商品查询 goods",
         [] () -> db::Query& {
             TF_Spcx* f = Form(F_Spcx);
             f->FormActivate();
             return f->Q_Goods;
         }},
    };
}

TEST_F(PortionPlansTest, EveryLongStatisticWalksTheIndexOfItsOrderWithAndWithoutPlannerStatistics) {
    const std::vector<LongList> lists = longLists();
    // The server always has its planner's statistics.
    for (bool statistics : {false, true}) {
        if (TestsRunOnServer() && !statistics) continue;
        if (statistics) Db().exec(QStringLiteral("analyze"));
        for (const auto& l : lists) {
            if (TestsRunOnServer() ? !l.serverSeeks : !l.fileSeeks) continue;
            SCOPED_TRACE(std::string(l.what) + (statistics ? ", with statistics" : ", without"));
            const ReadPortions read = readToTheEnd(l.open);
            const QStringList& portions = read.portions;
            const std::vector<QVariantList>& values = read.values;
            ASSERT_GE(portions.size(), l.groupsPerGoods && !TestsRunOnServer() ? 1 : 2) << "read in one portion";
            if (l.groupsPerGoods) {
                EXPECT_GE(portions.filter(QStringLiteral(" group by ")).size(), TestsRunOnServer() ? 2 : 1)
                    << "the sums not read in portions";
            }
            // The rows without a value for the order's first term come by themselves, and few.
            static const QRegularExpression nullPhase(QStringLiteral(" where [a-z_.]+ is null and "));
            for (int i = 0; i < portions.size(); ++i)
                // The supplier accounts' first tab reads its documents in portions as it opens.
                if (!(l.groupsPerGoods && !portions[i].contains(QLatin1String(" group by "))) &&
                    !nullPhase.match(portions[i]).hasMatch()) {
                    if (l.groupsPerGoods && !TestsRunOnServer()) {
                        EXPECT_EQ(SortingStep(portions[i], {}, true) + groupingStep(portions[i]), QString())
                            << portions[i].toStdString();
                    }
                    const QString fault = PortionPlanFault(portions[i], values[i]);
                    if (l.sortedSource && fault.startsWith(QLatin1String(l.sortedSource))) continue;
                    EXPECT_EQ(fault, QString()) << portions[i].toStdString();
                }
        }
    }
}

// The shop's first day holds the opening stock, a ledger row of another kind for every goods
// item: a list of some kinds read by date reads each of its kinds along the index of kind and
// date, never through the opening stock's rows to its own few of that day.
TEST_F(PortionPlansTest, AListOfSomeKindsReadsNoOtherKindsRowsOfItsDays) {
    const QString first = db::ValueToText(Db().scalar(QStringLiteral("select min(gl_kdrq) from jxc_goodslist")));
    Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,ck_sn,ck_name,ghs_sn,"
                             "ghs_name,u_name,a_name,gl_sl,gl_zje,gl_je,gl_lr) select 'qc','QC'||substr(g_sn,2),?1,"
                             "g_sn,g_name,'01','','','','','',1,1,1,0 from jxc_goods"),
              {first});
    Db().exec(QStringLiteral("analyze"));
    // keptOnServer: the server's plan kept for any values walks the kind's index too. The
    // purchases' kept plan still takes the date index there (its plan for the values does not).
    const struct {
        const char* what;
        std::function<db::Query&()> open;
        bool keptOnServer;
    } lists[] = {
        {"商品采购统计", purchaseLines, false},
        {"商品销售统计", salesLines, true},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        const ReadPortions read = readToTheEnd(l.open);
        const QStringList& portions = read.portions;
        const std::vector<QVariantList>& values = read.values;
        ASSERT_GE(portions.size(), 2) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i) {
            if (TestsRunOnServer()) {
                const QString fault = PortionPlanFault(portions[i], values[i]);
                if (!l.keptOnServer && fault.startsWith(QLatin1String("kept for any values: "))) continue;
                EXPECT_EQ(fault, QString()) << portions[i].toStdString();
                continue;
            }
            QStringList plan;
            db::Statement st(Db(), QStringLiteral("explain query plan ") + portions[i]);
            while (st.step()) plan << st.value(3).toString();
            EXPECT_TRUE(plan.join(QLatin1Char('\n')).contains(QLatin1String("ix_jxc_goodslist_gl_flag_gl_kdrq_id")))
                << plan.join(QLatin1Char('\n')).toStdString();
        }
    }
}

// On the server the long lists compare, sort and group their dates as bytes: a date lowered at
// each comparison (the database's linguistic case mapping) cost most of a list's time, and a date
// has no letters to fold.
TEST_F(PortionPlansTest, NoLongListLowersItsDatesRowByRowOnTheServer) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "the embedded engine folds ASCII case as it compares";
    Db().exec(QStringLiteral("analyze"));
    for (const LongList& l : longLists()) {
        SCOPED_TRACE(l.what);
        const ReadPortions read = readToTheEnd(l.open);
        ASSERT_FALSE(read.portions.isEmpty());
        for (int i = 0; i < read.portions.size(); ++i)
            EXPECT_EQ(ServerLoweringFault(read.portions[i], read.values[i], db::DateTextColumn), QString())
                << read.portions[i].toStdString();
    }
}

// The sales lines are ordered by day and number: a portion sorts a day's rows by their numbers'
// keys as bytes, not by the numbers compared case-blind (each comparison lowered both).
TEST_F(PortionPlansTest, TheSalesLinesSortTheirNumbersAsBytesOnTheServer) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "the embedded engine folds ASCII case as it compares";
    Db().exec(QStringLiteral("analyze"));
    const ReadPortions read = readToTheEnd(salesLines);
    ASSERT_FALSE(read.portions.isEmpty());
    static const QRegularExpression numberAsStored(QStringLiteral("\\b\\w+\\.gl_djh\\b(?!\\)::text)"));
    for (int i = 0; i < read.portions.size(); ++i) {
        db::Statement plan(Db(), QStringLiteral("explain (verbose, costs off) ") + read.portions[i]);
        plan.bindAll(read.values[i]);
        while (plan.step()) {
            const QString line = plan.value(0).toString();
            if (line.contains(QLatin1String("Sort Key:"))) {
                EXPECT_FALSE(numberAsStored.match(line).hasMatch()) << line.toStdString();
            }
        }
    }
}

}  // namespace

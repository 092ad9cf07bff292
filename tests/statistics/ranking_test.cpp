// The goods sales ranking: ranked goods, one class, one goods per customer, goods per
// customer and the slow movers by turnover ratio.
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/stat_chart.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_ranking_form.h"
#include "common/ui/coded_combo.h"
#include "stat_fixture.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

namespace {

class RankingTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        PostStatFixture();
        form = Form(F_Spxsph);
        form->FormActivate();
    }
    StatPage* page(int tab) {
        form->Tabs()->setCurrentIndex(tab);
        StatPage* p = form->Page(tab);
        p->FromEdit()->setDate(QDate(2024, 3, 1));
        return p;
    }
    TF_Spxsph* form = nullptr;
};

TEST_F(RankingTest, EachPageRanksItsOwnWay) {
    StatPage* p = page(TF_Spxsph::GoodsTab);
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"g_sn", "xssl", "g_kc"}), "A 25.00 65.00|B 15.00 35.00|C 4.00 16.00");
    p->SetCurrentView(1);
    p->Search();
    p->SetChartContent(1, 2);
    EXPECT_EQ(p->Chart(1)->Data().values, QVector<double>({25, 30, 4}));

    p = page(TF_Spxsph::ClassTab);
    p->ClassTree()->setCurrentItem(p->ClassTree()->FindNodeByCode("1100"));
    p->ClassChosen();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"g_sn", "gc_name"}), "C 果汁");

    // One goods: nothing without a goods text; by customer name with it.
    p = page(TF_Spxsph::OneGoodsTab);
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 0);
    p->KeyEdit()->setText("B");
    p->SetCurrentView(TF_Spxsph::ByNameView);
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(TF_Spxsph::ByNameView), {"khname", "xssl"}), "东方超市 10.00|西城便利 5.00");

    // Goods per customer: one row per goods and customer.
    p = page(TF_Spxsph::CustomerTab);
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"gsn", "khname", "xssl"}),
              "A 东方超市 25.00|B 东方超市 10.00|B 西城便利 5.00|C 西城便利 4.00");

    // Slow movers, the lowest turnover first; a goods sold but not bought is missing.
    p = page(TF_Spxsph::SlowTab);
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"g_sn", "zzbl"}), "C 11.11|A 16.13|B 17.65");
}

}  // namespace

namespace {

// Till rows: the sales of A and B marked as the till marks them; 王五 and 赵六 as cashiers.
TEST_F(RankingTest, TillRankingReadsOnlyTillRowsAndTheCashierExactly) {
    InsertRow("jxc_admin", {{"a_sn", "9001"}, {"a_name", "王五"}, {"r_sn", "100001"}});
    InsertRow("jxc_admin", {{"a_sn", "9002"}, {"a_name", "王五六"}, {"r_sn", "100001"}});
    Db().exec("update jxc_goodslist set gl_fdmc='99',a_name='王五' where gl_flag='xs' and g_sn='A'");
    Db().exec("update jxc_goodslist set gl_fdmc='99',a_name='王五六' where gl_flag='xs' and g_sn='C'");
    TF_Posxs_Ph* till = Form(F_Posxs_Ph);
    till->FormActivate();
    StatPage* p = till->Page(TF_Posxs_Ph::GoodsTab);
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    p->Search();
    // The back-office sale of B and the return of A are not till rows.
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"g_sn", "sl", "zje", "lrl"}), "A 30.00 90.00 33.33|C 4.00 10.00 40.00");
    till->Tabs()->setCurrentIndex(TF_Posxs_Ph::CashierTab);
    p = till->Page(TF_Posxs_Ph::CashierTab);
    p->FromEdit()->setDate(QDate(2024, 3, 1));
    till->comSyy->setCurrentIndex(till->comSyy->findText("王五"));
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"a_sn", "sl"}), "9001 30.00");
    till->comSyy->setCurrentIndex(0);
    p->Search();
    EXPECT_EQ(StatRows(p->MasterGrid(0), {"a_sn", "lrl"}), "9002 40.00|9001 33.33");
    p->SetCurrentView(1);
    p->Search();
    p->SetChartContent(1, 3);
    EXPECT_EQ(p->Chart(1)->Data().values, QVector<double>({40, 33.33}));
}

}  // namespace

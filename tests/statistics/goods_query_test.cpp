// The goods query: the class search below the root and the batches whose shelf life ends
// within the days asked.
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "statistics/goods_query_form.h"
#include "stat_fixture.h"

#include <QLineEdit>

namespace {

class GoodsQueryTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        PostStatFixture();
        form = Form(F_Spcx);
    }
    TF_Spcx* form = nullptr;
};

TEST_F(GoodsQueryTest, BatchesExpiringWithinTheDays) {
    statGoods("M", "牛奶", "1100100", 0, 0);
    statGoods("N", "酸奶", "1100100", 0, 0);
    Db().exec("update jxc_goods set g_bzq=350 where g_sn='M'");
    Db().exec("update jxc_goods set g_bzq=365 where g_sn='N'");
    for (const char* g : {"M", "N"})
        InsertRow("jxc_tkc", {{"g_sn", g}, {"ck_sn", fx::kWarehouse}, {"t_sl", 0}, {"t_jhrq", "2023-06-01"},
                              {"t_scrq", "2023-05-20"}, {"t_ph", ""}});
    form->FormActivate();
    EXPECT_EQ(form->tDays->text(), "60");
    // The fixture's goods keep no shelf life: their batches expired the day they were made.
    form->btnSearchClick();
    EXPECT_EQ(form->gridBatches->RowCount(), 10);
    form->tKey->setText("奶");
    form->btnSearchClick();
    EXPECT_EQ(StatRows(form->gridBatches, {"g_sn", "t_sl"}), "M 0.00");
    // Emptied: expiring before tomorrow.
    form->tDays->clear();
    form->btnSearchClick();
    EXPECT_EQ(form->gridBatches->RowCount(), 0);
    form->tDays->setText("70");
    form->btnSearchClick();
    EXPECT_EQ(form->gridBatches->RowCount(), 2);
}

TEST_F(GoodsQueryTest, TheClassSearchNeverSelectsTheRoot) {
    form->FormActivate();
    // "s" starts the root's short code SYLB as well as 食品's SP.
    form->tClassName->setText("s");
    form->btnClassSearchClick();
    ASSERT_NE(form->tree->currentItem(), nullptr);
    EXPECT_EQ(GoodsClassTree::NameOf(form->tree->currentItem()), "食品");
    // A quote is no SQL.
    form->tClassName->setText("x'y");
    form->btnClassSearchClick();
    EXPECT_FALSE(GoodsClassTree::IsRoot(form->tree->currentItem()));
    // The goods list filters as typed.
    form->tFilter->setText("苏打");
    EXPECT_EQ(form->gridGoods->RowCount(), 1);
}

}  // namespace

// The goods query: the class search below the root and the batches whose shelf life ends
// within the days asked.
#include "common/clock.h"
#include "common/expiry_list.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "statistics/goods_query_form.h"
#include "stat_fixture.h"
#include "support/same_rows.h"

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

// The batches' list as it read before the server looked each batch's goods up by the code's key.
QString formerBatchesSql(const QString& key, int days, const QString& warehouse) {
    QString sql = QStringLiteral("select ") + kExpiryListColumns +
                  QStringLiteral(" from jxc_tkc a,jxc_goods b,jxc_ckxx c where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and ");
    if (!warehouse.isEmpty())
        sql += QStringLiteral("a.ck_sn like %1 and ").arg(SqlQuote(QLatin1Char('%') + warehouse + QLatin1Char('%')));
    return sql + ExpiryGoodsKeyCondition(key) + ExpiresWithinCondition(days, Today()) + QStringLiteral(" order by a.id");
}

// The batches' list gives the rows it gave before, on both engines: goods and warehouse codes
// the batches spell in other letters (ASCII and not), two goods sharing a code but for its case,
// unknown goods, and batches without a date.
TEST_F(GoodsQueryTest, TheBatchesListGivesTheRowsItGaveBefore) {
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('Wä','二仓')"));
    const struct {
        const char* sn;
        const char* shelfLife;
    } goods[] = {{"MILKa", "30"}, {"yog", "10"}, {"YOG", "20"}, {"ÄPFEL", "60"}, {"G0", "0"}, {"牛肉", "5"}};
    for (const auto& g : goods)
        Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_bzq) values (?1,?1,?1,%1)")
                      .arg(QString::fromLatin1(g.shelfLife)),
                  {QString::fromUtf8(g.sn)});
    const char* const codes[] = {"milka", "MILKA", "Yog", "äpfel", "g0", "牛肉", "NOSUCH"};
    const char* const warehouses[] = {"100001", "wÄ", "W9"};
    const QString today = DateText(Today());
    const QString dates[] = {DateText(Today().addDays(-400)), DateText(Today().addDays(-40)), today, QString()};
    int n = 0;
    for (const char* code : codes)
        for (const char* w : warehouses)
            for (const QString& d : dates)
                InsertRow("jxc_tkc", {{"g_sn", QString::fromUtf8(code)}, {"ck_sn", QString::fromUtf8(w)},
                                      {"t_sl", ++n % 3}, {"t_jhrq", today}, {"t_scrq", d}, {"t_ph", ""}});
    form->FormActivate();
    const struct {
        const char* key;
        const char* days;
        const char* warehouse;  // "" for all
    } cases[] = {{"", "60", ""}, {"", "1", "100001"}, {"yog", "400", ""}, {"ä", "5", "Wä"}, {"牛", "-200", ""}};
    int listed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.days + " " + c.warehouse);
        const QString warehouse = QString::fromUtf8(c.warehouse);
        ASSERT_TRUE(form->comCk->SelectCode(warehouse.isEmpty() ? QStringLiteral("-1") : warehouse));
        form->tKey->setText(QString::fromUtf8(c.key));
        form->tDays->setText(QString::fromUtf8(c.days));
        form->btnSearchClick();
        // Two goods rows meeting one batch list it twice under one id, in either order.
        const QStringList rows = RowsOf(formerBatchesSql(QString::fromUtf8(c.key), QString::fromUtf8(c.days).toInt(),
                                                         warehouse));
        EXPECT_EQ(RowsDifferUpToTies(rows, RowsOf(form->Q_Spbzq), {QStringLiteral("id")}), "");
        listed = std::max(listed, int(rows.size()) - 1);
    }
    EXPECT_GT(listed, 20);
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

// The goods sales ranking: ranked goods, one class, one goods per customer, goods per
// customer and the slow movers by turnover ratio.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/stat_chart.h"
#include "stat_fixture.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/stat_page.h"
#include "statistics/till_ranking_form.h"
#include "support/same_rows.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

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

    // One goods: nothing without a goods text, and no goods described; by customer name with it.
    p = page(TF_Spxsph::OneGoodsTab);
    p->KeyEdit()->clear();
    p->Search();
    EXPECT_EQ(p->MasterGrid(0)->RowCount(), 0);
    for (QLabel* l : {form->lblGsn, form->lblGname, form->lblDw, form->lblGg}) EXPECT_EQ(l->text(), "");
    p->SetCurrentView(TF_Spxsph::ByNameView);
    // Typed, the goods picker shows; its pick names the goods and queries.
    p->KeyEdit()->setText("水果");
    emit p->KeyEdit()->textEdited("水果");
    ASSERT_TRUE(p->GoodsPickerPanel()->isVisibleTo(p));
    EXPECT_EQ(p->GoodsPickerGrid()->RowCount(), 1);
    p->GoodsPickerGrid()->SetCurrentRow(p->GoodsPickerGrid()->Rows().front());
    ASSERT_TRUE(p->PickGoods());
    EXPECT_EQ(form->lblGsn->text(), "B");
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

// The class page chooses its class in the tree beside its list: a click on a class lists that
// class's goods (its subclasses included), a click on the root every class.
TEST_F(RankingTest, AClickOnAClassOfTheTreeListsItsGoods) {
    form->show();
    form->Tabs()->setCurrentIndex(TF_Spxsph::ClassTab);
    StatPage* p = form->Page(TF_Spxsph::ClassTab);
    ProcessEvents();
    GoodsClassTree* tree = p->ClassTree();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(p->ClassField(), nullptr);
    const struct {
        const char* code;  // nullptr: the root
        const char* goods;
    } cases[] = {{"1100", "C 果汁"},
                 {"1001", "A 饼干|B 糖果"},
                 {"1001101", "B 糖果"},
                 {nullptr, "A 饼干|B 糖果|C 果汁"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "root");
        QTreeWidgetItem* node = c.code ? tree->FindNodeByCode(c.code) : tree->topLevelItem(0);
        ASSERT_NE(node, nullptr);
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        EXPECT_EQ(StatRows(p->MasterGrid(0), {"g_sn", "gc_name"}), c.goods);
    }
    // Entering the page again starts from the root.
    form->Tabs()->setCurrentIndex(TF_Spxsph::GoodsTab);
    form->Tabs()->setCurrentIndex(TF_Spxsph::ClassTab);
    EXPECT_TRUE(GoodsClassTree::IsRoot(tree->currentItem()));
    form->hide();
}

// Entering the one-goods page takes the goods list's current row as "确定(F5)" does: the first
// goods after activation, the goods picked last on any page afterwards.
TEST_F(RankingTest, TheOneGoodsPageStartsFromThePickersCurrentGoods) {
    auto labels = [this] {
        return QStringList{form->lblGsn->text(), form->lblGname->text(), form->lblDw->text(),
                           form->lblGg->text()}
            .join(QLatin1Char(' '));
    };
    StatPage* one = form->Page(TF_Spxsph::OneGoodsTab);
    form->Tabs()->setCurrentIndex(TF_Spxsph::OneGoodsTab);
    EXPECT_EQ(one->KeyEdit()->text(), "苏打饼干");
    EXPECT_EQ(labels().section(' ', 0, 1), "A 苏打饼干");
    EXPECT_DOUBLE_EQ(one->MasterGrid(TF_Spxsph::ByTypeView)->FooterSum("xssl"), 25);

    // Picked on the first page, the goods follows to the one-goods page.
    form->Tabs()->setCurrentIndex(TF_Spxsph::GoodsTab);
    StatPage* first = form->Page(TF_Spxsph::GoodsTab);
    first->KeyEdit()->setText("橙");
    emit first->KeyEdit()->textEdited("橙");
    ASSERT_EQ(first->GoodsPickerGrid()->RowCount(), 1);
    first->GoodsPickerGrid()->SetCurrentRow(first->GoodsPickerGrid()->Rows().front());
    ASSERT_TRUE(first->PickGoods());
    form->Tabs()->setCurrentIndex(TF_Spxsph::OneGoodsTab);
    EXPECT_EQ(one->KeyEdit()->text(), "橙汁");
    EXPECT_EQ(labels().section(' ', 0, 1), "C 橙汁");
    EXPECT_EQ(one->CurrentView(), TF_Spxsph::ByTypeView);
    EXPECT_DOUBLE_EQ(one->MasterGrid(TF_Spxsph::ByTypeView)->FooterSum("xssl"), 4);

    // An emptied goods field empties the four labels and lists nothing.
    one->KeyEdit()->clear();
    form->Search();
    EXPECT_EQ(labels(), "   ");
    EXPECT_EQ(one->MasterGrid(TF_Spxsph::ByTypeView)->RowCount(), 0);
}

// Each page's footer counts its goods: pages 2 and 4 put the label under the code and the
// bare count under the name, the others the label and the count together.
TEST_F(RankingTest, EachPageCountsItsGoodsInItsFooter) {
    const struct {
        int tab;
        const char* labelField;
        const char* label;
        const char* countField;
        const char* count;
    } cases[] = {
        {TF_Spxsph::GoodsTab, "g_sn", "品种合计：3", "g_name", ""},
        {TF_Spxsph::ClassTab, "g_sn", "品种合计：", "g_name", "3"},
        {TF_Spxsph::CustomerTab, "gsn", "品种合计：", "gname", "4"},
        {TF_Spxsph::SlowTab, "g_sn", "品种合计：3", "g_name", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        StatPage* p = page(c.tab);
        p->Search();
        DataGrid* g = p->MasterGrid(0);
        EXPECT_EQ(g->FooterText(QString::fromLatin1(c.labelField)), QString::fromUtf8(c.label));
        EXPECT_EQ(g->FooterText(QString::fromLatin1(c.countField)), QString::fromUtf8(c.count));
    }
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

namespace {

// Codes and flags in mixed case, Chinese names: a goods' rows in either case are one goods,
// a customer's in either case one customer, and goods sold alike follow their codes without
// regard to case, over all time as over a month, on either engine.
TEST_F(RankingTest, CodesInEitherCaseAreOneGoodsAndRankWithoutRegardToCase) {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_kc,g_jy) values ('ab1','甲 Apple',1,0),"
                             "('a3','乙',2,0),('B2','丙',3,0)"));
    const char* rows[][5] = {{"xs", "AB1", "2030-01-05", "2", "K1"}, {"xs", "ab1", "2030-01-06", "3", "k1"},
                             {"XS", "a3", "2030-01-07", "4", "K2"},  {"xt", "B2", "2030-01-08", "4", "K2"},
                             {"cj", "B2", "2030-01-08", "9", "K9"}};
    for (const auto& r : rows)
        Db().exec(QStringLiteral("insert into jxc_goodslist (gl_flag,g_sn,g_name,ck_sn,gl_kdrq,gl_sl,gl_zje,gl_je,gl_lr,"
                                 "gl_taxje,ghs_sn,ghs_name) values (?1,?2,'名',?3,?4,?5,?6,?6,?7,0,?8,'客户')"),
                  {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]), ck, QString::fromLatin1(r[2]),
                   QString::fromLatin1(r[3]).toDouble(), QString::fromLatin1(r[3]).toDouble() * 10,
                   QString::fromLatin1(r[3]).toDouble(), QString::fromLatin1(r[4])});
    for (const QDate& from : {QDate(2030, 1, 1), QDate(2000, 1, 1)}) {
        SCOPED_TRACE(from.year());
        StatPage* p = page(TF_Spxsph::GoodsTab);
        p->FromEdit()->setDate(from);
        p->ToEdit()->setDate(QDate(2030, 12, 31));
        p->Search();
        const QString goods = StatRows(p->MasterGrid(0), {"g_sn", "xssl"});
        EXPECT_TRUE(goods.contains(QStringLiteral("ab1 5.00|a3 4.00|B2 4.00")))
            << goods.toStdString();
        p = page(TF_Spxsph::CustomerTab);
        p->FromEdit()->setDate(from);
        p->ToEdit()->setDate(QDate(2030, 12, 31));
        p->Search();
        const QString customers = StatRows(p->MasterGrid(0), {"gsn", "xssl"});
        EXPECT_TRUE(customers.contains(QStringLiteral("a3 4.00|B2 4.00"))) << customers.toStdString();
        EXPECT_EQ(customers.count(QStringLiteral("ab1 5.00")) + customers.count(QStringLiteral("AB1 5.00")), 1)
            << customers.toStdString();
    }
}

// More goods ranked than the leading rows a ranking reads first on the server: read on, each
// page holds its whole statement's rows, in its order, on either engine.
TEST_F(RankingTest, ARankingOfMoreGoodsThanItsLeadingRowsIsItsWholeStatement) {
    const QString ck = Db().scalar(QStringLiteral("select min(ck_sn) from jxc_ckxx")).toString();
    const QString gc = Db().scalar(QStringLiteral("select min(gc_sn) from jxc_goodsclass")).toString();
    const QString numbers = QStringLiteral(
        "(with recursive n(i) as (select 1 union all select i+1 from n where i<1500) "
        "select i from n) n");
    Db().exec(
        QStringLiteral("insert into jxc_goods (g_sn,g_name,gc_sn,g_kc,g_jy) select 'R'||(10000+i),'商品',?1,"
                       "i%9,0 from ") +
            numbers,
        {gc});
    // Sold alike by the dozen (ties the codes settle), bought alike by the fives.
    for (const char* kind : {"xs", "cj"})
        Db().exec(QStringLiteral(
                      "insert into jxc_goodslist (gl_flag,g_sn,g_name,ck_sn,gl_kdrq,gl_sl,gl_zje,gl_je,gl_lr,"
                      "gl_taxje) select ?1,'R'||(10000+i),'商品',?2,'2023-05-06',%1,i,i,1,0 from ")
                          .arg(QLatin1String(kind) == QLatin1String("xs") ? "1+i%12" : "5+i%5") +
                      numbers,
                  {QString::fromLatin1(kind), ck});
    for (int tab : {TF_Spxsph::GoodsTab, TF_Spxsph::ClassTab, TF_Spxsph::SlowTab}) {
        SCOPED_TRACE(tab);
        StatPage* p = page(tab);
        p->FromEdit()->setDate(QDate(2000, 1, 1));
        p->ToEdit()->setDate(QDate(9999, 12, 31));
        p->Search();
        db::Query& q = p->MasterQuery(0);
        if (Db().isServer()) {
            EXPECT_EQ(q.RecordCount(), 1000);
        }
        const QStringList rows = RowsOf(q);
        EXPECT_GT(rows.size(), 1500);
        EXPECT_EQ(RowsDiffer(RowsOf(q.Sql()), rows), QString());
    }
}

}  // namespace

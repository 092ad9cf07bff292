// The goods list read in parts shows exactly the rows of its single statement, however the
// operator narrows or orders it.
#include "goods_fixture.h"

#include "common/text_format.h"
#include "common/ui/goods_class_tree.h"
#include "masterdata/goods_list_form.h"
#include "masterdata/goods_queries.h"
#include "support/portion_plans.h"

#include <QCheckBox>

#include <functional>

namespace {

// Two routes to the same rows are compared: the window, which reads its list in parts, and a plain
// grid over the statement from GoodsListSql. The 1,500 goods are patterned on their index, so a
// test can work out its expected counts by arithmetic.
class GoodsListRowsTest : public GoodsTest {
protected:
    void SetUp() override {
        GoodsTest::SetUp();
        addDrinkClasses();
        // 1,500 goods whose codes run in no order of their ids; every 13th disabled, every 17th
        // in a class that is gone, every 4th without remarks.
        const QString classes[] = {QStringLiteral("1001"), QStringLiteral("1001100"), QStringLiteral("1002")};
        // One transaction and one prepared statement serve all 1,500 inserts, instead of a commit
        // and a parse for each.
        db::Transaction t(Db());
        db::Statement st(
            Db(),
            QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,gc_sn,gc_cid,dw_name,g_jy,g_jj,"
                           "g_sj,g_kc,g_bz,gg_name) values (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < 1500; ++i) {
            const QString name = QStringLiteral("商品%1").arg(i % 211);
            const int c = i % 3;
            // The code steps by 7919 modulo 100003: i=1 gives 00007919, i=13 gives 00002944, so
            // codes jump about while staying distinct. Goods given class code 1009 keep a valid
            // gc_cid (3 to 5); only their gc_sn points to no class. Remarks and prices repeat, so
            // sorting by them leaves ties whose order must match too.
            st.execute({QStringLiteral("%1").arg((i * 7919) % 100003, 8, 10, QLatin1Char('0')), name,
                        GetPyJm(name), QStringLiteral("69%1").arg(i, 8, 10, QLatin1Char('0')),
                        i % 17 == 0 ? QStringLiteral("1009") : classes[c], 3 + c,
                        i % 2 ? QStringLiteral("盒") : QStringLiteral("瓶"), i % 13 == 0 ? 1 : 0,
                        1.5 + i % 10, 2.5 + i % 7, double(i % 50),
                        i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i % 9)),
                        QStringLiteral("%1ml").arg(250 * (1 + i % 4))});
        }
        t.commit();
    }
    void TearDown() override {
        // The flag is global and the database search case leaves it True, so it is put back before
        // the next test.
        ParamHcj = QStringLiteral("False");
        GoodsTest::TearDown();
    }

    static void clickClass(TF_Spxxgl* list, const QString& name) {
        QTreeWidgetItem* node = list->DBTreeView->FindNodeByName(name);
        ASSERT_NE(node, nullptr);
        // Selecting the node and running the click handler are two separate steps, as a click by
        // the operator would be.
        list->DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
        list->DBTreeViewClick();
    }

    // The shown rows and every value of them, against a grid over the single statement.
    static void expectSameRows(DataGrid& shown, DataGrid& reference) {
        // Rows are paired by position on screen, not by record number, so order is checked as well
        // as content. Equal sizes also demand that the shown grid yields the whole list, although
        // it was opened with part of it unread.
        const std::vector<int> a = shown.Rows(), b = reference.Rows();
        ASSERT_EQ(a.size(), b.size());
        const db::Query& q = *reference.Query();
        for (size_t i = 0; i < a.size(); ++i) {
            for (int c = 0; c < q.FieldCount(); ++c) {
                const QString f = q.FieldName(c);
                const QVariant& x = shown.Cell(a[i], f);
                const QVariant& y = reference.Cell(b[i], f);
                // Types are compared first because QVariant can call values of different numeric
                // types equal, such as an integer 1 and a double 1.0.
                ASSERT_EQ(x.typeId(), y.typeId()) << "row " << i << " " << f.toStdString();
                ASSERT_EQ(x, y) << "row " << i << " " << f.toStdString();
            }
        }
        double stock = 0;
        // The stock total leaves out disabled goods even when they are shown, while the footer's
        // count below takes in all rows.
        for (int r : b)
            if (reference.Cell(r, QStringLiteral("g_jy")).toInt() == 0)
                stock += reference.Cell(r, QStringLiteral("g_kc")).toDouble();
        EXPECT_DOUBLE_EQ(shown.FooterSum(QStringLiteral("g_kc")), stock);
        EXPECT_EQ(shown.FooterText(QStringLiteral("g_sn")), QStringLiteral("商品合计:%1").arg(b.size()));
    }
};

TEST_F(GoodsListRowsTest, ShowsExactlyItsStatementsRows) {
    const QString typed = QStringLiteral("0012");
    // Each case pairs what the operator does in the window with the same narrowing or ordering on
    // the reference grid. The reference action is empty where the statement itself already carries
    // the difference, through withDisabled or searchedInDatabase.
    const struct {
        const char* what;
        bool withDisabled;
        QStringList searchedInDatabase;  // the statement's own search (Enter searches)
        std::function<void(TF_Spxxgl*)> act;
        std::function<void(DataGrid&)> sameOnReference;
    } cases[] = {
        {"opened", false, {}, [](TF_Spxxgl*) {}, [](DataGrid&) {}},
        {"searched",
         false,
         {},
         [&](TF_Spxxgl* list) { SetText(list, QStringLiteral("tkey"), typed); },
         [&](DataGrid& g) { g.SetQuickFilter(SearchTextForms(typed), kGoodsSearchFields); }},
        {"filtered by class",
         false,
         {},
         [](TF_Spxxgl* list) { clickClass(list, QStringLiteral("饮料")); },
         [](DataGrid& g) {
             // The pattern takes in the class and those below it: 1001 and 1001100 match, 1002
             // does not.
             g.SetSearchFilter({{QStringLiteral("gc_sn"), GridCondition::Like, QStringLiteral("1001%")}});
         }},
        {"sorted by the remarks",
         false,
         {},
         [](TF_Spxxgl* list) { list->cxGrid->SortBy(QStringLiteral("g_bz"), Qt::DescendingOrder); },
         [](DataGrid& g) { g.SortBy(QStringLiteral("g_bz"), Qt::DescendingOrder); }},
        {"searched and sorted by the price",
         false,
         {},
         [&](TF_Spxxgl* list) {
             // Of the 211 names, the text occurs in 商品7 and 商品70 to 商品79, so goods remain to be
             // sorted after the search.
             SetText(list, QStringLiteral("tkey"), QStringLiteral("商品7"));
             list->cxGrid->SortBy(QStringLiteral("g_sj"));
         },
         [](DataGrid& g) {
             g.SetQuickFilter(SearchTextForms(QStringLiteral("商品7")), kGoodsSearchFields);
             g.SortBy(QStringLiteral("g_sj"));
         }},
        {"with disabled goods",
         true,
         {},
         [](TF_Spxxgl* list) {
             SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
             list->chkJyClick();
         },
         [](DataGrid&) {}},
        {"searched in the database", false, SearchTextForms(typed),
         [&](TF_Spxxgl* list) {
             // Must be set before tkeyEnter, so that Enter runs the search in the database.
             ParamHcj = QStringLiteral("True");
             SetText(list, QStringLiteral("tkey"), typed);
             list->tkeyEnter();
         },
         [](DataGrid&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ParamHcj = QStringLiteral("False");
        TF_Spxxgl* list = OpenWindow(F_Spxxgl);
        list->cxGrid->ClearSort();  // the window is kept between cases
        // Long enough to be read in parts: the rest waits for the operator.
        EXPECT_TRUE(F_DataModule->Q_Goods.Deferred());
        c.act(list);
        // Declared before the grid that points to it, so it is destroyed after the grid.
        db::Query statement(&Db());
        statement.Open(GoodsListSql(c.withDisabled, c.searchedInDatabase));
        DataGrid reference;
        reference.SetQuery(&statement);
        c.sameOnReference(reference);
        // Two empty grids would match each other and prove nothing.
        EXPECT_GT(reference.RowCount(), 0);
        EXPECT_EQ(list->cxGrid->SortField(), reference.SortField());
        expectSameRows(*list->cxGrid, reference);
        list->close();
        // The next case reuses this window and must open without disabled goods.
        list->chkJy->setChecked(false);
    }
}

// The goods of a class that is gone never show, disabled goods and the built-in item only when asked.
TEST_F(GoodsListRowsTest, LeavesOutGoodsOfAGoneClassAndDisabledGoods) {
    // Of the 1,500 goods, 89 are in the missing class, leaving live = 1411. Of these, 109 are
    // disabled, leaving active = 1302.
    int live = 0, active = 0;
    for (int i = 0; i < 1500; ++i) {
        if (i % 17 == 0) continue;
        ++live;
        if (i % 13 != 0) ++active;
    }
    // The list reads on in portions: each count is that of the whole list.
    db::Query& goods = F_DataModule->Q_Goods;
    TF_Spxxgl* list = OpenWindow(F_Spxxgl);
    while (goods.ReadMore()) {
    }
    EXPECT_EQ(list->cxGrid->RowCount(), active);
    SetText(list, QStringLiteral("chkJy"), QStringLiteral("1"));
    list->chkJyClick();
    while (goods.ReadMore()) {
    }
    // The extra row is the built-in item, which comes in together with the disabled goods: 1412 in
    // all.
    EXPECT_EQ(list->cxGrid->RowCount(), live + 1);
    for (int r : list->cxGrid->Rows())
        EXPECT_NE(list->cxGrid->Text(r, QStringLiteral("gc_sn")), QStringLiteral("1009"));
}

// On a shop of thousands of goods with the planner's statistics, every portion of the list
// walks the index of the codes: none sorts the goods left unread.
TEST_F(GoodsListRowsTest, ThePortionsWalkTheCodesIndex) {
    if (TestsRunOnServer()) {
        InsertPlanGoods(20000);
    } else {
        // Codes are padded to six digits (12 becomes G000012), so their text order is their
        // numeric order. Class 1001 exists, so the goods are not left out of the list.
        Db().exec(QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
            "insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_jy) "
            "select 'G'||substr('00000'||i,-6),'goods '||i,'g'||i,'1001',0 from n"));
    }
    // Run after the inserts, so the statistics describe the full table.
    Db().exec(QStringLiteral("analyze"));
    QStringList portions;
    std::vector<QVariantList> values;
    {
        // The trace lives only in this block; its statements and bound values are copied out
        // before the plans are examined.
        PortionTrace trace;
        db::Query q(&Db());
        OpenGoodsList(q, false);
        while (q.ReadMore()) {
        }
        EXPECT_GT(q.RecordCount(), 5000);
        portions = trace.portions;
        values = trace.values;
    }
    // With a single portion, the statements that continue from an earlier one would go unchecked.
    ASSERT_GE(portions.size(), 2) << "read in one portion";
    // Each portion is checked with the values it was run with; an empty string means no fault was
    // found.
    for (int i = 0; i < portions.size(); ++i)
        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
}

}  // namespace

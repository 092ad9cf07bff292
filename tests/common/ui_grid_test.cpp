// DataGrid over real queries, offscreen.
#include "common/ui/data_grid.h"
#include "common/ui/grid_layout.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "platform/excel/workbook_reader.h"
#include "platform/sys/program_dir.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QFrame>
#include <QVBoxLayout>
#include <QBrush>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

const QString kGoodsSql = QStringLiteral("select * from goods order by id");

// A goods table of n rows: code 00000001…, names cycling through five, class by
// row number mod 4, quantity = row mod 7, amount = row × 1.5, every third row disabled.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override { db.open(QStringLiteral(":memory:")); }

    void fill(int n) {
        db.exec(QStringLiteral(
            "create table goods (id integer primary key autoincrement, g_sn varchar(32) collate nocase, "
            "g_name varchar(50) collate nocase, gc_name varchar(20) collate nocase, g_kc real, g_je real, "
            "g_jy bit, g_bz varchar(50) collate nocase)"));
        const QStringList names = {QStringLiteral("可乐"), QStringLiteral("雪碧"), QStringLiteral("Fanta"),
                                   QStringLiteral("矿泉水"), QStringLiteral("果汁")};
        db::Transaction t(db);
        db::Statement st(db, QStringLiteral("insert into goods (g_sn,g_name,gc_name,g_kc,g_je,g_jy,g_bz) "
                                            "values (?,?,?,?,?,?,?)"));
        for (int i = 1; i <= n; ++i)
            st.execute({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), names[i % 5],
                        QStringLiteral("类别%1").arg(i % 4), double(i % 7), i * 1.5, i % 3 == 0 ? 1 : 0,
                        QString()});
        t.commit();
        q.Open(kGoodsSql);
    }

    // The goods list's columns; with a footer: "记录数：", the count and the amount sum.
    void designColumns(DataGrid& g, bool footer = false) {
        g.AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
        g.AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 120);
        g.AddColumn(QStringLiteral("gc_name"), QStringLiteral("商品类别"), 90);
        g.AddColumn(QStringLiteral("g_kc"), QStringLiteral("当前库存"), 80);
        g.AddColumn(QStringLiteral("g_je"), QStringLiteral("金额"), 100);
        g.AddColumn(QStringLiteral("g_jy"), QStringLiteral("禁用"), 50);
        g.SetColumnFormat(QStringLiteral("g_je"), QStringLiteral("￥,0.00;-￥,0.00"));
        g.SetColumnFormat(QStringLiteral("g_kc"), QStringLiteral("#0.00;-#.00"));
        if (!footer) return;
        g.SetFooterText(QStringLiteral("g_sn"), QStringLiteral("记录数："));
        g.SetFooterCount(QStringLiteral("g_name"));
        g.SetFooterSum(QStringLiteral("g_je"));
    }

    db::Database db;
    db::Query q{&db, QStringLiteral("Q_Goods")};
};

bool IsNumber(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
           v.typeId() == QMetaType::Int;
}

QString modelText(DataGrid& g, int viewRow, int col, int role = Qt::DisplayRole) {
    return g.model()->index(viewRow, col).data(role).toString();
}

}  // namespace

TEST_F(GridTest, ShowsTheAddedColumnsWithCaptionsAndFormats) {
    fill(20);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.resize(700, 400);
    g.show();
    ASSERT_EQ(g.model()->columnCount(), 6);  // g_bz and id are not shown
    EXPECT_EQ(g.model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("金额"));
    EXPECT_EQ(g.RowCount(), 20);
    EXPECT_EQ(g.VisibleColumns(), (QStringList{"g_sn", "g_name", "gc_name", "g_kc", "g_je", "g_jy"}));
    q.Open(QStringLiteral("select * from goods where g_sn='00000003' or g_sn='00000002'"));
    ASSERT_EQ(g.RowCount(), 2);
    EXPECT_EQ(modelText(g, 0, 4), QStringLiteral("￥3.00"));
    EXPECT_EQ(modelText(g, 0, 3), QStringLiteral("2.00"));
    EXPECT_EQ(g.model()->index(1, 5).data(Qt::CheckStateRole).toInt(), Qt::Checked);  // g_jy of row 3
    EXPECT_EQ(g.model()->index(0, 5).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(g.DisplayText(1, QStringLiteral("g_je")), QStringLiteral("￥4.50"));
    EXPECT_EQ(g.Text(1, QStringLiteral("g_je")), QStringLiteral("4.5"));
    EXPECT_EQ(g.model()->index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_THROW(g.Text(0, QStringLiteral("nonesuch")), db::DbError);
    Screenshot(&g, QStringLiteral("grid_columns"));
}

TEST_F(GridTest, WithoutAddedColumnsEveryFieldShows) {
    fill(3);
    DataGrid g;
    g.SetQuery(&q);
    EXPECT_EQ(g.model()->columnCount(), q.FieldCount());
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("g_sn"));
}

TEST_F(GridTest, QuickFilterIsAnOrOfContainsAndSearchFilterAnAnd) {
    fill(100);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    int changed = 0;
    QObject::connect(&g, &DataGrid::FilterChanged, [&] { ++changed; });

    // "fan" matches the name Fanta (case ignored); "0000001" matches codes 10-19 and 100.
    g.SetQuickFilter(QStringLiteral("fan"), {QStringLiteral("g_name"), QStringLiteral("g_sn")});
    EXPECT_EQ(g.RowCount(), 20);
    g.SetQuickFilter(QStringLiteral("0000001"), {QStringLiteral("g_name"), QStringLiteral("g_sn")});
    EXPECT_EQ(g.RowCount(), 11);
    g.SetQuickFilter(QStringLiteral("可乐"), {QStringLiteral("g_sn"), QStringLiteral("g_name")});
    EXPECT_EQ(g.RowCount(), 20);
    g.SetQuickFilter(QString(), {QStringLiteral("g_sn")});
    EXPECT_EQ(g.RowCount(), 100);
    EXPECT_FALSE(g.IsFiltered());

    struct Case {
        std::vector<GridCondition> conds;
        int rows;
    };
    const Case cases[] = {
        {{{"g_name", GridCondition::Contains, "可乐"}, {"gc_name", GridCondition::Equal, "类别0"}}, 5},
        {{{"gc_name", GridCondition::Like, "类别%"}}, 100},
        {{{"gc_name", GridCondition::Like, "%1"}}, 25},
        {{{"g_sn", GridCondition::Like, "0000000_"}}, 9},
        {{{"g_kc", GridCondition::GreaterEqual, 5}}, 28},                                // i mod 7 in {5, 6}
        {{{"g_kc", GridCondition::Less, 1}, {"g_je", GridCondition::Greater, 100}}, 5},  // i = 70, 77 … 98
        {{{"g_jy", GridCondition::Equal, "True"}}, 33},
        {{{"g_bz", GridCondition::Contains, "x"}}, 0},
        {{{"g_name", GridCondition::NotEqual, "可乐"}}, 80},
    };
    for (const Case& c : cases) {
        g.SetSearchFilter(c.conds);
        EXPECT_EQ(g.RowCount(), c.rows) << c.conds.front().field.toStdString();
    }
    // Both together: the "and" group and the quick search.
    g.SetSearchFilter({{"gc_name", GridCondition::Equal, "类别1"}});
    g.SetQuickFilter(QStringLiteral("雪碧"), {QStringLiteral("g_name")});
    EXPECT_EQ(g.RowCount(), 5);
    for (int row : g.Rows()) EXPECT_EQ(q.CellText(row, 3), QStringLiteral("类别1"));
    g.ClearFilter();
    EXPECT_EQ(g.RowCount(), 100);
    EXPECT_EQ(changed, 16);
}

TEST_F(GridTest, FooterSumsAndCountsTheRowsShown) {
    fill(10);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g, true);
    g.SetFooterSum(QStringLiteral("g_kc"), QStringLiteral("#,0.00;-#,0.00"));
    g.resize(600, 300);
    g.show();
    EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数："));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QStringLiteral("10"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("￥82.50"));  // 1.5 × 55
    EXPECT_DOUBLE_EQ(g.FooterSum(QStringLiteral("g_kc")), 1 + 2 + 3 + 4 + 5 + 6 + 0 + 1 + 2 + 3);
    g.SetQuickFilter(QStringLiteral("可乐"), {QStringLiteral("g_name")});  // rows 5 and 10
    EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QStringLiteral("2"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("￥22.50"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_kc")), QStringLiteral("8.00"));
    // A column the operator may not see has no footer either.
    g.SetColumnAllowed(QStringLiteral("g_je"), false);
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QString());
    Screenshot(&g, QStringLiteral("grid_footer"));
}

// A grid laid out before its panel shows (a partner panel, a window's page) keeps its footer
// below the rows once shown, not over the first column's header.
TEST_F(GridTest, TheFooterSitsBelowTheRowsOfAGridLaidOutWhileHidden) {
    fill(3);
    QWidget window;
    window.resize(800, 600);
    window.show();
    auto* panel = new QFrame(&window);  // a floating panel, hidden until asked for
    auto* lay = new QVBoxLayout(panel);
    auto* g = new DataGrid(panel);
    lay->addWidget(g);
    g->SetQuery(&q);
    designColumns(*g, true);
    panel->hide();
    panel->setGeometry(20, 20, 600, 300);
    QCoreApplication::processEvents();
    panel->show();
    panel->raise();
    QCoreApplication::processEvents();
    auto* footer = g->findChild<QWidget*>(QStringLiteral("GridFooter"));
    ASSERT_NE(footer, nullptr);
    EXPECT_TRUE(footer->isVisible());
    EXPECT_GT(footer->geometry().top(), g->viewport()->geometry().bottom());
    EXPECT_GE(footer->width(), g->viewport()->width());
}

// A count wider than its narrow column reads from its start over the empty cells beside it
// ("己录数：1000" lost its first character under a narrow code).
TEST_F(GridTest, AFooterTextWiderThanItsColumnRunsOnOverTheEmptyCellsAfterIt) {
    fill(3);
    DataGrid g;
    g.resize(600, 200);
    g.SetQuery(&q);
    g.AddColumn(QStringLiteral("g_sn"), QStringLiteral("编号"), 30);
    g.AddColumn(QStringLiteral("g_name"), QStringLiteral("名称"), 200);
    g.SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    g.show();
    QCoreApplication::processEvents();
    auto* footer = g.findChild<QWidget*>(QStringLiteral("GridFooter"));
    ASSERT_NE(footer, nullptr);
    const QImage shot = footer->grab().toImage();
    const QHeaderView* h = g.horizontalHeader();
    const int dx = g.viewport()->geometry().left() - footer->geometry().left();
    // Ink in the second column's cell: the count ran on into it.
    const QColor ground = footer->palette().color(QPalette::Button);
    int ink = 0;
    for (int x = h->sectionViewportPosition(1) + dx + 2; x < h->sectionViewportPosition(1) + dx + 60; ++x)
        for (int y = 3; y < shot.height() - 2; ++y)
            if (qGray(shot.pixel(x, y)) < qGray(ground.rgb()) - 80) ++ink;
    EXPECT_GT(ink, 10);
}

// A date column laid out for a date shows a sale's time whole ("2026-12-13 1…" before), whether
// the rows come before or after the columns; a column of other texts keeps its width.
TEST_F(GridTest, ADateColumnWidensToShowItsTimesWhole) {
    const QString other = QStringLiteral("一二三四五六七八九十一二三四");
    const struct {
        const char* stamp;
        bool columnsFirst;
    } cases[] = {{"2026-12-13 10:20:30", true}, {"2026-12-13 10:20:30", false}, {"2026-12-13 10:20", true},
                 {"2026-12-13", true}};
    for (const auto& c : cases) {
        const QString stamp = QString::fromLatin1(c.stamp);
        SCOPED_TRACE(stamp.toStdString() + (c.columnsFirst ? " columns first" : " rows first"));
        db::Query rows(&db);
        rows.Open(QStringLiteral("select %1 as rq,%2 as bz").arg(db::SqlQuote(stamp), db::SqlQuote(other)));
        DataGrid g;
        g.resize(600, 200);
        auto columns = [&] {
            g.AddColumn(QStringLiteral("rq"), QStringLiteral("开单日期"), 60);
            g.AddColumn(QStringLiteral("bz"), QStringLiteral("备注"), 60);
        };
        if (c.columnsFirst) columns();
        g.SetQuery(&rows);
        if (!c.columnsFirst) columns();
        QCoreApplication::processEvents();
        EXPECT_GT(g.ColumnWidth(QStringLiteral("rq")), g.fontMetrics().horizontalAdvance(stamp) + 6);
        EXPECT_EQ(g.ColumnWidth(QStringLiteral("bz")), 60);
    }
}

TEST_F(GridTest, SortsByValueAndTheQueryFollowsTheFocusedRow) {
    fill(30);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    QString sorted;
    QObject::connect(&g, &DataGrid::SortChanged, [&](const QString& f, Qt::SortOrder) { sorted = f; });
    g.SortBy(QStringLiteral("g_je"), Qt::DescendingOrder);  // numbers as numbers: 45 before 9
    EXPECT_EQ(sorted, QStringLiteral("g_je"));
    EXPECT_EQ(g.Text(g.Rows().front(), QStringLiteral("g_je")), QStringLiteral("45"));
    EXPECT_EQ(g.Text(g.Rows().back(), QStringLiteral("g_je")), QStringLiteral("1.5"));
    // A click on the header sorts by that column, a second click turns the order round.
    g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g.SortField(), QStringLiteral("g_name"));
    EXPECT_EQ(g.Text(g.Rows().front(), QStringLiteral("g_name")), QStringLiteral("Fanta"));
    g.horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(g.SortOrder(), Qt::DescendingOrder);
    // Equal names keep the query's order.
    const std::vector<int> rows = g.Rows();
    EXPECT_LT(rows[0], rows[1]);

    // Sorting keeps the focused row (the query's first); the query's current row is the focused row.
    EXPECT_EQ(g.CurrentRow(), 0);
    EXPECT_EQ(q.RecNo() - 1, g.CurrentRow());
    g.setCurrentIndex(g.model()->index(5, 0));
    EXPECT_EQ(q.FieldByName(QStringLiteral("g_sn")).AsString(), g.CurrentText(QStringLiteral("g_sn")));
    EXPECT_EQ(g.CurrentRow(), rows[5]);
    // Locate on the query moves the grid.
    ASSERT_TRUE(q.Locate(QStringLiteral("g_sn"), QStringLiteral("00000017")));
    EXPECT_EQ(g.CurrentText(QStringLiteral("g_sn")), QStringLiteral("00000017"));
    ASSERT_TRUE(g.Locate(QStringLiteral("g_sn"), QStringLiteral("00000021")));
    EXPECT_EQ(q.FieldByName(QStringLiteral("g_sn")).AsString(), QStringLiteral("00000021"));
    g.ClearSort();
    EXPECT_EQ(g.Rows().front(), 0);
}

TEST_F(GridTest, InQueryOrderAHeaderClickOnlyMarksTheColumnAndAsksForTheRows) {
    fill(10);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetQueryOrder(true);
    std::vector<std::pair<QString, Qt::SortOrder>> asked;
    QObject::connect(&g, &DataGrid::SortChanged,
                     [&](const QString& f, Qt::SortOrder o) { asked.emplace_back(f, o); });
    g.horizontalHeader()->sectionClicked(4);
    g.horizontalHeader()->sectionClicked(4);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], std::make_pair(QStringLiteral("g_je"), Qt::DescendingOrder));
    EXPECT_TRUE(g.horizontalHeader()->isSortIndicatorShown());
    // The rows stay as the query holds them until the owner reads them again.
    std::vector<int> inOrder(10);
    std::iota(inOrder.begin(), inOrder.end(), 0);
    EXPECT_EQ(g.Rows(), inOrder);
    q.Open(QStringLiteral("select * from goods order by g_je desc"));
    EXPECT_EQ(g.Text(g.Rows().front(), QStringLiteral("g_je")), QStringLiteral("15"));
    EXPECT_EQ(g.SortField(), QStringLiteral("g_je"));
    g.ClearSort();
    EXPECT_EQ(asked.back().first, QString());
}

TEST_F(GridTest, GroupsByAColumnWithCountsAndSums) {
    fill(40);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetFooterSum(QStringLiteral("g_je"));
    g.GroupBy(QStringLiteral("gc_name"));
    g.resize(700, 500);
    g.show();
    ASSERT_EQ(g.GroupCount(), 4);
    EXPECT_EQ(g.model()->rowCount(), 44);  // four bands and forty rows
    EXPECT_TRUE(g.IsGroupRow(0));
    EXPECT_FALSE(g.IsGroupRow(1));
    // Rows of a group are together, groups in ascending order.
    EXPECT_EQ(g.Text(g.Rows().front(), QStringLiteral("gc_name")), QStringLiteral("类别0"));
    EXPECT_EQ(g.Text(g.Rows().back(), QStringLiteral("gc_name")), QStringLiteral("类别3"));
    EXPECT_EQ(g.RowCount(), 40);
    Screenshot(&g, QStringLiteral("grid_groups"));

    // A click on a band closes its group; the footer still sums every row.
    const QRect band = g.visualRect(g.model()->index(0, 0));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, band.center());
    EXPECT_EQ(g.model()->rowCount(), 34);
    EXPECT_DOUBLE_EQ(g.FooterSum(QStringLiteral("g_je")), 1.5 * 820);
    g.CollapseAll();
    EXPECT_EQ(g.model()->rowCount(), 4);
    // Locate opens the group of the row it finds.
    ASSERT_TRUE(g.Locate(QStringLiteral("g_sn"), QStringLiteral("00000006")));
    EXPECT_EQ(g.model()->rowCount(), 14);
    EXPECT_EQ(g.CurrentText(QStringLiteral("gc_name")), QStringLiteral("类别2"));
    g.GroupBy(QString());
    EXPECT_EQ(g.model()->rowCount(), 40);
    EXPECT_EQ(g.GroupCount(), 0);
}

TEST_F(GridTest, FollowsTheQueryWhenReopenedAppendedPostedAndDeleted) {
    fill(5);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetFooterCount(QStringLiteral("g_name"));
    q.Open(QStringLiteral("select * from goods where g_jy=0 order by id"));
    EXPECT_EQ(g.RowCount(), 4);
    q.Close();
    EXPECT_EQ(g.RowCount(), 0);
    q.Open(kGoodsSql);
    EXPECT_EQ(g.RowCount(), 5);

    q.Append();
    q.FieldByName(QStringLiteral("g_sn")).SetAsString(QStringLiteral("00000099"));
    q.FieldByName(QStringLiteral("g_name")).SetAsString(QStringLiteral("新品"));
    q.Post();
    EXPECT_EQ(g.RowCount(), 6);
    EXPECT_EQ(g.CurrentText(QStringLiteral("g_name")), QStringLiteral("新品"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QStringLiteral("6"));

    q.Locate(QStringLiteral("g_sn"), QStringLiteral("00000002"));
    q.Edit();
    q.FieldByName(QStringLiteral("g_name")).SetAsString(QStringLiteral("改名"));
    q.Post();
    EXPECT_EQ(g.DisplayText(1, QStringLiteral("g_name")), QStringLiteral("改名"));

    g.Locate(QStringLiteral("g_sn"), QStringLiteral("00000003"));
    q.Delete();
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(q.RecordCount(), 5);
    EXPECT_FALSE(g.Locate(QStringLiteral("g_sn"), QStringLiteral("00000003")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from goods")).toInt(), 5);

    // A sorted and filtered grid follows too.
    g.SortBy(QStringLiteral("g_sn"), Qt::DescendingOrder);
    g.SetQuickFilter(QStringLiteral("0000000"), {QStringLiteral("g_sn")});
    q.Append();
    q.FieldByName(QStringLiteral("g_sn")).SetAsString(QStringLiteral("00000007"));
    q.Post();
    EXPECT_EQ(g.Text(g.Rows().front(), QStringLiteral("g_sn")), QStringLiteral("00000007"));
    EXPECT_EQ(g.RowCount(), 5);  // 00000099 does not pass the filter
}

TEST_F(GridTest, RedRowsAndCellColours) {
    fill(6);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetRedRows([&](int row) { return g.Text(row, QStringLiteral("g_jy")) == QLatin1String("True"); });
    g.SetCellColor([&](int row, const QString& field) {
        return field == QLatin1String("g_je") && g.Cell(row, field).toDouble() > 7 ? QColor(Qt::blue)
                                                                                   : QColor();
    });
    auto colour = [&](int viewRow, int col) {
        return g.model()->index(viewRow, col).data(Qt::ForegroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(colour(2, 0), QColor(Qt::red));  // row 3 is disabled
    EXPECT_NE(colour(1, 0), QColor(Qt::red));
    EXPECT_EQ(colour(5, 4), QColor(Qt::blue));  // 9 > 7, the cell rule first
    EXPECT_EQ(colour(5, 0), QColor(Qt::red));
}

TEST_F(GridTest, ColumnsHiddenByRightsStayHidden) {
    fill(3);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetColumnAllowed(QStringLiteral("g_je"), false);
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("g_je")));
    g.SetColumnVisible(QStringLiteral("g_je"), true);
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("g_je")));
    g.ApplyColumnLayout({{QStringLiteral("g_je"), 100, true}});
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("g_je")));
    g.SetColumnAllowed(QStringLiteral("g_je"), true);
    EXPECT_TRUE(g.ColumnVisible(QStringLiteral("g_je")));
}

TEST_F(GridTest, MultiSelectGivesTheSelectedRows) {
    fill(10);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    EXPECT_EQ(g.SelectedRows(), std::vector<int>{0});  // the focused row when nothing else is
    g.SetMultiSelect(true);
    g.SelectRows({2, 5, 7});
    EXPECT_EQ(g.SelectedRows(), (std::vector<int>{2, 5, 7}));
    g.SetQuickFilter(QStringLiteral("00000005"), {QStringLiteral("g_sn")});
    g.SelectRows({4});
    EXPECT_EQ(g.SelectedRows(), std::vector<int>{4});
}

TEST_F(GridTest, ShowsAHundredThousandRowsFromTheQuerysOwnStorage) {
    fill(100000);
    int resets = 0;
    struct Counter : db::QueryListener {
        int* n;
        void queryChanged(db::Query*, db::QueryChange c, int) override { *n += c == db::QueryChange::Reset; }
    } counter;
    counter.n = &resets;
    q.addListener(&counter);

    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.resize(800, 600);
    g.show();
    ProcessEvents();
    EXPECT_EQ(g.model()->rowCount(), 100000);
    g.scrollToBottom();
    ProcessEvents();
    g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum() / 2);
    g.viewport()->repaint();
    const int mid = g.rowAt(10);
    EXPECT_GT(mid, 40000);
    EXPECT_EQ(modelText(g, mid, 0), q.CellText(mid, 1));
    // The cells are the query's own values, not copies; the query was opened once.
    EXPECT_EQ(&g.Cell(99999, QStringLiteral("g_sn")), &q.Cell(99999, 1));
    EXPECT_EQ(resets, 0);
    q.removeListener(&counter);
}

TEST_F(GridTest, TenThousandRowsFilterGroupSumKeepTheirLayoutAndExport) {
    QTemporaryDir dir;
    sys::SetProgramDir(dir.path());
    fill(10000);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g, true);
    g.resize(800, 600);
    g.show();

    g.SetQuickFilter(QStringLiteral("可乐"),
                     {QStringLiteral("g_sn"), QStringLiteral("g_name")});  // i mod 5 = 0
    g.GroupBy(QStringLiteral("gc_name"));
    EXPECT_EQ(g.RowCount(), 2000);
    EXPECT_EQ(g.GroupCount(), 4);
    EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QStringLiteral("2000"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")),
              QStringLiteral("￥15,007,500.00"));  // 1.5 × 5 × (1 + … + 2000)

    // The operator's layout, saved and restored in a new grid.
    g.horizontalHeader()->moveSection(4, 1);
    g.SetColumnWidth(QStringLiteral("g_name"), 200);
    g.SetColumnVisible(QStringLiteral("g_jy"), false);
    {
        ScriptedUi ui;
        SaveGridLayout(QStringLiteral("goods"), &g);
    }
    DataGrid g2;
    g2.SetQuery(&q);
    designColumns(g2);
    LoadGridLayout(QStringLiteral("goods"), &g2);
    EXPECT_EQ(g2.VisibleColumns(), (QStringList{"g_sn", "g_je", "g_name", "gc_name", "g_kc"}));
    EXPECT_EQ(g2.ColumnWidth(QStringLiteral("g_name")), 200);
    const auto a = g.ColumnLayout(), b = g2.ColumnLayout();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].field, b[i].field);
        EXPECT_EQ(a[i].width, b[i].width);
        EXPECT_EQ(a[i].visible, b[i].visible);
    }

    // The export: the filtered rows in the order shown, the shown columns, numbers as numbers.
    const QString path = dir.path() + QStringLiteral("/goods.xlsx");
    {
        ScriptedUi ui;
        ui.ChooseFile(dir.path() + QStringLiteral("/goods"));
        ASSERT_TRUE(g.ExportToExcel());
    }
    const QList<excel::Sheet> sheets = excel::ReadWorkbook(path);
    ASSERT_EQ(sheets.size(), 1);
    const QList<QVariantList>& rows = sheets[0].rows;
    const QStringList shown = g.VisibleColumns();
    ASSERT_EQ(rows.size(), 1 + 2000 + 1);
    for (int c = 0; c < shown.size(); ++c) EXPECT_EQ(rows[0].value(c).toString(), g.ColumnCaption(shown[c]));
    const std::vector<int> order = g.Rows();
    for (int i = 0; i < int(order.size()); ++i) {
        for (int c = 0; c < shown.size(); ++c) {
            const QVariant& want = g.Cell(order[i], shown[c]);
            const QVariant got = rows[i + 1].value(c);
            if (IsNumber(want)) {
                ASSERT_EQ(got.typeId(), QMetaType::Double) << i << " " << shown[c].toStdString();
                EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            } else {
                EXPECT_EQ(got.toString(), g.Text(order[i], shown[c])) << i;
            }
        }
    }
    // The footer row: the text, the count and the sum.
    EXPECT_EQ(rows.back().value(0).toString(), QStringLiteral("记录数："));
    EXPECT_DOUBLE_EQ(rows.back().value(shown.indexOf(QStringLiteral("g_name"))).toDouble(), 2000);
    EXPECT_DOUBLE_EQ(rows.back().value(shown.indexOf(QStringLiteral("g_je"))).toDouble(), 15007500);
    sys::SetProgramDir(QString());
}

TEST_F(GridTest, AnExportThatCannotBeWrittenSaysSo) {
    fill(3);
    DataGrid g;
    g.SetQuery(&q);
    ScriptedUi ui;
    ui.ChooseFile(QStringLiteral("/nonexistent-folder/x.xlsx"));
    EXPECT_FALSE(g.ExportToExcel());
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_EQ(ui.Messages()[0].kind, MsgKind::Error);
    EXPECT_TRUE(ui.LastText().startsWith(QStringLiteral("导出Excel文件失败：")));
    // An empty list asks nothing.
    q.Open(QStringLiteral("select * from goods where 1>2"));
    EXPECT_FALSE(g.ExportToExcel());
}

TEST_F(GridTest, GroupsAndSortsTextsWithoutRegardToCaseEmptyFirst) {
    fill(0);
    for (const char* name : {"abc", "ABD", "", "Abc", "abd", "b"})
        db.exec(QStringLiteral("insert into goods (g_name, g_kc) values (?, 1)"), {QString::fromUtf8(name)});
    db.exec(QStringLiteral("insert into goods (g_kc) values (2)"));  // a NULL name
    q.Open(kGoodsSql);
    DataGrid g;
    g.SetQuery(&q);
    g.SortBy(QStringLiteral("g_name"));
    QStringList order;
    for (int row : g.Rows()) order << g.Text(row, QStringLiteral("g_name"));
    EXPECT_EQ(order, (QStringList{"", "", "abc", "Abc", "ABD", "abd", "b"}));
    g.GroupBy(QStringLiteral("g_name"));
    EXPECT_EQ(g.GroupCount(), 4);  // empty, abc, abd, b
}

TEST_F(GridTest, TheHeaderMenuGroupsAndShowsColumns) {
    fill(8);
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g);
    g.SetColumnAllowed(QStringLiteral("g_je"), false);
    std::unique_ptr<QMenu> menu(g.CreateHeaderMenu(2));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("show_g_je")), nullptr);  // not for this operator
    Click(menu.get(), QStringLiteral("groupBy"));
    EXPECT_EQ(g.GroupField(), QStringLiteral("gc_name"));
    Click(menu.get(), QStringLiteral("show_g_kc"));  // a checked item: hides the column
    EXPECT_FALSE(g.ColumnVisible(QStringLiteral("g_kc")));
    menu.reset(g.CreateHeaderMenu(0));
    Click(menu.get(), QStringLiteral("ungroup"));
    EXPECT_TRUE(g.GroupField().isEmpty());
}

// Typing on into the quick search looks only at the rows that passed the key before; the
// rows shown and their order are those a fresh grid shows for the same search, whatever was
// typed, widened or changed in the rows between the keys.
TEST_F(GridTest, TypingOnIntoTheSearchShowsWhatAFreshSearchShows) {
    fill(300);
    const QStringList fields = {QStringLiteral("g_sn"), QStringLiteral("g_name")};
    DataGrid typed;
    designColumns(typed);
    typed.SetQuery(&q);
    typed.SortBy(QStringLiteral("g_je"), Qt::DescendingOrder);
    auto fresh = [&](const QStringList& texts) {
        DataGrid g;
        designColumns(g);
        g.SetQuery(&q);
        g.SortBy(QStringLiteral("g_je"), Qt::DescendingOrder);
        g.SetQuickFilter(texts, fields);
        return g.Rows();
    };
    const std::vector<QStringList> keys = {
        {"0"}, {"00"}, {"000001"}, {"0000012"}, {"000001"}, {"fan"}, {"FANT"}, {"fanta"}, {"fantas"},
        {"1", "可"}, {"12", "可乐"}, {"123", "可乐"}, {""}, {"2"}, {"29"}};
    for (const QStringList& texts : keys) {
        SCOPED_TRACE(texts.join('|').toStdString());
        typed.SetQuickFilter(texts, fields);
        EXPECT_EQ(typed.Rows(), fresh(texts));
    }
    // A row renamed between two keys so that it passes the second one.
    typed.SetQuickFilter(QStringLiteral("新"), fields);
    EXPECT_EQ(typed.RowCount(), 0);
    q.Locate(QStringLiteral("g_sn"), QStringLiteral("00000007"));
    q.Edit();
    q.FieldByName(QStringLiteral("g_name")).SetAsString(QStringLiteral("新品"));
    q.Post();
    typed.SetQuickFilter(QStringLiteral("新品"), fields);
    ASSERT_EQ(typed.RowCount(), 1);
    EXPECT_EQ(typed.Text(typed.Rows().front(), QStringLiteral("g_sn")), QStringLiteral("00000007"));
}

// The goods in stock, read in portions by stock descending; `key` read at opening.
static db::PartedList goodsInPortions(const QStringList& key) {
    db::PartedList l;
    l.columns = {QStringLiteral("id"), QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("gc_name"),
                 QStringLiteral("g_kc"), QStringLiteral("g_je"), QStringLiteral("g_jy")};
    l.tables = QStringLiteral(" from goods");
    l.where = QStringLiteral("g_kc>0");
    l.id = QStringLiteral("id");
    l.order = {{QStringLiteral("g_kc"), true}, {QStringLiteral("id")}};
    l.key = key;
    l.rowPart = QStringLiteral(" from goods where ");
    l.portions = true;
    return l;
}

// A list read in portions shows its first rows, takes in the next ones between the events while
// its window is open, and gives every row to whatever asks for them all. Its footer's count and
// sums are the whole list's whenever they show: until the last row is read it says it is still
// counting.
TEST_F(GridTest, AListReadInPortionsGrowsBetweenTheEventsAndGivesEveryRowWhenAsked) {
    fill(2500);
    db::PartedList l = goodsInPortions({QStringLiteral("g_je")});
    db::Query whole(&db);
    whole.Open(l.Sql());
    db::DeferredRead read = l.Read();
    read.portion = 600;
    const struct {
        const char* what;
        std::function<void(DataGrid&)> ask;
    } asks[] = {
        {"the events", [&whole](DataGrid& g) {
             const QString count = QString::number(whole.RecordCount());
             for (int i = 0; i < 10; ++i) {
                 QCoreApplication::processEvents();
                 const QString shown = g.FooterText(QStringLiteral("g_name"));
                 if (shown == QStringLiteral("统计中…")) {
                     EXPECT_TRUE(g.Query()->Incomplete());
                     EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("统计中…"));
                 } else {
                     EXPECT_EQ(shown, count) << i;
                     EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("￥4,018,393.50")) << i;
                 }
             }
         }},
        // A closed window's list waits, not to slow the windows opened after it.
        {"the events once the closed window opens again", [this](DataGrid& g) {
             g.hide();
             for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
             EXPECT_EQ(q.RecordCount(), 600);
             g.show();
             for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
         }},
        // A second grid of the list (a picker on each page of a window): one portion a turn.
        {"the events, with a second grid on the list", [this](DataGrid& g) {
             DataGrid other;
             other.SetQuery(&q);
             other.resize(600, 300);
             other.show();
             for (int i = 0; i < 10; ++i) {
                 const int before = q.RecordCount();
                 QCoreApplication::processEvents();
                 EXPECT_LE(q.RecordCount() - before, 600) << i;
             }
             EXPECT_EQ(other.RowCount(), g.RowCount());
         }},
        {"every row", [](DataGrid& g) { EXPECT_EQ(int(g.Rows().size()), 2143); }},
        {"the footer's sum", [](DataGrid& g) { EXPECT_DOUBLE_EQ(g.FooterSum(QStringLiteral("g_je")), 4018393.5); }},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.what);
        DataGrid g;
        g.SetQuery(&q);
        designColumns(g, true);
        g.resize(600, 300);
        g.show();
        q.Close();
        q.SetSql(l.Sql(), read);
        q.Open();
        EXPECT_EQ(g.RowCount(), 600);
        // Not the 600 rows read so far: they are no figure of the list's.
        EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QStringLiteral("统计中…"));
        EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("统计中…"));
        EXPECT_EQ(g.CurrentRow(), 0);
        a.ask(g);
        EXPECT_FALSE(q.Incomplete());
        ASSERT_EQ(g.RowCount(), whole.RecordCount());
        EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QString::number(whole.RecordCount()));
        double total = 0;
        for (int r = 0; r < whole.RecordCount(); ++r) {
            total += whole.Cell(r, 5).toDouble();
            ASSERT_EQ(g.Text(r, QStringLiteral("g_sn")), whole.CellText(r, 1)) << r;
        }
        EXPECT_DOUBLE_EQ(g.FooterSum(QStringLiteral("g_je")), total);
        q.Close();
    }
}

// The footer's sums go on from portion to portion while the footer still says it is counting,
// so that nothing sums the whole list at its last step; they come out as the whole list's
// through a search typed while the list reads and with a rule on the rows a sum counts.
TEST_F(GridTest, TheFooterSumsCarriedFromPortionToPortionAreTheWholeLists) {
    fill(2500);
    db::PartedList l = goodsInPortions({QStringLiteral("g_je"), QStringLiteral("g_jy")});
    db::Query whole(&db);
    whole.Open(l.Sql());
    db::DeferredRead read = l.Read();
    read.portion = 300;
    const int sn = whole.FieldIndex(QStringLiteral("g_sn")), je = whole.FieldIndex(QStringLiteral("g_je")),
              jy = whole.FieldIndex(QStringLiteral("g_jy"));
    const struct {
        const char* what;
        int portionsBefore;  // read before the search is typed (-1: none typed)
        QString search;
        bool onlyInUse;  // the sum counts the rows not marked 禁用
    } cases[] = {
        {"read by the events", -1, {}, false},
        {"a search typed after the first portion", 0, QStringLiteral("1"), false},
        {"a search typed after three portions", 2, QStringLiteral("12"), false},
        {"a rule on the rows counted", -1, {}, true},
        {"a search and a rule", 1, QStringLiteral("3"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataGrid g;
        g.SetQuery(&q);
        designColumns(g, true);
        if (c.onlyInUse)
            g.SetFooterSumRows(QStringLiteral("g_je"), [this](int row) {
                return q.CellText(row, q.FieldIndex(QStringLiteral("g_jy"))) != QStringLiteral("True");
            });
        g.resize(600, 300);
        g.show();
        q.Close();
        q.SetSql(l.Sql(), read);
        q.Open();
        for (int i = 0; i < c.portionsBefore; ++i) q.ReadMore();
        if (c.portionsBefore >= 0) {
            ASSERT_TRUE(q.Incomplete());
            g.SetQuickFilter(c.search, {QStringLiteral("g_sn")});
        }
        for (int i = 0; i < 1000 && q.Incomplete(); ++i) {
            QCoreApplication::processEvents();
            if (q.Incomplete()) {
                EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("统计中…"));
            }
        }
        ASSERT_FALSE(q.Incomplete());
        double total = 0;
        int count = 0;
        for (int r = 0; r < whole.RecordCount(); ++r) {
            if (!whole.CellText(r, sn).contains(c.search)) continue;
            ++count;
            if (!c.onlyInUse || whole.CellText(r, jy) != QStringLiteral("True")) total += whole.Cell(r, je).toDouble();
        }
        EXPECT_EQ(g.FooterText(QStringLiteral("g_name")), QString::number(count));
        EXPECT_NEAR(g.FooterSum(QStringLiteral("g_je")), total, 1e-6);
        q.Close();
    }
}

// Grouped while it still reads, a list's bands give no count or sum of the rows read so far;
// read whole, each band's are its group's in the whole list.
TEST_F(GridTest, AGroupedListReadInPortionsCountsItsGroupsOnlyWhenWhole) {
    fill(2500);
    db::PartedList l = goodsInPortions({QStringLiteral("g_je"), QStringLiteral("gc_name")});
    db::DeferredRead read = l.Read();
    read.portion = 600;
    DataGrid g;
    g.SetQuery(&q);
    designColumns(g, true);
    g.GroupBy(QStringLiteral("gc_name"));
    q.Close();
    q.SetSql(l.Sql(), read);
    q.Open();
    ASSERT_TRUE(q.Incomplete());
    ASSERT_TRUE(g.IsGroupRow(0));
    auto band = [&g] { return g.model()->index(0, 0).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(band(), QStringLiteral("▼ 商品类别：类别0    统计中…"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), QStringLiteral("统计中…"));
    g.Rows();  // everything read
    ASSERT_FALSE(q.Incomplete());
    db::Query whole(&db);
    whole.Open(QStringLiteral("select count(*),sum(g_je) from goods where g_kc>0 and gc_name='类别0'"));
    const QString amount = QLocale(QLocale::English).toString(whole.Cell(0, 1).toDouble(), 'f', 2);
    EXPECT_EQ(band(),
              QStringLiteral("▼ 商品类别：类别0    记录数：%1    金额：￥%2").arg(whole.CellText(0, 0), amount));
}

// Grid layouts in Layout/<name>.ini and the sliding notice.
#include "common/ui/data_grid.h"
#include "common/ui/grid_layout.h"
#include "common/ui/grid_layout_hint_form.h"
#include "common/ui/notice_form.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/sys/program_dir.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Gives each test its own temporary program folder and an in-memory table t holding one row, so a
// layout file saved by one test is not found by the next.
class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Layout files are kept in the Layout folder under the program folder, so this has to be
        // set before a layout is saved or loaded.
        sys::SetProgramDir(dir.path());
        db.open(QStringLiteral(":memory:"));
        db.exec(QStringLiteral("create table t (id integer primary key, a text, b text, c real)"));
        db.exec(QStringLiteral("insert into t (a,b,c) values ('x','y',1.5)"));
        q.Open(QStringLiteral("select * from t"));
    }
    // Runs before the members are destroyed, so the program folder no longer points into dir when
    // QTemporaryDir deletes it.
    void TearDown() override { sys::SetProgramDir(QString()); }

    // The grid as the list window designs it.
    std::unique_ptr<DataGrid> designed() {
        // Each call builds a new grid over the same query, which lets a test set an altered grid
        // against the untouched design: a, b, c at 80, 90 and 100 pixels. The id column of t is
        // left out.
        auto g = std::make_unique<DataGrid>();
        g->SetQuery(&q);
        g->AddColumn(QStringLiteral("a"), QStringLiteral("甲"), 80);
        g->AddColumn(QStringLiteral("b"), QStringLiteral("乙"), 90);
        g->AddColumn(QStringLiteral("c"), QStringLiteral("丙"), 100);
        g->resize(500, 300);
        return g;
    }

    QTemporaryDir dir;
    db::Database db;
    // Takes the address of db, so it must stay declared after it: members are destroyed in reverse
    // order and the query goes first.
    db::Query q{&db, QStringLiteral("Q_T")};
};

}  // namespace

TEST_F(LayoutTest, TheMenuItemShowsTheHintThenSaves) {
    auto g = designed();
    g->SetAutoColumnWidth(true);
    QMenu menu;
    QAction* item = AddGridLayoutAction(&menu, QStringLiteral("spxxgl"), g.get());
    // Emitting the signal by hand stands in for opening the menu, which is when the item's text is
    // brought up to date.
    emit menu.aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("定义列表布局(&B)"));

    // Cancelling the hint leaves the item as it was.
    ScriptedUi ui;
    // The answer is scripted before trigger(), because the hint opens and closes within that call.
    ui.Drive(QStringLiteral("TF_GridMsg"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("列表信息界面布局调整操作提示"));
        Screenshot(&d, QStringLiteral("grid_msg"));
        PressKey(&d, Qt::Key_Escape);
    });
    item->trigger();
    emit menu.aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("定义列表布局(&B)"));
    // It was switched on above, so even a cancelled hint turns it off.
    EXPECT_FALSE(g->AutoColumnWidth());  // the operator may size the columns now

    // Confirming it (F5) turns the item into the save.
    ui.Drive(QStringLiteral("TF_GridMsg"), [](QDialog& d) { PressKey(&d, Qt::Key_F5); });
    item->trigger();
    emit menu.aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("保存当前列表布局(&B)"));
    EXPECT_EQ(GridMsgConfirmed, QStringLiteral("1"));

    // The folder must be missing here, so that the check after the save also proves that saving
    // creates it.
    ASSERT_FALSE(QDir(dir.path() + QStringLiteral("/Layout")).exists());
    item->trigger();
    EXPECT_EQ(ui.LastText(), QStringLiteral("布局调整成功！"));
    EXPECT_EQ(ui.Messages().back().title, QStringLiteral("系统提示"));
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/Layout/spxxgl.ini")));
    // Saving clears the confirmation, which is what takes the item back to its first text; the
    // next click then shows the hint again instead of saving.
    EXPECT_TRUE(GridMsgConfirmed.isEmpty());
    emit menu.aboutToShow();
    EXPECT_EQ(item->text(), QStringLiteral("定义列表布局(&B)"));
}

TEST_F(LayoutTest, AStoredLayoutIsRestoredAndItsRemovalRestoresTheDesign) {
    {
        auto g = designed();
        // Moving visual position 2 to 0 gives c, a, b; with b hidden below, the visible order to
        // restore is c, a.
        g->horizontalHeader()->moveSection(2, 0);  // 丙 first
        g->SetColumnWidth(QStringLiteral("a"), 150);
        g->SetColumnVisible(QStringLiteral("b"), false);
        ScriptedUi ui;
        SaveGridLayout(QStringLiteral("t"), g.get());
    }
    // Set beforehand to show that loading a layout also drops a confirmation still pending.
    GridMsgConfirmed = QStringLiteral("1");
    auto g = designed();
    g->SetAutoColumnWidth(true);
    LoadGridLayout(QStringLiteral("t"), g.get());
    EXPECT_TRUE(GridMsgConfirmed.isEmpty());
    EXPECT_FALSE(g->AutoColumnWidth());
    EXPECT_EQ(g->VisibleColumns(), (QStringList{"c", "a"}));
    EXPECT_EQ(g->ColumnWidth(QStringLiteral("a")), 150);
    // Shown again from the column menu, the hidden column keeps its width.
    g->SetColumnVisible(QStringLiteral("b"), true);
    EXPECT_EQ(g->ColumnWidth(QStringLiteral("b")), 90);

    QFile::remove(GridLayoutPath(QStringLiteral("t")));
    auto fresh = designed();
    LoadGridLayout(QStringLiteral("t"), fresh.get());
    EXPECT_EQ(fresh->VisibleColumns(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(fresh->ColumnWidth(QStringLiteral("a")), 80);
}

TEST_F(LayoutTest, ALayoutFromAnotherVersionOfTheListKeepsWhatStillFits) {
    // QFile does not create missing folders, so the folder has to exist before the file is opened.
    QDir().mkpath(dir.path() + QStringLiteral("/Layout"));
    QFile f(GridLayoutPath(QStringLiteral("t")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Entry 1 names a column the grid does not have and is dropped. Entry 2 puts b first at 60
    // pixels. Entry 3 has no field and a width that is no number, so it changes nothing. Columns
    // the file does not name follow in design order, giving b, a, c.
    f.write("[Columns]\nsize=3\n1\\field=gone\n1\\width=70\n2\\field=b\n2\\width=60\n3\\width=x\n");
    f.close();
    auto g = designed();
    LoadGridLayout(QStringLiteral("t"), g.get());
    EXPECT_EQ(g->VisibleColumns(), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(g->ColumnWidth(QStringLiteral("b")), 60);
}

TEST(Notice, RisesWaitsAboutThreeSecondsAndSlidesAway) {
    QDateTime clock = QDateTime(QDate(2024, 5, 1), QTime(9, 0, 0));
    ShowNotice(QStringLiteral("商品条码添加操作执行完毕！"));
    TF_Tips* t = F_Tips;
    ASSERT_NE(t, nullptr);
    // The notice reads the time through this function, so the test moves clock forward instead of
    // waiting.
    t->now = [&] { return clock; };
    const QRect wa = t->screen()->availableGeometry();
    EXPECT_TRUE(t->isVisible());
    EXPECT_FALSE(t->isActiveWindow());  // the work goes on where it was
    EXPECT_EQ(t->Label1->text(), QStringLiteral("商品条码添加操作执行完毕！"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("系统提示"));
    // QRect::bottom() is the last row inside the area, so one more puts the window just below the
    // visible part.
    EXPECT_EQ(t->y(), wa.bottom() + 1);
    EXPECT_TRUE(t->Timer1->isActive());
    EXPECT_EQ(t->Timer1->interval(), 1);

    int ticks = 0;
    // The limit of 1000 makes a notice that never leaves step 1 fail the count below instead of
    // hanging the test.
    while (t->Step == 1 && ticks < 1000) {
        t->Timer1Timer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 50);  // 100 pixels, 2 a tick
    EXPECT_EQ(t->y(), wa.bottom() + 1 - 100);
    EXPECT_EQ(t->x(), wa.right() - t->width());
    clock = clock.addMSecs(2999);
    t->Timer1Timer();
    EXPECT_EQ(t->Step, 2);  // two whole seconds are not enough
    // This makes 3000 ms in all, the first moment at which three whole seconds have passed.
    clock = clock.addMSecs(1);
    t->Timer1Timer();
    EXPECT_EQ(t->Step, 3);
    // Step 3 needs one more tick to hand over from the rising timer to the sliding one.
    t->Timer1Timer();
    EXPECT_FALSE(t->Timer1->isActive());
    EXPECT_TRUE(t->Timer2->isActive());

    // Shown again while on the screen: it starts from the bottom again.
    for (int i = 0; i < 10; ++i) t->Timer2Timer();
    // Called with Timer2 running and the window partly down, so it has to undo both.
    ShowNotice(QStringLiteral("再次提示"));
    EXPECT_EQ(t->y(), wa.bottom() + 1);
    EXPECT_EQ(t->Step, 1);
    EXPECT_TRUE(t->Timer1->isActive());
    EXPECT_FALSE(t->Timer2->isActive());
    EXPECT_EQ(t->Label1->text(), QStringLiteral("再次提示"));

    // Sliding away ends with the window closed.
    t->Timer1->stop();
    t->Timer2->start();
    // Places the window where a finished rise leaves it, so the slide is measured over the full
    // 100 pixels.
    t->move(t->x(), wa.bottom() + 1 - 100);
    ticks = 0;
    while (t->isVisible() && ticks < 1000) {
        t->Timer2Timer();
        ++ticks;
    }
    EXPECT_EQ(ticks, 52);  // 50 down, then two steps
    EXPECT_FALSE(t->Timer2->isActive());
    Screenshot(t, QStringLiteral("notice"));
}

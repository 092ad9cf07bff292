// The log viewer: period and text search, the period menu, and clearing.
#include "common/clock.h"
#include "operators_test_support.h"
#include "shell/log_viewer_form.h"

namespace {

// Checks the log window against nine seeded records and a clock fixed at 10:00 on 15 May 2024. The
// records sit just inside and just outside day and month borders, so a period that is one day off
// shows up as a wrong row count. The tests open the window through a ScriptedUi and work its
// fields, menu and button from inside the callback. Results are read from the global F_ViewLog
// grid while the window is open and from the table jxc_log.
class LogViewerTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The periods expected below are counted from this day, so the clock must be fixed before
        // a test opens the window.
        SetFixedNow(QDateTime(QDate(2024, 5, 15), QTime(10, 0)));
        // Two records hold a date without a time, and the last one falls one second into the day
        // after today.
        const char* const rows[][3] = {
            {"2024-04-01", "admin", "登录系统"},
            {"2024-04-30 23:59:59", "admin", "审核销售单"},
            {"2024-05-01", "bob", "登录系统"},
            {"2024-05-07 12:00:00", "admin", "审核进货单"},
            {"2024-05-08 08:00:00", "bob", "取消审核"},
            {"2024-05-13 09:00:00", "admin", "登录系统"},
            {"2024-05-14 18:00:00", "admin", "退出系统"},
            {"2024-05-15 23:59:59", "bob", "审核调拨单"},
            {"2024-05-16 00:00:01", "admin", "登录系统"},
        };
        for (const auto& r : rows)
            Db().exec(QStringLiteral("insert into jxc_log (log_time,a_name,log_note) values (?,?,?)"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    // Reads the grid in its current row order, so a comparison checks sorting as well as content.
    static QStringList Times() {
        QStringList l;
        for (int r : F_ViewLog->grid->Rows()) l << F_ViewLog->grid->Text(r, QStringLiteral("log_time"));
        return l;
    }
};

TEST_F(LogViewerTest, OpensOnThisMonthNewestFirstWithTheEndDayWhole) {
    ScriptedUi ui;
    Show(ui, Form(F_ViewLog), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tdate11")), QStringLiteral("2024-05-01"));
        EXPECT_EQ(Text(&d, QStringLiteral("tdate12")), QStringLiteral("2024-05-15"));
        EXPECT_TRUE(Child(&d, QStringLiteral("btnClear"))->isVisibleTo(&d));
        // The record of 23:59:59 today counts although the clock says 10:00, because the end date
        // covers its whole day. The one a second past midnight on 16 May is out, and the bare
        // 2024-05-01 is in and sorts last.
        EXPECT_EQ(Times(),
                  (QStringList{QStringLiteral("2024-05-15 23:59:59"), QStringLiteral("2024-05-14 18:00:00"),
                               QStringLiteral("2024-05-13 09:00:00"), QStringLiteral("2024-05-08 08:00:00"),
                               QStringLiteral("2024-05-07 12:00:00"), QStringLiteral("2024-05-01")}));
        EXPECT_EQ(F_ViewLog->grid->FooterText(QStringLiteral("log_time")), QStringLiteral("记录数：6"));
        Screenshot(&d, QStringLiteral("TF_ViewLog"));
    });
}

TEST_F(LogViewerTest, PeriodMenuItems) {
    struct Case {
        const char* item;
        const char* from;
        const char* to;
        int rows;
    };
    // Row counts follow from the seeded records: 8 to 15 May holds those of the 8th, 13th, 14th
    // and 15th, hence 4. Last month runs from 1 April up to today and misses only 16 May, hence 8,
    // while the previous month stops at 30 April, hence 2.
    const Case cases[] = {
        {"mnuToday", "2024-05-15", "2024-05-15", 1},
        {"mnuYesterday", "2024-05-14", "2024-05-14", 1},
        {"mnuDayBefore", "2024-05-13", "2024-05-13", 1},
        // Eight calendar days, today included.
        {"mnuLastSevenDays", "2024-05-08", "2024-05-15", 4},
        {"mnuLastMonth", "2024-04-01", "2024-05-15", 8},
        {"mnuThisMonth", "2024-05-01", "2024-05-15", 6},
        {"mnuPreviousMonth", "2024-04-01", "2024-04-30", 2},
        {"mnuAllTime", "2000-01-01", "9999-12-31", 9},
    };
    ScriptedUi ui;
    Show(ui, Form(F_ViewLog), [&](QDialog& d) {
        for (const Case& c : cases) {
            Click(&d, QString::fromLatin1(c.item));
            EXPECT_EQ(Text(&d, QStringLiteral("tdate11")), QString::fromLatin1(c.from)) << c.item;
            EXPECT_EQ(Text(&d, QStringLiteral("tdate12")), QString::fromLatin1(c.to)) << c.item;
            // No search key is pressed, so choosing the menu item must itself refill the grid.
            EXPECT_EQ(F_ViewLog->grid->RowCount(), c.rows) << c.item;
        }
    });
}

TEST_F(LogViewerTest, TextMatchesNoteOrOperatorAndQuotesCannotBreakTheQuery) {
    ScriptedUi ui;
    Show(ui, Form(F_ViewLog), [](QDialog& d) {
        // The default period still applies: 审核 occurs four times in the table, but the record of
        // 30 April lies outside, leaving 3. BOB shows that case is ignored, and the padded 登录 that
        // outer blanks are trimmed.
        const std::pair<const char*, int> cases[] = {
            {"审核", 3}, {"BOB", 3}, {" 登录 ", 2}, {"x' or '1'='1", 0}};
        for (const auto& [key, rows] : cases) {
            SetText(&d, QStringLiteral("tname"), QString::fromUtf8(key));
            PressKey(&d, Qt::Key_F2);
            EXPECT_EQ(F_ViewLog->grid->RowCount(), rows) << key;
        }
        // Typed, the refused characters never reach the field.
        SetText(&d, QStringLiteral("tname"), QString());
        TypeText(&d, QStringLiteral("tname"), QStringLiteral("a'b%c"));
        EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("abc"));
    });
}

TEST_F(LogViewerTest, ClearEmptiesTheWholeLogOnlyWhenRowsShow) {
    ScriptedUi ui;
    // The yes is scripted in advance, so a question wrongly asked over the empty grid would wipe
    // the table and fail the count of 9.
    ui.Answer(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"), true);
    Show(ui, Form(F_ViewLog), [](QDialog& d) {
        // An empty search: nothing asked, nothing removed.
        SetText(&d, QStringLiteral("tname"), QStringLiteral("没有这条"));
        PressKey(&d, Qt::Key_F2);
        Click(&d, QStringLiteral("btnClear"));
        EXPECT_EQ(Count(QStringLiteral("jxc_log")), 9);
        SetText(&d, QStringLiteral("tname"), QString());
        Click(&d, QStringLiteral("mnuToday"));
        // One row is showing, yet the clearing removes all nine records, including those outside
        // the chosen day.
        Click(&d, QStringLiteral("btnClear"));
        EXPECT_EQ(F_ViewLog->grid->RowCount(), 0);
    });
    EXPECT_EQ(Count(QStringLiteral("jxc_log")), 0);
}

TEST_F(LogViewerTest, WithoutTheRightTheClearButtonIsHiddenAndRefuses) {
    Db().exec(
        QStringLiteral("insert into jxc_role (r_sn,r_name,qtcz) values ('100002','查看','00000000000001')"));
    Db().exec(QStringLiteral(
        "insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values ('100002','bob','100002',0,'')"));
    LoginAs(QStringLiteral("bob"), QString());
    ScriptedUi ui;
    Show(ui, Form(F_ViewLog), [](QDialog& d) {
        EXPECT_FALSE(Child(&d, QStringLiteral("btnClear"))->isVisibleTo(&d));
        // A hidden button cannot be clicked by the user, so the handler is called directly to
        // prove that it tests the right itself.
        F_ViewLog->btnClearClick();
    });
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("您没有权限进行清除日志！")});
    EXPECT_EQ(Count(QStringLiteral("jxc_log")), 9);
}

}  // namespace

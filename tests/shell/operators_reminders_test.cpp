// Reminder entries and their due days, today's reminder lists, the start-up aids and the
// daily tips.
#include "common/clock.h"
#include "operators_test_support.h"
#include "platform/report/preview_window.h"
#include "shell/daily_tip_form.h"
#include "shell/register_operator_windows.h"
#include "shell/reminder_list_form.h"
#include "shell/reminders.h"
#include "shell/reminders_form.h"
#include "support/same_rows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>

namespace {

// Runs the reminder windows, the tip window and the start-up routine against the program's
// database and compares what they show with what the tables hold. A test usually writes its rows
// or saves entries, pins the clock with At, opens a window through ScriptedUi and reads grids,
// labels and tables, sometimes after the window has closed. Today's window fills its lists from
// events after it shows, so WithToday waits for them before it runs the test's checks. The fixture
// fills the window registry before a test and empties it afterwards, and it starts with the tip
// off and the reminders window set to open when something is due.
class RemindersTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Both start-up switches get a known value here. A test that wants the tip, or the
        // reminders window at every start, has to update this row itself before it calls
        // ShowStartupTipAndReminders.
        Db().exec(QStringLiteral("update jxc_txdisp set t_mryt='0', t_sjtx='1'"));
        // The start-up routine opens a window if it is registered. Without this call the start-up
        // tests would see nothing open.
        RegisterOperatorWindows();
    }
    void TearDown() override {
        // The registry is shared by the whole process, so the windows registered in SetUp are
        // taken out again before the next test, which may count on their absence.
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }
    // Eight in the morning of the given day. The due-day rules work on dates, so a test that
    // depends on today must pin it here before it opens the window.
    static void At(const QDate& day) { SetFixedNow(QDateTime(day, QTime(8, 0))); }
    // Lets the lists the window searches once it shows be searched.
    static void Searched() {
        // The limit of 50 rounds keeps a search that never ends from hanging the test. The
        // assertion after it returns from this helper alone, so the caller carries on even when it
        // fails.
        for (int i = 0; i < 50 && F_Sjtx->Searching(); ++i) ProcessEvents();
        ASSERT_FALSE(F_Sjtx->Searching());
    }
    // Opens today's reminders and runs fn on the window, its lists searched.
    static void WithToday(const std::function<void(QDialog&)>& fn) {
        // The ScriptedUi lives inside this helper, so fn cannot script a further dialog. A test
        // that opens one from the window, or that looks at the window before its lists are
        // searched, calls Show itself.
        ScriptedUi ui;
        Show(ui, Form(F_Sjtx), [&fn](QDialog& d) {
            Searched();
            fn(d);
        });
    }
    // Counts the rows the grid has so far. A long list is read in parts, so right after opening
    // this can be less than the full number of rows.
    static int Listed(DataGrid* grid) { return grid->RowCount(); }
    static ReminderEntry Entry(ReminderSchedule s, const QString& when,
                               const QString& target = kAllOperators) {
        // Fields not given here keep their defaults. Tests that need other days, a goods number or
        // a stock reminder change the returned entry before they save it.
        ReminderEntry e;
        e.schedule = s;
        e.when = when;
        e.target = target;
        return e;
    }
    static void AddGoods(const QString& sn, const QString& name, double stock, int minimum,
                         int shelfDays = 0) {
        // g_jm stays empty, so a key finds these goods by number or name. g_jy is 0, which the
        // low-stock list requires, and a shelfDays of 0 keeps the goods' batches off the expiry
        // list.
        Db().exec(
            QStringLiteral(
                "insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gg_name,g_kc,g_zdkc,g_jy,g_bzq,g_sccs) "
                "values (?,?,'','个','',?,?,0,?,'')"),
            {sn, name, stock, minimum, shelfDays});
    }
};

// Each schedule on its due day and not on the day before (a daily entry is due on both).
TEST_F(RemindersTest, EachRuleOnItsDueDayAndNotTheDayBefore) {
    struct Case {
        const char* name;
        ReminderEntry entry;
        QDate due;
        // True for the daily entry, the one schedule here that is due on two days running.
        bool dueTheDayBefore;
    };
    // The dates are picked by weekday: 2024-05-10 is a Friday, 05-12 a Sunday and 05-13 a Monday.
    // The entry for days 1 and 5 is therefore due on the 13th and on the 10th, but not on the days
    // before them, Sunday the 12th and Thursday the 9th. Sunday is stored as 7, not 0.
    const Case cases[] = {
        {"once", Entry(ReminderSchedule::Once, QStringLiteral("2024-05-10")), QDate(2024, 5, 10), false},
        {"weekly Monday", Entry(ReminderSchedule::Weekly, WeeklyWhen({1, 5})), QDate(2024, 5, 13), false},
        {"weekly Friday", Entry(ReminderSchedule::Weekly, WeeklyWhen({1, 5})), QDate(2024, 5, 10), false},
        {"weekly Sunday is 7", Entry(ReminderSchedule::Weekly, WeeklyWhen({7})), QDate(2024, 5, 12), false},
        {"monthly 05", Entry(ReminderSchedule::Monthly, MonthlyWhen(5)), QDate(2024, 6, 5), false},
        {"monthly 31", Entry(ReminderSchedule::Monthly, MonthlyWhen(31)), QDate(2024, 5, 31), false},
        {"daily", Entry(ReminderSchedule::Daily, QString::fromUtf8(kAtEveryStart)), QDate(2024, 5, 20), true},
        {"for admin by name",
         Entry(ReminderSchedule::Once, QStringLiteral("2024-05-10"), QStringLiteral("admin")),
         QDate(2024, 5, 10), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below expect a count of exactly 0 or 1, so the entry of the case before must
        // be gone first.
        Db().exec(QStringLiteral("delete from jxc_tx"));
        // Saving with 0 as the second argument adds a new entry.
        SaveReminder(c.entry, 0);
        for (const QDate& day : {c.due, c.due.addDays(-1)}) {
            const bool expected = day == c.due || c.dueTheDayBefore;
            At(day);
            // HasDueReminder and the window's own list must give the same answer: the first
            // decides whether the window opens at start-up, the second what it then shows.
            EXPECT_EQ(HasDueReminder(QStringLiteral("admin"), day), expected) << day.toString().toStdString();
            WithToday([&](QDialog&) { EXPECT_EQ(Listed(F_Sjtx->grid1), expected ? 1 : 0); });
            // Read after WithToday has returned: the form object stays alive once its window has
            // closed, and its counter keeps the last value.
            EXPECT_EQ(Text(F_Sjtx, QStringLiteral("lblTx")),
                      expected ? QStringLiteral("1 条") : QStringLiteral("0 条"));
        }
    }
}

TEST_F(RemindersTest, NeverDue) {
    struct Case {
        const char* name;
        ReminderEntry entry;
        QDate day;
    };
    // Each day is one on which a looser rule would call the entry due. 2024-05-13 is a Monday, but
    // the weekly entry names no weekday. 2024-06-30 is the last day of its month, and an entry for
    // day 31 does not move forward to it. The daily entry would be due on any day, but it is meant
    // for bob and the question is asked for admin.
    const Case cases[] = {
        {"weekly without a day", Entry(ReminderSchedule::Weekly, WeeklyWhen({})), QDate(2024, 5, 13)},
        {"day 31 in a 30-day month", Entry(ReminderSchedule::Monthly, MonthlyWhen(31)), QDate(2024, 6, 30)},
        {"for another operator",
         Entry(ReminderSchedule::Daily, QString::fromUtf8(kAtEveryStart), QStringLiteral("bob")),
         QDate(2024, 6, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().exec(QStringLiteral("delete from jxc_tx"));
        SaveReminder(c.entry, 0);
        EXPECT_FALSE(HasDueReminder(QStringLiteral("admin"), c.day));
    }
    EXPECT_EQ(WeeklyWhen({}), QString());
}

// A batch of a goods item with 30 days' shelf life made on 2024-05-01 expires on 05-31;
// the list looks N days ahead, the days of the newest expiry reminder (1 without one).
TEST_F(RemindersTest, ExpiryListedFromItsDaysAhead) {
    AddGoods(QStringLiteral("10000001"), QStringLiteral("鲜牛奶"), 5, 0, 30);
    Db().exec(
        QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_scrq,t_sl,ck_sn) values "
                       "('10000001','2024-05-02','2024-05-01',5,'100001')"));
    struct Case {
        int reminderDays;  // 0: no expiry reminder
        QDate due;
    };
    // The end of the range is not included: a batch is listed once its expiry date lies before
    // today plus N days. With N = 1, 05-31 plus 1 is 06-01, so the batch shows on 05-31 and not on
    // 05-30. With N = 10, 05-22 plus 10 is 06-01 and the batch shows, while 05-21 plus 10 is 05-31
    // and it does not.
    for (const Case& c : {Case{0, QDate(2024, 5, 31)}, Case{10, QDate(2024, 5, 22)}}) {
        SCOPED_TRACE(c.reminderDays);
        Db().exec(QStringLiteral("delete from jxc_tx"));
        // With 0 no entry is saved at all, which leaves the window on its fallback of 1 day. The
        // tdays check below sees that number.
        if (c.reminderDays) {
            ReminderEntry e = Entry(ReminderSchedule::Daily, QString::fromUtf8(kAtEveryStart));
            e.days = c.reminderDays;
            SaveReminder(e, 0);
        }
        for (const QDate& day : {c.due, c.due.addDays(-1)}) {
            At(day);
            WithToday([&](QDialog& d) {
                EXPECT_EQ(Text(&d, QStringLiteral("tdays")),
                          QString::number(c.reminderDays ? c.reminderDays : 1));
                EXPECT_EQ(Listed(F_Sjtx->grid3), day == c.due ? 1 : 0) << day.toString().toStdString();
            });
        }
    }
    // Expired batches stay listed.
    At(QDate(2024, 7, 1));
    // The 10-day entry from the loop's last round is still saved and, being daily, is due on this
    // day too. The window nevertheless opens on the expiry tab.
    WithToday([](QDialog& d) {
        EXPECT_EQ(Listed(F_Sjtx->grid3), 1);
        EXPECT_EQ(F_Sjtx->grid3->Text(0, QStringLiteral("gqrq")), QStringLiteral("2024-05-31"));
        EXPECT_EQ(Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex(),
                  int(TF_Sjtx::TabExpiry));
    });
}

// The expiry list read in parts gives its statement's rows: stock, shelf life, production
// date, warehouse and key each narrow it, a batch in a second warehouse included.
TEST_F(RemindersTest, ExpiryListReadInPartsGivesItsStatementsRows) {
    AddGoods(QStringLiteral("10000001"), QStringLiteral("鲜牛奶"), 5, 0, 30);
    AddGoods(QStringLiteral("10000002"), QStringLiteral("酸奶"), 5, 0, 10);
    AddGoods(QStringLiteral("10000003"), QStringLiteral("饼干"), 5, 0, 0);
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二仓')"));
    // Three of the six batches can be listed. The second has no stock left, the fourth has no
    // production date, and the fifth belongs to goods with a shelf life of 0. The last one carries
    // a time of day after its date, which must not stop the expiry date from being worked out:
    // 06-19 plus 10 days is 06-29.
    Db().exec(QStringLiteral(
        "insert into jxc_tkc (g_sn,t_jhrq,t_scrq,t_sl,ck_sn) values ('10000001','2024-05-02','2024-05-01',5,'100001'),"
        "('10000001','2024-06-02','2024-06-01',0,'100001'),('10000002','2024-06-10','2024-06-05',2,'100002'),"
        "('10000002','2024-06-10','',3,'100001'),('10000003','2024-01-01','2024-01-01',9,'100001'),"
        "('10000002','2024-06-20','2024-06-19 08:30',1,'100001')"));
    // The cases vary key, days and warehouse in turn. An empty key or warehouse leaves that
    // condition out, and 400 days reaches far enough ahead that the date no longer excludes a
    // batch.
    const struct {
        const char* key;
        int days;
        const char* warehouse;
    } cases[] = {{"", 1, ""}, {"", 30, "100002"}, {"酸", 400, ""}, {"", 0, "100001"}};
    for (const auto& c : cases) {
        db::Query q(&Db());
        OpenExpiry(q, c.key, c.days, c.warehouse, QDate(2024, 6, 30));
        const QString sql = ExpirySql(c.key, c.days, c.warehouse, QDate(2024, 6, 30));
        // RowsDiffer gives an empty text when both sides agree. One side runs the whole statement
        // at once, the other reads through the query that OpenExpiry fills in parts, so a row lost
        // or repeated between two parts would show here.
        EXPECT_EQ(RowsDiffer(RowsOf(sql), RowsOf(q)), "") << sql.toStdString();
    }
    db::Query q(&Db());
    OpenExpiry(q, "", 400, "", QDate(2024, 6, 30));
    // A fixed count beside the comparison above, which two empty results would satisfy as well.
    // The three are the batch made on 05-01, the one in the second warehouse and the one with a
    // time in its date.
    EXPECT_EQ(q.RecordCount(), 3);
}

// A busy shop's expired batches: the list shows its first rows at once and reads on while the
// window is open, its counter following it to every batch.
TEST_F(RemindersTest, ALongExpiryListReadsOnWithItsCounter) {
    AddGoods(QStringLiteral("10000001"), QStringLiteral("鲜牛奶"), 5, 0, 30);
    {
        // One transaction holds the 1500 inserts, so they are committed together instead of one by
        // one.
        db::Transaction tx(Db());
        for (int i = 0; i < 1500; ++i)
            Db().exec(QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_scrq,t_sl,ck_sn) values "
                                     "('10000001','2024-05-02','2024-05-01',1,'100001')"));
        tx.commit();
    }
    // The batches expired on 05-31, a month before this day, so all 1500 belong on the list with
    // the default of 1 day ahead.
    At(QDate(2024, 6, 30));
    db::Query q(&Db());
    OpenExpiry(q, "", 1, "", QDate(2024, 6, 30));
    // Checked on a query of its own, outside the window: after opening, part of the rows is there
    // and the query says that more follow. With a list that fitted into the first part, the rest
    // of the test would prove nothing.
    EXPECT_TRUE(q.Incomplete());
    EXPECT_LT(q.RecordCount(), 1500);
    q.Close();
    WithToday([](QDialog& d) {
        // Searched has waited for the searches to start their lists, not for the remaining rows,
        // which come in with further events. Twenty rounds are the limit, so a list that stops
        // reading on fails the count below instead of looping for ever.
        for (int i = 0; i < 20 && Listed(F_Sjtx->grid3) < 1500; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(Listed(F_Sjtx->grid3), 1500);
        EXPECT_EQ(Text(&d, QStringLiteral("lblGq")), QStringLiteral("1500 条"));
        EXPECT_EQ(Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex(), int(TF_Sjtx::TabExpiry));
        Screenshot(&d, QStringLiteral("TF_Sjtx_expiry"));
    });
}

TEST_F(RemindersTest, LowStockAndTheWarehouseList) {
    // Flour has 3 in stock with a floor of 5 and is listed. Sugar has exactly its floor of 5 and
    // is not, since the stock must be below the floor.
    AddGoods(QStringLiteral("10000001"), QStringLiteral("面粉"), 3, 5);
    AddGoods(QStringLiteral("10000002"), QStringLiteral("白糖"), 5, 5);
    // The list for one warehouse is taken from these rows, not from the total stock in jxc_goods,
    // so both goods need a row here to appear after the warehouse is chosen.
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',3),"
                       "('10000002','100001',5)"));
    WithToday([](QDialog& d) {
        EXPECT_EQ(Listed(F_Sjtx->grid2), 1);
        EXPECT_EQ(F_Sjtx->grid2->Text(0, QStringLiteral("g_name")), QStringLiteral("面粉"));
        EXPECT_EQ(Text(&d, QStringLiteral("lblKc")), QStringLiteral("1 条"));
        EXPECT_EQ(Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex(),
                  int(TF_Sjtx::TabLowStock));
        // One warehouse: every goods item stocked there.
        SelectCode(&d, QStringLiteral("comCk2"), QStringLiteral("100001"));
        EXPECT_EQ(Listed(F_Sjtx->grid2), 2);
        // F2 searches again with the key and keeps the chosen warehouse. The key matches 白糖 and
        // leaves out 面粉, so one of the two rows remains.
        SetText(&d, QStringLiteral("tkey2"), QStringLiteral("白"));
        PressKey(&d, Qt::Key_F2);
        EXPECT_EQ(Listed(F_Sjtx->grid2), 1);
        Screenshot(&d, QStringLiteral("TF_Sjtx"));
    });
}

// The low-stock list read in parts gives its statement's rows in its order: all warehouses and
// one, with and without a key, ties in stock kept in one order.
TEST_F(RemindersTest, LowStockListReadInPartsGivesItsStatementsRows) {
    // Goods 1 and 5 both have a stock of 3, which makes the tie in the order. Goods 4 is below its
    // floor as well, but the update sets its g_jy to 1 and so takes it off the list.
    AddGoods(QStringLiteral("10000001"), QStringLiteral("面粉"), 3, 5);
    AddGoods(QStringLiteral("10000002"), QStringLiteral("白糖"), 5, 5);
    AddGoods(QStringLiteral("10000003"), QStringLiteral("白醋"), 1, 5);
    AddGoods(QStringLiteral("10000004"), QStringLiteral("盐"), 3, 9);
    Db().exec(QStringLiteral("update jxc_goods set g_jy=1 where g_sn='10000004'"));
    AddGoods(QStringLiteral("10000005"), QStringLiteral("酱油"), 3, 4);
    Db().exec(QStringLiteral("insert into jxc_ckxx (ck_sn,ck_name) values ('100002','二仓')"));
    Db().exec(
        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl) values ('10000001','100001',3),"
                       "('10000002','100001',5),('10000003','100002',1),('10000005','100001',3)"));
    // The placeholder goods item below its floor too: never listed over all warehouses.
    Db().exec(QStringLiteral("update jxc_goods set g_kc=-2,g_zdkc=1,g_jy=0 where g_sn='00000000'"));
    // Warehouse -1 stands for all warehouses. There the floor counts: goods 1, 3 and 5 give 3
    // rows, and the key 白 leaves goods 3. In a single warehouse the floor does not count, so
    // 100001 lists goods 1, 2 and 5, and the key finds goods 2, whose stock equals its floor.
    const struct {
        const char* key;
        const char* warehouse;
        int rows;
    } cases[] = {{"", "-1", 3}, {"白", "-1", 1}, {"", "100001", 3}, {"白", "100001", 1}, {"", "100002", 1}};
    for (const auto& c : cases) {
        db::Query q(&Db());
        OpenLowStock(q, c.key, c.warehouse);
        const QString sql = LowStockList(c.key, c.warehouse).Sql();
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(RowsDiffer(RowsOf(sql), RowsOf(q)), "");
        EXPECT_EQ(q.RecordCount(), c.rows);
        if (QLatin1String(c.warehouse) == QLatin1String("-1")) {
            // The statement the list was over all warehouses.
            QString former = QStringLiteral(
                "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,a.g_kc as kc from jxc_goods a "
                "where a.g_kc<a.g_zdkc and a.g_sn<>'00000000' and a.g_jy=0");
            // The key is put between percent signs and quoted once; arg then fills all three
            // places marked %1, so number, name and g_jm are searched for the same text.
            if (*c.key) former += QStringLiteral(" and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1)")
                                      .arg(SqlQuote(QStringLiteral("%") + QString::fromUtf8(c.key) + QStringLiteral("%")));
            // Sorting by id after stock settles the tie between goods 1 and 5. Without it the two
            // could come in either order and the comparison would not be stable.
            EXPECT_EQ(RowsDiffer(RowsOf(former + QStringLiteral(" order by a.g_kc,a.id")), RowsOf(q)), "");
        }
    }
}

// The window shows before its lists are searched, then searches them one to an event, so the
// program answers meanwhile; closed before they are all searched, it searches no more.
TEST_F(RemindersTest, TheListsAreSearchedOneToAnEventAfterTheWindowShows) {
    AddGoods(QStringLiteral("10000001"), QStringLiteral("面粉"), 3, 5);
    SaveReminder(Entry(ReminderSchedule::Daily, QString::fromUtf8(kAtEveryStart)), 0);
    ScriptedUi ui;
    // Show is called directly because WithToday would already have waited for the searches, and
    // the first check needs the window while they are still pending.
    Show(ui, Form(F_Sjtx), [](QDialog& d) {
        EXPECT_TRUE(F_Sjtx->Searching());
        Searched();
        EXPECT_EQ(Listed(F_Sjtx->grid1), 1);
        EXPECT_EQ(Listed(F_Sjtx->grid2), 1);
        EXPECT_EQ(Text(&d, QStringLiteral("lblTx")), QStringLiteral("1 条"));
        EXPECT_EQ(Text(&d, QStringLiteral("lblKc")), QStringLiteral("1 条"));
        EXPECT_EQ(Text(&d, QStringLiteral("lblGq")), QStringLiteral("0 条"));
        // Low stock has a row too, but with a reminder due and nothing expiring the window stays
        // on the reminders tab.
        EXPECT_EQ(Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex(),
                  int(TF_Sjtx::TabReminders));
    });
    // The same form is shown a second time and closed before another event has run, so its
    // searches are still outstanding at that moment.
    Show(ui, Form(F_Sjtx), [](QDialog& d) {
        EXPECT_TRUE(F_Sjtx->Searching());
        d.reject();
    });
    EXPECT_FALSE(F_Sjtx->Searching());
    // The low-stock query must be closed here. It was filled during the first showing, so this
    // also covers rows left over from then.
    EXPECT_FALSE(F_Sjtx->Q_Sjtx2.Active());
}

TEST_F(RemindersTest, DebtsListEachCustomersLastNonZeroBalance) {
    const char* const customers[][3] = {
        {"200001", "甲超市", "JCS"}, {"200002", "乙饭店", "YFD"}, {"200003", "丙食堂", "BST"}};
    for (const auto& c : customers)
        Db().exec(QStringLiteral(
                      "insert into jxc_khxx (kh_sn,kh_name,kh_jm,ck_sn,kh_forbid) values (?,?,?,'-1',0)"),
                  {QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), QString::fromLatin1(c[2])});
    struct Row {
        const char* customer;
        const char* day;
        double balance;
    };
    // 甲 owes 80 now; 乙 paid up; 丙 paid too much (a credit).
    const Row rows[] = {{"200001", "2024-05-01", 100},
                        {"200001", "2024-05-03", 80},
                        {"200002", "2024-05-01", 50},
                        {"200002", "2024-05-02", 0},
                        {"200003", "2024-05-02", -20}};
    for (const Row& r : rows)
        Db().exec(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ljje,k_type,k_ghskh,u_sn) values "
                                 "('XS1',?,?,'kh',?,'')"),
                  {QString::fromLatin1(r.day), r.balance, QString::fromLatin1(r.customer)});
    WithToday([](QDialog& d) {
        // The debt list is not searched with the others. Its counter is empty until the tab is
        // chosen, and changing the tab below fills list and counter at once, without waiting for
        // events.
        EXPECT_EQ(Text(&d, QStringLiteral("lblQk")), QString());
        Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->setCurrentIndex(TF_Sjtx::TabDebts);
        EXPECT_EQ(Listed(F_Sjtx->grid4), 2);
        EXPECT_EQ(F_Sjtx->grid4->Text(0, QStringLiteral("k_ljje")), QStringLiteral("80"));
        EXPECT_EQ(F_Sjtx->grid4->Text(1, QStringLiteral("kh_name")), QStringLiteral("丙食堂"));
        EXPECT_EQ(Text(&d, QStringLiteral("lblQk")), QStringLiteral("2 条"));
        // Typing shows the picker filtered; taking a customer lists only his debt.
        TypeText(&d, QStringLiteral("tkh"), QStringLiteral("bs"));
        EXPECT_TRUE(Child(&d, QStringLiteral("pnlKh"))->isVisible());
        EXPECT_EQ(F_Sjtx->gridKh->RowCount(), 1);
        // F5 takes the customer found, closes the picker and searches the list again, all within
        // the key press.
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(Child(&d, QStringLiteral("pnlKh"))->isVisible());
        EXPECT_EQ(Text(&d, QStringLiteral("tkh")), QStringLiteral("丙食堂"));
        EXPECT_EQ(Listed(F_Sjtx->grid4), 1);
        // The picker is opened again because the tick for all customers sits in it. Ticking it
        // empties the customer field and brings back both debts.
        Click(&d, QStringLiteral("btnKh"));
        Click(&d, QStringLiteral("chkAllKh"));
        EXPECT_EQ(Text(&d, QStringLiteral("tkh")), QString());
        EXPECT_EQ(Listed(F_Sjtx->grid4), 2);
    });
    // Opened again on the debt tab, with 甲's debt paid meanwhile: the tab is searched and counted.
    Db().exec(QStringLiteral("insert into jxc_ysyfk (gl_djh,k_rq,k_ljje,k_type,k_ghskh,u_sn) values "
                             "('SK1','2024-05-04',0,'kh','200001','')"));
    WithToday([](QDialog& d) {
        // The tab left open at the last closing is kept, since no other list has a row. No tab
        // change happens in this case, so the search must come from the opening itself.
        EXPECT_EQ(Child<QTabWidget>(&d, QStringLiteral("PageControl1"))->currentIndex(), TF_Sjtx::TabDebts);
        EXPECT_EQ(Listed(F_Sjtx->grid4), 1);
        EXPECT_EQ(Text(&d, QStringLiteral("lblQk")), QStringLiteral("1 条"));
    });
}

TEST_F(RemindersTest, KeywordNarrowsOnlyOneTimeEntriesAndLongRangesListEveryEntry) {
    At(QDate(2024, 5, 15));  // a Wednesday
    // Four entries, two of them due on this day: the one-time entry and the daily one. The weekly
    // entry is for Mondays, the monthly one for the 1st.
    SaveReminder(Entry(ReminderSchedule::Once, QStringLiteral("2024-05-15")), 0);
    ReminderEntry stock = Entry(ReminderSchedule::Daily, QString::fromUtf8(kAtEveryStart));
    // Turns the entry into a stock reminder; entries made by Entry are expiry reminders unless
    // this is changed.
    stock.expiry = false;
    SaveReminder(stock, 0);
    SaveReminder(Entry(ReminderSchedule::Weekly, WeeklyWhen({1})), 0);
    SaveReminder(Entry(ReminderSchedule::Monthly, MonthlyWhen(1)), 0);
    WithToday([](QDialog& d) {
        EXPECT_EQ(Listed(F_Sjtx->grid1), 2);
        // The one-time entry is an expiry reminder, so its text does not contain this key and it
        // drops out.
        SetText(&d, QStringLiteral("tkey1"), QStringLiteral("库存"));
        PressKey(&d, Qt::Key_F2);
        EXPECT_EQ(Listed(F_Sjtx->grid1), 1);  // the daily one stays
        // The key is emptied first, since choosing a range searches again and would still apply
        // it.
        SetText(&d, QStringLiteral("tkey1"), QString());
        // Seven days back from Wednesday the 15th take in Monday the 13th but not the 1st, so the
        // weekly entry joins and the count is 3. The month chosen next also reaches the 1st, which
        // adds the monthly entry.
        Click(&d, QStringLiteral("mnuLastSevenDays"));
        EXPECT_EQ(Listed(F_Sjtx->grid1), 3);
        Click(&d, QStringLiteral("mnuLastMonth"));
        EXPECT_EQ(Listed(F_Sjtx->grid1), 4);
    });
}

TEST_F(RemindersTest, DialogStoresEachScheduleAndReadsItBack) {
    At(QDate(2024, 5, 15));
    ScriptedUi ui;
    Show(ui, Form(F_Sjtxgl2), [&](QDialog& list) {
        // The script for the dialog is set before the button is clicked, because the click does
        // not return until the dialog has closed.
        ui.Drive(QStringLiteral("TF_Sjtxgl_Add"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("comFs")), QStringLiteral("提醒一次"));
            EXPECT_EQ(Text(&d, QStringLiteral("tdate")), QStringLiteral("2024-05-15"));
            EXPECT_EQ(Text(&d, QStringLiteral("tts")), QStringLiteral("10"));
            EXPECT_EQ(Text(&d, QStringLiteral("comDx")), QStringLiteral("全体人员"));
            SetText(&d, QStringLiteral("comFs"), QStringLiteral("每周提醒"));
            // isVisibleTo asks whether the panel would show within its dialog. The schedule chosen
            // decides which panel that is: weekdays here instead of a date.
            EXPECT_TRUE(Child(&d, QStringLiteral("pnlWeek"))->isVisibleTo(&d));
            EXPECT_FALSE(Child(&d, QStringLiteral("pnlDate"))->isVisibleTo(&d));
            SetText(&d, QStringLiteral("chkWeek1"), QStringLiteral("1"));
            SetText(&d, QStringLiteral("chkWeek5"), QStringLiteral("1"));
            // Days ahead have a meaning for expiry reminders alone, so choosing the stock reminder
            // disables their field.
            Click(&d, QStringLiteral("rbKc"));
            EXPECT_FALSE(Child(&d, QStringLiteral("tts"))->isEnabled());
            SetText(&d, QStringLiteral("comDx"), QStringLiteral("admin"));
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnAdd"));
        ASSERT_EQ(F_Sjtxgl2->grid->RowCount(), 1);
        EXPECT_EQ(F_Sjtxgl2->grid->Text(0, QStringLiteral("zt")), QStringLiteral("未提醒"));

        ui.Drive(QStringLiteral("TF_Sjtxgl_Modi"), [](QDialog& d) {
            // The modify dialog must rebuild its fields from the stored row: the weekday ticks
            // come from the weekly text, with day 2 left unticked between 1 and 5.
            EXPECT_EQ(Text(&d, QStringLiteral("comFs")), QStringLiteral("每周提醒"));
            EXPECT_EQ(Text(&d, QStringLiteral("chkWeek1")), QStringLiteral("1"));
            EXPECT_EQ(Text(&d, QStringLiteral("chkWeek2")), QStringLiteral("0"));
            EXPECT_EQ(Text(&d, QStringLiteral("chkWeek5")), QStringLiteral("1"));
            EXPECT_EQ(Text(&d, QStringLiteral("rbKc")), QStringLiteral("1"));
            EXPECT_EQ(Text(&d, QStringLiteral("comDx")), QStringLiteral("admin"));
            SetText(&d, QStringLiteral("comFs"), QStringLiteral("每月提醒"));
            SetText(&d, QStringLiteral("comDay"), QStringLiteral("05"));
            Click(&d, QStringLiteral("rbGq"));
            SetText(&d, QStringLiteral("tts"), QStringLiteral("7"));
            // Goods that do not exist are refused on OK and the dialog stays open with its
            // entries. Emptying the field makes the goods optional again, and the second OK saves.
            SetText(&d, QStringLiteral("tgoods"), QStringLiteral("99999999"));
            Click(&d, QStringLiteral("btnOK"));
            EXPECT_TRUE(d.isVisible());
            SetText(&d, QStringLiteral("tgoods"), QString());
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnModi"));
        // The question is answered with no, so the entry is still there for the check of the
        // stored row after the window has closed.
        ui.Answer(QStringLiteral("您确定要删除当前事件提醒吗！"), false);
        Click(&list, QStringLiteral("btnDel"));
        Screenshot(&list, QStringLiteral("TF_Sjtxgl2"));
    });
    EXPECT_EQ(ui.Texts().first(), QStringLiteral("商品编号不存在，请重新输入！"));
    // The whole row in one text: the weekly stock reminder has become a monthly expiry reminder
    // for day 05, 7 days ahead. The target admin was chosen when adding and is not touched when
    // modifying, so it must survive the save.
    EXPECT_EQ(Value(QStringLiteral(
                  "select tx_fs||'|'||tx_fstxt||'|'||tx_sj||'|'||tx_note||'|'||tx_flag||'|'||tx_ts||'|'||"
                  "tx_dx||'|'||tx_zt||'|'||tx_tjsj||'|'||a_name from jxc_tx")),
              QStringLiteral("4|每月提醒|每月05日|商品过期提醒|2|7|admin|0|2024-05-15|admin"));
}

// With the reminders set to show only when due, a one-time entry opens the window once.
TEST_F(RemindersTest, StartUpOpensRemindersWhenDueAndMarksOneTimeEntries) {
    At(QDate(2024, 5, 10));
    SaveReminder(Entry(ReminderSchedule::Once, QStringLiteral("2024-05-10")), 0);
    {
        ScriptedUi ui;
        // An empty script: the window has to open and may close at once. Opening it from the
        // start-up routine is what marks the entry.
        ui.Drive(QStringLiteral("TF_Sjtx"), [](QDialog&) {});
        ShowStartupTipAndReminders();
    }
    EXPECT_EQ(Value(QStringLiteral("select tx_zt from jxc_tx")), QStringLiteral("1"));
    {
        ScriptedUi ui;  // a second start the same day: nothing due any more
        ShowStartupTipAndReminders();
    }
    // Shown at every start, the window opens whatever is due and the entries keep their state.
    Db().exec(QStringLiteral("update jxc_tx set tx_zt='0'"));
    Db().exec(QStringLiteral("update jxc_txdisp set t_sjtx='0'"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Sjtx"), [](QDialog& d) {
            // The tick mirrors t_sjtx, which is 0 at this point. Setting it to 1 is stored by the
            // time the window has closed, so the next start would again open it when something is
            // due.
            EXPECT_EQ(Text(&d, QStringLiteral("chkNoShow")), QStringLiteral("0"));
            SetText(&d, QStringLiteral("chkNoShow"), QStringLiteral("1"));
        });
        ShowStartupTipAndReminders();
    }
    EXPECT_EQ(Value(QStringLiteral("select tx_zt from jxc_tx")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("select t_sjtx from jxc_txdisp")), QStringLiteral("1"));
}

// The tip after the one shown last, at every start, wrapping round; three tips here.
TEST_F(RemindersTest, TipSequenceOverSeveralStartUps) {
    // With ids 1 to 3 left, the fourth start has to wrap round to the first tip.
    Db().exec(QStringLiteral("delete from jxc_mryt where id>3"));
    Db().exec(QStringLiteral("update jxc_txdisp set t_mryt='1'"));
    QList<qint64> shown;
    for (int start = 0; start < 4; ++start) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Mryt"), [&](QDialog& d) {
            shown << F_Mryt->CurrentTip();
            EXPECT_EQ(
                Text(&d, QStringLiteral("lblTip")),
                Value(QStringLiteral("select mr_ts from jxc_mryt where id=%1").arg(F_Mryt->CurrentTip())));
        });
        ShowStartupTipAndReminders();
        // Showing a tip moves the mark to it. Were the old mark left behind, the next start could
        // not tell which tip was shown last.
        EXPECT_EQ(Count(QStringLiteral("jxc_mryt where mr_state='1'")), 1);
        // Throws the form away as the end of the program would, so the next round can learn its
        // place from the table alone.
        FreeForms();
    }
    EXPECT_EQ(shown, (QList<qint64>{1, 2, 3, 1}));
}

TEST_F(RemindersTest, TipStepsWrapAndTheStartUpSwitchIsKept) {
    At(QDate(2024, 5, 10));
    // Read from the table, so the test does not depend on how many tips the database is filled
    // with.
    const qint64 last = Value(QStringLiteral("select max(id) from jxc_mryt")).toLongLong();
    ScriptedUi ui;
    Show(ui, Form(F_Mryt), [&](QDialog& d) {
        EXPECT_EQ(F_Mryt->CurrentTip(), 1);
        EXPECT_EQ(Text(&d, QStringLiteral("chkShow")), QStringLiteral("0"));
        // Stepping back from the first tip wraps to the last one, and stepping on from there
        // returns to the first. The next step reaches tip 2, which is then stored as shown on the
        // pinned day.
        Click(&d, QStringLiteral("btnPrior"));
        EXPECT_EQ(F_Mryt->CurrentTip(), last);
        Click(&d, QStringLiteral("btnNext"));
        EXPECT_EQ(F_Mryt->CurrentTip(), 1);
        Click(&d, QStringLiteral("btnNext"));
        EXPECT_EQ(Value(QStringLiteral("select id||' '||mr_rq from jxc_mryt where mr_state='1'")),
                  QStringLiteral("2 2024-05-10"));
        SetText(&d, QStringLiteral("chkShow"), QStringLiteral("1"));
        Screenshot(&d, QStringLiteral("TF_Mryt"));
    });
    // The switch is read after the window has closed. The second opening turns it off again, so
    // both directions are checked.
    EXPECT_EQ(Value(QStringLiteral("select t_mryt from jxc_txdisp")), QStringLiteral("1"));
    Show(ui, Form(F_Mryt), [](QDialog& d) { SetText(&d, QStringLiteral("chkShow"), QStringLiteral("0")); });
    EXPECT_EQ(Value(QStringLiteral("select t_mryt from jxc_txdisp")), QStringLiteral("0"));
    ScriptedUi quiet;  // no tip at the next start
    ShowStartupTipAndReminders();
}

// The lists print through their templates, as the build puts them beside the programs.
TEST_F(RemindersTest, ListsPrintThroughTheirTemplates) {
    // The templates are copied from the build's folder into the report folder of this test's
    // program folder. If one of them has not been built, the test is skipped and does not fail.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/report/");
    QDir().mkpath(dir() + QStringLiteral("report"));
    for (const char* file : {"sjtx1.fr3", "sjtx2.fr3", "sjtx3.fr3", "sjtxgl.fr3"}) {
        const QString name = QString::fromLatin1(file);
        if (!QFile::exists(built + name)) GTEST_SKIP() << "templates not built beside the programs";
        ASSERT_TRUE(QFile::copy(built + name, dir() + QStringLiteral("report/") + name));
    }
    At(QDate(2024, 5, 15));
    // Made on 05-01 with 10 days of shelf life, the batch expired on 05-11, and a stock of 3 lies
    // below the floor of 5. With the entry saved below, the reminders, low-stock and expiry lists
    // all have a row to print.
    AddGoods(QStringLiteral("10000001"), QStringLiteral("面粉"), 3, 5, 10);
    Db().exec(
        QStringLiteral("insert into jxc_tkc (g_sn,t_jhrq,t_scrq,t_sl,ck_sn) values "
                       "('10000001','2024-05-02','2024-05-01',3,'100001')"));
    ReminderEntry e = Entry(ReminderSchedule::Once, QStringLiteral("2024-05-15"));
    e.goodsSn = QStringLiteral("10000001");
    // The same entry supplies the days ahead, which the printed expiry list names in its heading.
    e.days = 1;
    SaveReminder(e, 0);

    QStringList printed;
    // Collects the text of all pages of a preview as one string. If another window turns up, the
    // assertion leaves this lambda without adding a text, and the count of four below fails.
    auto preview = [&printed](QDialog& d) {
        auto* w = qobject_cast<report::PreviewWindow*>(&d);
        ASSERT_NE(w, nullptr);
        QString text;
        for (const report::PreparedPage& p : w->preview()->report().pages) text += p.text();
        printed << text;
    };
    ScriptedUi ui;
    Show(ui, Form(F_Sjtx), [&](QDialog& d) {
        Searched();
        auto* tabs = Child<QTabWidget>(&d, QStringLiteral("PageControl1"));
        // Tabs count from 0 and the buttons from 1, so tab 0 prints with btnPrint1. The preview is
        // scripted anew before each click, and the texts are stored in tab order.
        for (int tab : {0, 1, 2}) {
            tabs->setCurrentIndex(tab);
            ui.Drive(QStringLiteral("PreviewWindow"), preview);
            Click(&d, QStringLiteral("btnPrint%1").arg(tab + 1));
        }
    });
    Show(ui, Form(F_Sjtxgl2), [&](QDialog& d) {
        ui.Drive(QStringLiteral("PreviewWindow"), preview);
        Click(&d, QStringLiteral("btnPrint"));
    });
    // Stops the test before the lines below read an element that is not there.
    ASSERT_EQ(printed.size(), 4);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("2024-05-15 至 2024-05-15"))) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains(QStringLiteral("面粉")));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("仓库：所有仓库")));
    EXPECT_TRUE(printed[1].contains(QStringLiteral("面粉")));
    EXPECT_TRUE(printed[2].contains(QStringLiteral("查询还有1天过期的商品")));
    EXPECT_TRUE(printed[2].contains(QStringLiteral("2024-05-11")));
    // The management list starts from the first of the month, while today's window printed the
    // single day 05-15.
    EXPECT_TRUE(printed[3].contains(QStringLiteral("2024-05-01 至 2024-05-15")));
    EXPECT_TRUE(printed[3].contains(QStringLiteral("商品过期提醒")));
}

TEST_F(RemindersTest, StartUpAidsOpenOnlyWhereTheirWindowsArePartOfTheProgram) {
    ClearWindowRegistry();
    // Both switches ask for their window at every start, so the missing registration is the one
    // reason left for nothing to open.
    Db().exec(QStringLiteral("update jxc_txdisp set t_mryt='1', t_sjtx='0'"));
    ScriptedUi ui;  // neither window registered: nothing opens
    ShowStartupTipAndReminders();
    // The tip's mark must not move either: a tip nobody saw would otherwise count as shown and be
    // passed over.
    EXPECT_EQ(Count(QStringLiteral("jxc_mryt where mr_state='1'")), 0);
}

}  // namespace

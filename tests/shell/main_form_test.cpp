// The main window: first showing, activation, navigation, reminders and closing.
#include "shell/main_form.h"
#include "common/clock.h"
#include "common/operator_password.h"
#include "shell/login_form.h"
#include "shell/navigation.h"
#include "shell/register_admin_windows.h"
#include "shell/skin_form.h"
#include "shell_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// ShowMain must run before a test touches the buttons or the status bar: it takes the window
// through FormShow, and so through the login, as a real start does. Tests that need other windows
// register probes before calling it.
class MainFormTest : public ShellTest {
protected:
    // The main window after the administrator's login, shown.
    TF_MainForm* ShowMain() {
        TF_MainForm* m = Form(F_MainForm);
        ScriptedUi ui;
        // The script is set up first because FormShow runs the login modally and returns only when
        // it closes. Nothing is typed: the list starts at admin, whose seeded password is empty,
        // so OK alone logs in.
        ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
        // Only a non-fatal check can stand here, as googletest's ASSERT macros need a function
        // returning void. A false result means the login was cancelled.
        EXPECT_TRUE(m->FormShow());
        m->resize(1280, 800);
        m->show();
        // Lets the pending show and layout events run before a test looks at the window.
        ProcessEvents();
        return m;
    }
    // Clicks a navigation button and returns the messages shown.
    QStringList Press(TF_MainForm* m, const QString& button, const QString& opens = {}) {
        ScriptedUi ui;
        // With a class name in opens, the window is expected and the empty script does nothing in
        // it. Without one, the click should end in a message, and its text is what the caller
        // compares.
        if (!opens.isEmpty()) ui.Drive(opens, [](QDialog&) {});
        m->NavClick(button);
        return ui.Texts();
    }
};

// Builds the whole refusal from the function's name as the navigation does, so that a test can
// compare the result with the sentence written out.
QString Refusal(const char* function) {
    return NavRefusalText(QString::fromUtf8(function));
}

TEST_F(MainFormTest, FirstShowingLogsInAndFillsTheStatusBar) {
    TF_MainForm* m = ShowMain();
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Admin")), QStringLiteral("操作员：admin"));
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Rj")), QStringLiteral("当前帐套:食品进销存"));
    // Where the data lives: the file of this machine, or the server's host and database.
    EXPECT_EQ(Child<QLabel>(m, QStringLiteral("RzStatusPane_Db"))->toolTip(),
              TestsRunOnServer() ? QStringLiteral("服务器:%1/%2").arg(Db().server().host, Db().server().database)
                                 : QStringLiteral("本机数据库"));
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Btns")), QStringLiteral("按F2键锁定屏幕"));
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Help")),
              QStringLiteral("按F1键查看帮助文档  ") + MakerUrl);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("岚禾食品进销存管理系统 [岚禾软件] 2019V3"));
    // A successful login leaves the start-up timer running, 200 ms from its first tick. Its work,
    // the reminders and the daily tip, is tested further down by calling Timer1Timer directly.
    EXPECT_TRUE(m->Timer1->isActive());
    EXPECT_EQ(m->Timer1->interval(), 200);
    EXPECT_EQ(m->CurrentMenu(), 1);
    EXPECT_EQ(LogRows(QStringLiteral("登录系统")), 1);
    // The month's stock snapshot is ready.
    EXPECT_EQ(GetSqlValue(QStringLiteral("select count(*) from jxc_kcjs where js_rq=") +
                          SqlQuote(Today().toString(QStringLiteral("yyyy-MM")))),
              GetSqlValue(QStringLiteral("select count(*) from jxc_ckxx")));
    // The operator's own skin after the login.
    EXPECT_EQ(CurrentSkin(), QStringLiteral("iMaginary"));
}

TEST_F(MainFormTest, ThePurchasingFlowWithOrdersAndGoodsReceipts) {
    // As it looks once the purchasing folder has registered its windows.
    for (const char* w : {"TF_Cgd", "TF_Cgjh", "TF_Cgrk", "TF_Cgth", "TF_Jthcx", "TF_Kccx", "TF_WlzwGhs"})
        RegisterProbe(QString::fromLatin1(w));
    // Both switches are on, which gives the fullest purchasing flow: goods receipts and orders.
    // They are written before ShowMain, so the login picks them up and no reload is needed, unlike
    // in the tests that change settings while the window is already open.
    Db().exec(QStringLiteral("update jxc_xtcs set cs_sprk=1, cs_cs007=1"));
    TF_MainForm* m = ShowMain();
    for (const char* b : {"btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA", "img_Menu1_Cangku"}) {
        // Shown and enabled are separate conditions: the settings decide which buttons show, the
        // registered windows decide which can be clicked.
        EXPECT_TRUE(m->Button(QString::fromLatin1(b))->isVisibleTo(m)) << b;
        EXPECT_TRUE(m->Button(QString::fromLatin1(b))->isEnabled()) << b;
    }
    Screenshot(m, QStringLiteral("main"));
    ChangeSkin(QStringLiteral("DarkRoom"));
    ProcessEvents();
    Screenshot(m, QStringLiteral("main_dark"));
}

TEST_F(MainFormTest, ACancelledFirstLoginEndsTheProgramBeforeTheWindowShows) {
    TF_MainForm* m = Form(F_MainForm);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) { Click(&d, QStringLiteral("btnCancel")); });
    // False tells the caller not to show the window. The start-up timer must stay idle too, or
    // reminders could open in a program that is about to end.
    EXPECT_FALSE(m->FormShow());
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_FALSE(m->isVisible());
    EXPECT_FALSE(m->Timer1->isActive());
}

TEST_F(MainFormTest, PanelsShowTheButtonsTheSettingsAskFor) {
    TF_MainForm* m = ShowMain();
    // One row for each combination of the two switches, with the buttons that must show. Orders do
    // not simply add to the flow: with orders on, btn_Menu1_Btn1 gives way to Btn7, or to Btn9 and
    // BtnA when goods receipts are on as well.
    struct Case {
        const char *sprk, *orders;
        QStringList shown;
    } cases[] = {
        {"0", "0", {"btn_Menu1_Btn1"}},
        {"1", "0", {"btn_Menu1_Btn1", "btn_Menu1_Btn6"}},
        {"0", "1", {"btn_Menu1_Btn7", "btn_Menu1_Btn8"}},
        {"1", "1", {"btn_Menu1_Btn9", "btn_Menu1_BtnA", "btn_Menu1_Btn8"}},
    };
    // All six buttons that the switches affect. Each is checked in each case, so a button left
    // over from the previous case is caught: for "1", "0" only Btn1 and Btn6 show and the other
    // four must be hidden.
    const QStringList flow = {"btn_Menu1_Btn1", "btn_Menu1_Btn6", "btn_Menu1_Btn7",
                              "btn_Menu1_Btn8", "btn_Menu1_Btn9", "btn_Menu1_BtnA"};
    for (const Case& c : cases) {
        // The settings window saves jxc_xtcs and reloads the parameters; the next activation shows the
        // change.
        Db().exec(QStringLiteral("update jxc_xtcs set cs_sprk=?1, cs_cs007=?2"),
                  {QString::fromLatin1(c.sprk).toInt(), QString::fromLatin1(c.orders).toInt()});
        // The row was changed directly in the table, so the parameters in memory are still the old
        // ones. The reload has to come before FormActivate, which arranges the buttons from them.
        LoadSystemParams();
        m->FormActivate();
        for (const QString& b : flow)
            EXPECT_EQ(m->Button(b)->isVisibleTo(m), c.shown.contains(b))
                << b.toStdString() << " " << c.sprk << c.orders;
    }
    Db().exec(QStringLiteral("update jxc_xtcs set cs_kddy=1, cs_wxzf=1, cs_kp=0"));
    LoadSystemParams();
    m->FormActivate();
    // isVisibleTo also counts hidden parents between the button and the window. A panel is
    // therefore brought to the front before its buttons are checked; otherwise a button could
    // count as hidden merely because its panel is.
    m->menu2_btnClick();
    EXPECT_TRUE(m->Button(QStringLiteral("btn_Menu2_Btn2"))->isVisibleTo(m));
    EXPECT_FALSE(m->Button(QStringLiteral("btn_Menu2_Btn7"))->isVisibleTo(m));
    m->menu4_btnClick();
    EXPECT_TRUE(m->Button(QStringLiteral("btn_Menu4_BtnC"))->isVisibleTo(m));
    EXPECT_FALSE(m->Button(QStringLiteral("btn_Menu4_Btn5"))->isVisibleTo(m));
    m->menu8_btnClick();
    EXPECT_EQ(m->CurrentMenu(), 8);
    EXPECT_FALSE(m->Button(QStringLiteral("btn_Menu8_Btn7"))->isVisibleTo(m));
    // Each activation comes back to the purchasing panel.
    m->FormActivate();
    EXPECT_EQ(m->CurrentMenu(), 1);
}

TEST_F(MainFormTest, EntriesOfUnbuiltWindowsAreDisabled) {
    // The only window registered by this test, so btn_Menu1_Btn1, which opens it, is live while
    // its neighbour is not.
    RegisterProbe(QStringLiteral("TF_Cgjh"));
    TF_MainForm* m = ShowMain();
    EXPECT_TRUE(m->Button(QStringLiteral("btn_Menu1_Btn1"))->isEnabled());
    EXPECT_FALSE(m->Button(QStringLiteral("btn_Menu1_Btn2"))->isEnabled());  // TF_Cgth not registered
    // The shell's own entries are always there.
    for (const char* b : {"btn_Hbgl", "btn_Tcxt", "btn_Menu1_Right5"})
        EXPECT_TRUE(m->Button(QString::fromLatin1(b))->isEnabled()) << b;
    // The till views' tile opens a menu of views none of which is built: it is dead too.
    EXPECT_FALSE(m->Button(QStringLiteral("btn_Menu4_BtnB"))->isEnabled());
    // Every button of the window runs an entry of the table, and every entry has its buttons.
    for (const NavEntry& e : NavEntries())
        for (const QString& b : e.buttons)
            EXPECT_TRUE(m->Button(b) || m->PopupMenu_Pos->findChild<QAction*>(b)) << b.toStdString();
}

TEST_F(MainFormTest, RightsAreTestedInOrderAndRefusalsNameTheFunction) {
    RegisterProbe(QStringLiteral("TF_Cgjh"));
    TF_MainForm* m = ShowMain();
    struct Case {
        // Positions granted in the role's cggl rights. Any one of 1, 6 and 10 is enough for this
        // entry. The refused case grants 2, 7 and 11, each one place past an accepted position, so
        // a right read one place off would show up here; the empty list must be refused as well.
        std::initializer_list<int> cggl;
        bool opens;
    } cases[] = {{{}, false}, {{6}, true}, {{10}, true}, {{2, 7, 11}, false}, {{1}, true}};
    int sn = 100002;
    for (const Case& c : cases) {
        // Each case gets a role of its own, 100002, 100003 and so on, so rights from an earlier
        // case cannot add up.
        const QString role = QString::number(sn++);
        AddRole(role, QStringLiteral("cggl"), c.cggl);
        // The operator stays admin and only the role changes, so the outcome depends on the rights
        // alone.
        LogInAs(QStringLiteral("100001"), QStringLiteral("admin"), role);
        // A value the entry never passes: finding "0" later proves that the click itself set the
        // parameter.
        FormParam4 = QStringLiteral("x");
        QString param4;
        ScriptedUi ui;
        // The parameter is read while the window is open, the moment at which the window would use
        // it.
        if (c.opens) ui.Drive(QStringLiteral("TF_Cgjh"), [&](QDialog&) { param4 = FormParam4; });
        m->NavClick(QStringLiteral("btn_Menu1_Btn1"));
        if (c.opens) {
            EXPECT_TRUE(ui.Texts().isEmpty());
            EXPECT_EQ(param4, QStringLiteral("0"));
        } else {
            EXPECT_EQ(ui.Texts(),
                      QStringList{QStringLiteral("您没有权限进行采购进货！\r\n\r\n或者没有可用的仓库。")});
        }
    }
}

TEST_F(MainFormTest, OneInstancePerWindowWithTheCaptionOfTheEntry) {
    FormBase* kccx = RegisterProbe(QStringLiteral("TF_Kccx"));
    TF_MainForm* m = ShowMain();
    // Four buttons lead to the same window under two captions. The captions alternate from row to
    // row, so one left over from the previous click would fail the comparison.
    const struct {
        const char *button, *caption;
    } cases[] = {
        {"btn_Menu1_Btn5", "当前库存查询"},
        {"img_Menu3_Cangku", "库存商品变动查询"},
        {"img_Menu1_Cangku", "当前库存查询"},
        {"btn_Menu4_Btn5", "库存商品变动查询"},
    };
    for (const auto& c : cases) {
        QString caption;
        const QDialog* shown = nullptr;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Kccx"), [&](QDialog& d) {
            caption = d.windowTitle();
            shown = &d;
        });
        m->NavClick(QString::fromLatin1(c.button));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.button;
        // The address is compared with the registered probe: each entry has to reuse that one
        // instance, not create another.
        EXPECT_EQ(shown, kccx);
    }
}

// The company's short name changed in the settings shows in the title as soon as they close.
TEST_F(MainFormTest, TheTitleFollowsTheCompanysShortNameSavedInTheSettings) {
    // The real settings window is needed here, not a probe, because its OK has to save the short
    // name.
    RegisterAdminWindows();
    TF_MainForm* m = ShowMain();
    ASSERT_EQ(m->windowTitle(), QStringLiteral("岚禾食品进销存管理系统 [岚禾软件] 2019V3"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xtcs"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tjc"), QStringLiteral("丙食品"));
        Click(&d, QStringLiteral("btnOK"));
    });
    m->NavClick(QStringLiteral("btn_Menu6_Btn4"));
    // The settings window is modal, so it has closed by the time NavClick returns. The test
    // reloads and activates nothing itself; the new title must already be there.
    EXPECT_EQ(m->windowTitle(), QStringLiteral("岚禾食品进销存管理系统 [丙食品] 2019V3"));
}

TEST_F(MainFormTest, AnOperatorInNoWarehouseIsRefusedEveryRight) {
    // Every window gets a probe, so no entry is dead for want of its window and each click gets as
    // far as the rights check.
    for (const NavEntry& e : NavEntries())
        if (e.action == NavEntry::Action::OpenWindow) RegisterProbe(e.className);
    TF_MainForm* m = ShowMain();
    // Operators are bound to warehouses; this one holds every right but is in no warehouse's list.
    Db().exec(QStringLiteral("update jxc_xtcs set cs_cgyh=1"));
    // Copies all the administrator's rights into a new role. A refusal can then come only from the
    // missing warehouse, not from a missing right.
    Db().exec(QStringLiteral(
        "insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) select "
        "'100002','全部',cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz from jxc_role where r_sn='100001'"));
    AddOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    LogInAs(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    // cs_cgyh was switched on after the login had loaded the parameters, so they are loaded again;
    // without this the binding to warehouses would not yet apply.
    LoadSystemParams();
    for (const NavEntry& e : NavEntries()) {
        if (e.action != NavEntry::Action::OpenWindow) continue;
        const QString button = e.buttons.first();
        // An entry without positions asks for no right, so the warehouse rule does not touch it
        // either.
        if (e.positions.empty()) {
            // The note pad, help, maintenance and skins open without a right.
            EXPECT_TRUE(Press(m, button, e.className).isEmpty()) << button.toStdString();
        } else {
            EXPECT_EQ(Press(m, button), QStringList{NavRefusalText(e.refusal)}) << button.toStdString();
        }
    }
    // Bound to a warehouse, the same operator opens them.
    Db().exec(QStringLiteral("update jxc_ckxx set ck_aname='admin,clerk,', ck_asn='100001,100002,'"));
    // Nothing is reloaded between the update and this click, so a warehouse list remembered from
    // earlier would still refuse it.
    EXPECT_TRUE(Press(m, QStringLiteral("btn_Menu1_Btn1"), QStringLiteral("TF_Cgjh")).isEmpty());
    // The loop above takes its expected text from NavRefusalText too, so it would not notice a
    // wrong wording. Here the sentence is spelled out once in full.
    EXPECT_EQ(Refusal("采购进货！"), QStringLiteral("您没有权限进行采购进货！\r\n\r\n或者没有可用的仓库。"));
}

TEST_F(MainFormTest, ChangeOfOperatorUpdatesTheStatusBar) {
    TF_MainForm* m = ShowMain();
    // The role and the operator are added after the first login, so the login list has to be read
    // again when the window reopens for clerk to be selectable.
    AddRole(QStringLiteral("100002"), QStringLiteral("cggl"), {1});
    AddOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"),
                PasswordText("c1"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("comAdmin")), QStringLiteral("admin"));
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral("c1"));
        Click(&d, QStringLiteral("btnOK"));
    });
    Click(m, QStringLiteral("btn_Hbgl"));
    // The mode must not outlive the change of operator: while it is set, cancelling a login keeps
    // the program running instead of ending it.
    EXPECT_TRUE(DialogMode.isEmpty());
    EXPECT_EQ(CurOperatorName, QStringLiteral("clerk"));
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Admin")), QStringLiteral("操作员：clerk"));
    EXPECT_FALSE(ProgramEndRequested());
}

TEST_F(MainFormTest, TheClosingQuestionDecidesAndWritesTheLogRow) {
    TF_MainForm* m = ShowMain();
    {
        // The block ends this script before the next one answers the same question the other way.
        ScriptedUi ui;
        ui.Answer(QStringLiteral("是否要退出系统？"), false);
        // Esc asks the same question as the exit button. Answered with no, it must leave no trace:
        // the window stays, no log row is written and the program goes on.
        PressKey(m, Qt::Key_Escape);
        EXPECT_TRUE(m->isVisible());
        EXPECT_EQ(LogRows(QStringLiteral("退出系统")), 0);
        EXPECT_FALSE(ProgramEndRequested());
    }
    ScriptedUi ui;
    ui.Answer(QStringLiteral("是否要退出系统？"), true);
    Click(m, QStringLiteral("btn_Tcxt"));
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(Db().scalar(QStringLiteral("select a_name from jxc_log where log_note='退出系统'")).toString(),
              QStringLiteral("admin"));
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(MainFormTest, F2LocksTheScreen) {
    TF_MainForm* m = ShowMain();
    ScriptedUi ui;
    // F5 confirms the lock like its button. The administrator's password is empty, so nothing
    // needs typing for the lock to open and PressKey below to return.
    ui.Drive(QStringLiteral("TF_Xtsd"), [](QDialog& d) { PressKey(&d, Qt::Key_F5); });
    PressKey(m, Qt::Key_F2);
}

TEST_F(MainFormTest, TheTillViewsMenuOpensItsWindows) {
    RegisterProbe(QStringLiteral("TF_Posxs_Ph"));
    TF_MainForm* m = ShowMain();
    EXPECT_FALSE(m->PopupMenu_Pos->findChild<QAction*>(QStringLiteral("mi_Posxs_Rj"))->isVisible());
    // Only TF_Posxs_Ph is registered here; menu entries are disabled under the same rule as
    // buttons whose windows are not built.
    EXPECT_FALSE(m->PopupMenu_Pos->findChild<QAction*>(QStringLiteral("mi_Posxs_Lsz"))->isEnabled());
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Posxs_Ph"), [](QDialog&) {});
    Click(m->PopupMenu_Pos, QStringLiteral("mi_Posxs_Ph"));
}

// ---------------------------------------------------------------- start-up timer

TEST_F(MainFormTest, TheStartUpTimerShowsTodaysOneTimeReminderOnce) {
    // Set before anything else so that the one-time rows below fall on today and the weekly one on
    // the right weekday.
    SetFixedNow(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));  // a Monday
    RegisterProbe(QStringLiteral("TF_Sjtx"));
    RegisterProbe(QStringLiteral("TF_Mryt"));
    // The tip is off and reminders are on. TF_Mryt still has a probe, so it could open if the
    // switch were ignored.
    ExecSql(QStringLiteral("update jxc_txdisp set t_mryt='0', t_sjtx='1'"));
    const QString add = QStringLiteral("insert into jxc_tx (tx_dx,tx_fs,tx_sj,tx_zt) values (?1,?2,?3,'0')");
    Db().exec(add, {QStringLiteral("admin"), 1, QStringLiteral("2024-03-04")});
    // Due on the same day but meant for someone else. This row is still pending at the second
    // tick, which must open nothing for admin.
    Db().exec(add, {QStringLiteral("clerk"), 1, QStringLiteral("2024-03-04")});
    TF_MainForm* m = ShowMain();
    {
        // The script lasts for this tick only, so the next tick runs without one for the reminder
        // window.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Sjtx"), [](QDialog&) {});
        m->Timer1Timer();
        EXPECT_FALSE(m->Timer1->isActive());
    }
    // Showing a one-time reminder marks it '1', which is why the next tick finds nothing due for
    // admin.
    EXPECT_EQ(Db().scalar(QStringLiteral("select tx_zt from jxc_tx where tx_dx='admin'")).toString(), "1");
    // Next start: nothing is due any more, and nothing opens.
    m->Timer1Timer();
    // A weekly reminder for Monday (每周1) is due again every Monday.
    Db().exec(
        QStringLiteral("insert into jxc_tx (tx_dx,tx_fs,tx_sj,tx_zt) values ('全体人员',3,'每周1','0')"));
    ScriptedUi ui;
    // The weekly row is addressed to 全体人员 instead of a name, and it has to reach admin as well.
    ui.Drive(QStringLiteral("TF_Sjtx"), [](QDialog&) {});
    m->Timer1Timer();
}

TEST_F(MainFormTest, TheDailyTipOpensWhenSwitchedOn) {
    RegisterProbe(QStringLiteral("TF_Mryt"));
    TF_MainForm* m = ShowMain();
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Mryt"), [](QDialog&) {});  // seeded: t_mryt '1'; TF_Sjtx is not built
    m->Timer1Timer();
}

}  // namespace

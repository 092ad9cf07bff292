// Login, change of operator, the till's login, the screen lock and the password change.
#include "common/login_claim.h"
#include "common/operator_password.h"
#include "common/upgrade.h"
#include "shell/login_form.h"
#include "shell/password_form.h"
#include "shell/screen_lock_form.h"
#include "shell/skin_form.h"
#include "shell_fixture.h"

#include <QComboBox>
#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <functional>

#include <csignal>

namespace {

class LoginTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AddRole(QStringLiteral("100002"), QStringLiteral("cggl"), {1});
        AddOperator(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"),
                    PasswordText("c1"));
        // Nobody is logged in before the first login.
        LogInAs({}, {}, {});
    }

    // Shows the login, chooses the name, types the password and confirms; the window's result.
    int Login(const QString& name, const QString& typed, QStringList* messages = nullptr,
              bool* stillOpen = nullptr) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("comAdmin"), name);
            SetText(&d, QStringLiteral("tpwd"), typed);
            Click(&d, QStringLiteral("btnOK"));
            if (stillOpen) *stillOpen = d.isVisible();
        });
        const int result = ShowModalForm(Form(F_Login));
        if (messages) *messages = ui.Texts();
        return result;
    }
};

TEST_F(LoginTest, AdministratorLogsInWithTheEmptySeedPassword) {
    ApplyStartSkin();  // as at start-up
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("岚禾食品进销存管理系统 ---- 操作员登录"));
        auto* names = Child<QComboBox>(&d, QStringLiteral("comAdmin"));
        ASSERT_EQ(names->count(), 2);
        EXPECT_EQ(names->currentText(), QStringLiteral("admin"));
        EXPECT_EQ(Text(&d, QStringLiteral("lMsg")), QStringLiteral("初始密码为空"));
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
        EXPECT_EQ(Text(&d, QStringLiteral("lMsg")), QString());
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("admin"));
        Screenshot(&d, QStringLiteral("login"));
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(ShowModalForm(Form(F_Login)), QDialog::Accepted);
    EXPECT_EQ(F_Login->AcceptedFlag(), QStringLiteral("1"));
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_EQ(CurOperatorName, QStringLiteral("admin"));
    EXPECT_EQ(CurOperatorSn, QStringLiteral("100001"));
    EXPECT_EQ(CurRoleSn, QStringLiteral("100001"));
    EXPECT_EQ(DbFileName, QStringLiteral("jxc.mdb"));
    EXPECT_FALSE(LocalIp.isEmpty());
    EXPECT_EQ(Db().scalar(QStringLiteral("select a_name from jxc_log where log_note='登录系统'")).toString(),
              QStringLiteral("admin"));
}

TEST_F(LoginTest, AWrongPasswordIsRefusedAndTheWindowStays) {
    QStringList messages;
    bool stillOpen = false;
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("wrong"), &messages, &stillOpen),
              QDialog::Rejected);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, QStringList{QStringLiteral("用户密码不正确，请重新输入！")});
    EXPECT_EQ(Text(F_Login, QStringLiteral("tpwd")), QString());
    EXPECT_TRUE(CurOperatorName.isEmpty());
    EXPECT_EQ(LogRows(QStringLiteral("登录系统")), 0);
    // The script closed the window without a login: the program ends.
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(LoginTest, PasswordsAreMatchedTrimmedAndOperatorsApart) {
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("  c1 ")), QDialog::Accepted);
    EXPECT_EQ(CurOperatorName, QStringLiteral("clerk"));
    EXPECT_EQ(CurRoleSn, QStringLiteral("100002"));
    // Another operator's password does not open this one.
    EXPECT_EQ(Login(QStringLiteral("admin"), QStringLiteral("c1")), QDialog::Rejected);
    ClearProgramEnd();
    EXPECT_EQ(Login(QStringLiteral("clerk"), QString()), QDialog::Rejected);
}

// Enter confirms wherever the focus is, once.
TEST_F(LoginTest, EnterConfirmsFromEitherField) {
    for (const char* field : {"comAdmin", "tpwd"}) {
        LogInAs({}, {}, {});
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
            SetText(&d, QStringLiteral("tpwd"), QStringLiteral("c1"));
            auto* w = Child<QWidget>(&d, QString::fromLatin1(field));
            w->setFocus();
            PressKey(w, Qt::Key_Return);
        });
        EXPECT_EQ(ShowModalForm(Form(F_Login)), QDialog::Accepted) << field;
        EXPECT_EQ(CurOperatorName, QStringLiteral("clerk")) << field;
        EXPECT_EQ(ui.Texts(), QStringList()) << field;
    }
    EXPECT_EQ(LogRows(QStringLiteral("登录系统")), 2);
}

TEST_F(LoginTest, CancellingTheFirstLoginEndsTheProgram) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) { Click(&d, QStringLiteral("btnCancel")); });
    EXPECT_EQ(ShowModalForm(Form(F_Login)), QDialog::Rejected);
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(LoginTest, ChangeOfOperatorCancelledKeepsTheOperatorAndTheProgram) {
    ASSERT_EQ(Login(QStringLiteral("admin"), QString()), QDialog::Accepted);
    DialogMode = QStringLiteral("hb");
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) {
        // The list starts again at its first name, not at the current operator.
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
        PressKey(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Login));
    DialogMode.clear();
    EXPECT_FALSE(ProgramEndRequested());
    EXPECT_EQ(CurOperatorName, QStringLiteral("admin"));
}

// One operator at one workstation: the programs of one machine share the operator, another
// machine is refused while the claim is fresh, and a program that died on this machine leaves
// nothing that holds its own machine back. Each seat stands for a program; "a" is this
// connection, the others act on connections of their own.
class LoginClaimTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        saved_ = ThisLoginSeat();
        other_ = std::make_unique<Workstation>();  // on this test's database
    }
    void TearDown() override {
        for (QProcess* p : processes_) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
        SetLostLoginHandler({});
        ThisLoginSeat() = saved_;
        ReleaseOperatorLogin();
        other_.reset();
        LoginTest::TearDown();
    }

    // A program of its own that runs until killed, standing in for another program's process.
    qint64 startProcess() {
        auto* p = new QProcess;
        processes_.push_back(p);
        p->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        EXPECT_TRUE(p->waitForStarted());
        return p->processId();
    }
    void killProcess(qint64 pid) {
        for (QProcess* p : processes_)
            if (p->processId() == pid) {
                ::kill(static_cast<pid_t>(pid), SIGKILL);
                p->waitForFinished();
            }
    }

    LoginSeat seat(const char* token, const char* host, const char* machine, const char* program, qint64 pid) {
        LoginSeat s = saved_;
        s.token = QString::fromLatin1(token);
        s.host = QString::fromUtf8(host);
        s.machine = QString::fromLatin1(machine);
        s.program = QString::fromLatin1(program);
        s.pid = pid;
        s.started = LoginProcessStart(pid);
        return s;
    }
    // Runs `act` as the program `s`: its seat, and for any but "a" a connection of its own.
    void as(const LoginSeat& s, const std::function<void()>& act) {
        const LoginSeat previous = ThisLoginSeat();
        ThisLoginSeat() = s;
        if (s.token == QLatin1String("a")) {
            act();
        } else {
            Workstation::Acting on(*other_);
            act();
        }
        ThisLoginSeat() = previous;
    }
    static void ageClaims(int seconds) {
        const QString at =
            QDateTime::currentDateTime().addSecs(-seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        Db().exec(QStringLiteral("update jxc_login set lg_time=?1"), {at});
    }
    static QString tokens() {
        return RowsText(QStringLiteral("select lg_token from jxc_login order by lg_token"));
    }

    LoginSeat saved_;
    std::unique_ptr<Workstation> other_;
    std::vector<QProcess*> processes_;
};

TEST_F(LoginClaimTest, OneMachinesProgramsShareTheOperatorAndAnotherMachineWaitsForTheLease) {
    const LoginSeat a = seat("a", "收银一号", "m1", "mavqe", QCoreApplication::applicationPid());
    const LoginSeat till = seat("t", "收银一号", "m1", "tirul", startProcess());
    const LoginSeat b = seat("b", "后台二号", "m2", "mavqe", startProcess());

    // The back office and the till of one machine, one operator: both let in.
    as(a, [&] { ASSERT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1")), QDialog::Accepted); });
    as(till, [&] { EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    EXPECT_EQ(tokens(), QStringLiteral("a t"));

    // Another machine is refused through the window, which stays; the refusal says when the
    // machine last answered and how long at most the claim holds.
    as(b, [&] {
        ageClaims(60);
        CurOperatorName = QStringLiteral("admin");
        QStringList messages;
        bool stillOpen = false;
        EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1"), &messages, &stillOpen), QDialog::Rejected);
        EXPECT_TRUE(stillOpen);
        ASSERT_EQ(messages.size(), 1);
        const QString m = messages.value(0);
        EXPECT_TRUE(m.startsWith(QStringLiteral("操作员“clerk”已经在工作站“收银一号”"))) << m.toStdString();
        const QRegularExpressionMatch wait =
            QRegularExpression(QStringLiteral("最后一次应答是在 (\\d\\d:\\d\\d:\\d\\d)；如果它已经停止运行，最多 (\\d+) 秒后即可登录。$"))
                .match(m);
        ASSERT_TRUE(wait.hasMatch()) << m.toStdString();
        EXPECT_NEAR(wait.captured(2).toInt(), kLoginLeaseSeconds + 1 - 60, 2);
        EXPECT_EQ(CurOperatorName, QStringLiteral("admin"));
    });

    // The till is killed: its own machine's next start is let in at once, and takes its claim over.
    killProcess(till.pid);
    const LoginSeat tillAgain = seat("t2", "收银一号", "m1", "tirul", startProcess());
    as(tillAgain, [&] { EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    EXPECT_EQ(tokens(), QStringLiteral("a t2"));

    // Both programs of the first machine stop answering: once the lease has run out the other
    // machine is let in, and the stale claims go.
    as(b, [&] {
        ageClaims(kLoginLeaseSeconds + 5);
        EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString());
    });
    EXPECT_EQ(tokens(), QStringLiteral("b"));

    // A clean exit frees the operator for any machine.
    as(b, [&] { ReleaseOperatorLogin(); });
    as(till, [&] { EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    // A program logging in as another operator gives up the one it held.
    as(till, [&] { EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("admin")), QString()); });
    EXPECT_EQ(RowsText(QStringLiteral("select lg_name from jxc_login")), QStringLiteral("admin"));
}

// A program whose claim lapsed while it ran (asleep, stalled) and was taken by another machine
// finds it lost at its next renewal: it locks its screen, saves nothing under the operator, and
// is let in again only through a login, refused while the other machine holds the operator.
TEST_F(LoginClaimTest, AClaimLostToAnotherMachineLocksTheScreenUntilALoginSucceeds) {
    SetOperatorPassword(QStringLiteral("clerk"), QStringLiteral("c1"));
    const LoginSeat a = seat("a", "收银一号", "m1", "mavqe", QCoreApplication::applicationPid());
    const LoginSeat b = seat("b", "后台二号", "m2", "mavqe", startProcess());
    as(a, [&] { ASSERT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1")), QDialog::Accepted); });
    as(b, [&] {
        ageClaims(kLoginLeaseSeconds + 5);
        EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString());
    });

    InstallLostLoginLock();
    ScriptedUi ui;
    int locks = 0;
    ui.Drive(QStringLiteral("TF_Xtsd"), [&](QDialog& d) {
        ++locks;
        EXPECT_EQ(Text(&d, QStringLiteral("lCaption")), QStringLiteral("登录已失效，请输入密码重新登录"));
        // The right password alone does not open it while the other machine holds the operator.
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral("c1"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(LostLoginRefusal().isEmpty());
        // The other machine logs out (its program deletes its claim): the login goes through
        // and the lock opens.
        Db().exec(QStringLiteral("delete from jxc_login where lg_token='b'"));
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral("c1"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_FALSE(d.isVisible());
    });
    as(a, [&] { EXPECT_TRUE(RenewOperatorLogin()); });
    EXPECT_EQ(locks, 1);
    const QStringList shown = ui.Texts();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.value(0), QStringLiteral("操作员“clerk”已经在工作站“后台二号”上登录，本机的登录已失效！\r\n\r\n"
                                             "本机暂停使用，请重新登录。"));
    EXPECT_TRUE(shown.value(1).startsWith(QStringLiteral("操作员“clerk”已经在工作站“后台二号”（后台管理）上登录！")));
    // Logged in again: the claim is this program's and saves are let through.
    EXPECT_EQ(LostLoginRefusal(), QString());
    EXPECT_EQ(tokens(), QStringLiteral("a"));
}

// A claim that lapsed while nobody else wanted the operator is simply renewed, and a cleared
// table is claimed again: neither is a lost login.
TEST_F(LoginClaimTest, ALapsedClaimNobodyTookIsRenewed) {
    const LoginSeat a = seat("a", "收银一号", "m1", "mavqe", QCoreApplication::applicationPid());
    const LoginSeat till = seat("t", "收银一号", "m1", "tirul", startProcess());
    as(a, [&] { ASSERT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    as(till, [&] { ASSERT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    bool lost = false;
    SetLostLoginHandler([&lost](const QString&) { lost = true; });
    ageClaims(kLoginLeaseSeconds + 5);
    as(a, [] { EXPECT_TRUE(RenewOperatorLogin()); });
    Db().exec(QStringLiteral("delete from jxc_login where lg_token='a'"));
    as(a, [] { EXPECT_TRUE(RenewOperatorLogin()); });
    EXPECT_FALSE(lost);
    EXPECT_EQ(tokens(), QStringLiteral("a t"));
    as(a, [] { EXPECT_EQ(LostLoginRefusal(), QString()); });
}

// An older database's claim table (one row per operator) is replaced at the next login.
TEST_F(LoginClaimTest, AnOlderClaimTableIsReplaced) {
    Db().exec(QStringLiteral("create table jxc_login (lg_name varchar (50) collate nocase not null primary key, "
                             "lg_token varchar (40), lg_host varchar (100), lg_program varchar (20), lg_time varchar (20))"));
    Db().exec(QStringLiteral("insert into jxc_login values ('clerk','old','x','mavqe','2020-01-01 00:00:00')"));
    as(seat("a", "收银一号", "m1", "mavqe", QCoreApplication::applicationPid()),
       [] { EXPECT_EQ(ClaimOperatorLogin(QStringLiteral("clerk")), QString()); });
    EXPECT_TRUE(Db().columnExists(QStringLiteral("jxc_login"), QStringLiteral("lg_machine")));
    EXPECT_EQ(tokens(), QStringLiteral("a"));
}

TEST_F(LoginTest, TheBackOfficesLoginUpgradesAnOlderDatabase) {
    const QStringList steps = UpgradeStepDates();
    ASSERT_GE(steps.size(), 2);
    ExecSql(QStringLiteral("update jxc_xtcs set cs_employdate=") + SqlQuote(steps.at(steps.size() - 2)));
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1")), QDialog::Accepted);
    EXPECT_EQ(GetSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), CurrentStructureVersion());
}

// A file without the newer indexes builds them at the back office's login under a progress
// dialog that names each step; a file of the current structure shows none.
TEST_F(LoginTest, AnOldFilesLoginShowsTheProgressOfItsIndexes) {
    // Records each showing of the upgrade's progress with its caption and first step.
    struct Watch : QObject {
        QStringList shown;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("UpgradeProgress")) {
                auto* w = static_cast<QWidget*>(o);
                shown << w->windowTitle() + QLatin1Char('|') + Text(w, QStringLiteral("lblText"));
            }
            return false;
        }
    };
    const struct {
        const char* what;
        bool dropIndexes;
    } cases[] = {{"an old file", true}, {"a current file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int dropped = 0;
        if (c.dropIndexes)
            for (const QString& t : {QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_lsxsd")})
                for (const db::IndexInfo& ix : Db().indexes(t))
                    if (ix.name.startsWith(QLatin1String("ix_"), Qt::CaseInsensitive)) {
                        Db().exec(QStringLiteral("drop index %1").arg(ix.name));
                        ++dropped;
                    }
        Watch watch;
        qApp->installEventFilter(&watch);
        EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1")), QDialog::Accepted);
        qApp->removeEventFilter(&watch);
        if (!c.dropIndexes) {
            EXPECT_EQ(watch.shown, QStringList());
            continue;
        }
        ASSERT_GT(dropped, 2);
        ASSERT_EQ(watch.shown.size(), 1);
        EXPECT_TRUE(watch.shown.front().startsWith(QStringLiteral("更新数据库结构|正在建立索引 1/%1：ix_").arg(dropped)))
            << watch.shown.front().toStdString();
        int present = 0;
        for (const QString& t : {QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_lsxsd")})
            for (const db::IndexInfo& ix : Db().indexes(t))
                if (ix.name.startsWith(QLatin1String("ix_"), Qt::CaseInsensitive)) ++present;
        EXPECT_EQ(present, dropped);
    }
}

TEST_F(LoginTest, TheTillsLoginWritesNoRowAndLoadsNothing) {
    const QString older = UpgradeStepDates().first();
    ExecSql(QStringLiteral("update jxc_xtcs set cs_employdate=") + SqlQuote(older));
    LoginMode = QStringLiteral("PosLogin");
    ParamKc = QStringLiteral("left alone");
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("c1")), QDialog::Accepted);
    LoginMode.clear();
    EXPECT_EQ(CurOperatorName, QStringLiteral("clerk"));
    EXPECT_EQ(LogRows(QStringLiteral("登录系统")), 0);
    EXPECT_EQ(ParamKc, QStringLiteral("left alone"));
    EXPECT_EQ(GetSqlValue(QStringLiteral("select cs_employdate from jxc_xtcs")), older);
    // The till opens the login by its class name.
    EXPECT_EQ(WindowInstance(QStringLiteral("TF_Login")), F_Login);
}

// ---------------------------------------------------------------- passwords everywhere

struct PasswordCase {
    const char* password;
};

class PasswordTest : public LoginTest, public ::testing::WithParamInterface<PasswordCase> {};

// Set through the password change, then used at the login and at the lock: the same text
// works in all three, whatever the sanitisers would make of its characters.
TEST_P(PasswordTest, ASetPasswordOpensTheLoginAndTheLock) {
    const QString pwd = QString::fromUtf8(GetParam().password);
    LogInAs(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_PwdModi"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("tOldPwd"), QStringLiteral("c1"));
        // Entered as typing enters it, through the fields' filter.
        for (const char* field : {"tnewpwd", "tnewpwd2"})
            Child<QLineEdit>(&d, QString::fromLatin1(field))->insert(pwd);
        EXPECT_EQ(Text(&d, QStringLiteral("tnewpwd")), pwd);
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(ShowModalForm(WindowInstance(QStringLiteral("TF_PwdModi"))), QDialog::Accepted);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("密码修改成功！")});

    LogInAs({}, {}, {});
    EXPECT_EQ(Login(QStringLiteral("clerk"), pwd), QDialog::Accepted);
    ASSERT_EQ(CurOperatorName, QStringLiteral("clerk"));

    ScriptedUi lock;
    lock.Drive(QStringLiteral("TF_Xtsd"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("tpwd"), pwd);
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(ShowModalForm(WindowInstance(QStringLiteral("TF_Xtsd"))), QDialog::Accepted);
    EXPECT_TRUE(lock.Texts().isEmpty());

    // And the password change accepts it as the current one.
    ScriptedUi again;
    again.Drive(QStringLiteral("TF_PwdModi"), [&](QDialog& d) {
        SetText(&d, QStringLiteral("tOldPwd"), pwd);
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_PwdModi));
    EXPECT_EQ(again.Texts(), QStringList{QStringLiteral("密码修改成功！")});
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("clerk"), QString()));
}

INSTANTIATE_TEST_SUITE_P(Characters, PasswordTest,
                         ::testing::Values(PasswordCase{"a.b-(c)+d/e"}, PasswordCase{"$x~y"},
                                           PasswordCase{"Pa$$ ~. -"}, PasswordCase{"密码123"},
                                           PasswordCase{"*#"}));

// ---------------------------------------------------------------- screen lock

TEST_F(LoginTest, TheLockOpensOnlyForTheLoggedInOperatorsPassword) {
    SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("a.1"));
    LogInAs(QStringLiteral("100001"), QStringLiteral("admin"), QStringLiteral("100001"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xtsd"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("lAdmin")), QStringLiteral("admin"));
        // The lock's picture panel, on a cover over the whole screen: nothing of the work shows.
        EXPECT_EQ(Child<QWidget>(&d, QStringLiteral("Image1"))->size(), QSize(504, 294));
        EXPECT_TRUE(d.geometry().contains(QGuiApplication::primaryScreen()->geometry()));
        Screenshot(&d, QStringLiteral("lock"));
        for (const char* typed : {"c1", "' or '1'='1", "' or ''='", "a.1' --", ""}) {
            SetText(&d, QStringLiteral("tpwd"), QString::fromUtf8(typed));
            Click(&d, QStringLiteral("btnOK"));
            EXPECT_TRUE(d.isVisible()) << typed;
            EXPECT_EQ(Text(&d, QStringLiteral("tpwd")), QString());
        }
        // Neither Esc nor Alt+F4 nor a close request ends the lock.
        PressKey(&d, Qt::Key_Escape);
        PressKey(&d, Qt::Key_F4, Qt::AltModifier);
        d.close();
        d.reject();
        EXPECT_TRUE(d.isVisible());
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral(" a.1 "));
        PressKey(&d, Qt::Key_F5);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(ShowModalForm(Form(F_Xtsd)), QDialog::Accepted);
    EXPECT_EQ(ui.Texts(), QStringList(5, QStringLiteral("用户密码错误，请重新输入！")));
    // Injection at the login opens nothing either, and leaves the table as it was.
    LogInAs({}, {}, {});
    EXPECT_EQ(Login(QStringLiteral("admin"), QStringLiteral("' or '1'='1")), QDialog::Rejected);
    EXPECT_EQ(Db().scalar(QStringLiteral("select count(*) from jxc_admin")).toInt(), 2);
}

// The refusal of a wrong password stands in the middle of the lock, not in a corner.
TEST_F(LoginTest, TheLocksRefusalIsCentredOnIt) {
    LogInAs(QStringLiteral("100001"), QStringLiteral("admin"), QStringLiteral("100001"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Xtsd"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tpwd"), QStringLiteral("wrong"));
        QPoint boxCentre;
        QTimer::singleShot(0, [&boxCentre] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxCentre = box->frameGeometry().center();
                box->accept();
            }
        });
        UiHook* previous = SetUiHook(nullptr);  // the real message box
        Click(&d, QStringLiteral("btnOK"));
        SetUiHook(previous);
        const QPoint lockCentre = d.frameGeometry().center();
        // Centred within an eighth of the lock's width (a window manager may nudge it).
        EXPECT_LE((boxCentre - lockCentre).manhattanLength(), d.width() / 8)
            << boxCentre.x() << "," << boxCentre.y() << " / " << lockCentre.x() << "," << lockCentre.y();
    });
    ShowModalForm(Form(F_Xtsd));
}

// The operator list is a fixed list: typing a name that is in it selects that name.
TEST_F(LoginTest, TypingANameInTheListSelectsIt) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) {
        auto* names = Child<QComboBox>(&d, QStringLiteral("comAdmin"));
        EXPECT_FALSE(names->isEditable());
        TypeText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
        EXPECT_EQ(names->currentText(), QStringLiteral("clerk"));
        EXPECT_EQ(Text(&d, QStringLiteral("lMsg")), QString());
    });
    ShowModalForm(Form(F_Login));
}

// ---------------------------------------------------------------- stored passwords

// What jxc_admin holds is a salted, slow hash: not the password, different for two
// operators with the same password, and still found by the login, the lock and the change.
TEST_F(LoginTest, PasswordsAreStoredAsSaltedHashes) {
    SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("a.1"));
    SetOperatorPassword(QStringLiteral("clerk"), QStringLiteral("a.1"));
    const QString admin = Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString();
    const QString clerk = Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='clerk'")).toString();
    EXPECT_FALSE(admin.contains(QStringLiteral("a.1")));
    EXPECT_GE(admin.size(), 40);
    EXPECT_NE(admin, clerk);
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral(" a.1 ")));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("a.2")));
    EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("admin"), admin));
    EXPECT_EQ(Login(QStringLiteral("clerk"), QStringLiteral("a.1")), QDialog::Accepted);
}

// The upgrade turns the plain passwords an older database holds into hashes, once.
TEST_F(LoginTest, TheUpgradeHashesPlainPasswordsOnce) {
    Db().exec(QStringLiteral("update jxc_admin set a_pwd='secret' where a_name='admin'"));
    UpgradeDatabase();
    const QString stored = Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString();
    EXPECT_NE(stored, QStringLiteral("secret"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("secret")));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("clerk"), QStringLiteral("c1")));
    UpgradeDatabase();
    EXPECT_EQ(Db().scalar(QStringLiteral("select a_pwd from jxc_admin where a_name='admin'")).toString(), stored);
}

// ---------------------------------------------------------------- password change

TEST_F(LoginTest, PasswordChangeRefusals) {
    LogInAs(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    struct Case {
        const char *oldPwd, *new1, *new2, *message;
        bool changed;
    } cases[] = {
        {"c1", "abc", "abd", "两次密码输入不一致，不能修改密码！", false},
        {"c2", "abc", "abc", "当前密码错误，不能修改密码！", false},
        {"c1", "abc", "abc ", "密码修改成功！", true},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        bool open = false;
        ui.Drive(QStringLiteral("TF_PwdModi"), [&](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("lAdmin")), QStringLiteral("clerk"));
            SetText(&d, QStringLiteral("tOldPwd"), QString::fromUtf8(c.oldPwd));
            SetText(&d, QStringLiteral("tnewpwd"), QString::fromUtf8(c.new1));
            SetText(&d, QStringLiteral("tnewpwd2"), QString::fromUtf8(c.new2));
            PressKey(&d, Qt::Key_F5);
            open = d.isVisible();
        });
        ShowModalForm(Form(F_PwdModi));
        EXPECT_EQ(ui.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(open, !c.changed) << c.message;
        EXPECT_EQ(OperatorPasswordMatches(QStringLiteral("clerk"), QStringLiteral("abc")), c.changed)
            << c.message;
    }
}

TEST_F(LoginTest, NewPasswordFieldsDropRefusedCharactersAndEmptyIsAllowed) {
    LogInAs(QStringLiteral("100002"), QStringLiteral("clerk"), QStringLiteral("100002"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_PwdModi"), [](QDialog& d) {
        TypeText(&d, QStringLiteral("tnewpwd"), QStringLiteral("a=b'\"@"));
        EXPECT_EQ(Text(&d, QStringLiteral("tnewpwd")), QStringLiteral("ab"));
        // The current password has no filter.
        TypeText(&d, QStringLiteral("tOldPwd"), QStringLiteral("c=1"));
        EXPECT_EQ(Text(&d, QStringLiteral("tOldPwd")), QStringLiteral("c=1"));
        SetText(&d, QStringLiteral("tOldPwd"), QStringLiteral("c1"));
        SetText(&d, QStringLiteral("tnewpwd"), QString());
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_PwdModi));
    // An empty password: the login hints at it and takes the empty text.
    LogInAs({}, {}, {});
    ScriptedUi login;
    login.Drive(QStringLiteral("TF_Login"), [](QDialog& d) {
        SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("clerk"));
        EXPECT_EQ(Text(&d, QStringLiteral("lMsg")), QStringLiteral("初始密码为空"));
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(ShowModalForm(Form(F_Login)), QDialog::Accepted);
    EXPECT_EQ(CurOperatorName, QStringLiteral("clerk"));
}

}  // namespace

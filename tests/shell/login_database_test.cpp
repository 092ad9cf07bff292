// The database of a login: server settings saved in the login window serve that very login,
// 使用本机数据库 there takes it to this machine's file, a server out of reach is told and
// changes nothing, and the main window's status bar names the database in use.
#include "common/login_claim.h"
#include "common/server_connection.h"
#include "shell/login_form.h"
#include "shell/main_form.h"
#include "shell/server_settings_form.h"
#include "shell_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>

#include <functional>

namespace {

class LoginDatabaseTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        onServer_ = ReadServerSettings(&configured_);
        // The database the test starts on knows an operator no new database has.
        AddOperator(QStringLiteral("100009"), QStringLiteral("here"), QStringLiteral("100001"));
        LogInAs({}, {}, {});
    }
    void TearDown() override {
        ReleaseOperatorLogin();
        // Back on the fixture's database before it goes, then the test's own goes.
        if (onServer_)
            WriteServerSettings(configured_);
        else
            RemoveServerSettings();
        if (ChosenDatabaseDiffers()) ReconnectChosenDatabase();
        DropServerDatabase(other_);
        ShellTest::TearDown();
    }

    QString file() const { return dir() + QStringLiteral("data/jxc.mdb"); }

    // The login: 服务器(F8), `settings` in the server window, then 确定 as admin (the names
    // listed after the server window closed go to `names`). The login's result.
    int login(const std::function<void(QDialog&)>& settings, QStringList* names = nullptr, bool* stayed = nullptr) {
        ui_.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
            Click(&d, QStringLiteral("btnServer"));
            auto* list = Child<QComboBox>(&d, QStringLiteral("comAdmin"));
            if (names)
                for (int i = 0; i < list->count(); ++i) *names << list->itemText(i);
            SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("admin"));
            Click(&d, QStringLiteral("btnOK"));
            if (stayed) *stayed = d.isVisible();
        });
        ui_.Drive(QStringLiteral("TF_ServerSet"), settings);
        return ShowModalForm(Form(F_Login));
    }
    static void fill(QDialog& d, const db::ServerSettings& s) {
        SetText(&d, QStringLiteral("tHost"), s.host);
        SetText(&d, QStringLiteral("tPort"), QString::number(s.port));
        SetText(&d, QStringLiteral("tDatabase"), s.database);
        SetText(&d, QStringLiteral("tUser"), s.user);
        SetText(&d, QStringLiteral("tPassword"), s.password);
    }
    static db::ServerSettings outOfReach() {
        db::ServerSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = 1;
        s.database = QStringLiteral("jxc");
        return s;
    }
    int logRows(db::Database& d) {
        return d.scalar(QStringLiteral("select count(*) from jxc_log where log_note='登录系统'")).toInt();
    }

    ScriptedUi ui_;
    db::ServerSettings configured_;
    bool onServer_ = false;
    QString other_;  // a database of the test server the test made
};

// A workstation's first start, before its settings: the file of this machine is made. Saved at
// the login, the settings take the login to the server: the session is there, the claim and the
// log row too, and the file no one used is gone. The status bar names the server's database.
TEST_F(LoginDatabaseTest, ServerSettingsSavedAtTheLoginServeThatLogin) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "needs the test server (scripts/with-test-server.sh)";
    // A name as short as a shop's, for the status bar's picture.
    const QString made = CreateServerDatabaseFor(dir(), true);
    other_ = QStringLiteral("jxc%1").arg(QCoreApplication::applicationPid());
    {
        db::Database postgres;
        postgres.openServer(TestServer(QStringLiteral("postgres")));
        postgres.exec(QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(made, other_));
    }
    const db::ServerSettings chosen = TestServer(other_);
    {
        db::Database there;
        there.openServer(chosen);
        there.exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) "
                                  "values ('100008','there','100001',0,'')"));
    }
    RemoveServerSettings();
    dm_->DataModuleCreate();
    ASSERT_FALSE(Db().isServer());
    ASSERT_TRUE(QFileInfo::exists(file()));

    QStringList names;
    TF_MainForm* m = Form(F_MainForm);
    ui_.Drive(QStringLiteral("TF_Login"), [&](QDialog& d) {
        EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("comAdmin"))->count(), 1);  // this machine's new file
        Click(&d, QStringLiteral("btnServer"));
        auto* list = Child<QComboBox>(&d, QStringLiteral("comAdmin"));
        for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
        Click(&d, QStringLiteral("btnOK"));
    });
    ui_.Drive(QStringLiteral("TF_ServerSet"), [&](QDialog& d) {
        fill(d, chosen);
        Click(&d, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(m->FormShow());
    EXPECT_EQ(ui_.Texts(), QStringList{QStringLiteral("设置已保存，登录时将使用该数据库服务器！")});
    EXPECT_EQ(names, QStringList({QStringLiteral("admin"), QStringLiteral("there")}));
    EXPECT_EQ(CurOperatorName, QStringLiteral("admin"));
    ASSERT_TRUE(Db().isServer());
    EXPECT_EQ(Db().server().database, other_);
    EXPECT_EQ(logRows(Db()), 1);
    EXPECT_EQ(Db().scalar(QStringLiteral("select lg_token from jxc_login where lg_name='admin'")).toString(),
              ThisLoginSeat().token);
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(file() + QLatin1String(suffix))) << suffix;

    const QString place = QStringLiteral("服务器:%1/%2").arg(chosen.host, other_);
    EXPECT_EQ(DatabasePlaceText(), place);
    m->resize(1024, 768);
    m->show();
    ProcessEvents();
    // Whole at 1024 pixels for a name as short as a shop's; the tool tip has it whole always.
    EXPECT_EQ(Text(m, QStringLiteral("RzStatusPane_Db")), place);
    EXPECT_EQ(Child<QLabel>(m, QStringLiteral("RzStatusPane_Db"))->toolTip(), place);
    Screenshot(m, QStringLiteral("main_form_on_server"));
    m->hide();
}

// 使用本机数据库 at the login: the login is on this machine's file, made with every table
// when the session was on the server.
TEST_F(LoginDatabaseTest, UsingThisMachineAtTheLoginLogsInOnTheFile) {
    // Settings saved earlier elsewhere (the running program stays where it is until asked).
    if (!onServer_) WriteServerSettings(outOfReach());
    QStringList names;
    ui_.Answer(QStringLiteral("确定不再使用数据库服务器，改用本机数据库吗？"), true);
    EXPECT_EQ(login([](QDialog& d) { Click(&d, QStringLiteral("btnLocal")); }, &names), QDialog::Accepted);
    EXPECT_EQ(ui_.LastText(), QStringLiteral("设置已保存，登录时将使用本机数据库！"));
    EXPECT_EQ(ui_.Texts().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(ServerSettingsPath()));
    ASSERT_FALSE(Db().isServer());
    EXPECT_EQ(QFileInfo(Db().fileName()).canonicalFilePath(), QFileInfo(file()).canonicalFilePath());
    EXPECT_EQ(DatabasePlaceText(), QStringLiteral("本机数据库"));
    EXPECT_EQ(logRows(Db()), 1);
    for (const char* table : {"jxc_goods", "jxc_kcsp", "jxc_login"}) EXPECT_TRUE(Db().tableExists(QLatin1String(table)));
    // From the server, the file is a new one; on the file, the same as before.
    EXPECT_EQ(names.contains(QStringLiteral("here")), !onServer_);
    if (onServer_) {
        db::Database left;
        left.openServer(configured_);
        EXPECT_EQ(logRows(left), 0);
    }
}

// Settings naming a server out of reach, saved anyway at the login: the login says why at once
// and again at 确定, logs no one in and stays on the database it had.
TEST_F(LoginDatabaseTest, AServerOutOfReachIsToldAndTheLoginStaysOnItsDatabase) {
    const QString before = Db().location().text();
    ui_.Answer(true);  // save settings that reach no server
    QStringList names;
    bool stayed = false;
    EXPECT_EQ(login(
                  [](QDialog& d) {
                      fill(d, outOfReach());
                      Click(&d, QStringLiteral("btnOK"));
                  },
                  &names, &stayed),
              QDialog::Rejected);
    EXPECT_TRUE(stayed);
    const QStringList shown = ui_.Texts();
    ASSERT_EQ(shown.size(), 4);
    const QString refusal = QStringLiteral("不能连接数据库服务器 127.0.0.1:1 的数据库 jxc：");
    EXPECT_TRUE(shown[0].startsWith(refusal)) << shown[0].toStdString();  // the window's own test
    EXPECT_EQ(shown[1], QStringLiteral("设置已保存，登录时将使用该数据库服务器！"));
    EXPECT_TRUE(shown[2].startsWith(refusal)) << shown[2].toStdString();
    EXPECT_TRUE(shown[3].startsWith(refusal)) << shown[3].toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("here")));
    EXPECT_TRUE(CurOperatorName.isEmpty());
    EXPECT_EQ(Db().location().text(), before);
    EXPECT_EQ(logRows(Db()), 0);
}

// A change of operator stays on the running program's database: the settings saved there wait
// for the next start, and the window says so.
TEST_F(LoginDatabaseTest, AChangeOfOperatorKeepsTheRunningDatabase) {
    LogInAs(QStringLiteral("100001"), QStringLiteral("admin"), QStringLiteral("100001"));
    const QString before = Db().location().text();
    DialogMode = QStringLiteral("hb");
    ui_.Answer(true);
    EXPECT_EQ(login([](QDialog& d) {
                  fill(d, outOfReach());
                  Click(&d, QStringLiteral("btnOK"));
              }),
              QDialog::Accepted);
    DialogMode.clear();
    const QStringList shown = ui_.Texts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("设置已保存，重新启动程序后生效！"));
    EXPECT_EQ(Db().location().text(), before);
    EXPECT_EQ(logRows(Db()), 1);
}

}  // namespace

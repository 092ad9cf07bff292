// Account sets: the register, new sets with every table, defaults, deletion, backup and restore.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/server_connection.h"
#include "common/text_format.h"
#include "common/ui/window_registry.h"
#include "platform/db/whole_database.h"
#include "shell/account_sets.h"
#include "shell/account_sets_form.h"
#include "shell/register_admin_windows.h"
#include "shell/server_settings_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// Works the account set windows through scripted dialogs, then checks the result in the register
// and in the databases. inList shows the list window; addSet and modify build on it by scripting
// the window that a button of the list opens, and registerRows reads the register back as text.
// Scripts are queued before the list is shown, because the clicks that need them happen during the
// show. The list works with the main connection closed, so checks by SQL belong after inList has
// returned.
class AccountSetsTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The fixed time ends up in backup names: 2025-03-07 09:05:02 is written as
        // 25_03_07_09_05_02 in BackUpAndRestoreASet.
        SetFixedNow(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2)));
    }
    // Shows the list window and lets fn work in it (the register is open meanwhile).
    void inList(std::function<void(QDialog&)> fn, std::function<void(ScriptedUi&)> more = {}) {
        ScriptedUi ui;
        ui.Drive("TF_Ztgl", [&](QDialog& d) {
            // While the list shows, fn can reach the register through QueryXtzt but must not run
            // SQL on the main database, whose connection is closed.
            EXPECT_FALSE(F_DataModule->ADOConn.isOpen());
            fn(d);
        });
        // more queues the answers and child window scripts that the clicks in fn will use up, so
        // it has to run before the list is shown.
        if (more) more(ui);
        ShowModalForm(Form(F_Ztgl));
        // Closing the list must bring the main connection back, and on jxc.mdb, whatever set was
        // worked on in between.
        EXPECT_TRUE(F_DataModule->ADOConn.isOpen());
        EXPECT_EQ(F_DataModule->DatabaseFileName, "jxc.mdb");
        // ui ends with this call, so its messages are copied for the test. Each inList call
        // replaces those of the one before.
        texts_ = ui.Texts();
    }
    // Gives no code, as the program numbers the sets itself: the first new one becomes 100002 and
    // the next 100003. The tests count on this order.
    void addSet(const QString& name, bool isDefault) {
        inList([](QDialog& d) { Click(&d, "btn_Add"); },
               [&](ScriptedUi& ui) {
                   ui.Drive("TF_Ztgl_Add", [&](QDialog& a) {
                       SetText(&a, "tname", name);
                       SetText(&a, "tnote", "备注");
                       if (isDefault) SetText(&a, "rDefault", "1");
                       Click(&a, "btnOK");
                       // A refused entry leaves the add window open, so a hidden window means that
                       // the set was accepted.
                       EXPECT_FALSE(a.isVisible());
                   });
               });
    }
    // Modifies the set of a code: fn fills the dialog, which is then confirmed.
    void modify(const QString& code, std::function<void(QDialog&)> fn) {
        // The row is focused before the click because btn_Modi opens the set on which the register
        // query stands.
        inList(
            [&](QDialog& d) {
                focus(d, code);
                Click(&d, "btn_Modi");
            },
            [&](ScriptedUi& ui) {
                ui.Drive("TF_Ztgl_Modi", [&](QDialog& m) {
                    fn(m);
                    Click(&m, "btnOK");
                });
            });
    }
    // The register's rows as "code:name:default:forbid:file".
    static QStringList registerRows() {
        // Opens the register and closes it again by itself, so call this only outside inList;
        // within it, the register would be closed under the window.
        OpenAccountSetRegister();
        db::Query& q = F_DataModule->QueryXtzt;
        // Closing first makes Open run the query again, so the rows are those stored now.
        q.Close();
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << QStringList{q.FieldByName("zt_sn").AsString(), q.FieldByName("zt_name").AsString(),
                               q.FieldByName("zt_default").AsString(), q.FieldByName("zt_forbid").AsString(),
                               q.FieldByName("zt_dbname").AsString()}
                       .join(':');
        q.Close();
        CloseAccountSets();
        return out;
    }
    // Focuses the list row of a code.
    static void focus(QDialog& d, const QString& code) {
        // The row is chosen by moving the shared register query, not by touching the dialog.
        // ASSERT_TRUE leaves only this helper: when the code is not found the test fails, but the
        // caller goes on with whatever row is current.
        ASSERT_TRUE(F_DataModule->QueryXtzt.Locate("zt_sn", code));
        (void)d;
    }
    // Counts in whichever database is connected, so the result follows the last ConnectDatabase.
    static int tableCount() { return Db().tables().size(); }
    // Asks for the database at the set's location and not for a file on disk, as the tests can
    // also run on a server.
    static bool setExists(const QString& fileName) { return db::DatabaseExists(AccountSetLocation(fileName)); }
    QStringList texts_;
};

// Server settings saved during a run take effect at the next start, as the window says:
// closing the account sets reconnects on the engine the run started on, not on a server
// nobody has reached yet, and the program keeps its database.
TEST_F(AccountSetsTest, SettingsSavedDuringARunWaitForTheNextStart) {
    // This row marks the database, so the last check can tell that the program is still on the
    // same one.
    ExecSql("insert into jxc_log (log_note) values ('before')");
    ScriptedUi ui;
    // No server answers there: the window asks before it saves such settings.
    ui.Answer(true);
    ui.Drive("TF_ServerSet", [](QDialog& d) {
        // Names under .invalid are reserved and never resolve, so this server cannot be reached on
        // any machine.
        SetText(&d, "tHost", "no-such-host.invalid");
        SetText(&d, "tPort", "5432");
        SetText(&d, "tDatabase", "jxc");
        Click(&d, "btnOK");
    });
    ShowModalForm(Form(F_ServerSet));
    EXPECT_EQ(ui.LastText(), "设置已保存，重新启动程序后生效！");
    // An empty visit to the list is enough: it closes the main connection and opens it again,
    // which is when the new settings could take effect too early.
    inList([](QDialog&) {});
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='before'"), "1");
}

TEST_F(AccountSetsTest, RegisterStartsWithTheBuiltInSet) {
    EXPECT_EQ(registerRows(), QStringList{"100001:" + ProductWord + ":True:False:jxc.mdb"});
    EXPECT_TRUE(QFileInfo::exists(dir() + "data/codeinfo.dll"));
}

// A new set is a new database with every table, which can be switched to and back.
TEST_F(AccountSetsTest, NewSetOpensWithEveryTableAndCanBeSwitchedToAndBack) {
    // The 'main' and 'branch' rows each exist in one database only and so tell which one is
    // connected.
    ExecSql("insert into jxc_log (log_note) values ('main')");
    addSet("分店", true);
    // The new set is added as the default, so the built-in row changes from True to False: one set
    // at a time holds the flag.
    EXPECT_EQ(registerRows(), (QStringList{"100001:" + ProductWord + ":False:False:jxc.mdb",
                                           "100002:分店:True:False:jxc_100002.mdb"}));
    ASSERT_TRUE(setExists("jxc_100002.mdb"));

    ConnectDatabase("jxc_100002.mdb");
    // The restore test in admin_backup_test.cpp expects the same 153 tables, so a table added to
    // the program changes both numbers.
    EXPECT_EQ(tableCount(), 153);
    // The new set is not a copy of the main one: the log row is absent, while the admin row it
    // needs is there.
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='main'"), "0");
    EXPECT_EQ(GetSqlValue("select a_name from jxc_admin"), "admin");
    ExecSql("insert into jxc_log (log_note) values ('branch')");
    ConnectDatabase("jxc.mdb");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='main'"), "1");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='branch'"), "0");
    ConnectDatabase("jxc_100002.mdb");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='branch'"), "1");
    ConnectDatabase("jxc.mdb");
}

TEST_F(AccountSetsTest, NamesAreSanitisedAndRequired) {
    inList([](QDialog& d) { Click(&d, "btn_Add"); },
           [](ScriptedUi& ui) {
               ui.Drive("TF_Ztgl_Add", [](QDialog& a) {
                   // Spaces alone count as no name. The window stays open after the message, so
                   // the same script can go on with a valid name.
                   SetText(&a, "tname", "  ");
                   Click(&a, "btnOK");
                   EXPECT_TRUE(a.isVisible());
                   SetText(&a, "tname", "O'Neil");
                   Click(&a, "btnOK");
               });
           });
    EXPECT_EQ(texts_, QStringList{"帐套名称必须填写！"});
    // The expected name goes through SafeSqlText too, so this check holds whatever the quote is
    // turned into, and the next one makes sure none is left. value(1) gives an empty string when
    // the row is missing, which fails here without a crash.
    EXPECT_EQ(registerRows().value(1), "100002:" + SafeSqlText("O'Neil") + ":False:False:jxc_100002.mdb");
    EXPECT_FALSE(registerRows().value(1).contains('\''));
}

TEST_F(AccountSetsTest, OneDefaultSetAndDeletionRefusals) {
    addSet("分店", false);
    addSet("仓库", false);
    inList([](QDialog& d) { Screenshot(&d, "TF_Ztgl"); });
    // Making 100003 the default takes the flag from the others.
    modify("100003", [](QDialog& m) {
        EXPECT_EQ(Text(&m, "tname"), "仓库");
        EXPECT_TRUE(Child<QWidget>(&m, "rForbid")->isEnabled());
        SetText(&m, "rDefault", "1");
    });
    EXPECT_EQ(registerRows(), (QStringList{"100001:" + ProductWord + ":False:False:jxc.mdb",
                                           "100002:分店:False:False:jxc_100002.mdb",
                                           "100003:仓库:True:False:jxc_100003.mdb"}));
    // The default set cannot be deleted; nor can the built-in one.
    inList([](QDialog& d) {
        focus(d, "100003");
        Click(&d, "btn_Dele");
        // 100001 has already lost the default flag to 100003, so this refusal comes from its being
        // built in and not from the check for the default.
        focus(d, "100001");
        Click(&d, "btn_Dele");
    });
    EXPECT_EQ(texts_, (QStringList{"默认帐套不能删除！", "系统内置帐套不能删除！"}));
    // Taking the flag off the only default gives it back to the built-in set.
    modify("100003", [](QDialog& m) { SetText(&m, "rForbid", "1"); });
    EXPECT_EQ(registerRows().value(0), "100001:" + ProductWord + ":True:False:jxc.mdb");
    EXPECT_EQ(registerRows().value(2), "100003:仓库:False:True:jxc_100003.mdb");
    // Deleting a set removes its database.
    inList(
        [](QDialog& d) {
            // 100002 is neither the default nor built in, so the window asks its question instead
            // of refusing.
            focus(d, "100002");
            Click(&d, "btn_Dele");
        },
        [](ScriptedUi& ui) {
            ui.Answer("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？",
                      true);
        });
    EXPECT_EQ(registerRows().size(), 2);
    EXPECT_FALSE(setExists("jxc_100002.mdb"));
    EXPECT_TRUE(setExists("jxc_100003.mdb"));
}

TEST_F(AccountSetsTest, BackUpAndRestoreASet) {
    addSet("分店", false);
    const QString folder = dir() + "bak";
    QDir().mkpath(folder);
    const QString backup = folder + "/分店25_03_07_09_05_02.DAT";
    inList(
        [](QDialog& d) {
            focus(d, "100002");
            Click(&d, "btnBackUp");
        },
        [&](ScriptedUi& ui) {
            ui.Drive("TF_Ztgl_BackUp", [&](QDialog& b) {
                EXPECT_EQ(Text(&b, "lname"), "分店");
                // Three confirmations follow each other: no path, a folder that does not exist,
                // then the real one. The refused ones leave the window open, which gives the three
                // messages below in this order.
                Click(&b, "btnOK");
                EXPECT_TRUE(b.isVisible());
                SetText(&b, "tPath", folder + "/none");
                Click(&b, "btnOK");
                SetText(&b, "tPath", folder);
                Click(&b, "btnOK");
            });
        });
    EXPECT_EQ(texts_, (QStringList{"备份路径必须填写！", "备份失败，文件夹不存在！", "备份完成！"}));
    ASSERT_TRUE(QFileInfo::exists(backup));

    // The set is connected just for this insert and left again, since the list window refuses to
    // restore the set in use. The row is younger than the backup, so the restore has to remove it.
    ConnectDatabase("jxc_100002.mdb");
    ExecSql("insert into jxc_log (log_note) values ('after the backup')");
    ConnectDatabase("jxc.mdb");
    inList(
        [](QDialog& d) {
            focus(d, "100002");
            Click(&d, "btnRestore");
            // The set in use is restored in the backup window, not here.
            focus(d, "100001");
            // This click brings only a message and no restore window, so one TF_Ztgl_Restore
            // script serves both clicks.
            Click(&d, "btnRestore");
        },
        [&](ScriptedUi& ui) {
            ui.Drive("TF_Ztgl_Restore", [&](QDialog& r) {
                SetText(&r, "tPath", backup);
                Click(&r, "btnOK");
            });
        });
    EXPECT_EQ(texts_, (QStringList{"恢复完成！",
                                   "该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                                   "打开“备份恢复数据”窗口进行恢复操作！"}));
    ConnectDatabase("jxc_100002.mdb");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='after the backup'"), "0");
    ConnectDatabase("jxc.mdb");
}

TEST_F(AccountSetsTest, AdministrationWindowsAreRegistered) {
    // The registry outlives a single test. Emptying it first makes sure that RegisterAdminWindows
    // supplied the names found below, and emptying it at the end keeps them from later tests.
    ClearWindowRegistry();
    RegisterAdminWindows();
    for (const char* name :
         {"TF_Xtcs", "TF_Backup", "TF_Backup2", "TF_Nzjs", "TF_Sjql", "TF_Guide", "TF_Ztgl"}) {
        // Asserted, not just expected, because the next line uses the instance of this window
        // through a pointer.
        ASSERT_TRUE(IsWindowRegistered(name)) << name;
        EXPECT_EQ(WindowInstance(name)->objectName(), name);
    }
    ClearWindowRegistry();
}

}  // namespace

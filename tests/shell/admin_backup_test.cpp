// Backups and restores: file names, pruning, consistency under a writer, and the two windows.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/server_connection.h"
#include "platform/db/whole_database.h"
#include "shell/backup.h"
#include "shell/backup_form.h"
#include "shell/backup_now_form.h"
#include "shell/backup_widgets.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>

namespace {

// Makes backups and restores of the main database, by direct calls and through the two backup
// windows, and checks the files, the stored settings and the rows left afterwards. setSettings
// writes the row that the silent backup takes its folder and days from, oldFile supplies files for
// the pruning, and openMain plays another program on the same database. Most tests add a log row
// before or after a backup, so that its presence later shows which state of the database is in
// force.
class BackupTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        SetFixedNow(QDateTime(QDate(2025, 3, 7), QTime(9, 5, 2)));
        // The folder has to exist beforehand: a backup into a missing one is refused, as
        // BackupWindowRefusals shows.
        QDir().mkpath(folder());
    }
    QString folder() const { return dir() + "bak"; }
    // Has to agree with the time fixed in SetUp: the product word, then year, month, day, hour,
    // minute and second in two digits each, with no separator after the word.
    QString ownName() const { return ProductWord + "25_03_07_09_05_02.DAT"; }
    // Replaces the table's content with one row, so repeated calls do not add up. It does not
    // touch BackupAuto, BackupHours or BackupOnExit; a test that needs those sets them itself.
    void setSettings(const QString& path, int days, int autoOn = 0, int hours = 1) {
        ExecSql("delete from jxc_backup");
        // The values are bound in the order of the columns, which is not the order of the
        // parameters: hours come before days and the path is last.
        Db().exec(
            "insert into jxc_backup (back_auto,back_sj,back_days,back_path,back_exit) values (?,?,?,?,0)",
            {autoOn, hours, days, path});
    }
    // A file written `age` seconds before today's midnight.
    void oldFile(const QString& name, qint64 age) {
        QFile f(folder() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        // Data still in the buffer would be written when the file closes and renew its time, so it
        // is flushed before the time is set.
        f.flush();
        // The age counts from the midnight that begins today, not from the present time: 3600
        // gives 23:00 of yesterday.
        f.setFileTime(QDateTime(Today(), QTime(0, 0)).addSecs(-age), QFileDevice::FileModificationTime);
    }
    // A second connection to the main database, as another program has it.
    static void openMain(db::Database& d) { d.open(AccountSetLocation("jxc.mdb")); }
};

TEST_F(BackupTest, FileNamesTakeTheWordAndTheTime) {
    // A folder that already ends in a separator gets none added. Otherwise a '/' is put in, even
    // after a path written with backslashes.
    EXPECT_EQ(BackupFileName("D:\\bak\\", ProductWord), "D:\\bak\\" + ownName());
    EXPECT_EQ(BackupFileName("D:\\bak", ProductWord), "D:\\bak/" + ownName());
    EXPECT_EQ(BackupFileName("/srv/bak/", "分店"), "/srv/bak/分店25_03_07_09_05_02.DAT");
}

// The timer's backup goes into the stored folder under the product word and the time, and
// prunes this program's old backups only.
TEST_F(BackupTest, AutomaticBackupIsNamedAndPrunesOnlyOwnOldFiles) {
    const qint64 day = 86400;
    const QString old = ProductWord + "25_02_27_08_00_00.DAT";
    const QString recent = ProductWord + "25_02_28_01_00_00.DAT";
    // The two files lie on either side of the 7 days kept. This one is 7 days and 1 hour older
    // than today's midnight and is deleted; the next, at 6 days and 23 hours, stays.
    oldFile(old, 7 * day + 3600);
    oldFile(recent, 6 * day + 23 * 3600);
    // At 30 days both are far past the limit, but neither is named like a backup of this program,
    // so pruning has to leave them alone.
    oldFile("其他软件25_02_27_08_00_00.DAT", 30 * day);
    oldFile("客户资料.DAT", 30 * day);
    setSettings(folder(), 7);
    QString error;
    ASSERT_TRUE(BackupDatabase(&error)) << error.toStdString();
    EXPECT_TRUE(IsSystemDatabase(folder() + "/" + ownName()));
    QStringList left = QDir(folder()).entryList(QDir::Files);
    QStringList expected{"其他软件25_02_27_08_00_00.DAT", "客户资料.DAT", recent, ownName()};
    // The order of a folder listing need not be that of the list written here, so both are sorted
    // before they are compared.
    left.sort();
    expected.sort();
    EXPECT_EQ(left, expected);
    // Keeping 0 days deletes nothing.
    EXPECT_EQ(PruneBackupFiles(folder(), 0), 0);
}

TEST_F(BackupTest, SilentBackupNeedsAFolder) {
    QString error;
    EXPECT_FALSE(BackupDatabase(&error));
    // An empty folder counts as none. The silent backup tells of it through its return value,
    // without a window.
    setSettings("", 7);
    EXPECT_FALSE(BackupDatabase(&error));
    EXPECT_FALSE(BackupAtExit());
    setSettings(folder(), 0);
    // The stored exit switch is 0 here, as setSettings writes it, and the backup still runs:
    // BackupAtExit goes by this variable and takes the folder from the table.
    BackupOnExit = "1";
    EXPECT_TRUE(BackupAtExit());
    EXPECT_TRUE(QFileInfo::exists(folder() + "/" + ownName()));
    BackupAuto = "1";
    BackupHours = 2;
    // 2 hours are 2 * 3600000 = 7200000 ms. Switched off, the interval is 0, the value that also
    // stops a running timer.
    EXPECT_EQ(AutoBackupIntervalMs(), 7200000);
    BackupAuto = "0";
    EXPECT_EQ(AutoBackupIntervalMs(), 0);
}

// Another connection has committed rows still in its WAL and holds an open transaction
// while the backup is made: the backup holds the committed rows and not the pending one,
// and restores to a sound database.
TEST_F(BackupTest, BackupUnderAWriterRestoresConsistently) {
    const QString file = folder() + "/" + ownName();
    {
        // The block ends this connection before the restore, which is refused while another
        // program has the database open.
        db::Database other;
        openMain(other);
        // The embedded engine keeps the committed rows in its WAL file.
        if (!TestsRunOnServer()) other.exec("PRAGMA wal_autocheckpoint=0");
        for (int i = 0; i < 50; ++i) other.exec("insert into jxc_log (log_note) values ('committed')");
        // From here on the other connection has an open transaction; its row must not get into the
        // backup made below.
        db::Transaction tx(other);
        other.exec("insert into jxc_log (log_note) values ('pending')");
        QString error;
        ASSERT_TRUE(BackupOpenDatabase(file, &error)) << error.toStdString();
        // Committed only after the backup, so the row is in the live database (count 1) and gone
        // once the backup is restored (count 0).
        tx.commit();
    }
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='pending'"), "1");
    // The restore brings back the backup's tables, and only those.
    ExecSql("create table jxc_after_backup ([id] integer primary key autoincrement)");
    QString error;
    ASSERT_TRUE(RestoreDatabaseFile(file, "jxc.mdb", &error)) << error.toStdString();
    // The check goes through Db() straight after the restore, so it also shows that the program is
    // connected again.
    EXPECT_FALSE(Db().tableExists("jxc_after_backup"));
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='committed'"), "50");
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='pending'"), "0");
    EXPECT_EQ(Db().integrityCheck(), "ok");
    EXPECT_EQ(Db().tables().size(), 153);
    // Nothing of this name may stay beside the database after a successful restore.
    EXPECT_FALSE(QFileInfo::exists(dir() + "data/jxc.mdb.restore"));
}

TEST_F(BackupTest, RestoreIsRefusedWhileAnotherProgramHoldsTheFile) {
    const QString file = folder() + "/" + ownName();
    ASSERT_TRUE(BackupOpenDatabase(file));
    ExecSql("insert into jxc_log (log_note) values ('after')");
    db::Database till;
    // This connection neither writes nor holds a transaction; being open is enough for the
    // refusal. It stays open to the end of the test.
    openMain(till);
    QString error;
    EXPECT_FALSE(RestoreDatabaseFile(file, "jxc.mdb", &error));
    EXPECT_EQ(error, "数据库正在被其他程序使用，请先关闭其他程序(如前台收银)！");
    // A refused restore leaves the program connected and its data as it was: the row written after
    // the backup is still there.
    EXPECT_TRUE(Db().isOpen());
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='after'"), "1");
}

TEST_F(BackupTest, RestoreWindowChecksTheFileAndAsks) {
    const QString good = folder() + "/" + ownName();
    ASSERT_TRUE(BackupOpenDatabase(good));
    // The backup lacks this row, so its count tells later whether a restore took place: 1 means
    // no, 0 means yes.
    ExecSql("insert into jxc_log (log_note) values ('after')");
    const QString text = folder() + "/note.DAT";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // A sound backup of another database.
    const QString foreign = folder() + "/foreign.DAT";
    {
        ScratchDatabase scratch;
        db::Database d;
        scratch.open(d, folder() + "/foreign.db");
        d.exec("create table t (a int)");
        // The location is noted while the database is open, since the backup is made from it after
        // the close.
        const db::Location where = d.location();
        d.close();
        ASSERT_TRUE(db::BackupDatabase(where, foreign));
    }
    struct Case {
        QString file;
        QString message;
    } cases[] = {
        {"", "恢复路径必须填写！"},
        {text, "恢复失败，所选文件不是有效的数据库文件！"},
        {foreign, "恢复失败，所选文件不是本系统的数据库文件！"},
        {folder() + "/missing.DAT", "恢复失败，文件不存在！"},
    };
    for (const Case& c : cases) {
        ScriptedUi ui;
        ui.Drive("TF_Backup", [&](QDialog& d) {
            // btnOK acts on the page that is showing: page 1 restores, and without this line the
            // window would make a backup.
            Child<QTabWidget>(&d, "cxPage")->setCurrentIndex(1);
            SetText(&d, "tPath1", c.file);
            Click(&d, "btnOK");
        });
        ShowModalForm(Form(F_Backup));
        // Texts also records the questions asked, so a single entry proves that a bad file is
        // turned down before the user is asked to confirm.
        EXPECT_EQ(ui.Texts(), QStringList{c.message});
    }
    const QString question =
        "恢复数据将用所选的备份文件替换当前数据库，当前数据库中的数据将被覆盖。\r\n\r\n确定要恢复数据吗？";
    // No has to come before yes: the confirmed restore removes the 'after' row, and a refusal
    // afterwards could no longer be told from it.
    for (bool yes : {false, true}) {
        ScriptedUi ui;
        ui.Answer(question, yes);
        ui.ChooseFile(good);
        ui.Drive("TF_Backup", [&](QDialog& d) {
            Child<QTabWidget>(&d, "cxPage")->setCurrentIndex(1);
            Click(&d, "btnRestore");
            Click(&d, "btnOK");
            // The bar reaches 100 only when the restore was confirmed; after a no it has not moved
            // from 0.
            EXPECT_EQ(Child<BackupProgress>(&d, "pbRestore")->value(), yes ? 100 : 0);
        });
        ShowModalForm(Form(F_Backup));
        EXPECT_EQ(GetSqlValue("select count(*) from jxc_log where log_note='after'"), yes ? "0" : "1");
        if (yes) {
            EXPECT_EQ(ui.LastText(), "恢复完成！");
        }
    }
}

// The restore's file chooser opens in the backup folder, then beside the file chosen last.
TEST_F(BackupTest, TheRestoreChooserOpensInTheBackupFolder) {
    const QString backups = folder() + "/backups";
    ASSERT_TRUE(QDir().mkpath(backups));
    setSettings(backups, 7);
    ScriptedUi ui;
    // The chosen file does not exist, nor does its folder: the chooser's next start takes only the
    // path. The empty second choice stands for a cancelled chooser.
    ui.ChooseFile(backups + "/old/jxc.DAT").ChooseFile("");
    ui.Drive("TF_Backup", [&](QDialog& d) {
        Child<QTabWidget>(&d, "cxPage")->setCurrentIndex(1);
        Click(&d, "btnRestore");
        Click(&d, "btnRestore");
    });
    ShowModalForm(Form(F_Backup));
    EXPECT_EQ(ui.Proposed(), (QStringList{backups, backups + "/old"}));
}

TEST_F(BackupTest, BackupWindowSavesArmsTheTimerAndBacksUp) {
    // -1 shows that the hook was not called; 0 would not do, as it is the value that stops the
    // timer.
    int armed = -1;
    SetBackupTimerArm([&](int ms) { armed = ms; });
    setSettings(folder(), 3, 1, 5);
    ScriptedUi ui;
    ui.Drive("TF_Backup", [&](QDialog& d) {
        EXPECT_EQ(Text(&d, "tPath"), folder());
        EXPECT_EQ(Text(&d, "comDays"), "7");  // 3 is not in the list
        Screenshot(&d, "TF_Backup");
        // The hours can be edited because the stored settings have the automatic backup on.
        EXPECT_TRUE(Child<QWidget>(&d, "tsj")->isEnabled());
        SetText(&d, "tsj", "2");
        SetText(&d, "comDays", "10");
        SetText(&d, "chkExit", "1");
        Click(&d, "btnOK");
    });
    ShowModalForm(Form(F_Backup));
    EXPECT_EQ(ui.Texts(), QStringList{"备份完成！"});
    // The timer gets the 2 hours just entered, not the 5 that were stored, which would be
    // 18000000.
    EXPECT_EQ(armed, 7200000);
    EXPECT_EQ(BackupAuto, "1");
    EXPECT_EQ(BackupOnExit, "1");
    EXPECT_EQ(GetSqlValue("select back_auto||'/'||back_sj||'/'||back_days||'/'||back_exit||'/'||back_path "
                          "from jxc_backup"),
              "1/2/10/1/" + folder());
    EXPECT_TRUE(IsSystemDatabase(folder() + "/" + ownName()));
    // Switched off, the running timer stops.
    ui.Drive("TF_Backup", [&](QDialog& d) {
        SetText(&d, "chkAuto", "0");
        Click(&d, "btnOK");
    });
    ShowModalForm(Form(F_Backup));
    // The hook holds a reference to the local variable armed, so it has to be taken out before the
    // test ends.
    SetBackupTimerArm({});
    EXPECT_EQ(armed, 0);
    EXPECT_EQ(BackupAuto, "0");
}

TEST_F(BackupTest, BackupWindowRefusals) {
    // saved tells how far the window got: a blank path stops it before anything is stored, while a
    // missing folder is noticed only after the settings have been written.
    struct Case {
        QString path;
        QString message;
        bool saved;
    } cases[] = {
        {"  ", "备份路径必须填写！", false},
        {dir() + "nowhere", "备份失败，文件夹不存在！", true},
    };
    for (const Case& c : cases) {
        // Without a row to start from, the count below tells whether this case stored one.
        ExecSql("delete from jxc_backup");
        ScriptedUi ui;
        ui.Drive("TF_Backup", [&](QDialog& d) {
            SetText(&d, "tPath", c.path);
            Click(&d, "btnOK");
        });
        ShowModalForm(Form(F_Backup));
        EXPECT_EQ(ui.Texts(), QStringList{c.message});
        EXPECT_EQ(GetSqlValue("select count(*) from jxc_backup"), c.saved ? "1" : "0");
    }
}

// The wizard's backup window stores its folder and exit switch and switches the automatic
// backup off, with nothing pruned.
TEST_F(BackupTest, BackupNowSwitchesTheAutomaticBackupOff) {
    setSettings(dir(), 5, 1, 2);
    ScriptedUi ui;
    // Queued for the folder chooser that btnBack opens; the choice replaces the stored folder in
    // tPath.
    ui.ChooseFile(folder());
    ui.Drive("TF_Backup2", [&](QDialog& d) {
        EXPECT_EQ(Text(&d, "tPath"), dir());
        Click(&d, "btnBack");
        SetText(&d, "chkExit", "1");
        Click(&d, "btnOK");
        EXPECT_TRUE(d.isVisible());
    });
    ShowModalForm(Form(F_Backup2));
    EXPECT_EQ(ui.Texts(), QStringList{"备份完成！"});
    EXPECT_EQ(GetSqlValue("select count(*) from jxc_backup"), "1");
    // The hours are cleared, and one null would make the whole joined text null, hence ifnull. The
    // result starts with 0//0/1/: automatic off, no hours, 0 days kept, backup at exit on.
    EXPECT_EQ(GetSqlValue("select back_auto||'/'||ifnull(back_sj,'')||'/'||back_days||'/'||back_exit||'/'||"
                          "back_path from jxc_backup"),
              "0//0/1/" + QDir::toNativeSeparators(folder()));
    EXPECT_TRUE(QFileInfo::exists(folder() + "/" + ownName()));
}

// A folder longer than the stored setting may be is used for this backup and stored empty,
// so the timer and the exit make no backup into it.
TEST_F(BackupTest, AFolderLongerThan128CharactersIsUsedOnceAndStoredEmpty) {
    // 130 letters go past the limit of 128 on their own, however short dir() is.
    const QString longFolder = dir() + QString(130, QChar('a'));
    ASSERT_GT(longFolder.size(), 128);
    ASSERT_TRUE(QDir().mkpath(longFolder));
    for (const char* window : {"TF_Backup", "TF_Backup2"}) {
        ExecSql("delete from jxc_backup");
        // With the clock fixed both windows write the same file name, so the first one's file has
        // to go or the second check would pass on it.
        QFile::remove(longFolder + "/" + ownName());
        ScriptedUi ui;
        ui.Drive(window, [&](QDialog& d) {
            SetText(&d, "tPath", longFolder);
            Click(&d, "btnOK");
        });
        // Each window has its own form variable, so the name picks the call. The text is compared
        // through QLatin1String because == on two char pointers compares addresses.
        if (QLatin1String(window) == QLatin1String("TF_Backup"))
            ShowModalForm(Form(F_Backup));
        else
            ShowModalForm(Form(F_Backup2));
        EXPECT_EQ(ui.Texts(), QStringList{"备份完成！"}) << window;
        EXPECT_TRUE(QFileInfo::exists(longFolder + "/" + ownName())) << window;
        EXPECT_EQ(GetSqlValue("select count(*)||'/'||ifnull(max(back_path),'') from jxc_backup"), "1/")
            << window;
    }
    QString error;
    // With the stored folder empty, the silent backup finds nowhere to write and fails.
    EXPECT_FALSE(BackupDatabase(&error));
}

TEST_F(BackupTest, ProgressAndExplanationPanel) {
    TF_Backup* f = Form(F_Backup);
    // Shown without a modal loop, so the test can call the form's methods itself.
    f->show();
    f->pbBackup->Start();
    // Each tick adds 20: four make 80, and the fifth reaches 100 and stops the timer. The ticks
    // are called directly, so nothing has to wait.
    for (int i = 0; i < 4; ++i) f->pbBackup->Timer1Timer();
    EXPECT_EQ(f->pbBackup->value(), 80);
    f->pbBackup->Timer1Timer();
    EXPECT_EQ(f->pbBackup->value(), 100);
    EXPECT_FALSE(f->pbBackup->Timer1->isActive());
    f->Image1Click();
    EXPECT_TRUE(f->panelNote->isVisible());
    // Esc works in two stages: the first closes only the explanation panel, and the window itself
    // goes with the second.
    f->KeyEsc();
    EXPECT_FALSE(f->panelNote->isVisible());
    EXPECT_TRUE(f->isVisible());
    f->KeyEsc();
    EXPECT_FALSE(f->isVisible());
}

}  // namespace

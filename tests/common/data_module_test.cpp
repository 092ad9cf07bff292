/*
 * Exercises the program-wide data module on the database of the fixture's program folder, then the
 * path a failure takes from a text or DbError to the message shown and the end of the program. The
 * data tests share a small table, t_dm, and read the effects of the global helpers back through
 * the module's queries and connections. The error tests use no folder: they put lambdas in place
 * of the message shower, the program ender and the failure wording, so that the outcome can be
 * compared. Those hooks are global, so one stays in force until another replaces it.
 */
#include "common/app_errors.h"
#include "common/data_module.h"
#include "common/server_connection.h"
#include "platform/db/db_errors.h"
#include "platform/db/whole_database.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

class DataModuleTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // Comes after the base SetUp, because the table goes into the database of the folder that
        // call prepares. Column a accepts null, which the GetSqlValue test depends on.
        ExecSql("create table if not exists t_dm ([id] integer primary key autoincrement, [a] varchar (8) collate nocase null)");
    }
};

TEST_F(DataModuleTest, OpensTheMainDatabase) {
    EXPECT_EQ(F_DataModule->DatabaseFileName, "jxc.mdb");
    EXPECT_EQ(Db().location(), AccountSetLocation("jxc.mdb"));
    EXPECT_TRUE(db::DatabaseExists(Db().location()));
}

// Without a server an account set is a file of data/; with one, a database of that server.
TEST_F(DataModuleTest, AccountSetsAreFilesOfTheDataFolderOrDatabasesOfTheServer) {
    // A null settings pointer selects the file form: the data folder plus the name as given,
    // extension included.
    EXPECT_EQ(AccountSetLocationOn(nullptr, "jxc.mdb").text(), dir() + "data/jxc.mdb");
    EXPECT_EQ(AccountSetLocationOn(nullptr, "jxc_100002.mdb").text(), dir() + "data/jxc_100002.mdb");
    db::ServerSettings shop;
    shop.host = "office";
    shop.port = 5433;
    shop.database = "shop";
    // The main set takes the configured database name unchanged, with no suffix for jxc.
    EXPECT_EQ(AccountSetLocationOn(&shop, "jxc.mdb").text(), "shop@office:5433");
    // Another set gets a database of its own: the extension is dropped, the name lower-cased and
    // joined to the configured one, so JXC_100002.MDB under shop becomes shop_jxc_100002.
    EXPECT_EQ(AccountSetLocationOn(&shop, "JXC_100002.MDB").text(), "shop_jxc_100002@office:5433");
    // The two Chinese characters and the hyphen each turn into an underscore; with the joining
    // underscore that makes four before the 1.
    EXPECT_EQ(AccountSetLocationOn(&shop, "分店-1.mdb").server.database, "shop____1");
    // Settings saved during a run wait for the next start.
    const db::Location main = AccountSetLocation("jxc.mdb");
    db::ServerSettings configured;
    // Remembers whether a server was configured, and which, because the next step overwrites the
    // stored settings and the end of the test has to put them back.
    const bool onServer = ReadServerSettings(&configured);
    ASSERT_TRUE(WriteServerSettings(shop));
    EXPECT_EQ(AccountSetLocation("jxc.mdb"), main);
    if (onServer)
        WriteServerSettings(configured);
    else
        RemoveServerSettings();
}

TEST_F(DataModuleTest, GetSqlValueOfNoRowOrNullIsEmpty) {
    // The table is still empty here, so this is the case without a row; after the first insert the
    // same query meets a row holding null, and both give an empty string.
    EXPECT_EQ(GetSqlValue("select a from t_dm"), "");
    ExecSql("insert into t_dm (a) values (null)");
    EXPECT_EQ(GetSqlValue("select a from t_dm"), "");
    ExecSql("insert into t_dm (a) values ('x')");
    EXPECT_EQ(GetSqlValue("select a from t_dm where a is not null"), "x");
    // Values come back as text, and count(*) includes the row whose a is null, hence "2".
    EXPECT_EQ(GetSqlValue("select count(*) from t_dm"), "2");
    // The shared temporary query must be closed again after each value is read, or the next user
    // would find it still active.
    EXPECT_FALSE(F_DataModule->QueryTmp.Active());
}

TEST_F(DataModuleTest, DropTableIfExistsIsSilentForMissingTables) {
    EXPECT_NO_THROW(DropTableIfExists("jxc_nosuch"));
    DropTableIfExists("t_dm");
    EXPECT_FALSE(Db().tableExists("t_dm"));
}

TEST_F(DataModuleTest, SecondOpenSelectReplacesTheFirst) {
    ExecSql("insert into t_dm (a) values ('1'),('2'),('3')");
    OpenSelect("select * from t_dm");
    // All three rows are counted first, so that the later count of 1 can only come from the second
    // select having taken over the same query object.
    EXPECT_EQ(F_DataModule->QuerySelect.RecordCount(), 3);
    OpenSelect("select * from t_dm where a='2'");
    EXPECT_EQ(F_DataModule->QuerySelect.RecordCount(), 1);
    EXPECT_EQ(F_DataModule->QuerySelect.FieldByName("a").AsString(), "2");
}

TEST_F(DataModuleTest, AccountSetRegisterIsItsOwnFile) {
    // The register has its own connection, opened and closed separately from the main database;
    // GetSqlValueZT reads through it while GetSqlValue stays on the main one.
    ConnectAccountSets();
    F_DataModule->ADOConnZT.exec("create table if not exists jxc_xtzt ([id] integer primary key autoincrement, zt_name varchar (32))");
    EXPECT_EQ(GetSqlValueZT("select count(*) from jxc_xtzt"), "0");
    // The register's database lies in the data folder under a .dll name.
    EXPECT_TRUE(QFileInfo::exists(dir() + "data/codeinfo.dll"));
    CloseAccountSets();
    EXPECT_FALSE(F_DataModule->ADOConnZT.isOpen());
}

TEST(ApplicationErrors, FileErrorsEndTheProgramOthersAreShownLowerCased) {
    QStringList shown;
    // -1 stands for "the ender was not called"; it is set again before the second failure so that
    // the first one's exit code cannot leak into the check.
    int ended = -1;
    SetErrorMessageShower([&](const QString& t, const QString& title) { shown << title + "|" + t; });
    SetProgramEnder([&](int code) { ended = code; });
    // Only a text is passed here, so the failure has to be recognised by its wording, whatever the
    // case of its letters.
    ApplicationEvents1Exception("File is not a database (/x/data/JXC.MDB)");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(shown.last(), "系统提示|数据库格式不可识别！\r\n\r\n系统将退出！");
    ended = -1;
    ApplicationEvents1Exception("No Such Table: jxc_abc");
    EXPECT_EQ(ended, -1);
    EXPECT_EQ(shown.last(), "系统提示|no such table: jxc_abc");
}

// A program may word the database failures it goes on after in its own terms; a failure of
// the file itself keeps the message that ends the program.
TEST(ApplicationErrors, AProgramWordsTheFailuresItGoesOnAfter) {
    const QString file = "file is not a database (/x/data/jxc.mdb)";
    EXPECT_EQ(DbFailureText(db::DbError("no such column: x", {}, db::errc::Statement)), "no such column: x");
    // The wording receives the whole error, so it can use the code: Statement gives 1 and Busy
    // gives 5 in the texts expected below.
    SetDbFailureWording([](const db::DbError& e) { return QString("本次操作没有保存（%1）").arg(e.code()); });
    EXPECT_EQ(DbFailureText(db::DbError("no such column: x", {}, db::errc::Statement)),
              "本次操作没有保存（1）");
    EXPECT_EQ(DbFailureText(db::DbError(db::BusyText(), {}, db::errc::Busy)), "本次操作没有保存（5）");
    // The wording is still installed at this point, yet the file's own message comes through
    // unchanged.
    EXPECT_EQ(DbFailureText(db::DbError(file, {}, db::errc::NotADatabase)), file);
    // An empty function removes the wording, which would otherwise carry over into later tests.
    SetDbFailureWording({});
}

// A database failure is judged by its code, not by its text: only a database that cannot be
// opened or is damaged ends the program, whatever file it names; a full disk, a read-only file,
// a lock time-out, a lost server and a disk error are told in the system's words as they stand
// (the folder's name keeps its case) and the program goes on.
TEST(ApplicationErrors, DatabaseFailuresAreJudgedByTheirCode) {
    using namespace db;
    const QString damaged = QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！");
    // The capital D in Data shows whether a message was lower-cased on its way to the screen.
    const QString folder = FolderPlace(QStringLiteral("/x/Data/jxc.mdb"));
    const QString server = ServerPlace(QStringLiteral("Shop-Server"));
    // Each case pairs an error with the exact text expected and whether the program ends.
    // Unwritable is the one that ends it with its own message instead of the damaged-database
    // text.
    const struct {
        DbError error;
        QString shown;
        bool ends;
    } cases[] = {
        {DbError(FullDiskText(folder), {}, errc::Full), FullDiskText(folder), false},
        {DbError(FullDiskText(server), {}, errc::Full), FullDiskText(server), false},
        {DbError(ReadOnlyText(folder), {}, errc::ReadOnly),
         ReadOnlyText(folder), false},
        {DbError(BusyText(), {}, errc::Busy), BusyText(), false},
        {DbError(BusyText(), {}, errc::Locked), BusyText(), false},
        {DbError(ConnectionLostText(), {}, errc::Connection),
         ConnectionLostText(), false},
        {DbError(DiskErrorText(folder), {}, errc::IoError), DiskErrorText(folder), false},
        {DbError(ServerResourcesText(), {}, errc::Resources), ServerResourcesText(), false},
        {DbError("database disk image is malformed (/x/data/shop.db)", {}, errc::Damaged), damaged, true},
        {DbError("file is not a database (/x/data/other.db)", {}, errc::NotADatabase), damaged, true},
        {DbError("unable to open database file (/x/data/jxc.mdb)", {}, errc::CantOpen), damaged, true},
        {DbError(ReadOnlyDataMessage("/x/data"), {}, errc::Unwritable), ReadOnlyDataMessage("/x/data"), true},
        {DbError("No Such Table: jxc_abc", {}, errc::Statement), "no such table: jxc_abc", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.message().toStdString());
        QStringList shown;
        int ended = -1;
        SetErrorMessageShower([&](const QString& t, const QString& title) { shown << title + "|" + t; });
        SetProgramEnder([&](int code) { ended = code; });
        ApplicationEvents1Exception(c.error);
        // Comparing the whole list also proves that exactly one message was shown.
        EXPECT_EQ(shown, QStringList{"系统提示|" + c.shown});
        EXPECT_EQ(ended, c.ends ? 1 : -1);
        // EndsProgram has to agree with what the handler really did, since callers may ask it
        // without showing anything.
        EXPECT_EQ(EndsProgram(c.error), c.ends);
    }
    // The hooks set in the loop refer to variables of an iteration that is over, so they are
    // replaced by ones that capture nothing.
    SetErrorMessageShower([](const QString&, const QString&) {});
    SetProgramEnder([](int) {});
}

}  // namespace

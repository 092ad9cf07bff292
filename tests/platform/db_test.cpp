#include "platform/db/database.h"
#include "platform/db/db_errors.h"
#include "platform/db/functions.h"
#include "platform/db/query.h"

#include "support/fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        scratch.open(d, tmp.path() + "/t.db");
        d.exec("create table [t] ([id] integer primary key autoincrement, [name] varchar (32) collate nocase null,"
               " [qty] real(28,6) null, [n] int null, [flag] bit null)");
    }
    QTemporaryDir tmp;
    ScratchDatabase scratch;
    Database d;
};

TEST_F(DbTest, ValuesReadAsTheOriginalEngineShowsThem) {
    d.exec("insert into t (name, qty, n, flag) values ('a', 12.0, 7, 1), (null, 0.1, null, 0), ('b', 1234.5678, -3, null)");
    Query q(&d);
    q.Open("select * from t order by id");
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName("qty").AsString(), "12");
    EXPECT_EQ(q.FieldByName("N").AsString(), "7");
    EXPECT_EQ(q.FieldByName("flag").AsString(), "True");
    q.Next();
    EXPECT_EQ(q.FieldByName("name").AsString(), "");
    EXPECT_TRUE(q.FieldByName("name").IsNull());
    EXPECT_EQ(q.FieldByName("qty").AsString(), "0.1");
    EXPECT_EQ(q.FieldByName("flag").AsString(), "False");
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
    q.Next();
    EXPECT_EQ(q.FieldByName("qty").AsString(), "1234.5678");
    EXPECT_EQ(q.FieldByName("flag").AsString(), "");
    q.Next();
    EXPECT_TRUE(q.Eof());
    // A whole amount stored in a real column still divides as a real.
    EXPECT_EQ(d.scalar("select qty/5 from t where id=1").toDouble(), 2.4);
    EXPECT_THROW(q.FieldByName("nosuch"), DbError);
}

TEST(DbText, RealsKeepFifteenDigitsWithoutTrailingZeros) {
    const struct { double v; const char* text; } cases[] = {
        {12.0, "12"}, {0.5, "0.5"}, {-3.25, "-3.25"}, {0.1 + 0.2, "0.3"}, {1e-5, "0.00001"},
        {123456789012.5, "123456789012.5"}, {-0.0, "0"}, {1e16, "10000000000000000"}};
    for (const auto& c : cases) EXPECT_EQ(FormatReal(c.v), c.text) << c.v;
    EXPECT_EQ(SqlQuote("it's"), "'it''s'");
}

TEST_F(DbTest, AppendThroughEmptySetAndEditAndDelete) {
    Query q(&d);
    q.Open("select * from t where 1>2");
    EXPECT_EQ(q.RecordCount(), 0);
    q.Append();
    q.FieldByName("name").SetAsString("o'brien");
    q.FieldByName("qty").SetAsString("3.5");
    q.FieldByName("flag").SetAsBoolean(true);
    q.Post();
    EXPECT_EQ(q.FieldByName("id").AsInteger(), 1);
    EXPECT_EQ(d.scalar("select name from t where flag<>0").toString(), "o'brien");
    EXPECT_EQ(d.scalar("select qty/2 from t").toDouble(), 1.75);

    q.Open("select * from t where name='O''BRIEN'");  // text compares without regard to case
    ASSERT_EQ(q.RecordCount(), 1);
    q.Edit();
    q.FieldByName("n").SetAsInteger(9);
    q.Post();
    EXPECT_EQ(d.scalar("select n from t where id=1").toInt(), 9);
    q.Delete();
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 0);
}

TEST_F(DbTest, TransactionsRollBackUnlessCommittedAndNest) {
    {
        Transaction tx(d);
        d.exec("insert into t (name) values ('x')");
    }
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 0);
    {
        Transaction outer(d);
        d.exec("insert into t (name) values ('kept')");
        {
            Transaction inner(d);
            d.exec("insert into t (name) values ('dropped')");
        }
        outer.commit();
    }
    EXPECT_EQ(d.scalar("select group_concat(name) from t").toString(), "kept");
    try {
        Transaction tx(d);
        d.exec("insert into t (name) values ('half')");
        d.exec("insert into nosuch values (1)");
        tx.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 1);
}

// Statements are prepared once per text and re-used: each use binds afresh, two uses of
// one text at once get their own cursor, and neither a failure nor a rolled-back savepoint
// spoils what is kept.
TEST_F(DbTest, StatementsArePreparedOncePerTextAndReusedSafely) {
    d.exec("insert into t (name, n) values ('a', 1), ('b', 2), ('c', 3)");
    const QString byName = "select n from t where name=?1";
    EXPECT_EQ(d.scalar(byName, {"a"}).toInt(), 1);
    const qint64 prepared = d.preparedStatementCount();
    EXPECT_EQ(d.scalar(byName, {"b"}).toInt(), 2);
    // An unbound parameter is NULL again, not the last use's value.
    EXPECT_TRUE(d.scalar(byName).isNull());
    EXPECT_EQ(d.preparedStatementCount(), prepared);

    // Nested uses of one text, as a walk inside a walk.
    QStringList pairs;
    {
        Statement outer(d, "select name from t where n>=?1 order by n");
        outer.bind(1, 2);
        while (outer.step()) {
            Statement inner(d, "select name from t where n>=?1 order by n");
            inner.bind(1, 3);
            ASSERT_TRUE(inner.step());
            pairs << outer.value(0).toString() + inner.value(0).toString();
        }
    }
    EXPECT_EQ(pairs.join(','), "bc,cc");

    // A statement failing as it runs, in and out of a transaction, then the same text again.
    d.exec("create unique index ix_t_n on t (n)");
    const QString insert = "insert into t (name, n) values (?1, ?2)";
    {
        Transaction tx(d);
        d.exec(insert, {"x", 9});
        {
            Transaction inner(d);
            d.exec(insert, {"y", 10});
            EXPECT_THROW(d.exec(insert, {"dup", 1}), DbError);
        }
        d.exec(insert, {"z", 11});
        tx.commit();
    }
    EXPECT_THROW(d.exec(insert, {"dup", 2}), DbError);
    d.exec(insert, {"w", 12});
    EXPECT_EQ(d.scalar("select group_concat(name) from (select name from t where n>3 order by n)").toString(),
              "x,z,w");
    // A text that does not prepare is not kept.
    EXPECT_THROW(d.scalar("select nosuch from t"), DbError);
    EXPECT_EQ(d.scalar(byName, {"c"}).toInt(), 3);
}

// What a kept statement knows of its columns follows schema changes; closing the connection
// drops every kept statement; the cache keeps the most recently used ones.
TEST_F(DbTest, KeptStatementsFollowSchemaChangesAndAreBounded) {
    d.exec("insert into t (name) values ('a')");
    const QString all = "select * from t";
    Query q(&d);
    q.Open(all);
    EXPECT_FALSE(q.HasField("extra"));
    d.exec("alter table t add column extra varchar (8) null");
    d.exec("update t set extra='e'");
    q.Open(all);
    ASSERT_TRUE(q.HasField("extra"));
    EXPECT_EQ(q.FieldByName("extra").AsString(), "e");
    EXPECT_EQ(q.FieldByName("name").AsString(), "a");

    d.setStatementCacheSize(2);
    for (const char* sql : {"select 1", "select 2", "select 3"}) d.scalar(sql);
    EXPECT_EQ(d.cachedStatementCount(), 2);
    const qint64 prepared = d.preparedStatementCount();
    EXPECT_EQ(d.scalar("select 3").toInt(), 3);
    EXPECT_EQ(d.preparedStatementCount(), prepared);
    d.scalar("select 1");  // the oldest went
    EXPECT_EQ(d.preparedStatementCount(), prepared + 1);

    const Location where = d.location();
    d.close();
    EXPECT_EQ(d.cachedStatementCount(), 0);
    d.open(where);
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 1);
}

TEST_F(DbTest, ErrorsNameTheFileOnlyWhenTheFileIsAtFault) {
    if (d.isServer()) GTEST_SKIP() << "a file of the embedded engine";
    try {
        d.exec("select * from nosuch");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().contains("t.db"));
    }
    QFile f(tmp.path() + "/JXC.MDB");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database bad;
    try {
        bad.open(tmp.path() + "/JXC.MDB");
        bad.exec("select * from sqlite_master");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().toLower().contains("jxc.mdb"));
        EXPECT_EQ(e.code(), errc::NotADatabase);
        EXPECT_TRUE(EndsProgram(e));
    }
}

// A file that cannot grow is a full disk, by the engine's code, in the system's words naming
// the folder; the transaction leaves nothing and the same write goes through once there is
// room. (The engine's page limit stands in for the disk here; a save on a disk that really
// fills is tested with the receipt window.)
TEST_F(DbTest, AFileThatCannotGrowIsAFullDiskAndTheWriteCanBeRepeated) {
    if (d.isServer()) GTEST_SKIP() << "a file of the embedded engine";
    const int pages = d.scalar("PRAGMA page_count").toInt();
    d.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    auto write = [&] {
        Transaction tx(d);
        d.exec("insert into t (name) values ('before')");
        d.exec("insert into t (name) values (hex(randomblob(100000)))");
        tx.commit();
    };
    try {
        write();
        FAIL() << "the file grew past its limit";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), errc::Full);
        EXPECT_EQ(e.message(), FullDiskText(FolderPlace(tmp.path() + "/t.db")));
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(tmp.path()))) << e.message().toStdString();
        EXPECT_FALSE(EndsProgram(e));
    }
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 0);
    d.exec("PRAGMA max_page_count = 1073741823");
    write();
    EXPECT_EQ(d.scalar("select count(*) from t").toInt(), 2);
}

TEST_F(DbTest, AlterColumnTypeKeepsRowsIdsAndIndexes) {
    d.exec("create index ix_t_name on t (name)");
    d.exec("insert into t (name, n) values ('a', 1), ('b', 2)");
    d.exec("delete from t where id=1");
    d.alterColumnType("t", "n", "varchar (16)");
    EXPECT_EQ(d.columnType("t", "n"), "varchar (16)");
    EXPECT_EQ(d.scalar("select id from t where name='B'").toInt(), 2);
    ASSERT_EQ(d.indexes("t").size(), 1);
    EXPECT_EQ(d.indexes("t")[0].name, "ix_t_name");
    // A new length of the same kind is recorded too.
    d.alterColumnType("t", "n", "varchar (32)");
    EXPECT_EQ(d.columnType("t", "n"), "varchar (32)");
    d.exec("insert into t (name) values ('c')");
    EXPECT_EQ(d.lastInsertRowId(), 3);  // ids keep growing
}

// A trigger found present is remembered; one made in a transaction rolled back, or dropped by
// another program on the file, is reported absent.
TEST_F(DbTest, TriggersFoundPresentFollowRollbacksAndOtherProgramsDrops) {
    auto create = [this] {
        if (d.isServer()) {
            d.execAsWritten(
                "create or replace function t_noop() returns trigger language plpgsql as "
                "$$ begin return null; end $$");
            d.execAsWritten("create trigger t_ins after insert on t for each row execute function t_noop()");
        } else {
            d.exec("create trigger t_ins after insert on t begin select 1; end");
        }
    };
    EXPECT_FALSE(d.triggerExists("t_ins"));
    {
        Transaction tx(d);
        create();
        EXPECT_TRUE(d.triggerExists("T_INS"));
    }
    EXPECT_FALSE(d.triggerExists("t_ins"));
    create();
    EXPECT_TRUE(d.triggerExists("t_ins"));
    EXPECT_TRUE(d.triggerExists("t_ins"));
    if (d.isServer()) return;  // the server's are dropped only to be made again at once
    Database other;
    other.open(tmp.path() + "/t.db");
    other.exec("drop trigger t_ins");
    EXPECT_FALSE(d.triggerExists("t_ins"));
}

TEST(DbFunctions, DialectFunctions) {
    QTemporaryDir tmp;
    ScratchDatabase scratch;
    Database d;
    scratch.open(d, tmp.path() + "/f.db");
    const struct { const char* expr; const char* want; } cases[] = {
        {"left('abcdef',3)", "abc"},
        {"right('abcdef',2)", "ef"},
        {"mid('abcdef',2,3)", "bcd"},
        {"mid('abcdef',4)", "def"},
        {"len('长度')", "2"},
        {"nz(null,5)", "5"},
        {"nz(null)", "0"},
        {"val('12.5kg')", "12.5"},
        {"val('x')", "0"},
        {"isnumeric('1.5')", "1"},
        {"isnumeric('a1')", "0"},
        {"cstr(12.0)", "12"},
        {"cdbl('2.5')*2", "5"},
        {"clng(2.5)", "2"},
        {"format('2024-03-05','yyyy-mm')", "2024-03"},
        {"format('2024-03-05 08:09:10','yyyymmdd hh:nn:ss')", "20240305 08:09:10"},
        {"format(3.14159,'0.00')", "3.14"},
        {"format(1234567.891,'#,##0.00')", "1,234,567.89"},
        {"datediff('d','2024-02-28','2024-03-01')", "2"},
        {"datediff('m','2023-12-31','2024-01-01')", "1"},
        {"dateadd('d',1,'2024-02-28')", "2024-02-29"},
        {"dateadd('m',1,'2024-01-31')", "2024-02-29"},
        {"year('2024-03-05')", "2024"},
        {"month('2024-03-05')", "3"},
        {"day('2024-03-05 10:00')", "5"},
        {"ucase('ab')", "AB"},
        {"left ( 'left(' ,2) || right('xy',1)", "ley"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueToText(d.scalar(QString("select ") + c.expr)), c.want) << c.expr;
    }
    EXPECT_EQ(d.scalar("select date()").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
}

}  // namespace

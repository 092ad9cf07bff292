// A list read in parts (DeferredRead) against the same list read by its single statement.
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

using namespace db;

namespace {

class QueryPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        scratch.open(d, tmp.path() + "/t.db");
        d.exec(
            "create table [c] ([id] integer primary key autoincrement, [cls] varchar (8) null,"
            " [cname] varchar (20) null)");
        d.exec(
            "create table [g] ([id] integer primary key autoincrement, [code] varchar (16) null,"
            " [name] varchar (32) null, [qty] real(28,6) null, [n] int null, [flag] bit null,"
            " [note] varchar (32) null, [cls] varchar (8) null)");
        d.exec("insert into c (cls,cname) values ('A','甲类'),('B','乙类')");
    }

    // Goods whose codes run in no order of their ids; every 7th has no class, every 5th no
    // note, every 3rd is flagged.
    void fill(int rows) {
        Transaction t(d);
        Statement st(d, "insert into g (code,name,qty,n,flag,note,cls) values (?,?,?,?,?,?,?)");
        for (int i = 0; i < rows; ++i) {
            const int code = (i * 7919) % 100003;
            st.execute(
                {QStringLiteral("C%1").arg(code, 6, 10, QLatin1Char('0')), QStringLiteral("品名%1").arg(i),
                 i * 1.25, i % 11 == 0 ? QVariant() : QVariant(qint64(i)), i % 3 == 0 ? 1 : 0,
                 i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("备注%1").arg(i)),
                 i % 7 == 0 ? QStringLiteral("Z") : (i % 2 ? QStringLiteral("A") : QStringLiteral("B"))});
        }
        t.commit();
    }

    // Returned goods in a table of their own, whose ids meet the goods': the codes and notes by
    // number, every 4th without a note, classes B and A in turn.
    void fillReturns(int rows, const std::function<int(int)>& code, const std::function<int(int)>& note) {
        d.exec(
            "create table [h] ([id] integer primary key autoincrement, [code] varchar (16) null,"
            " [name] varchar (32) null, [qty] real(28,6) null, [note] varchar (32) null, [cls] varchar (8) "
            "null)");
        Transaction t(d);
        Statement st(d, "insert into h (code,name,qty,note,cls) values (?,?,?,?,?)");
        for (int i = 0; i < rows; ++i)
            st.execute({QStringLiteral("C%1").arg(code(i), 6, 10, QLatin1Char('0')),
                        QStringLiteral("退货%1").arg(i), -i * 0.5,
                        i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("退%1").arg(note(i))),
                        i % 2 ? "A" : "B"});
        t.commit();
    }

    // The joined list: a single statement and the same in parts.
    static QString joinedSql() {
        return "select g.id,g.code,g.name,g.qty,g.n,g.flag,g.note,c.cname from g,c where g.cls=c.cls"
               " order by g.code,g.id";
    }
    static DeferredRead joinedParts() {
        DeferredRead p;
        p.keySql = "select g.id,g.qty from g,c where g.cls=c.cls order by g.code,g.id";
        p.parts = {"select g.id,g.code,g.name from g where ",
                   "select g.id,g.n,g.flag,g.note,c.cname from g,c where g.cls=c.cls and "};
        p.idColumn = "g.id";
        p.columns = {"id", "code", "name", "qty", "n", "flag", "note", "cname"};
        return p;
    }
    // One table: it can be written through.
    static QString tableSql() { return "select id,code,name,qty,n,flag,note from g order by code,id"; }
    static DeferredRead tableParts() {
        DeferredRead p;
        p.keySql = "select id,qty from g order by code,id";
        p.parts = {"select id,code,name from g where ", "select id,n,flag,note from g where "};
        p.idColumn = "id";
        p.columns = {"id", "code", "name", "qty", "n", "flag", "note"};
        return p;
    }

    // The list read in portions of `portion` rows is its statement's, row for row, each portion
    // read as the list asks and, on the server, the rows after the first read on a connection of
    // their own. `adjust`: what the list's reading changes of its description.
    void expectPortionsReadTheWholeList(const PartedList& l, int portion, int fewest,
                                        const std::function<void(DeferredRead&)>& adjust = {}) {
        for (const bool streamed : {false, true}) {
            if (streamed && !d.isServer()) continue;
            SCOPED_TRACE(streamed ? "streamed" : "asked");
            expectPortionsReadTheWholeList(l, portion, fewest, streamed, adjust);
        }
    }
    void expectPortionsReadTheWholeList(const PartedList& l, int portion, int fewest, bool streamed,
                                        const std::function<void(DeferredRead&)>& adjust) {
        Query whole(&d);
        whole.Open(l.Sql());
        ASSERT_GT(whole.RecordCount(), fewest);
        DeferredRead read = l.Read();
        read.portion = portion;
        read.streamAfter = streamed ? 0 : -1;
        if (adjust) adjust(read);
        Query q(&d);
        q.SetSql(l.Sql(), read);
        q.Open();
        // The first portion; where NULLs come last they are a portion of their own.
        EXPECT_GT(q.RecordCount(), 0);
        EXPECT_LE(q.RecordCount(), portion);
        if (q.RecordCount() < whole.RecordCount()) {
            EXPECT_TRUE(q.Incomplete());
        }
        // A grid shows the newest rows as they come: their columns are read by blocks before
        // the rows after them, which then fill those blocks.
        auto showLast = [&q] {
            for (int c = 0; c < q.FieldCount() && q.RecordCount() > 0; ++c) q.Cell(q.RecordCount() - 1, c);
        };
        showLast();
        int reads = 0;
        while (q.ReadMore()) {
            ++reads;
            showLast();
        }
        EXPECT_FALSE(q.Incomplete());
        if (portion < whole.RecordCount() && !streamed) {
            // Several sources read a row ahead: they know their end without a read finding none.
            EXPECT_GE(reads, whole.RecordCount() / portion - (read.arms.empty() ? 1 : 2));
        }
        expectSameRows(q, whole);
    }

    // Turns the events while `pending` holds, twenty seconds at most.
    static void turnEventsWhile(const std::function<bool()>& pending) {
        QElapsedTimer clock;
        clock.start();
        while (pending() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static void expectSameColumns(const Query& parts, const Query& whole) {
        ASSERT_EQ(parts.FieldCount(), whole.FieldCount());
        ASSERT_EQ(parts.RecordCount(), whole.RecordCount());
        for (int c = 0; c < whole.FieldCount(); ++c) {
            EXPECT_EQ(parts.FieldName(c), whole.FieldName(c));
            EXPECT_EQ(parts.DeclType(c), whole.DeclType(c)) << whole.FieldName(c).toStdString();
            EXPECT_EQ(parts.IsBitColumn(c), whole.IsBitColumn(c)) << whole.FieldName(c).toStdString();
        }
        EXPECT_EQ(parts.BaseTable(), whole.BaseTable());
    }
    // The same columns and every row's values.
    static void expectSameRows(const Query& parts, const Query& whole) {
        expectSameColumns(parts, whole);
        for (int r = 0; r < whole.RecordCount(); ++r)
            for (int c = 0; c < whole.FieldCount(); ++c) expectCell(parts, whole, r, c);
    }
    static void expectCell(const Query& parts, const Query& whole, int r, int c) {
        const QVariant& a = parts.Cell(r, c);
        const QVariant& b = whole.Cell(r, c);
        EXPECT_EQ(a.typeId(), b.typeId()) << "row " << r << " " << whole.FieldName(c).toStdString();
        EXPECT_EQ(a, b) << "row " << r << " " << whole.FieldName(c).toStdString();
    }

    QTemporaryDir tmp;
    ScratchDatabase scratch;
    Database d;
};

// However it is read, the list in parts is the statement's list: rows, order, every value.
TEST_F(QueryPartsTest, ReadsTheStatementsRowsHoweverTheyAreRead) {
    using Read = std::function<void(Query&, const Query&)>;
    const struct {
        const char* how;
        Read read;
    } ways[] = {
        {"nothing first", [](Query& q, const Query&) { q.Rows(); }},
        {"column by column",
         [](Query& q, const Query& whole) {
             for (int c = 0; c < whole.FieldCount(); ++c)
                 for (int r = 0; r < whole.RecordCount(); ++r) expectCell(q, whole, r, c);
         }},
        {"here and there",
         [](Query& q, const Query& whole) {
             const int n = whole.RecordCount();
             for (int i = 0; i < n; ++i) expectCell(q, whole, (i * 389) % n, (i * 3) % whole.FieldCount());
         }},
        {"from the last row up",
         [](Query& q, const Query& whole) {
             for (int r = whole.RecordCount() - 1; r >= 0; --r) expectCell(q, whole, r, 6);
         }},
        {"all at once", [](Query& q, const Query&) { q.ReadAll(); }},
        {"through the cursor",
         [](Query& q, const Query& whole) {
             int r = 0;
             for (q.First(); !q.Eof(); q.Next(), ++r) {
                 EXPECT_EQ(q.FieldByName("cname").AsString(), whole.CellText(r, 7)) << r;
                 EXPECT_EQ(q.FieldByName("flag").AsString(), whole.CellText(r, 5)) << r;
             }
             EXPECT_EQ(r, whole.RecordCount());
         }},
    };
    for (int rows : {0, 1, 199, 200, 201, 1500}) {
        d.exec("delete from g");
        fill(rows);
        Query whole(&d);
        whole.Open(joinedSql());
        for (const auto& way : ways) {
            SCOPED_TRACE(std::to_string(rows) + " rows, " + way.how);
            Query q(&d);
            q.SetSql(joinedSql(), joinedParts());
            q.Open();
            EXPECT_EQ(q.Sql(), joinedSql());
            expectSameColumns(q, whole);
            // A value read before the rest stays where it is, as it was.
            std::vector<std::pair<const QVariant*, QVariant>> early;
            for (int r = 0; r < std::min(3, whole.RecordCount()); ++r)
                for (int c : {0, 2, 7}) early.emplace_back(&q.Cell(r, c), q.Cell(r, c));
            way.read(q, whole);
            const auto& all = q.Rows();
            EXPECT_FALSE(q.Deferred());
            ASSERT_EQ(int(all.size()), whole.RecordCount());
            for (int r = 0; r < whole.RecordCount(); ++r)
                for (int c = 0; c < whole.FieldCount(); ++c) expectCell(q, whole, r, c);
            for (int r = 0, i = 0; r < std::min(3, whole.RecordCount()); ++r)
                for (int c : {0, 2, 7}) {
                    EXPECT_EQ(*early[i].first, early[i].second);
                    EXPECT_EQ(q.Cell(r, c), early[i].second);
                    ++i;
                }
        }
    }
}

TEST_F(QueryPartsTest, LocatesReadsFieldsAndReopensInParts) {
    fill(900);
    Query whole(&d);
    whole.Open(joinedSql());
    Query q(&d, "Q_List");
    q.SetSql(joinedSql(), joinedParts());
    q.Open();
    EXPECT_TRUE(q.Deferred());
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.FieldByName("name").AsString(), whole.CellText(0, 2));

    // Locate by a column read at opening and by one read later, far down the list.
    const int far = whole.RecordCount() - 2;
    ASSERT_TRUE(q.Locate("id", whole.Cell(far, 0)));
    EXPECT_EQ(q.RecNo(), far + 1);
    EXPECT_EQ(q.FieldByName("note").Value(), whole.Cell(far, 6));
    EXPECT_EQ(q.FieldByName("qty").AsFloat(), whole.Cell(far, 3).toDouble());
    ASSERT_TRUE(q.Locate("CODE", whole.CellText(500, 1).toLower()));
    EXPECT_EQ(q.RecNo(), 501);
    EXPECT_EQ(q.FieldByName("cname").AsString(), whole.CellText(500, 7));
    EXPECT_FALSE(q.Locate("name", "no such goods"));
    EXPECT_THROW(q.Locate("nosuch", 1), DbError);

    // Closing and opening again reads in parts again; a new statement ends the parts.
    q.Close();
    EXPECT_FALSE(q.Active());
    q.Open();
    EXPECT_TRUE(q.Deferred());
    expectSameColumns(q, whole);
    for (int r = 0; r < whole.RecordCount(); r += 97) expectCell(q, whole, r, 7);
    q.Open("select id,code from g order by id");
    EXPECT_FALSE(q.Deferred());
    EXPECT_EQ(q.FieldCount(), 2);
    q.Close();
    q.Open();
    EXPECT_FALSE(q.Deferred());

    // A column the parts do not have is a clear error, and leaves the query closed.
    DeferredRead wrong = joinedParts();
    wrong.columns << "price";
    q.SetSql(joinedSql(), wrong);
    try {
        q.Open();
        ADD_FAILURE() << "opened without the column";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("price"));
    }
    EXPECT_FALSE(q.Active());
}

// A row deleted after opening keeps what was read of it; what was not read yet reads NULL.
TEST_F(QueryPartsTest, ARowDeletedAfterOpeningReadsNullWhereNotReadYet) {
    fill(1000);
    Query whole(&d);
    whole.Open(joinedSql());
    Query q(&d);
    q.SetSql(joinedSql(), joinedParts());
    q.Open();
    const int read = 3, unread = 700;
    EXPECT_EQ(q.Cell(read, 2), whole.Cell(read, 2));  // the first part of the first block
    d.exec("delete from g where id in (?,?)", {whole.Cell(read, 0), whole.Cell(unread, 0)});
    q.ReadAll();
    ASSERT_EQ(q.RecordCount(), whole.RecordCount());
    for (int r = 0; r < whole.RecordCount(); ++r) {
        for (int c = 0; c < whole.FieldCount(); ++c) {
            const bool keyColumn = c == 0 || c == 3;
            const bool gone = (r == unread && !keyColumn) || (r == read && c > 3);
            if (gone)
                EXPECT_TRUE(q.Cell(r, c).isNull()) << r << " " << c;
            else
                expectCell(q, whole, r, c);
        }
    }
}

// A join that repeats a row (a class on two rows) gives its id twice in the key statement; a
// part that reads the row's own columns by id meets it once. Every copy of the row has its
// columns, however the parts are read.
TEST_F(QueryPartsTest, ARowAJoinRepeatsHasItsColumnsInEveryCopy) {
    fill(700);
    d.exec("insert into c (cls,cname) values ('A','甲类二')");
    auto rowsOf = [](const Query& q) {
        QStringList rows;
        for (int r = 0; r < q.RecordCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < q.FieldCount(); ++c) cells << q.CellText(r, c) + (q.Cell(r, c).isNull() ? "∅" : "");
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        return rows;
    };
    Query whole(&d);
    whole.Open(joinedSql());
    ASSERT_GT(whole.RecordCount(), 700);
    const QStringList expected = rowsOf(whole);
    const struct {
        const char* how;
        std::function<void(Query&)> read;
    } ways[] = {
        {"block by block", [](Query& q) {
             for (int r = 0; r < q.RecordCount(); ++r) q.Cell(r, 2);
             q.Rows();
         }},
        {"all at once", [](Query& q) { q.Rows(); }},
        {"from the last row up", [](Query& q) {
             for (int r = q.RecordCount() - 1; r >= 0; --r) q.Cell(r, 2);
             q.Rows();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        Query q(&d);
        q.SetSql(joinedSql(), joinedParts());
        q.Open();
        way.read(q);
        ASSERT_EQ(q.RecordCount(), whole.RecordCount());
        EXPECT_EQ(rowsOf(q), expected);
    }
}

// Writing reads the rest first; then the list is written through as any other.
TEST_F(QueryPartsTest, EditPostAppendAndDeleteReadTheRestFirst) {
    fill(700);
    const struct {
        const char* what;
        std::function<void(Query&)> write;
        std::function<void(Query&, Database&)> check;
    } cases[] = {
        {"edit and post",
         [](Query& q) {
             q.SetRecNo(650);
             q.Edit();
             q.FieldByName("note").SetAsString("改过");
             q.FieldByName("n").SetAsInteger(42);
             q.Post();
         },
         [](Query& q, Database& d) {
             EXPECT_EQ(q.RecNo(), 650);
             EXPECT_EQ(q.FieldByName("note").AsString(), "改过");
             EXPECT_EQ(d.scalar("select note from g where id=?", {q.FieldByName("id").Value()}).toString(),
                       "改过");
             EXPECT_EQ(d.scalar("select n from g where id=?", {q.FieldByName("id").Value()}).toInt(), 42);
         }},
        {"edit and cancel",
         [](Query& q) {
             q.SetRecNo(650);
             q.Edit();
             q.FieldByName("note").SetAsString("不要");
             q.Cancel();
         },
         [](Query& q, Database& d) {
             EXPECT_NE(q.FieldByName("note").AsString(), "不要");
             EXPECT_EQ(d.scalar("select count(*) from g where note='不要'").toInt(), 0);
         }},
        {"append",
         [](Query& q) {
             q.Append();
             q.FieldByName("code").SetAsString("X-NEW");
             q.FieldByName("qty").SetAsString("2.5");
             q.FieldByName("flag").SetAsBoolean(true);
             q.Post();
         },
         [](Query& q, Database& d) {
             EXPECT_EQ(q.RecordCount(), 701);
             EXPECT_EQ(q.FieldByName("code").AsString(), "X-NEW");
             EXPECT_EQ(d.scalar("select qty from g where id=?", {q.FieldByName("id").Value()}).toDouble(),
                       2.5);
         }},
        {"delete",
         [](Query& q) {
             q.SetRecNo(620);
             q.Delete();
         },
         [](Query& q, Database& d) {
             EXPECT_EQ(q.RecordCount(), 699);
             EXPECT_EQ(d.scalar("select count(*) from g").toInt(), 699);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Transaction t(d);
        Query whole(&d);
        whole.Open(tableSql());
        Query q(&d, "Q_List");
        q.SetSql(tableSql(), tableParts());
        q.Open();
        EXPECT_EQ(q.BaseTable(), "g");
        EXPECT_EQ(q.Cell(0, 1), whole.Cell(0, 1));
        c.write(q);
        EXPECT_FALSE(q.Deferred());
        c.check(q, d);
        // Every other row is as the statement read it.
        for (int r = 0; r < 600; ++r)
            for (int col = 0; col < whole.FieldCount(); ++col)
                if (q.Cell(r, 0) == whole.Cell(r, 0)) expectCell(q, whole, r, col);
        t.rollback();
    }
    // A joined list cannot be written through, in parts as a whole.
    Query joined(&d, "Q_List");
    joined.SetSql(joinedSql(), joinedParts());
    joined.Open();
    joined.Edit();
    joined.FieldByName("note").SetAsString("x");
    EXPECT_THROW(joined.Post(), DbError);
}

// A list whose key statement is read in portions: whatever the order (either direction, NULLs
// and equal values in its terms, mixed directions), read portion by portion it is the whole
// statement's list, row for row, on either engine.
TEST_F(QueryPartsTest, PortionsFollowTheWholeStatementsOrder) {
    fill(230);
    // Equal codes in another case, and codes and numbers missing.
    d.exec("update g set code=lower(code) where id % 9 = 0");
    d.exec("update g set code=(select code from g x where x.id=g.id-1) where id % 13 = 0");
    d.exec("update g set code=null where id % 17 = 0");
    using T = PartedList::Term;
    const struct {
        const char* order;
        std::vector<T> terms;
    } orders[] = {
        {"code, id", {{"g.code"}, {"g.id"}}},
        {"code desc, id desc", {{"g.code", true}, {"g.id", true}}},
        {"code desc, n, id", {{"g.code", true}, {"g.n"}, {"g.id"}}},
        {"n, code desc, id", {{"g.n"}, {"g.code", true}, {"g.id"}}},
        {"cname desc, n desc, id", {{"c.cname", true}, {"g.n", true}, {"g.id"}}},
    };
    // The rows as one source, and as a source per class merged.
    const QStringList split[] = {{}, {"g.cls='A'", "g.cls='B'"}};
    for (const auto& o : orders) {
        for (const QStringList& sources : split) {
            for (int portion : {1, 7, 229, 230, 5000}) {
                SCOPED_TRACE(std::string(o.order) + ", portions of " + std::to_string(portion) + ", " +
                             std::to_string(sources.size()) + " sources");
                PartedList l;
                l.columns = {"g.id", "g.code", "g.name", "g.qty", "g.n", "c.cname"};
                l.tables = " from g,c";
                l.where = "g.cls=c.cls and g.qty>=0";
                l.id = "g.id";
                l.order = o.terms;
                l.key = {"qty"};
                l.parts = {{" from g,c where g.cls=c.cls and ", {"cname"}}};
                l.rowPart = " from g where ";
                l.portions = true;
                l.sources = sources;
                expectPortionsReadTheWholeList(l, portion, 150);
            }
        }
    }
}

// The seek to the last row read takes in every term of the order: where a later term is NULL
// (before its values on one engine, after them on the other) and hundreds of rows share the
// first term's value, the list read in small portions is still the statement's, row for row.
TEST_F(QueryPartsTest, PortionsSeekPastNullsOfLaterTerms) {
    fill(400);
    d.exec("update g set code=lower(code) where id % 9 = 0");
    d.exec("update g set code=(select code from g x where x.id=g.id-1) where id % 13 = 0");
    d.exec("update g set code=null where id % 6 = 0");
    d.exec("update g set n=null where id % 4 = 0");
    d.exec("update g set n=3 where id % 5 = 0");
    d.exec("update g set cls=null where id % 23 = 0");
    using T = PartedList::Term;
    const struct {
        const char* order;
        std::vector<T> terms;
    } orders[] = {
        {"cls, code, id", {{"g.cls"}, {"g.code"}, {"g.id"}}},
        {"cls, n, code, id", {{"g.cls"}, {"g.n"}, {"g.code"}, {"g.id"}}},
        {"cls desc, code desc, id desc", {{"g.cls", true}, {"g.code", true}, {"g.id", true}}},
        {"cls desc, n desc, code, id", {{"g.cls", true}, {"g.n", true}, {"g.code"}, {"g.id"}}},
        {"cls, code desc, n, id", {{"g.cls"}, {"g.code", true}, {"g.n"}, {"g.id"}}},
        {"cls, id, code", {{"g.cls"}, {"g.id"}, {"g.code"}}},
        {"cname, n, id (two tables)", {{"c.cname"}, {"g.n"}, {"g.id"}}},
    };
    // The rows as one source, and as sources of their class, another class and none merged.
    const QStringList split[] = {{}, {"g.cls='A'", "g.cls<>'A'", "g.cls is null"}};
    for (const auto& o : orders) {
        for (const QStringList& sources : split) {
            for (int portion : {1, 3, 50}) {
                SCOPED_TRACE(std::string(o.order) + ", portions of " + std::to_string(portion) + ", " +
                             std::to_string(sources.size()) + " sources");
                PartedList l;
                l.columns = {"g.id", "g.code", "g.name", "g.qty", "g.n", "g.cls", "c.cname"};
                l.tables = " from g left join c on c.cls=g.cls";
                l.where = "g.qty>=0";
                l.id = "g.id";
                l.order = o.terms;
                l.key = {"qty"};
                l.parts = {{" from g left join c on c.cls=g.cls where ", {"cname"}}};
                l.rowPart = " from g where ";
                l.portions = true;
                l.sources = sources;
                expectPortionsReadTheWholeList(l, portion, 390);
            }
        }
    }
}

// A portion sought by its leading terms only (the rows a join repeats for the last one read
// are one range, filtered by the later terms), the second term bounded apart: a class listed
// twice repeats its goods, classes in other letters and goods without one among them, and
// the list read in portions of any size is still the statement's, row for row.
TEST_F(QueryPartsTest, PortionsSoughtByTheirLeadingTermsFollowTheOrder) {
    fill(260);
    d.exec("update g set cls='a' where id % 10 = 1");
    d.exec("update g set cls=null where id % 19 = 0");
    d.exec("insert into c (cls,cname) values ('A','甲类二'),('Ä','外类'),('ä','外类二')");
    d.exec("update g set cls='Ä' where id % 8 = 3");
    d.exec("update g set cls='ä' where id % 16 = 5");
    using T = PartedList::Term;
    const struct {
        const char* order;
        std::vector<T> terms;
        size_t seekTerms;
    } orders[] = {
        {"cls, id, cname, c.id", {{"g.cls"}, {"g.id"}, {"c.cname"}, {"c.id"}}, 2},
        {"cls, id, cname desc, c.id", {{"g.cls"}, {"g.id"}, {"c.cname", true}, {"c.id"}}, 2},
        {"cls desc, id, c.id", {{"g.cls", true}, {"g.id"}, {"c.id"}}, 1},
        {"code, id, c.id", {{"g.code"}, {"g.id"}, {"c.id"}}, 2},
    };
    for (const auto& o : orders) {
        for (bool apart : {false, true}) {
            for (int portion : {1, 5, 64, 5000}) {
                SCOPED_TRACE(std::string(o.order) + (apart ? ", the id apart" : "") + ", portions of " +
                             std::to_string(portion));
                PartedList l;
                l.columns = {"g.id", "g.code", "g.name", "g.qty", "g.cls", "c.cname", "c.id as cid"};
                l.tables = " from g left join c on c.cls=g.cls";
                l.where = "g.qty>=0";
                l.id = "g.id";
                l.order = o.terms;
                l.key = {"qty", "cname", "cid"};
                l.rowPart = " from g where ";
                l.portions = true;
                expectPortionsReadTheWholeList(l, portion, 250, [&](DeferredRead& r) {
                    r.seekTerms = o.seekTerms;
                    r.order[1].apart = apart;
                });
            }
        }
    }
}

// A long list's keys run to megabytes, held in memory of their own: read whole or in
// portions that grow that memory again and again, every row is the statement's, and the list
// reopened or closed leaves nothing of it behind.
TEST_F(QueryPartsTest, ALongListsKeysAreTheStatementsRows) {
    fill(90000);
    PartedList l;
    l.columns = {"g.id", "g.code", "g.name", "g.qty", "g.n", "g.note"};
    l.tables = " from g";
    l.where = "g.qty>=0";
    l.id = "g.id";
    l.order = {{"g.code", true}, {"g.id"}};
    l.key = {"qty", "n", "code"};
    l.rowPart = " from g where ";
    Query whole(&d);
    whole.Open(l.Sql());
    ASSERT_EQ(whole.RecordCount(), 90000);
    for (bool portions : {false, true}) {
        SCOPED_TRACE(portions ? "in portions" : "whole");
        l.portions = portions;
        DeferredRead read = l.Read();
        read.portion = 7000;
        Query q(&d);
        for (int open = 0; open < 2; ++open) {
            q.SetSql(l.Sql(), read);
            q.Open();
            while (q.ReadMore()) {
            }
            ASSERT_EQ(q.RecordCount(), whole.RecordCount());
            for (int r = 0; r < whole.RecordCount(); r += open ? 1 : 7)
                for (int c = 0; c < whole.FieldCount(); ++c)
                    if (q.Cell(r, c) != whole.Cell(r, c)) {
                        expectCell(q, whole, r, c);
                        return;
                    }
        }
        q.Close();
        EXPECT_EQ(q.RecordCount(), 0);
    }
}

// A list of sums read whole, ordered first by a sum the program sorts by: the statement's rows
// in its order, where sums tie (the later terms decide, as the statement's) and where a sum is
// NULL (before the numbers on one engine, after them on the other).
TEST_F(QueryPartsTest, SumsOrderedInTheProgramAreTheStatementsOrder) {
    fill(230);
    d.exec("update g set code=(select code from g x where x.id=g.id-1) where id % 13 = 0");
    d.exec("update g set code=null where id % 17 = 0");
    using T = PartedList::Term;
    const struct {
        const char* order;
        std::vector<T> terms;
    } orders[] = {
        {"flags desc, code, cls", {{"sum(g.flag)", true}, {"g.code"}, {"g.cls"}}},
        {"flags, code desc, cls", {{"sum(g.flag)"}, {"g.code", true}, {"g.cls"}}},
        {"total, code, cls", {{"sum(g.n)"}, {"g.code"}, {"g.cls"}}},
        {"total desc, code, cls", {{"sum(g.n)", true}, {"g.code"}, {"g.cls"}}},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        PartedList l;
        l.columns = {"g.code", "g.cls", "sum(g.flag) as flags", "sum(g.n) as total", "count(*) as rows_"};
        l.tables = " from g";
        l.where = "g.qty>=0";
        l.id = "g.id";
        l.group = "g.code,g.cls";
        l.groupId = "min(g.id)";
        l.order = o.terms;
        l.key = {"code", "cls", "flags", "total", "rows_"};
        l.firstTermInProgram = true;
        const DeferredRead read = l.Read();
        EXPECT_FALSE(read.programOrder.isEmpty());
        Query whole(&d);
        whole.Open(l.Sql());
        ASSERT_GT(whole.RecordCount(), 150);
        Query q(&d);
        q.SetSql(l.Sql(), read);
        q.Open();
        expectSameRows(q, whole);
    }
    // The first term among the columns read at opening, or the list can't be read so.
    PartedList l;
    l.columns = {"g.code", "sum(g.n) as total"};
    l.tables = " from g";
    l.where = "1=1";
    l.id = "g.id";
    l.group = "g.code";
    l.groupId = "min(g.id)";
    l.order = {{"sum(g.n)"}, {"g.code"}};
    l.key = {"code"};
    l.rowPart = " from g where ";
    l.firstTermInProgram = true;
    EXPECT_THROW(l.Read(), DbError);
}

// A list of sums read whole whose order sums every group first: its first rows read by
// themselves, the rest by the whole statement on a connection of its own. The list is the
// statement's however its rest is come by: between the events, waited for, read on; when the
// two reads differ (the main connection's temporary copy of the goods, in reverse order, stands
// for a shop changed between them); when the other connection cannot read the statement (a
// temporary table); inside a transaction, where the list is read whole at once.
TEST_F(QueryPartsTest, AListsFirstRowsAreFollowedByTheWholeStatementsRest) {
    fill(230);
    auto list = [](const QString& table) {
        PartedList l;
        l.columns = {"g.code", "g.cls", "sum(g.n) as total", "count(*) as rows_",
                     "(select min(x.name) from " + table + " x where x.code=g.code and x.cls=g.cls) as name"};
        l.tables = " from " + table + " g";
        l.where = "g.qty>=0";
        l.id = "g.id";
        l.group = "g.code,g.cls";
        l.groupId = "min(g.id)";
        l.order = {{"sum(g.n)", true}, {"g.code"}, {"g.cls"}};
        l.key = {"code", "cls", "total", "rows_"};
        l.parts = {{" from " + table + " g where ", {"name"}}};
        l.headRows = 40;
        return l;
    };
    auto waitBetweenEvents = [](Query& q) { turnEventsWhile([&q] { return q.Incomplete(); }); };
    Database other;
    other.open(d.location());
    const QString temp = TestsRunOnServer() ? "drop table pg_temp." : "drop table temp.";
    const struct {
        const char* what;
        QString table;
        std::function<void(Query&)> rest;
        bool changed = false;  // the rest from the other connection differs
    } cases[] = {
        {"between the events", "g", waitBetweenEvents},
        {"waited for", "g", [](Query& q) { q.Last(); }},
        {"read on", "g",
         [](Query& q) {
             while (q.ReadMore()) {
             }
         }},
        {"changed between the reads", "g", waitBetweenEvents, true},
        {"not read by the other connection", "gt", [](Query& q) { q.Last(); }},
        {"not read by the other connection, read on", "gt",
         [](Query& q) {
             while (q.ReadMore()) {
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.changed) d.exec("create temp table g as select * from g");
        if (c.changed) d.exec("update g set n=-n");
        if (c.table == "gt") d.exec("create temp table gt as select * from g");
        const PartedList l = list(c.table);
        Query q(&d);
        q.SetSql(l.Sql(), l.Read());
        q.Open();
        EXPECT_EQ(q.RecordCount(), 40);
        EXPECT_TRUE(q.Incomplete());
        // The first rows are the statement's on this connection (the copy's on the file
        // declares its columns otherwise).
        Query here(&d);
        here.Open(l.Sql());
        ASSERT_GT(here.RecordCount(), 150);
        for (int r = 0; r < 40; ++r)
            for (int col = 0; col < here.FieldCount(); ++col) expectCell(q, here, r, col);
        c.rest(q);
        EXPECT_FALSE(q.Incomplete());
        if (c.changed) {
            // The other connection's list, the names read here (the same in both tables).
            d.exec(temp + "g");
            Query there(&other);
            there.Open(l.Sql());
            ASSERT_EQ(q.RecordCount(), there.RecordCount());
            for (int r = 0; r < there.RecordCount(); ++r)
                for (int col = 0; col < there.FieldCount(); ++col) expectCell(q, there, r, col);
        } else {
            expectSameRows(q, here);
        }
        if (c.table == "gt") d.exec(temp + "gt");
    }
    // Inside a transaction the other connection sees nothing of it: read whole at once.
    Transaction t(d);
    d.exec("update g set n=n+1 where id<20");
    const PartedList l = list("g");
    Query q(&d);
    q.SetSql(l.Sql(), l.Read());
    q.Open();
    EXPECT_FALSE(q.Incomplete());
    Query whole(&d);
    whole.Open(l.Sql());
    expectSameRows(q, whole);
}

// On the server the rows of a list read in portions after its first ones come on a connection of
// their own: between the events, or waited for; from a table that connection does not see, or
// should it be dropped before its end, the list reads on by itself; inside a transaction the
// list reads on its own connection, what it wrote included. Every way the list is the statement's.
TEST_F(QueryPartsTest, TheRestOfAListComesByItselfAndIsTheStatements) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "the file's portions are read as the list asks";
    fill(400);
    auto list = [](const QString& table) {
        PartedList l;
        l.columns = {"g.id", "g.code", "g.name", "g.qty", "g.n"};
        l.tables = " from " + table + " g";
        l.where = "g.qty>=0";
        l.id = "g.id";
        l.order = {{"g.n", true}, {"g.code"}, {"g.id"}};
        l.key = {"qty"};
        l.parts = {{" from " + table + " g where ", {"name"}}};
        l.rowPart = " from " + table + " g where ";
        l.portions = true;
        return l;
    };
    auto betweenEvents = [](Query& q) {
        turnEventsWhile([&q] {
            if (!q.Incomplete()) return false;
            EXPECT_TRUE(q.Waiting());
            return true;
        });
    };
    const QString temp = "drop table pg_temp.";
    const struct {
        const char* what;
        QString table;
        std::function<void(Query&)> rest;
    } cases[] = {
        {"between the events", "g", betweenEvents},
        {"waited for", "g", [](Query& q) { q.Last(); }},
        {"read on", "g",
         [](Query& q) {
             while (q.ReadMore()) {
             }
         }},
        {"from a table the other connection does not see", "gt",
         [](Query& q) {
             turnEventsWhile([&q] { return q.Waiting(); });
             EXPECT_TRUE(q.Incomplete());
             while (q.ReadMore()) {
             }
         }},
        {"dropped and opened again", "g",
         [](Query& q) {
             q.Close();
             q.Open();
             q.Last();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.table == "gt") d.exec("create temp table gt as select * from g");
        const PartedList l = list(c.table);
        DeferredRead read = l.Read();
        read.portion = 7;  // fetched a few rows at a time, ties among them
        read.streamAfter = 0;
        Query q(&d);
        q.SetSql(l.Sql(), read);
        q.Open();
        EXPECT_LE(q.RecordCount(), 7);
        EXPECT_TRUE(q.Incomplete());
        c.rest(q);
        ASSERT_FALSE(q.Incomplete());
        EXPECT_FALSE(q.Waiting());
        Query whole(&d);
        whole.Open(l.Sql());
        ASSERT_GT(whole.RecordCount(), 300);
        expectSameRows(q, whole);
        if (c.table == "gt") d.exec(temp + "gt");
    }
    Transaction t(d);
    d.exec("insert into g (code,name,qty,n,cls) values ('C999999','未提交',1,100000,'A')");
    const PartedList l = list("g");
    DeferredRead read = l.Read();
    read.portion = 7;
    read.streamAfter = 0;
    Query q(&d);
    q.SetSql(l.Sql(), read);
    q.Open();
    EXPECT_FALSE(q.Waiting());
    while (q.ReadMore()) {
    }
    EXPECT_TRUE(q.Locate("name", QStringLiteral("未提交")));
    Query whole(&d);
    whole.Open(l.Sql());
    expectSameRows(q, whole);
}

// Whatever needs every row of a list read in portions reads the rest; the cursor walks on
// past the rows read.
TEST_F(QueryPartsTest, WhatNeedsEveryRowReadsTheRestOfThePortions) {
    fill(300);
    PartedList l;
    l.columns = {"g.id", "g.code", "g.qty"};
    l.tables = " from g";
    l.where = "1=1";
    l.id = "g.id";
    l.order = {{"g.code", true}, {"g.id"}};
    l.key = {"qty"};
    l.rowPart = " from g where ";
    l.portions = true;
    Query whole(&d);
    whole.Open(l.Sql());
    DeferredRead read = l.Read();
    read.portion = 40;
    read.streamAfter = -1;  // the portions as the list asks for them
    const struct {
        const char* what;
        std::function<void(Query&)> act;
        int count;  // the rows read after it
    } cases[] = {
        {"the cursor past the rows read",
         [](Query& q) {
             int n = 0;
             for (q.First(); !q.Eof(); q.Next()) ++n;
             EXPECT_EQ(n, 300);
         },
         300},
        {"a row far down", [](Query& q) { q.SetRecNo(250); EXPECT_EQ(q.RecNo(), 250); }, 280},
        {"the last row", [](Query& q) { q.Last(); EXPECT_EQ(q.RecNo(), 300); }, 300},
        {"a row located", [&whole](Query& q) { EXPECT_TRUE(q.Locate("id", whole.Cell(290, 0))); }, 300},
        {"every row", [](Query& q) { EXPECT_EQ(q.Rows().size(), 300u); }, 300},
        {"a glance at the first rows", [](Query& q) { EXPECT_EQ(q.FieldByName("code").AsString().isEmpty(), false); }, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Query q(&d);
        q.SetSql(l.Sql(), read);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 40);
        c.act(q);
        EXPECT_EQ(q.RecordCount(), c.count);
        for (int r = 0; r < q.RecordCount(); ++r) expectCell(q, whole, r, 1);
    }
}

// A list of two sources whose ids meet (goods and returned goods, each with its class): each
// row's other columns come from its own source by its own id, however the list is read, with
// either source alone, a condition on the united rows and either order.
TEST_F(QueryPartsTest, AListOfSeveralSourcesReadsEachRowFromItsOwnSource) {
    fill(450);
    // Codes that meet the goods' own, so that the order mixes the sources.
    fillReturns(260, [](int i) { return (i * 6007) % 100003; }, [](int i) { return i; });
    auto united = [](bool goods, bool returns, const QString& outer) {
        UnitedList l;
        if (goods)
            l.sources.push_back(
                {" from g,c",
                 "g.cls=c.cls",
                 "g.id",
                 {"g.id as gid", "g.code", "g.name", "g.qty", "g.n", "g.note", "c.cname", "'1' as kind"}});
        if (returns)
            l.sources.push_back(
                {" from h g,c",
                 "g.cls=c.cls and g.qty<>-1",
                 "g.id",
                 {"g.id as gid", "g.code", "g.name", "g.qty", "0 as n", "g.note", "c.cname", "'2' as kind"}});
        l.outer = outer;
        l.key = {"gid", "code", "kind", "qty"};
        return l;
    };
    const struct {
        const char* what;
        bool goods, returns;
        QString outer;
    } lists[] = {
        {"both, by code", true, true, " where 1=1 order by code,kind,gid"},
        {"both, by code downwards, a condition on the key", true, true,
         " where qty>-50 order by code desc,kind,gid desc"},
        {"goods alone", true, false, " where 1=1 order by code,gid"},
        {"returns alone", false, true, " where 1=1 order by code desc,gid"},
    };
    for (const auto& list : lists) {
        const UnitedList l = united(list.goods, list.returns, list.outer);
        Query whole(&d);
        whole.Open(l.Sql());
        ASSERT_GT(whole.RecordCount(), 100);
        const struct {
            const char* how;
            std::function<void(Query&)> read;
        } ways[] = {
            {"every row", [](Query& q) { q.Rows(); }},
            {"here and there",
             [&whole](Query& q) {
                 const int n = whole.RecordCount();
                 for (int i = 0; i < n; ++i)
                     expectCell(q, whole, (i * 389) % n, (i * 5) % whole.FieldCount());
             }},
            {"a row located",
             [&whole](Query& q) {
                 EXPECT_TRUE(q.Locate("name", whole.Cell(whole.RecordCount() - 2, 2)));
                 EXPECT_EQ(q.RecNo(), whole.RecordCount() - 1);
             }},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(list.what) + ", " + way.how);
            Query q(&d);
            q.SetSql(l.Sql(), l.Read());
            q.Open();
            EXPECT_TRUE(q.Deferred());
            expectSameColumns(q, whole);
            way.read(q);
            for (int r = 0; r < whole.RecordCount(); ++r)
                for (int c = 0; c < whole.FieldCount(); ++c) expectCell(q, whole, r, c);
        }
    }
    // A row whose source is not one of the list's reads NULL beyond its key columns.
    DeferredRead odd = united(true, false, " where 1=1 order by code,gid").Read();
    odd.keySql.replace("0 as row_source", "5 as row_source");
    Query q(&d);
    q.SetSql("select 1", odd);
    q.Open();
    ASSERT_GT(q.RecordCount(), 0);
    EXPECT_TRUE(q.FieldByName("name").IsNull());
    EXPECT_FALSE(q.FieldByName("code").IsNull());
}

// A list of several sources read in portions: each portion takes the next rows of every source
// along its own order and merges them, giving the rows, order and values of the list read whole,
// rows the order leaves tied (across the sources too) following their source and id. With an
// empty source, conditions on the united rows, either direction, NULLs in the order, rows a
// join repeats, and every way of reading to the end.
TEST_F(QueryPartsTest, AListOfSeveralSourcesReadInPortionsIsTheListReadWhole) {
    fill(240);
    // Codes the goods have too, and codes used twice: the order ties across the sources.
    fillReturns(150, [](int i) { return (i / 2 * 7919) % 100003; }, [](int i) { return i % 9; });
    // Class B twice: each of its rows comes twice from the join.
    d.exec("insert into c (cls,cname) values ('B','乙类')");
    auto united = [](const char* goodsWhere, const char* returnsWhere, const QString& outer, bool distinct,
                     bool portions) {
        UnitedList l;
        l.sources.push_back(
            {" from g,c",
             QString::fromLatin1(goodsWhere),
             "g.id",
             {"g.id as gid", "g.code", "g.name", "g.qty", "g.n", "g.note", "c.cname", "'1' as kind"}});
        l.sources.push_back(
            {" from h g,c",
             QString::fromLatin1(returnsWhere),
             "g.id",
             {"g.id as gid", "g.code", "g.name", "g.qty", "0 as n", "g.note", "c.cname", "'2' as kind"}});
        l.outer = outer;
        l.key = {"gid", "code", "kind", "qty", "note"};
        l.distinct = distinct;
        l.portions = portions;
        return l;
    };
    const struct {
        const char* what;
        const char* goods;
        const char* returns;
        QString outer;
        bool distinct;
    } lists[] = {
        {"ties across the sources", "g.cls=c.cls", "g.cls=c.cls", " order by code", true},
        {"downwards, a term each source holds, a condition", "g.cls=c.cls", "g.cls=c.cls and g.qty<>-1",
         " where qty>-50 and code<>'C000000' order by code desc,kind,gid desc", true},
        {"NULLs in the first term", "g.cls=c.cls", "g.cls=c.cls", " where 1=1 order by note desc,code,kind", true},
        {"NULLs upwards", "g.cls=c.cls", "g.cls=c.cls", " order by note,kind desc,gid", true},
        {"an empty source", "g.cls=c.cls and g.id<0", "g.cls=c.cls", " order by code desc,kind", true},
        {"nothing at all", "g.cls=c.cls", "g.cls=c.cls", " where qty>1e9 order by code", true},
        {"NULLs alone in the first term", "g.cls=c.cls and g.note is null", "g.cls=c.cls and g.note is null",
         " order by note,code,kind", true},
        {"rows a join repeats, kept", "g.cls=c.cls", "g.cls=c.cls", " order by qty desc,code", false},
    };
    const struct {
        const char* how;
        std::function<void(Query&)> read;
    } ways[] = {
        {"portion by portion", [](Query& q) { while (q.ReadMore()) {} }},
        {"the rest at once", [](Query& q) { q.Rows(); }},
        {"the cursor to the end",
         [](Query& q) {
             for (q.First(); !q.Eof(); q.Next()) {}
         }},
        {"the last row", [](Query& q) { q.Last(); }},
    };
    for (const auto& list : lists) {
        // The list read whole as before: its key list in one statement.
        Query whole(&d);
        const UnitedList before = united(list.goods, list.returns, list.outer, list.distinct, false);
        whole.SetSql(before.Sql(), before.Read());
        whole.Open();
        whole.Rows();
        if (QString(list.what) != "nothing at all") {
            ASSERT_GT(whole.RecordCount(), 50);
        }
        const UnitedList l = united(list.goods, list.returns, list.outer, list.distinct, true);
        for (int portion : {1, 7, 100, 5000})
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(list.what) + ", portions of " + std::to_string(portion) + ", " + way.how);
                DeferredRead read = l.Read();
                read.portion = portion;
                Query q(&d);
                q.SetSql(l.Sql(), read);
                q.Open();
                EXPECT_LE(q.RecordCount(), portion);
                if (q.RecordCount() < whole.RecordCount()) {
                    EXPECT_TRUE(q.Incomplete());
                }
                way.read(q);
                EXPECT_FALSE(q.Incomplete());
                expectSameRows(q, whole);
            }
    }
}

}  // namespace

// The portions' pace on engines of different costs: a portion's own part (the statement planned,
// the seek) and a part per row. Wherever it starts, the pace settles where a step holds the
// window a few tens of milliseconds and the part of its own is a small share of it; it never asks
// more than the list's most, nor fewer than a hundred rows (or the most, where that is less).
// The server's steps take more rows' time than the file's, and hold the window no longer.
TEST(PortionPaceTest, SettlesWhereAStepIsMostlyRows) {
    const PortionPace::Steps file = PortionPace::kFileSteps, server = PortionPace::kServerSteps;
    const struct {
        const char* what;
        PortionPace::Steps steps;
        double fixedMs, perRowMs;
        int most, start, settles;
    } cases[] = {
        // (step - own part) / per row, the step being the larger of the rows' part plus the own
        // part and four times the own part: at the file's steps 20 ms of rows, 60 ms at most.
        {"server costs at the file's steps", file, 10, 0.02, 20000, 1000, 1500},
        {"a file seeking each portion", file, 0.2, 0.01, 20000, 1000, 2000},
        {"a file, from a slow first portion", file, 0.2, 0.01, 20000, 100, 2000},
        {"loaded server costs at the file's steps", file, 25, 0.04, 20000, 1000, 875},
        {"a cheap list held to its most", file, 0.1, 0.001, 5000, 1000, 5000},
        {"a costly list held to the fewest", file, 0, 1, 20000, 1000, 100},
        {"a list whose most is below the fewest", file, 5, 0.05, 40, 40, 40},
        // At the server's: 40 ms of rows, 60 ms at most.
        {"a server planning each portion", server, 10, 0.02, 20000, 1000, 2000},
        {"a server under load", server, 25, 0.04, 20000, 1000, 875},
        {"a server's rows costly, its own part small", server, 2, 0.08, 20000, 1000, 500},
        {"a server's cheap list held to its most", server, 0.5, 0.002, 5000, 1000, 5000},
        {"a server's costly list held to the fewest", server, 0, 1, 20000, 1000, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PortionPace pace(c.most, c.steps);
        int rows = c.start;
        double longest = 0;
        for (int i = 0; i < 60; ++i) {
            const double ms = c.fixedMs + c.perRowMs * rows;
            if (i > 30 && rows > PortionPace::kFewestRows) longest = std::max(longest, ms);
            rows = pace.next(rows, rows, ms);
            ASSERT_GE(rows, std::min(PortionPace::kFewestRows, c.most));
            ASSERT_LE(rows, c.most);
        }
        EXPECT_NEAR(rows, c.settles, c.settles * 0.1);
        EXPECT_LE(longest, c.steps.mostMs + 1e-9);
        // Portions of one size (held to a bound) draw no line to find the part of their own by.
        if (rows < c.most && rows > PortionPace::kFewestRows) {
            EXPECT_NEAR(pace.fixedMs(), c.fixedMs, 1);
        }
    }
}

// The rows a portion asks, rounded down to a few sizes, so that its statement's text repeats and
// the engine keeps it planned: never more than asked, never less than two thirds of it.
TEST(PortionPaceTest, AsksOneOfAFewSizes) {
    const struct {
        int rows, steady;
    } cases[] = {{1, 1},     {3, 3},     {4, 4},       {5, 4},       {6, 6},       {7, 6},      {8, 8},
                 {11, 8},    {12, 12},   {1000, 768},  {1023, 768},  {1024, 1024}, {1535, 1024},
                 {1536, 1536}, {3071, 2048}, {100000, 98304}};
    for (const auto& c : cases) EXPECT_EQ(PortionPace::steady(c.rows), c.steady) << c.rows;
    QSet<int> sizes;
    for (int rows = 4; rows <= 100000; ++rows) {
        const int s = PortionPace::steady(rows);
        ASSERT_LE(s, rows);
        ASSERT_GT(3 * s, 2 * rows) << rows;
        if (rows >= 1000 && rows <= 8000) sizes.insert(s);
    }
    EXPECT_LE(sizes.size(), 7);
}

// Where the rows cost more further on in the list, a portion of fewer rows may take nearly as long
// as the larger one before it: the line through the two then finds a large part of its own and
// little per row. The next portion still asks no more rows than the newest one's whole time a row
// allows within the most, and after a portion that ran long, fewer at once.
TEST(PortionPaceTest, AsksNoMoreThanTheNewestPortionsCostARowAllows) {
    const PortionPace::Steps file = PortionPace::kFileSteps, server = PortionPace::kServerSteps;
    const struct {
        const char* what;
        PortionPace::Steps steps;
        int rows1;
        double ms1;
        int rows2;
        double ms2;
    } cases[] = {
        {"file: fewer rows, nearly as long", file, 3000, 50, 2000, 48},
        {"server: fewer rows, nearly as long", server, 3000, 60, 2000, 58},
        {"server: a portion that ran long", server, 2000, 30, 3000, 400},
        {"file: a portion that ran long", file, 2000, 15, 3000, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PortionPace pace(20000, c.steps);
        pace.next(c.rows1, c.rows1, c.ms1);
        const int next = pace.next(c.rows2, c.rows2, c.ms2);
        EXPECT_LE(next * c.ms2 / c.rows2, c.steps.mostMs + 1e-9);
        if (c.ms2 > c.steps.mostMs) {
            EXPECT_LT(next, c.rows2);
        }
    }
}

// A portion that comes slow (another program had the processor) makes the next ones smaller;
// as they come fast again they grow back, half as many again at most each time. The list's
// last portion, short of what it asked, leaves the pace as it was.
TEST(PortionPaceTest, ShrinksAfterASlowPortionAndGrowsBackByHalves) {
    PortionPace pace(20000);
    int rows = 1000;
    for (int i = 0; i < 40; ++i) rows = pace.next(rows, rows, 10 + 0.02 * rows);
    const int settled = rows;
    ASSERT_NEAR(settled, 1500, 150);
    rows = pace.next(rows, rows, 400);
    EXPECT_LT(rows, settled / 4);
    int grown = 0;
    while (rows < settled * 0.9 && grown < 40) {
        const int next = pace.next(rows, rows, 10 + 0.02 * rows);
        EXPECT_LE(next, int(1.5 * rows + 1));
        rows = next;
        ++grown;
    }
    EXPECT_LT(grown, 40);
    EXPECT_EQ(pace.next(rows, rows / 3, 10 + 0.02 * rows / 3), rows);
}

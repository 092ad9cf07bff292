// Values summed per key beside a list: the engine's own form against the look-up of each value
// by itself, which both engines run, on the same rows.
#include "platform/db/sums_per_key.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

#include "support/fixtures.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace db;

namespace {

class SumsPerKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        scratch.open(d, tmp.path() + "/t.db");
        d.exec(
            "create table [l] ([id] integer primary key autoincrement, [code] varchar (16) collate nocase "
            "null,"
            " [name] varchar (32) collate nocase null, [price] real(28,6) null)");
        d.exec(
            "create table [r] ([id] integer primary key autoincrement, [code] varchar (16) collate nocase "
            "null,"
            " [qty] real(28,6) null, [cost] real(28,6) null)");
        // A1's rows, its code in two cases, add up to nothing; B2 has a row without a cost; C3
        // no rows; D4 is listed twice, once in other case; a row of no code belongs to nothing.
        d.exec(
            "insert into l (code,name,price) values ('A1','甲',1.5),('B2','乙',2),('C3','丙',3),"
            "('D4','丁',4),('d4','丁二',NULL)");
        d.exec(
            "insert into r (code,qty,cost) values ('A1',2,3),('a1',-2,1),('B2',5,NULL),('B2',1,2),"
            "('D4',7,1.5),(NULL,9,9)");
    }

    QStringList rowsOf(const QString& sql) {
        Query q(&d);
        q.Open(sql);
        QStringList rows;
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList fields;
            for (int i = 0; i < q.FieldCount(); ++i) fields << q.Fields(i).AsString();
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }

    QTemporaryDir tmp;
    Database d;
    ScratchDatabase scratch;
};

TEST_F(SumsPerKeyTest, EachValueIsTheLookUpOfItsOwnRows) {
    const char* const values[] = {
        "sum(qty)",
        // The list's own column beside sums of the rows, a sum asked twice.
        "case when sum(qty)<>0 then round(sum(qty*cost)/sum(qty),4) else l.price end",
        "count(cost)",
        "min(qty)+max( cost )",
        // A text naming an aggregate is no aggregate, nor is the greater of two values.
        "case when max(cost) is null then 'no sum(cost)' else l.name||'sum(' end",
        "max(sum(qty),0)",
    };
    for (const char* v : values) {
        SCOPED_TRACE(v);
        SumsPerKey sums(d, QStringLiteral(" from r"), QStringLiteral("r.code"), QStringLiteral("l.code"),
                        QStringLiteral("s"));
        const QString value = sums.Value(QString::fromUtf8(v));
        const QString other = sums.Value(QStringLiteral("sum(qty)"));
        const QString group = sums.Group(QStringLiteral("l.id"));
        const QString sql = QStringLiteral("select l.id,l.code,%1,%2 from l%3 where 1=1%4 order by l.id")
                                .arg(value, other, sums.Join(),
                                     group.isEmpty() ? QString() : QStringLiteral(" group by ") + group);
        const QString lookUp =
            QStringLiteral(
                "select l.id,l.code,(select %1 from r where r.code=l.code),(select sum(qty) from "
                "r where r.code=l.code) from l where exists (select 1 from r where "
                "r.code=l.code) order by l.id")
                .arg(QString::fromUtf8(v));
        const QStringList expected = rowsOf(lookUp);
        EXPECT_EQ(rowsOf(sql), expected) << sql.toStdString();
        // A1, B2 and D4 twice; C3 has no rows.
        EXPECT_EQ(expected.size(), 4);
    }
}

// A condition over the values keeps the rows the look-ups meet, beside one of the list's own.
TEST_F(SumsPerKeyTest, ConditionsOnValuesKeepTheRowsTheLookUpsMeet) {
    const struct {
        const char* condition;  // over "sum(qty)"
        const char* rows;
    } cases[] = {
        {"<>0", "2|4|5"},  // A1's rows add up to nothing
        {">=6", "2|4|5"},
        {"<6", "1"},
        {"=7", "4|5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        SumsPerKey sums(d, QStringLiteral(" from r"), QStringLiteral("r.code"), QStringLiteral("l.code"),
                        QStringLiteral("s"));
        const QString stock = sums.Value(QStringLiteral("sum(qty)"));
        QString where = QStringLiteral("l.name is not null");
        where += sums.Where(stock + QLatin1String(c.condition));
        const QString group = sums.Group(QStringLiteral("l.id"));
        const QString sql =
            QStringLiteral("select l.id from l%1 where %2%3 order by l.id")
                .arg(sums.Join(), where, group.isEmpty() ? QString() : QStringLiteral(" group by ") + group);
        const QString lookUp =
            QStringLiteral(
                "select l.id from l where l.name is not null and exists (select 1 from r where "
                "r.code=l.code) and (select sum(qty) from r where r.code=l.code)%1 order by l.id")
                .arg(QLatin1String(c.condition));
        const QStringList rows = rowsOf(sql);
        EXPECT_EQ(rows, rowsOf(lookUp)) << sql.toStdString();
        EXPECT_EQ(rows.join(QLatin1Char('|')), QLatin1String(c.rows));
    }
}

// The last row of each code (the greatest cost, then the latest), every column from that one
// row; a code without rows, or whose rows all fall outside the look-up, is no row of the list.
// A statement over the whole list finds the same rows as the look-up per row.
TEST_F(SumsPerKeyTest, EachColumnIsTheLastRowsOfItsKey) {
    d.exec("insert into r (code,qty,cost) values ('d4',3,1.5),('C3',1,NULL)");
    RowPerKey last(d, QStringLiteral(" from r where r.cost is not null"),
                   {{QStringLiteral("r.code"), QStringLiteral("l.code")}},
                   QStringLiteral("r.cost desc,r.id desc"), QStringLiteral("h"));
    QStringList values;
    for (const char* c : {"r.id", "r.qty", "r.code", "r.qty"}) values << last.Value(QString::fromLatin1(c));
    // A1's two rows cost 3 and 1; B2's priced row; D4 and d4 share their two rows of one cost.
    const QStringList expected{"1|1|2|A1|2", "2|4|1|B2|1", "4|7|3|d4|3", "5|7|3|d4|3"};
    const struct {
        const char* form;
        QString join;
    } forms[] = {{"per row", last.Join()},
                 {"whole", last.WholeJoin(QString())},
                 {"whole, rows of no code left out", last.WholeJoin(QStringLiteral("r.code is not null"))}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        const QString sql = QStringLiteral("select l.id,%1 from l%2 order by l.id")
                                .arg(values.join(QLatin1Char(',')), f.join);
        EXPECT_EQ(rowsOf(sql), expected) << sql.toStdString();
    }
}

// Each row's own rows looked up: every row the join meets, as often as it meets it (A1's two
// rows in two cases, D4's row for both spellings of the code), none for a row without them.
TEST_F(SumsPerKeyTest, EachRowLooksUpTheRowsTheJoinMeets) {
    const struct {
        const char* condition;
        int rows;
    } cases[] = {{"l.code=r.code", 6}, {"l.code=r.code and r.qty>0", 5}, {"r.code=l.code and r.cost is null", 1}};
    for (const auto& c : cases) {
        const QString columns = QStringLiteral("select l.id,l.name,r.id,r.qty,r.cost from l");
        const QString order = QStringLiteral(" order by l.id,r.id");
        const QStringList joined =
            rowsOf(columns + QStringLiteral(" inner join r on ") + QLatin1String(c.condition) + order);
        EXPECT_EQ(joined.size(), c.rows) << c.condition;
        EXPECT_EQ(rowsOf(columns + JoinPerRow(d, QStringLiteral("r"), QStringLiteral("r"), QLatin1String(c.condition)) +
                         order),
                  joined)
            << c.condition;
    }
}

}  // namespace

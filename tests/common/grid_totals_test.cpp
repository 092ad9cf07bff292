// A list read in portions: its footer's count and sums are the whole list's as soon as the
// query's aggregate returns, before its last row is read, on the file and on the server.
#include "common/ui/data_grid.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "platform/db/sums_per_key.h"
#include "platform/sys/format_float.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

const QString kCounting = QStringLiteral("统计中…");
const QString kAmount = QStringLiteral("#,0.00");

class GridTotalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        scratch.open(d, tmp.path() + QStringLiteral("/totals.db"));
        d.exec(QStringLiteral("create table [cls] ([id] integer primary key autoincrement, [c_sn] varchar (8) null,"
                              " [c_name] varchar (20) null)"));
        d.exec(QStringLiteral(
            "create table [item] ([id] integer primary key autoincrement, [g_sn] varchar (16) null,"
            " [c_sn] varchar (8) null, [g_kc] int null, [g_je] real(28,6) null)"));
        d.exec(QStringLiteral("insert into cls (c_sn,c_name) values ('A','甲类'),('B','乙类'),('C','丙类')"));
        db::Transaction t(d);
        db::Statement st(d, QStringLiteral("insert into item (g_sn,c_sn,g_kc,g_je) values (?,?,?,?)"));
        // Codes in no order of the ids; integer-valued quantities, amounts with cents, some NULL.
        for (int i = 0; i < 2600; ++i)
            st.execute({QStringLiteral("G%1").arg((i * 7919) % 10007, 6, 10, QLatin1Char('0')),
                        QString(QChar(u'A' + i % 4)), i % 9, i % 13 == 0 ? QVariant() : QVariant(i * 1.25 + 0.01)});
        t.commit();
    }

    // Waits for the query's aggregate (the list's grid on a closed window reads no further).
    void waitForTotals() {
        QElapsedTimer clock;
        clock.start();
        while (!q.TotalsKnown() && q.Incomplete() && clock.elapsed() < 60000) ProcessEvents();
    }

    QTemporaryDir tmp;
    ScratchDatabase scratch;
    db::Database d;
    db::Query q{&d};
};

struct ListCase {
    const char* what;
    QString tables, where;
    QString wholeTables = {};
};

db::PartedList listOf(const ListCase& c) {
    db::PartedList l;
    l.columns = {QStringLiteral("i.id"), QStringLiteral("i.g_sn"), QStringLiteral("i.g_kc"), QStringLiteral("i.g_je")};
    l.tables = c.tables;
    l.wholeTables = c.wholeTables;
    l.where = c.where;
    l.id = QStringLiteral("i.id");
    l.order = {{QStringLiteral("i.g_sn")}, {QStringLiteral("i.id")}};
    l.key = {QStringLiteral("g_kc"), QStringLiteral("g_je")};
    l.rowPart = QStringLiteral(" from item i where ");
    l.portions = true;
    return l;
}

// The footer of a grid over every row: a count, the quantity's and the amount's sums.
void footerOf(DataGrid& g) {
    g.AddColumn(QStringLiteral("g_sn"), QStringLiteral("编号"), 90);
    g.AddColumn(QStringLiteral("g_kc"), QStringLiteral("数量"), 80);
    g.AddColumn(QStringLiteral("g_je"), QStringLiteral("金额"), 100);
    g.SetColumnFormat(QStringLiteral("g_je"), kAmount);
    g.SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    g.SetFooterSum(QStringLiteral("g_kc"), QStringLiteral("0"));
    g.SetFooterSum(QStringLiteral("g_je"));
}

}  // namespace

// Plain, with a condition, with a join (also looked up row by row by the portions and joined
// as a whole by the aggregate), and empty: the footer is the sum of every row of the
// list, first from the aggregate while the rows are still read, then from the rows once every
// one is read. A quick filter over the loaded rows keeps the footer to the rows it shows.
TEST_F(GridTotalsTest, TheFooterIsTheWholeListsBeforeAndAfterTheLastPortion) {
    const ListCase cases[] = {
        {"every row", QStringLiteral(" from item i"), QStringLiteral("1=1")},
        {"with a condition", QStringLiteral(" from item i"), QStringLiteral("i.g_kc>2 and i.c_sn<>'B'")},
        {"with a join", QStringLiteral(" from item i inner join cls c on c.c_sn=i.c_sn"),
         QStringLiteral("c.c_name<>'乙类'")},
        {"looked up row by row", QStringLiteral(" from item i") + db::JoinPerRow(d, "cls", "c", "c.c_sn=i.c_sn"),
         QStringLiteral("c.c_name<>'乙类'"), QStringLiteral(" from item i inner join cls c on c.c_sn=i.c_sn")},
        {"empty", QStringLiteral(" from item i"), QStringLiteral("i.g_kc>100")},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        const db::PartedList l = listOf(c);
        db::Query whole(&d);
        whole.Open(l.Sql());
        double quantity = 0, amount = 0;
        for (int r = 0; r < whole.RecordCount(); ++r) {
            quantity += whole.Cell(r, 2).toDouble();
            amount += whole.Cell(r, 3).toDouble();
        }
        const QString count = QStringLiteral("记录数：") + QString::number(whole.RecordCount());
        const QString quantityText = sys::FormatFloat(QStringLiteral("0"), quantity);
        const QString amountText = sys::FormatFloat(kAmount, amount);

        DataGrid g;  // never shown: its list reads no further by itself
        g.SetQuery(&q);
        footerOf(g);
        db::DeferredRead read = l.Read();
        read.portion = 300;
        q.SetSql(l.Sql(), read);
        q.Open();
        const bool portions = q.Incomplete();
        EXPECT_EQ(portions, whole.RecordCount() > read.portion);
        if (portions) {
            EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), kCounting);
            waitForTotals();
            ASSERT_TRUE(q.Incomplete());
            ASSERT_TRUE(q.TotalsKnown());
            EXPECT_LT(q.RecordCount(), whole.RecordCount());
        }
        EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), count);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_kc")), quantityText);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), amountText);

        // Filtered over the rows read so far: no figure until every row is read.
        g.SetQuickFilter(QStringLiteral("1"), {QStringLiteral("g_sn")});
        if (portions) {
            EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数：") + kCounting);
            EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), kCounting);
        }
        g.ClearFilter();
        if (portions) {
            EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), amountText);
        }

        g.Rows();  // every row read
        ASSERT_FALSE(q.Incomplete());
        EXPECT_EQ(g.RowCount(), whole.RecordCount());
        EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), count);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_kc")), quantityText);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), amountText);
        q.Close();
    }
}

// A list reopened before its aggregate returned shows nothing of the list before: the figures
// that come are the new list's.
TEST_F(GridTotalsTest, AListReopenedTakesNoFiguresOfTheOneBefore) {
    const ListCase all{"every row", QStringLiteral(" from item i"), QStringLiteral("1=1")};
    const ListCase some{"a class", QStringLiteral(" from item i"), QStringLiteral("i.c_sn='A'")};
    DataGrid g;
    g.SetQuery(&q);
    footerOf(g);
    for (const ListCase* c : {&all, &some}) {
        const db::PartedList l = listOf(*c);
        db::DeferredRead read = l.Read();
        read.portion = 300;
        q.SetSql(l.Sql(), read);
        q.Open();
    }
    waitForTotals();
    ASSERT_TRUE(q.TotalsKnown());
    const QVariant rows = d.scalar(QStringLiteral("select count(*) from item where c_sn='A'"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数：") + rows.toString());
}

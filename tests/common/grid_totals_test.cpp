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

    // Opens the list on the query in portions of kPortion rows.
    static constexpr int kPortion = 300;
    void openInPortions(const db::PartedList& l) {
        db::DeferredRead read = l.Read();
        read.portion = kPortion;
        q.SetSql(l.Sql(), read);
        q.Open();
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

// The whole list's footer texts, summed over its statement's rows.
struct WholeFigures {
    int rows = 0;
    QString count, quantity, amount;
};

WholeFigures wholeFiguresOf(db::Database& d, const db::PartedList& l, int quantityColumn, int amountColumn) {
    db::Query whole(&d);
    whole.Open(l.Sql());
    double quantity = 0, amount = 0;
    for (int r = 0; r < whole.RecordCount(); ++r) {
        quantity += whole.Cell(r, quantityColumn).toDouble();
        amount += whole.Cell(r, amountColumn).toDouble();
    }
    return {whole.RecordCount(), QStringLiteral("记录数：") + QString::number(whole.RecordCount()),
            sys::FormatFloat(QStringLiteral("0"), quantity), sys::FormatFloat(kAmount, amount)};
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
        const WholeFigures whole = wholeFiguresOf(d, l, 2, 3);
        const QString& count = whole.count;
        const QString& quantityText = whole.quantity;
        const QString& amountText = whole.amount;

        DataGrid g;  // never shown: its list reads no further by itself
        g.SetQuery(&q);
        footerOf(g);
        openInPortions(l);
        const bool portions = q.Incomplete();
        EXPECT_EQ(portions, whole.rows > kPortion);
        if (portions) {
            EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), kCounting);
            waitForTotals();
            ASSERT_TRUE(q.Incomplete());
            ASSERT_TRUE(q.TotalsKnown());
            EXPECT_LT(q.RecordCount(), whole.rows);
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
        EXPECT_EQ(g.RowCount(), whole.rows);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), count);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_kc")), quantityText);
        EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), amountText);
        q.Close();
    }
}

// A list of sums per code: the footer counts its groups and sums them as the list does, codes
// differing in case alone (ASCII or not) one group where the engine compares them case-blind.
TEST_F(GridTotalsTest, AListOfSumsCountsAndSumsItsGroupsAsItsRowsDo) {
    d.exec(QStringLiteral("update item set g_sn=lower(g_sn) where id%5=0"));
    d.exec(QStringLiteral("insert into item (g_sn,c_sn,g_kc,g_je) values ('Ä1','A',1,1.5),('ä1','A',2,2.25),"
                          "('ÄX','B',3,NULL),('äx','B',4,4.5),('g000000','C',5,5.75)"));
    db::PartedList l;
    l.columns = {QStringLiteral("i.g_sn"), QStringLiteral("sum(i.g_kc) as g_kc"),
                 QStringLiteral("sum(i.g_je) as g_je")};
    l.tables = QStringLiteral(" from item i");
    l.where = QStringLiteral("i.g_kc>0");
    l.id = QStringLiteral("i.id");
    l.group = QStringLiteral("i.g_sn");
    l.groupId = QStringLiteral("min(i.id)");
    l.order = {{QStringLiteral("i.g_sn")}};
    l.key = {QStringLiteral("g_sn"), QStringLiteral("g_kc"), QStringLiteral("g_je")};
    l.portions = true;
    const WholeFigures whole = wholeFiguresOf(d, l, 1, 2);
    ASSERT_GT(whole.rows, 600);

    DataGrid g;
    g.SetQuery(&q);
    footerOf(g);
    openInPortions(l);
    ASSERT_TRUE(q.Incomplete());
    waitForTotals();
    ASSERT_TRUE(q.Incomplete());
    ASSERT_TRUE(q.TotalsKnown());
    EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), whole.count);
    EXPECT_EQ(g.FooterText(QStringLiteral("g_kc")), whole.quantity);
    EXPECT_EQ(g.FooterText(QStringLiteral("g_je")), whole.amount);
    g.Rows();
    ASSERT_FALSE(q.Incomplete());
    EXPECT_EQ(g.RowCount(), whole.rows);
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
        openInPortions(listOf(*c));
    }
    waitForTotals();
    ASSERT_TRUE(q.TotalsKnown());
    const QVariant rows = d.scalar(QStringLiteral("select count(*) from item where c_sn='A'"));
    EXPECT_EQ(g.FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数：") + rows.toString());
}

/*
 * Drives the goods ledger (jxc_goodslist) and the warehouse stock (jxc_kcsp) through random,
 * scripted and concurrent postings and cancels, then checks the stored running figures. The random
 * test writes rows itself and hands the touched places to LedgerRecalc, while the scripted tests
 * go through the posting operations. All of them end in expectConsistent, which compares each
 * stored row with a replay from scratch and the stock with the ledger. The concurrent test starts
 * this same program again as worker processes, which share its program folder and report back
 * through their exit code and a printed summary.
 */
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "platform/sys/program_dir.h"
#include "posting/cancel_posting.h"
#include "posting/doc_kinds.h"
#include "posting/ledger_recalc.h"
#include "posting/stock.h"
#include "support/ledger_replay.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <random>

using namespace fx;

namespace {

// Gives every test three goods and a second warehouse, so six ledgers (goods by warehouse) exist
// side by side and a change to one can be seen not to disturb the others.
class LedgerPropertyTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"P1", "P2", "P3"}) addGoods(g, {}, 2.5);
        addWarehouse("W2");
    }

    // The ASSERT macros leave only this method, not the test that called it, so a test goes on
    // after the first mismatch is recorded. SCOPED_TRACE names the goods and warehouse in the
    // failure message.
    void expectConsistent() {
        for (const QString g : {"P1", "P2", "P3"}) {
            for (const QString& w : {kWarehouse, QString("W2")}) {
                SCOPED_TRACE((g + "/" + w).toStdString());
                for (const ReplayedRow& e : fullReplay(g, w)) {
                    const GoodsRow r = goodsRow(e.id);
                    // The doubles are compared exactly, without tolerance: the stored walk and the
                    // replay must round in the same places at every row, since a difference of a
                    // cent would be carried into all the rows after it.
                    ASSERT_EQ(r.beforeQty, e.sqsl) << "row " << e.id;
                    ASSERT_EQ(r.beforeValue, e.sqje) << "row " << e.id;
                    ASSERT_EQ(r.avg, e.pjjj) << "row " << e.id;
                    ASSERT_EQ(r.qty, e.kc) << "row " << e.id;
                    ASSERT_EQ(r.value, e.kczje) << "row " << e.id;
                }
                // The warehouse's stock is the sum of its ledger movements and the ledger's last quantity.
                const double stock = num("select kc_sl from jxc_kcsp where g_sn=?1 and ck_sn=?2", {g, w});
                // Flags xs, xt, jh and dh store the quantity with the opposite sign to the stock
                // movement. A sale of 3 is stored as 3 and counts as -3, and a customer return of
                // 1 is stored as -1 and counts as +1. The other flags are stored with the sign of
                // the movement.
                const double moved =
                    num("select ifnull(sum(case when gl_flag in ('xs','xt','jh','dh') then -gl_sl else gl_sl "
                        "end),0) "
                        "from jxc_goodslist where g_sn=?1 and ck_sn=?2",
                        {g, w});
                // Ledger order is date first, then id, so among rows of one date the highest id is
                // the last. A back-dated row has a high id but an early date and is not taken
                // here.
                const double last =
                    num("select gl_kc from jxc_goodslist where g_sn=?1 and ck_sn=?2 order by "
                        "gl_kdrq desc,id desc limit 1",
                        {g, w});
                ASSERT_EQ(stock, moved);
                ASSERT_EQ(stock, last);
                // Once a priced row is in the ledger, the warehouse cost is the ledger's last average.
                const QString priced = text(
                    "select gl_pjjj from jxc_goodslist where g_sn=?1 and ck_sn=?2 and (gl_flag in "
                    "('cj','ct','jg','sc','st','qc','kb','ws','pd') or (gl_flag in ('db','bh','cf') and "
                    "gl_sl>0)) limit 1",
                    {g, w});
                // A ledger that holds only unpriced rows, such as sales, is left out of the cost
                // check. Rows of db, bh and cf count as priced only when they bring goods in.
                if (!priced.isEmpty()) {
                    const double lastAvg =
                        num("select gl_pjjj from jxc_goodslist where g_sn=?1 and ck_sn=?2 order by "
                            "gl_kdrq desc,id desc limit 1",
                            {g, w});
                    ASSERT_EQ(num("select kc_cbj from jxc_kcsp where g_sn=?1 and ck_sn=?2", {g, w}), lastAvg);
                }
            }
        }
    }
};

// Writes random documents straight into the ledger and lets LedgerRecalc walk on only from what
// each step touched. Since later steps build on figures left by earlier walks, an error in one
// walk shows up at the next comparison with the full replay.
TEST_F(LedgerPropertyTest, IncrementalWalkEqualsFullReplay) {
    struct Move {
        const char* flag;
        int sign;  // sign of gl_sl as the posting stores it
        // Unpriced kinds are written with price 0.
        bool priced;
    };
    // An entry is picked evenly out of these 13, so cj and xs, listed twice, come up twice as
    // often. db is listed with both signs because it can take goods out of a warehouse or bring
    // them in.
    const Move moves[] = {{"cj", 1, true},  {"cj", 1, true},   {"ct", -1, true},  {"xs", 1, false},
                          {"xs", 1, false}, {"xt", -1, false}, {"bs", -1, false}, {"by", 1, false},
                          {"db", -1, true}, {"db", 1, true},   {"qc", 1, true},   {"jh", 1, false},
                          {"hh", 1, false}};
    const QStringList goods{"P1", "P2", "P3"};
    const QStringList warehouses{kWarehouse, "W2"};

    // Fixed seeds make each sequence repeatable, and the trace tells which seed failed.
    for (unsigned seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        // Ledger and stock are emptied together, as they must agree from the first step. The
        // document list below also starts empty for each seed.
        Db().exec("delete from jxc_goodslist");
        Db().exec("delete from jxc_kcsp");
        std::mt19937 rng(seed);
        // Gives 0 to n - 1, so n must be at least 1; the cancel branch therefore checks that there
        // are documents before it picks one.
        auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        int day = 1;
        QStringList documents;
        for (int step = 0; step < 150; ++step) {
            // One recalculation per step collects everything the document touches and runs once,
            // after all its rows have been written or deleted.
            LedgerRecalc recalc;
            if (!documents.isEmpty() && pick(8) == 0) {
                // Cancel a document: its rows leave the ledger and the stock.
                const QString number = documents.takeAt(pick(documents.size()));
                struct Row {
                    qint64 id;
                    QString goods, warehouse, flag;
                    double qty;
                };
                std::vector<Row> rows;
                {
                    // The rows are copied out first, and the inner block ends the statement before
                    // the loop below changes the stock and the ledger.
                    db::Statement st(Db(),
                                     "select id,g_sn,ck_sn,gl_flag,gl_sl from jxc_goodslist where gl_djh=?1");
                    st.bind(1, number);
                    while (st.step())
                        rows.push_back({st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toString(),
                                        st.value(3).toString(), st.value(4).toDouble()});
                }
                for (const Row& r : rows) {
                    // Only the id is passed, so this must come before the delete: afterwards the
                    // row's goods, warehouse and date could no longer be looked up by it.
                    recalc.touchGoodsRow(r.id);
                    // The same function gives the change when posting and when cancelling, so
                    // negating it here takes back exactly what the document had moved.
                    const double change = StockChangeOf(r.flag, r.qty);
                    ChangeWarehouseStock(r.goods, r.warehouse, -change, -change, 0, 0);
                }
                Db().exec("delete from jxc_goodslist where gl_djh=?1", {number});
            } else {
                // A document of one to three lines, mostly today's, sometimes back-dated.
                if (pick(3) == 0) ++day;
                // One document in four gets a day from 1 up to the current one: with day 12,
                // pick(12) gives 0 to 11 and the date falls on 1 to 12. Such rows land in the
                // middle of the ledger and force a walk through the later ones.
                const int docDay = pick(4) == 0 ? 1 + pick(day) : day;
                QString date = QString("2024-03-%1").arg(docDay, 2, 10, QChar('0'));
                // One date in five carries an hour from 9 to 18, so the ledger mixes plain dates
                // with dates that have a time.
                if (pick(5) == 0) date += QString(" %1:00:00").arg(9 + pick(10));
                // The step number makes the document number unique within a seed, so a later
                // cancel finds only the rows of its own document.
                const QString number = QString("D%1").arg(step);
                documents << number;
                // Goods and warehouse are picked anew for each line, so one document may touch the
                // same ledger twice or several ledgers at once.
                for (int n = 1 + pick(3); n > 0; --n) {
                    const Move& m = moves[pick(std::size(moves))];
                    const double qty = m.sign * (1 + pick(20));
                    // Prices run from 1.00 (pick gives 0) to 30.99 (pick gives 2999), in whole
                    // cents.
                    const double price = m.priced ? (100 + pick(3000)) / 100.0 : 0;
                    const QString g = goods[pick(goods.size())];
                    const QString w = warehouses[pick(warehouses.size())];
                    const qint64 id = addGoodsRow(m.flag, date, g, qty, price, w, number);
                    const double change = StockChangeOf(m.flag, qty);
                    ChangeWarehouseStock(g, w, change, change, 0, price);
                    // The date and id tell the recalculation where in this goods' and warehouse's
                    // ledger the new row stands.
                    recalc.touchGoods(g, w, date, id, m.flag);
                }
            }
            recalc.run();
            // Checks after steps 24, 49, 74 and so on, which narrows a failure down to 25 steps
            // without replaying everything at each one.
            if (step % 25 == 24) expectConsistent();
        }
        expectConsistent();
    }
}

// Postings and cancels through the real operations, which also move the goods' overall
// average g_pjjj: a ledger whose first row is a sale opens at the average that sale was
// posted with, so a later walk from its first row must not take today's g_pjjj; and a walk
// begun at a sale that reprices a purchase after it moves the warehouse cost.
TEST_F(LedgerPropertyTest, SequencesOfPostingsAndCancelsLeaveTheLedgerOfAFullReplay) {
    // A step is a document with one line of P1. For X the other fields are not used.
    struct Step {
        char op;  // S sale, P purchase, R purchase return, X cancel the first document
        const char* date;
        QString warehouse;
        double qty;
        double price;
        // In the purchase return below this is the date of the purchase whose goods go back.
        const char* batch;
    };
    // The running figures expected after a ledger row. A sale of 2 ahead of stock at average 2.5
    // leaves -2 and a value of -5.
    struct After {
        double qty, avg, value;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<After> ledger;  // P1 in the default warehouse, in ledger order
        double cost;                // and its warehouse cost kc_cbj
    };
    const QString W1 = kWarehouse;
    // The average is Vs / Qs rounded to two decimals, and the value is the running quantity times
    // that rounded average. In the first case 85 / 12 gives 7.08 and 8 * 7.08 = 56.64; in the
    // second 87.5 / 13 gives 6.73 and 7 * 6.73 = 47.11; in the last 92 / 12 gives 7.67 and 8 *
    // 7.67 = 61.36.
    const Case cases[] = {
        {"a purchase after a sale ahead of stock blends the sale's opening average",
         {{'S', "2024-03-01", W1, 2, 12, ""}, {'P', "2024-03-02", W1, 10, 8, ""}},
         // Qs = 2 + 10, Vs = 5 + 80.
         {{-2, 2.5, -5}, {8, 7.08, 56.64}},
         7.08},
        {"the first sale cancelled after a purchase elsewhere moved the goods' average",
         {{'S', "2024-03-01", W1, 2, 12, ""},
          {'S', "2024-03-02", W1, 3, 12, ""},
          {'P', "2024-03-01", "W2", 10, 8, ""},
          {'X', "", "", 0, 0, ""},
          {'P', "2024-03-03", W1, 10, 8, ""}},
         // Qs = 3 + 10, Vs = 7.5 + 80.
         {{-3, 2.5, -7.5}, {7, 6.73, 47.11}},
         6.73},
        {"a cancelled first purchase leaves the sale after it at the average it had",
         {{'P', "2024-03-01", W1, 10, 8, ""},
          {'S', "2024-03-02", W1, 3, 12, ""},
          {'P', "2024-03-01", "W2", 10, 4, ""},
          {'X', "", "", 0, 0, ""}},
         {{-3, 8, -24}},
         8},
        {"a cancelled sale ahead of a purchase and its return",
         {{'S', "2024-03-01", W1, 4, 12, ""},
          {'P', "2024-03-03", W1, 10, 6, ""},
          {'R', "2024-03-04", W1, 2, 9, "2024-03-03"},
          {'X', "", "", 0, 0, ""}},
         // The return at 9 against 10 at 6: Qs = 12, Vs = 60 + 18.
         {{10, 6, 60}, {8, 6.5, 52}},
         6.5},
        {"a sale back-dated before a purchase reprices it and the warehouse cost",
         {{'P', "2024-03-01", "W2", 10, 4, ""},
          {'P', "2024-03-02", W1, 10, 8, ""},
          {'S', "2024-03-01", W1, 2, 12, ""}},
         // The sale opens at the goods' average 6 of both warehouses: Qs = 12, Vs = 12 + 80.
         {{-2, 6, -12}, {8, 7.67, 61.36}},
         7.67},
    };
    // Nothing refers to this object again; it has to stay in scope while the postings and cancels
    // run.
    YesToEverything yes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document tables are emptied along with the ledger and stock, so no case sees
        // documents of the one before.
        for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_tkc", "jxc_jhd", "jxc_jhsp", "jxc_thd",
                                  "jxc_thsp", "jxc_lsxsd", "jxc_lsxssp"})
            Db().exec(QString("delete from %1").arg(table));
        // Postings move the goods' average, so it is put back for each case; the first two cases
        // count on a first sale that opens at 2.5.
        Db().exec("update jxc_goods set g_pjjj=2.5,g_kc=0");
        // Holds one entry per step, so the front is the document that an X step cancels.
        std::vector<QString> numbers;
        for (const Step& st : c.steps) {
            const QVector<Line> lines{{"P1", st.qty, st.price, st.batch}};
            const DocOptions o{.warehouse = st.warehouse};
            switch (st.op) {
                case 'S':
                    numbers.push_back(postSale(st.date, lines, o));
                    break;
                case 'P':
                    numbers.push_back(postPurchase(st.date, lines, o));
                    break;
                case 'R':
                    numbers.push_back(postPurchaseReturn(st.date, lines, o));
                    break;
                default: {
                    // The first document of the sequence.
                    UncheckResult.clear();
                    // UncheckResult was emptied just before, so the "ok" checked next comes from
                    // this call and not from an earlier case.
                    ASSERT_TRUE(UncheckDocument(numbers.front()));
                    ASSERT_EQ(UncheckResult, "ok");
                    // A cancel produces no document; the empty entry keeps the list in step with
                    // the steps.
                    numbers.push_back({});
                }
            }
        }
        std::vector<After> got;
        // Reads only the default warehouse, in ledger order, to match the expected list. Purchases
        // into W2 matter to it only through the goods' average.
        db::Statement rows(Db(),
                           "select id from jxc_goodslist where g_sn='P1' and ck_sn=?1 order by gl_kdrq,id");
        rows.bind(1, W1);
        while (rows.step()) {
            const GoodsRow r = goodsRow(rows.value(0).toLongLong());
            got.push_back({r.qty, r.avg, r.value});
        }
        // Stops the test on a different number of rows, since the loop below indexes the expected
        // list by the same i.
        ASSERT_EQ(got.size(), c.ledger.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].qty, c.ledger[i].qty);
            EXPECT_DOUBLE_EQ(got[i].avg, c.ledger[i].avg);
            EXPECT_DOUBLE_EQ(got[i].value, c.ledger[i].value);
        }
        // In all the cases the expected cost is the average of the last ledger row.
        EXPECT_DOUBLE_EQ(num("select kc_cbj from jxc_kcsp where g_sn='P1' and ck_sn=?1", {W1}), c.cost);
        // The figures written out above do not depend on the replay code; this call adds the
        // ledgers that the case does not list, such as W2.
        expectConsistent();
    }
}

// A document's rows get their running figures as they are written: lines of one goods item,
// codes differing in case alone (one ledger), later days' rows walked on, each kind of posting.
TEST_F(LedgerPropertyTest, DocumentsOfSeveralLinesLeaveTheLedgerOfAFullReplay) {
    struct Doc {
        char op;  // P purchase, S sale, R purchase return, T customer return
        const char* date;
        QVector<Line> lines;
    };
    struct Case {
        const char* name;
        std::vector<Doc> docs;
    };
    // The documents are posted in the order given, not in date order. In the second case the
    // receipt of day 2 comes after the sale of day 5 and the receipt of day 6, so its lines must
    // change the figures of both. P1 there ends at 6 + 1 - 2 - 4 + 10 = 11.
    const Case cases[] = {
        {"lines of one goods item in one receipt and one sale",
         {{'P', "2024-03-01", {{"P1", 10, 8}, {"P2", 4, 3}, {"P1", 5, 6}}},
          {'S', "2024-03-02", {{"P1", 3, 12}, {"P1", 2, 11}, {"P2", 1, 5}}}}},
        {"a back-dated receipt walks on through the later days of its goods",
         {{'S', "2024-03-05", {{"P1", 4, 12}, {"P3", 1, 9}}},
          {'P', "2024-03-06", {{"P1", 10, 8}}},
          {'P', "2024-03-02", {{"P1", 6, 5}, {"P3", 2, 4}, {"P1", 1, 7}}},
          {'R', "2024-03-03", {{"P1", 2, 5, "2024-03-02"}}},
          {'T', "2024-03-04", {{"P3", 1, 9}}}}},
        {"codes differing in case alone are one ledger",
         {{'P', "2024-03-01", {{"P1", 10, 8}, {"p1", 5, 6}, {"P2", 3, 2}}},
          {'S', "2024-03-01", {{"p1", 4, 12}, {"P1", 2, 12}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list also has the customer return tables, since T documents are posted here.
        for (const char* table : {"jxc_goodslist", "jxc_kcsp", "jxc_tkc", "jxc_jhd", "jxc_jhsp", "jxc_thd",
                                  "jxc_thsp", "jxc_lsxsd", "jxc_lsxssp", "jxc_xsthd", "jxc_xsthsp"})
            Db().exec(QString("delete from %1").arg(table));
        Db().exec("update jxc_goods set g_pjjj=2.5,g_kc=0");
        for (const Doc& doc : c.docs) {
            switch (doc.op) {
                case 'P':
                    postPurchase(doc.date, doc.lines);
                    break;
                case 'S':
                    postSale(doc.date, doc.lines);
                    break;
                case 'R':
                    postPurchaseReturn(doc.date, doc.lines);
                    break;
                default:
                    postSalesReturn(doc.date, doc.lines);
            }
        }
        int lines = 0;
        for (const Doc& doc : c.docs) lines += doc.lines.size();
        // Counts the whole ledger, so lines of one goods item must stay separate rows and none may
        // be dropped: the first case has 3 + 3 = 6.
        EXPECT_EQ(num("select count(*) from jxc_goodslist"), lines);
        // The checks ask for the codes in capitals. In the third case the rows posted as p1 must
        // be found under P1 as well, for a stock of 10 + 5 - 4 - 2 = 9.
        expectConsistent();
        // The goods record's stock follows every line, whatever the case of its code.
        for (const QString g : {"P1", "P2", "P3"})
            EXPECT_EQ(num("select g_kc from jxc_goods where g_sn=?1", {g}),
                      num("select ifnull(sum(kc_sl),0) from jxc_kcsp where g_sn=?1", {g}))
                << g.toStdString();
    }
}

}  // namespace

// ---- several writers at once

// A worker process of the test below: posts and cancels purchases, sales and their returns
// on the program folder it is given until its time is up. A database error it meets is a
// failure.
TEST(ConcurrentWriterProcess, PostsAndCancelsUntilTimeIsUp) {
    // The variable is both the switch and the folder to work in. In an ordinary run it is not set
    // and the test skips itself.
    const QString folder = qEnvironmentVariable("JXC_STRESS_WORKER");
    if (folder.isEmpty()) GTEST_SKIP() << "started by ThreeProcessesPostingAndCancelling";
    sys::SetProgramDir(folder);
    // This is a plain TEST without the fixture, so the process sets up its own data module,
    // operator and parameters. The folder is set before that, so that the worker runs on the
    // parent's data.
    TF_DataModule dm;
    dm.DataModuleCreate();
    CurOperatorSn = QStringLiteral("100001");
    CurOperatorName = QStringLiteral("admin");
    CurRoleSn = QStringLiteral("100001");
    DbFileName = QStringLiteral("jxc.mdb");
    LoadSystemParams();
    // The parent gives each worker a different seed, so the workers do not all post the same
    // sequence.
    std::mt19937 rng(qEnvironmentVariableIntValue("JXC_STRESS_SEED"));
    auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const QStringList goods{"P1", "P2", "P3"};
    // Holds only this worker's own documents, so two workers never pick the same one to cancel.
    QStringList posted;
    QElapsedTimer timer;
    timer.start();
    int documents = 0, errors = 0;
    YesToEverything yes;
    // The time is checked between documents, so the last one may run past the limit; the parent
    // allows for this when it waits.
    while (timer.elapsed() < qEnvironmentVariableIntValue("JXC_STRESS_SECONDS") * 1000) {
        const QString date = QStringLiteral("2024-03-%1").arg(1 + pick(20), 2, 10, QLatin1Char('0'));
        const QString warehouse = pick(2) ? kWarehouse : QStringLiteral("W2");
        try {
            const QString g = goods[pick(3)];
            const int kind = pick(8);
            // About a quarter of the rounds cancel. Of the rest, kinds 0 and 1 are sales, 2 a
            // purchase return, 3 a customer return and 4 to 7 purchases. Half being purchases of 5
            // to 14, against sales of 1 to 3, goods come in faster than they go out.
            if (!posted.isEmpty() && pick(4) == 0) {
                UncheckDocument(posted.takeAt(pick(posted.size())));
            } else if (kind < 2) {
                posted << postSale(date, {{g, double(1 + pick(3)), 12}}, {.warehouse = warehouse});
            } else if (kind == 2) {
                posted << postPurchaseReturn(date, {{g, double(1 + pick(3)), double(4 + pick(5))}},
                                             {.warehouse = warehouse});
            } else if (kind == 3) {
                posted << postSalesReturn(date, {{g, 1, 12}}, {.warehouse = warehouse});
            } else {
                posted << postPurchase(date, {{g, double(5 + pick(10)), double(4 + pick(5))}},
                                       {.warehouse = warehouse});
            }
            ++documents;
        } catch (const db::DbError& e) {
            // The loop goes on after an error, so the summary tells how many there were, while
            // ADD_FAILURE makes the exit code nonzero.
            ++errors;
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    // The parent searches its output for this wording, so the two must be changed together.
    std::printf("documents=%d errors=%d\n", documents, errors);
}

// Three processes post and cancel at once on one database (the file, or the server's
// database): afterwards every stock row equals its ledger and every ledger a replay from
// scratch. It runs for JXC_STRESS_SECONDS (30 for the full run), on the engine the tests use.
TEST_F(LedgerPropertyTest, ThreeProcessesPostingAndCancelling) {
    // An unset variable reads as 0, which skips the test in an ordinary run.
    const int seconds = qEnvironmentVariableIntValue("JXC_STRESS_SECONDS");
    if (seconds <= 0) GTEST_SKIP() << "set JXC_STRESS_SECONDS to run it";
    std::vector<std::unique_ptr<QProcess>> workers;
    const int count = qEnvironmentVariableIsSet("JXC_STRESS_WORKERS")
                          ? qEnvironmentVariableIntValue("JXC_STRESS_WORKERS")
                          : 3;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<QProcess>();
        // The copied environment also hands on JXC_STRESS_SECONDS, which the workers read for
        // their running time.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("JXC_STRESS_WORKER", dir());
        env.insert("JXC_STRESS_SEED", QString::number(i + 1));
        p->setProcessEnvironment(env);
        // With both channels merged, a failing worker's messages all appear in the text printed
        // below.
        p->setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test program with a filter that selects only the worker test; the filter
        // must follow if that test is renamed.
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=ConcurrentWriterProcess.PostsAndCancelsUntilTimeIsUp"});
        ASSERT_TRUE(p->waitForStarted());
        workers.push_back(std::move(p));
    }
    for (auto& p : workers) {
        // The extra 120 seconds cover start-up, the last document and shutdown. A worker that
        // hangs fails the test here.
        ASSERT_TRUE(p->waitForFinished((seconds + 120) * 1000));
        const QString out = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        // The exit code alone is not enough: a worker that skipped its test would also end with 0.
        // The summary must be there, with no errors and at least one document.
        EXPECT_TRUE(out.contains(" errors=0")) << out.toStdString();
        EXPECT_FALSE(out.contains("documents=0 ")) << out.toStdString();
        static const QRegularExpression summary("documents=\\d+ errors=\\d+");
        std::printf("worker: %s\n", qPrintable(summary.match(out).captured()));
    }
    // Runs only after all workers have ended, so the ledger and stock are read while none of them
    // is writing.
    expectConsistent();
    // Every kind of the mix reached the ledger.
    for (const char* flag : {"cj", "ct", "xs", "xt"})
        EXPECT_GT(num("select count(*) from jxc_goodslist where gl_flag=?1", {flag}), 0) << flag;
}

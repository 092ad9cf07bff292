#include "common/stock_totals.h"
#include "common/upgrade.h"
#include "posting/cancel_posting.h"
#include "random_postings.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace fx;

namespace {

// The fixtures' warehouse and one more.
QStringList twoWarehouses() {
    return {kWarehouse, QStringLiteral("W2")};
}

// A real with every digit that tells it apart, so that a residue shows in a failure.
std::string exact(double v) {
    return QString::number(v, 'g', 17).toStdString();
}

class StockTotalsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        for (const char* g : {"G1", "G2", "G3", "G4"}) addGoods(g, {}, 0.35);
        addWarehouse("W2");
    }

    // A warehouse's stock rows summed in whole millionths, each row at the columns' scale.
    static std::pair<qint64, qint64> rowsMillionths(const QString& warehouse) {
        std::pair<qint64, qint64> sums{0, 0};
        db::Query q(&Db());
        q.Open(QStringLiteral("select round(ifnull(kc_sl,0),6) as sl,round(ifnull(kc_sl*kc_cbj,0),6) as je from jxc_kcsp "
                              "where ck_sn=") +
               SqlQuote(warehouse));
        for (q.First(); !q.Eof(); q.Next()) {
            sums.first += std::llround(q.FieldByName("sl").AsFloat() * 1e6);
            sums.second += std::llround(q.FieldByName("je").AsFloat() * 1e6);
        }
        return sums;
    }

    // Each warehouse's kept totals are the sums of its stock rows at the stored scale: the same
    // millionths, and the very real the engine's own sum of the rounded rows gives (no residue of
    // adding reals, also where the rows cancel out).
    static void expectKeptAsRows() {
        for (const QString& w : twoWarehouses()) {
            SCOPED_TRACE(w.toStdString());
            const StockTotal t = WarehouseStockTotal(w);
            ASSERT_EQ(num("select count(*) from jxc_kchz where ck_sn=?1", {w}), 1);
            const auto [sl, je] = rowsMillionths(w);
            EXPECT_EQ(std::llround(t.qty * 1e6), sl);
            EXPECT_EQ(std::llround(t.value * 1e6), je);
            const double qty = num("select round(ifnull(sum(round(kc_sl,6)),0),6) from jxc_kcsp where ck_sn=?1", {w});
            const double value =
                num("select round(ifnull(sum(round(kc_sl*kc_cbj,6)),0),6) from jxc_kcsp where ck_sn=?1", {w});
            EXPECT_EQ(exact(t.qty), exact(qty));
            EXPECT_EQ(exact(t.value), exact(value));
            EXPECT_EQ(exact(num("select hz_sl from jxc_kchz where ck_sn=?1", {w})), exact(qty));
            EXPECT_EQ(exact(num("select hz_je from jxc_kchz where ck_sn=?1", {w})), exact(value));
        }
    }
};

// Purchases and sales posted and cancelled at random in two warehouses, priced with one to six
// decimals: after each the kept totals are the stock rows' sums exactly, and once everything is
// cancelled they are exactly nothing.
TEST_F(StockTotalsTest, PostingAndCancellingKeepsTheStockRowsSumsExactly) {
    using Post = QString (*)(const QString&, const QVector<Line>&, const DocOptions&);
    const struct {
        const char* kind;
        Post post;
    } kinds[] = {{"purchase", postPurchase}, {"sale", postSale}};
    YesToEverything yes;
    RandomPostings r(20241216);
    for (int step = 0; step < 60; ++step) {
        if (!r.cancelSome()) {
            const auto& k = kinds[r.pick(int(std::size(kinds)))];
            SCOPED_TRACE(k.kind);
            QVector<Line> lines;
            for (int i = 0, n = 1 + r.pick(3); i < n; ++i)
                lines.push_back({QStringLiteral("G%1").arg(1 + r.pick(4)), double(1 + r.pick(50)) / 10, r.price()});
            r.posted << k.post(QStringLiteral("2024-03-%1").arg(1 + r.pick(28), 2, 10, QLatin1Char('0')), lines,
                             {.warehouse = twoWarehouses().at(r.pick(2))});
        }
        SCOPED_TRACE(step);
        expectKeptAsRows();
        if (HasFailure()) return;
    }
    while (!r.posted.isEmpty()) r.cancel(r.pick(int(r.posted.size())));
    expectKeptAsRows();
    for (const QString& w : twoWarehouses()) {
        EXPECT_EQ(num("select hz_sl from jxc_kchz where ck_sn=?1", {w}), 0.0) << w.toStdString();
        EXPECT_EQ(num("select hz_je from jxc_kchz where ck_sn=?1", {w}), 0.0) << w.toStdString();
    }
}

// A database whose totals an older release kept as drifting reals (its triggers, residues in
// the kept totals) is mended at the upgrade, in one transaction: a failure leaves it as it was,
// and a second run changes nothing.
TEST_F(StockTotalsTest, AnOlderDatabasesDriftedTotalsAreMendedAtTheUpgrade) {
    YesToEverything yes;
    postPurchase("2024-03-02", {{"G1", 1, 0.1}, {"G2", 1, 0.2}, {"G3", 3, 0.123457}});
    postPurchase("2024-03-03", {{"G1", 2, 0.7}}, {.warehouse = "W2"});
    for (const QString& w : twoWarehouses()) WarehouseStockTotal(w);
    // The older release's triggers in place of today's, and what they left in the totals.
    const char* const older[] = {"jxc_kcsp_hz_i", "jxc_kcsp_hz_u", "jxc_kcsp_hz_d"};
    if (Db().isServer()) {
        Db().execAsWritten(QStringLiteral("drop trigger jxc_kcsp_kc on jxc_kcsp; create function jxc_kcsp_hz() returns "
                                          "trigger language plpgsql as $$ begin return null; end $$;"));
        Db().execAsWritten(QStringLiteral(
            "create trigger jxc_kcsp_hz after insert on jxc_kcsp for each row execute function jxc_kcsp_hz()"));
    } else {
        Db().execAsWritten(QStringLiteral("drop trigger jxc_kcsp_kc_i; drop trigger jxc_kcsp_kc_u; drop trigger jxc_kcsp_kc_d"));
        for (const char* t : older)
            Db().execAsWritten(
                QStringLiteral("create trigger %1 after insert on jxc_kcsp begin select 1; end").arg(QLatin1String(t)));
    }
    const QString oldTrigger = Db().isServer() ? QStringLiteral("jxc_kcsp_hz") : QLatin1String(older[0]);
    Db().exec("update jxc_kchz set hz_sl=hz_sl+0.30000000000000004-0.3,hz_je=hz_je+1.1102230246251565e-16");
    const QString drifted = RowsOf(QStringLiteral("select * from jxc_kchz order by ck_sn")).join(QLatin1Char('|'));

    // A failure on the way: nothing of the mending stays.
    injectFailure("mend_fails", "jxc_kchz", "delete");
    EXPECT_ANY_THROW(UpgradeDatabase());
    removeFailure("mend_fails", "jxc_kchz");
    EXPECT_EQ(RowsOf(QStringLiteral("select * from jxc_kchz order by ck_sn")).join(QLatin1Char('|')), drifted);
    EXPECT_TRUE(Db().triggerExists(oldTrigger));

    UpgradeDatabase();
    for (const char* t : older) EXPECT_FALSE(Db().triggerExists(QLatin1String(t))) << t;
    EXPECT_FALSE(Db().triggerExists(QStringLiteral("jxc_kcsp_hz")));
    expectKeptAsRows();
    // Mended once: the next start finds nothing to do.
    const qint64 changes = Db().totalChanges();
    UpgradeDatabase();
    EXPECT_EQ(Db().totalChanges(), changes);
    // And the totals are kept exactly from then on.
    const QString sale = postSale("2024-03-20", {{"G2", 1, 0.1}, {"G3", 2, 0.2}});
    expectKeptAsRows();
    UncheckResult.clear();
    ASSERT_TRUE(UncheckDocument(sale));
    expectKeptAsRows();
}

}  // namespace

#include "common/ledger_month_sums.h"
#include "common/login_state.h"
#include "common/upgrade.h"
#include "posting/cancel_posting.h"
#include "random_postings.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"
#include "support/ui_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace fx;

namespace {

// A kept column, the ledger's column it sums and whether it sums the purchases or the sales.
struct KeptColumn {
    const char* kept;
    const char* ledger;
    bool purchase;
};
const KeptColumn kKept[] = {{"hz_cgsl", "gl_sl", true},  {"hz_cgzje", "gl_zje", true},
                            {"hz_cgje", "gl_je", true},  {"hz_cgtaxje", "gl_taxje", true},
                            {"hz_xssl", "gl_sl", false}, {"hz_xszje", "gl_zje", false},
                            {"hz_xslr", "gl_lr", false}, {"hz_xscb", "gl_zcb", false},
                            {"hz_xsje", "gl_je", false}, {"hz_xstaxje", "gl_taxje", false}};

using Key = std::pair<QString, QString>;  // month, warehouse (upper case)

// A figure as the program reads it from a real column: up to 15 significant digits.
QString shown(double v) {
    return QString::number(v, 'g', 15);
}

class LedgerMonthSumsTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Amounts keep the prices' six decimals.
        AmountDecimals = 6;
        for (const char* g : {"G1", "G2", "G3", "G4"}) addGoods(g, {}, 0.35);
        addWarehouse("W2");
    }

    // Each month and warehouse's ledger sums in whole millionths: each row at the columns' scale.
    static std::map<Key, std::vector<qint64>> ledgerMillionths() {
        std::map<Key, std::vector<qint64>> out;
        QStringList columns;
        for (const KeptColumn& c : kKept) columns << QLatin1String(c.ledger);
        db::Query q(&Db());
        q.Open(QStringLiteral("select gl_flag,gl_kdrq,ck_sn,") + columns.join(QLatin1Char(',')) +
               QStringLiteral(" from jxc_goodslist"));
        for (q.First(); !q.Eof(); q.Next()) {
            const QString flag = q.FieldByName("gl_flag").AsString().toLower();
            const bool purchase = flag == QLatin1String("cj") || flag == QLatin1String("ct");
            if (!purchase && flag != QLatin1String("xs") && flag != QLatin1String("xt")) continue;
            const Key key{q.FieldByName("gl_kdrq").AsString().left(7),
                          q.FieldByName("ck_sn").AsString().toUpper()};
            std::vector<qint64>& sums = out[key];
            sums.resize(std::size(kKept));
            for (size_t i = 0; i < std::size(kKept); ++i)
                if (kKept[i].purchase == purchase)
                    sums[i] += std::llround(q.FieldByName(QLatin1String(kKept[i].ledger)).AsFloat() * 1e6);
        }
        return out;
    }

    // Every kept month sum is the ledger's sum at the stored scale, as the program reads it: no
    // residue of adding reals, also where a month's rows cancel out.
    static void expectKeptAsLedger() {
        ASSERT_TRUE(LedgerMonthSumsKept());
        std::map<Key, std::vector<qint64>> ledger = ledgerMillionths();
        QStringList columns;
        for (const KeptColumn& c : kKept) columns << QLatin1String(c.kept);
        db::Query q(&Db());
        q.Open(QStringLiteral("select hz_yf,ck_sn,") + columns.join(QLatin1Char(',')) +
               QStringLiteral(" from jxc_jxhz"));
        std::set<Key> seen;
        for (q.First(); !q.Eof(); q.Next()) {
            const Key key{q.FieldByName("hz_yf").AsString(), q.FieldByName("ck_sn").AsString().toUpper()};
            ASSERT_TRUE(seen.insert(key).second)
                << key.first.toStdString() << " " << key.second.toStdString();
            std::vector<qint64> expected = ledger[key];
            expected.resize(std::size(kKept));
            for (size_t i = 0; i < std::size(kKept); ++i) {
                const double kept = q.FieldByName(QLatin1String(kKept[i].kept)).AsFloat();
                EXPECT_EQ(shown(kept), shown(double(expected[i]) / 1e6))
                    << key.first.toStdString() << " " << key.second.toStdString() << " " << kKept[i].kept;
            }
        }
        for (const auto& [key, sums] : ledger)
            EXPECT_TRUE(seen.count(key)) << key.first.toStdString() << " " << key.second.toStdString();
    }
};

// Documents of every kind posted and cancelled at random, priced with one to six decimals, in
// two warehouses over four months: after each the kept month sums are the ledger's sums, and
// once everything is cancelled every one of them is nothing.
TEST_F(LedgerMonthSumsTest, PostingAndCancellingKeepsTheLedgersSumsExactly) {
    using Post = QString (*)(const QString&, const QVector<Line>&, const DocOptions&);
    const struct {
        const char* kind;
        Post post;
    } kinds[] = {{"purchase", postPurchase},
                 {"purchase return", postPurchaseReturn},
                 {"sale", postSale},
                 {"sales return", postSalesReturn}};
    YesToEverything yes;
    RandomPostings r(20240315);
    for (int step = 0; step < 80; ++step) {
        if (!r.cancelSome()) {
            const auto& k = kinds[r.pick(int(std::size(kinds)))];
            SCOPED_TRACE(k.kind);
            QVector<Line> lines;
            for (int i = 0, n = 1 + r.pick(3); i < n; ++i)
                lines.push_back({QStringLiteral("G%1").arg(1 + r.pick(4)), double(1 + r.pick(5)), r.price()});
            const QString date = QStringLiteral("2024-%1-%2")
                                     .arg(1 + r.pick(4), 2, 10, QLatin1Char('0'))
                                     .arg(1 + r.pick(28), 2, 10, QLatin1Char('0'));
            r.posted << k.post(date, lines, {.warehouse = r.pick(2) ? kWarehouse : QStringLiteral("W2")});
        }
        SCOPED_TRACE(step);
        expectKeptAsLedger();
        if (HasFailure()) return;
    }
    while (!r.posted.isEmpty()) r.cancel(r.pick(int(r.posted.size())));
    expectKeptAsLedger();
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_flag in ('cj','ct','xs','xt')"), 0);
    QStringList columns;
    for (const KeptColumn& c : kKept)
        columns << QStringLiteral("count(case when %1<>0 then 1 end)").arg(QLatin1String(c.kept));
    EXPECT_EQ(text(QStringLiteral("select ") + columns.join(QStringLiteral("+")) +
                   QStringLiteral(" from jxc_jxhz")),
              "0");
}

// A database whose month sums an older release kept as drifting reals (its triggers, residues
// of cancelled documents in its sums) has them summed afresh from the ledger at the upgrade, in
// one transaction: a failure leaves it as it was, and a second run changes nothing.
TEST_F(LedgerMonthSumsTest, AnOlderDatabasesDriftedSumsAreSummedAfreshAtTheUpgrade) {
    YesToEverything yes;
    postPurchase("2024-03-02", {{"G1", 1, 0.1}, {"G2", 1, 0.2}, {"G3", 1, 0.3}});
    postSale("2024-03-05", {{"G1", 2, 0.7}, {"G2", 1, 0.45}});
    postSale("2024-04-01", {{"G3", 3, 0.123456}}, {.warehouse = "W2"});
    // The older release's triggers in place of today's, and what they left in the sums.
    const char* const older[] = {"jxc_goodslist_jx_i", "jxc_goodslist_jx_u", "jxc_goodslist_jx_d"};
    for (const char* t : kLedgerMonthSumsTriggers)
        Db().execAsWritten(QStringLiteral("drop trigger %1%2")
                               .arg(QLatin1String(t), Db().isServer() ? " on jxc_goodslist" : ""));
    if (Db().isServer())
        Db().execAsWritten(
            QStringLiteral("create or replace function jxc_goodslist_jx() returns trigger language plpgsql "
                           "as $$ begin return null; end $$;"));
    for (const char* t : older)
        Db().execAsWritten(
            Db().isServer()
                ? QStringLiteral("create trigger %1 after insert on jxc_goodslist for each statement execute "
                                 "function jxc_goodslist_jx()")
                      .arg(QLatin1String(t))
                : QStringLiteral("create trigger %1 after insert on jxc_goodslist begin select 1; end")
                      .arg(QLatin1String(t)));
    Db().exec(
        "update jxc_jxhz set hz_xszje=hz_xszje+1.1102230246251565e-16,hz_xscb=hz_xscb-2.220446049250313e-16,"
        "hz_cgzje=hz_cgzje+0.30000000000000004-0.3");
    Db().exec(
        "insert into jxc_jxhz "
        "(hz_yf,ck_sn,hz_cgn,hz_cgsl,hz_cgzje,hz_cgje,hz_cgtaxje,hz_xsn,hz_xssl,hz_xszje,hz_xsje,"
        "hz_xstaxje,hz_xslr,hz_xscb) values ('2024-02','100001',0,0,0,0,0,1,0,1.1102230246251565e-16,0,0,"
        "-2.220446049250313e-16,0)");
    const QString drifted =
        RowsOf(QStringLiteral("select * from jxc_jxhz order by id")).join(QLatin1Char('|'));

    // A failure on the way: nothing of the mending stays.
    injectFailure("mend_fails", "jxc_jxhz", "insert");
    EXPECT_ANY_THROW(UpgradeDatabase());
    removeFailure("mend_fails", "jxc_jxhz");
    EXPECT_EQ(RowsOf(QStringLiteral("select * from jxc_jxhz order by id")).join(QLatin1Char('|')), drifted);
    for (const char* t : older) EXPECT_TRUE(Db().triggerExists(QLatin1String(t))) << t;

    UpgradeDatabase();
    for (const char* t : older) EXPECT_FALSE(Db().triggerExists(QLatin1String(t))) << t;
    expectKeptAsLedger();
    EXPECT_EQ(text("select count(*) from jxc_jxhz where hz_yf='2024-02'"), "0");
    // Mended once: the next start finds nothing to do.
    const qint64 changes = Db().totalChanges();
    UpgradeDatabase();
    EXPECT_EQ(Db().totalChanges(), changes);
    // And the sums are kept exactly from then on.
    const QString sale = postSale("2024-03-20", {{"G2", 1, 0.1}, {"G3", 2, 0.2}});
    UncheckResult.clear();
    ASSERT_TRUE(UncheckDocument(sale));
    expectKeptAsLedger();
}

// A server made when dates were case-blind texts: at the upgrade the ledger's and the sale
// headers' dates become plain texts, in the C collation, with the triggers on them as they were
// (a guard on a date's changes among them), each table told to the progress; the sums are kept
// and the dates find the same rows after it.
TEST_F(LedgerMonthSumsTest, AnOlderServersDatesBecomePlainTextsAtTheUpgrade) {
    if (!Db().isServer()) GTEST_SKIP() << "the file's dates compare as its other texts";
    YesToEverything yes;
    postPurchase("2024-03-02", {{"G1", 4, 0.1}, {"G2", 1, 0.2}});
    postSale("2024-03-05", {{"G1", 2, 0.7}});
    const auto typeOf = [](const char* table, const char* column) {
        return text(QStringLiteral("select format_type(atttypid,atttypmod)||' '||(select collname from pg_collation "
                                   "where oid=attcollation) from pg_attribute where attrelid='%1'::regclass and "
                                   "attname='%2'")
                        .arg(QLatin1String(table), QLatin1String(column)));
    };
    EXPECT_EQ(typeOf("jxc_goodslist", "gl_kdrq"), "text C");
    EXPECT_EQ(typeOf("jxc_goodslist", "g_sn"), "citext C");
    // The older structure: dates as case-blind texts, a guard on the ledger's date changes.
    Db().execAsWritten(QStringLiteral(
        "create function jxc_test_dated() returns trigger language plpgsql as $$ begin "
        "insert into jxc_log (log_note) values ('dated'); return new; end $$"));
    for (const char* table : {"jxc_goodslist", "jxc_lsxsd"}) {
        const QString date = QLatin1String(table) == QLatin1String("jxc_goodslist") ? "gl_kdrq" : "ls_xsrq";
        Db().execAsWritten(
            QStringLiteral("alter table %1 alter column %2 type citext collate \"C\"").arg(QLatin1String(table), date));
    }
    Db().execAsWritten(QStringLiteral("create trigger jxc_test_dated after update of gl_kdrq on jxc_goodslist "
                                      "for each row execute function jxc_test_dated()"));
    ASSERT_EQ(typeOf("jxc_goodslist", "gl_kdrq"), "citext C");
    const QString march = QStringLiteral("select id from jxc_goodslist where gl_kdrq>='2024-03-01' and "
                                         "gl_kdrq<'2024-03-05 99' order by gl_kdrq desc,id");
    const QStringList before = RowsOf(march);
    ASSERT_FALSE(before.isEmpty());

    QStringList told;
    UpgradeDatabase([&told](const QString& step, int, int) { told << step; });
    EXPECT_EQ(typeOf("jxc_goodslist", "gl_kdrq"), "text C");
    EXPECT_EQ(typeOf("jxc_lsxsd", "ls_xsrq"), "text C");
    EXPECT_EQ(typeOf("jxc_goodslist", "g_sn"), "citext C");
    EXPECT_EQ(told.filter(QStringLiteral("正在调整数据表的文本列")).size(), 2) << told.join('\n').toStdString();
    EXPECT_EQ(RowsOf(march), before);
    // The guard was made again as it was, and the month sums are kept from then on.
    Db().exec("update jxc_goodslist set gl_kdrq=gl_kdrq||'' where gl_flag='cj'");
    EXPECT_EQ(text("select count(*) from jxc_log where log_note='dated'"), "2");
    const QString sale = postSale("2024-04-20", {{"G2", 1, 0.1}});
    UncheckResult.clear();
    ASSERT_TRUE(UncheckDocument(sale));
    postSale("2024-04-21", {{"G1", 1, 0.3}}, {.warehouse = "W2"});
    expectKeptAsLedger();
    // Brought over once: the next start finds nothing to change.
    told.clear();
    UpgradeDatabase([&told](const QString& step, int, int) { told << step; });
    EXPECT_TRUE(told.filter(QStringLiteral("正在调整数据表的文本列")).isEmpty());
}

}  // namespace

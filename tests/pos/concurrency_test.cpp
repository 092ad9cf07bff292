/*
 * Runs three selling processes at once on one database and checks that no sale is lost or shares
 * its number with another. The parent test stocks two goods, then starts this same executable
 * three times with a filter that picks only the writer test, passing folder and role through the
 * environment. Each child prints a tally of sales and errors, which the parent reads with the exit
 * code before it compares the tables. In a run without the folder variable the writer test skips
 * itself. Parent and children agree on the count because the children inherit JXC_TILL_SALES.
 */
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/messages.h"
#include "platform/sys/program_dir.h"
#include "pos/till_sale.h"
#include "support/posting_fixtures.h"

#include <QCoreApplication>
#include <QDialog>
#include <QProcess>
#include <QRegularExpression>

using fx::num;

namespace {

// Sales per writer: JXC_TILL_SALES (300 for the full run), a few by default.
int salesPerWriter() {
    // An unset or non-numeric variable reads as 0, so it falls back to 15, as a negative one does.
    const int n = qEnvironmentVariableIntValue("JXC_TILL_SALES");
    return n > 0 ? n : 15;
}

// Records messages without blocking: a writer has nobody to answer.
class SilentUi : public UiHook {
public:
    SilentUi() { SetUiHook(this); }
    ~SilentUi() override { SetUiHook(nullptr); }
    // A copy's destructor would clear the hook while the first object still needs it.
    SilentUi(const SilentUi&) = delete;
    SilentUi& operator=(const SilentUi&) = delete;
    // Every question is answered yes; the text is kept so that a failed lookup can be reported
    // with it.
    bool message(MsgKind, const QString&, const QString& text) override {
        last = text;
        return true;
    }
    int modal(QDialog&) override { return QDialog::Rejected; }
    QString fileName(FileAsk, const QString&) override { return {}; }
    QString last;
};

}  // namespace

// A writer process of the test below: a till scanning and paying sales (JXC_TILL_WRITER
// "till1", "till2"), or the back office posting sales ("office").
TEST(TillWriterProcess, SellsUntilDone) {
    const QString folder = qEnvironmentVariable("JXC_TILL_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "started by TillConcurrency";
    const QString role = qEnvironmentVariable("JXC_TILL_WRITER");
    sys::SetProgramDir(folder);
    TF_DataModule dm;
    dm.DataModuleCreate();
    CurOperatorSn = QStringLiteral("100001");
    // The role doubles as the cashier's name, so the two tills sell under different names although
    // all writers share one operator number.
    CurOperatorName = role;
    CurRoleSn = QStringLiteral("100001");
    LoadSystemParams();
    SilentUi ui;
    int sales = 0, errors = 0;
    db::Query picker(&Db());
    for (int i = 0; i < salesPerWriter(); ++i) {
        try {
            if (role == QLatin1String("office")) {
                // The office sells only B and the tills only A, so the final stock of each goods
                // counts one side's sales.
                fx::postSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 12}});
            } else {
                TillSale sale;
                sale.cashier = role;
                sale.warehouse = fx::kWarehouse;
                sale.number = GetTodayDjh(QStringLiteral("jxc_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"));
                // A refused scan becomes an exception carrying the last message, so the sale
                // counts as an error and is not paid.
                if (TillLookup(sale, QStringLiteral("A"), picker) != LookupResult::Added)
                    throw std::runtime_error(ui.last.toStdString());
                TillPayment p;
                // Equals the price the parent sets for A, so one piece is paid exactly, without
                // change.
                p.payable = p.cash = 12.5;
                p.salesman = fx::kHandler;
                WriteTillDocument(TillSaleKind(), sale, p);
            }
            ++sales;
        } catch (const std::exception& e) {
            // Caught inside the loop, so the remaining sales still run; the recorded failure makes
            // the exit code non-zero and puts the text in the output the parent searches.
            ++errors;
            ADD_FAILURE() << e.what();
        }
    }
    std::printf("sales=%d errors=%d\n", sales, errors);
}

// Two tills and the back office sell at once on one database: every sale completes under a
// number of its own, and no writer ever meets a locked database.
class TillConcurrency : public PostingTest {};

TEST_F(TillConcurrency, TwoTillsAndTheBackOfficeSellAtOnce) {
    fx::addGoods(QStringLiteral("A"), QStringLiteral("商品A"));
    fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
    Db().exec(QStringLiteral("update jxc_goods set g_sj=12.5,g_tjsp=0,g_tjqx=0,g_dzll=1"));
    // Far more than is sold: at 300 sales per writer the tills take 600 of A and the office 300 of
    // B.
    fx::postPurchase(QStringLiteral("2024-03-01"),
                     {{QStringLiteral("A"), 100000, 8, QStringLiteral("2024-01-10")}, {QStringLiteral("B"), 100000, 9}});
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const char* role : {"till1", "till2", "office"}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JXC_TILL_FOLDER"), dir());
        env.insert(QStringLiteral("JXC_TILL_WRITER"), QString::fromLatin1(role));
        p->setProcessEnvironment(env);
        // Error output joins standard output, so the search for "locked" below covers both.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=TillWriterProcess.SellsUntilDone")});
        ASSERT_TRUE(p->waitForStarted());
        writers.push_back(std::move(p));
    }
    // Waiting starts only after all three are running; waiting in the loop above would make them
    // sell one after another.
    for (auto& p : writers) {
        ASSERT_TRUE(p->waitForFinished(600000));
        const QString out = QString::fromLocal8Bit(p->readAll());
        EXPECT_EQ(p->exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("sales=%1 errors=0").arg(salesPerWriter()))) << out.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("locked"))) << out.toStdString();
    }
    const int n = salesPerWriter();
    // With 15 sales each: 45 documents under 45 different numbers, 30 of them with a till copy,
    // since the office leaves none.
    EXPECT_EQ(num("select count(*) from jxc_lsxsd"), 3 * n);
    EXPECT_EQ(num("select count(distinct gl_djh) from jxc_lsxsd"), 3 * n);
    EXPECT_EQ(num("select count(distinct gl_djh) from jxc_posxsd"), 2 * n);
    EXPECT_EQ(num("select count(*) from jxc_posxssp"), 2 * n);
    EXPECT_EQ(num("select count(*) from jxc_lsxssp where gl_djh not in (select gl_djh from jxc_lsxsd)"), 0);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='A'"), 100000 - 2 * n);
    EXPECT_EQ(num("select kc_sl from jxc_kcsp where g_sn='B'"), 100000 - n);
    // The warehouse's kept sums and its latest month row (the tills post today) saw every
    // writer's change.
    const QString w = fx::kWarehouse;
    const double qty = num("select sum(kc_sl) from jxc_kcsp where ck_sn=?1", {w});
    const double value = num("select sum(kc_sl*kc_cbj) from jxc_kcsp where ck_sn=?1", {w});
    EXPECT_NEAR(num("select hz_sl from jxc_kchz where ck_sn=?1", {w}), qty, 1e-6);
    EXPECT_NEAR(num("select hz_je from jxc_kchz where ck_sn=?1", {w}), value, 1e-6);
    // The inner ?1 is the same parameter as the outer one, so a single bound warehouse serves
    // both.
    const QString latest = QStringLiteral("js_rq=(select max(js_rq) from jxc_kcjs where ck_sn=?1)");
    EXPECT_NEAR(num("select js_sl from jxc_kcjs where ck_sn=?1 and " + latest, {w}), qty, 1e-6);
    EXPECT_NEAR(num("select js_zje from jxc_kcjs where ck_sn=?1 and " + latest, {w}), value, 1e-6);
    // So did the months' kept purchases and sales.
    for (const auto& [kept, ledger] : {std::pair{"hz_xsn", "count(*)"}, std::pair{"hz_xssl", "sum(gl_sl)"},
                                       std::pair{"hz_xszje", "sum(gl_zje)"}, std::pair{"hz_xslr", "sum(gl_lr)"}}) {
        const double sold = num(QStringLiteral("select %1 from jxc_goodslist where gl_flag in ('xs','xt')").arg(ledger));
        // Without this, an empty ledger and empty kept sums would agree at 0 and pass.
        EXPECT_GT(sold, 0) << ledger;
        EXPECT_NEAR(num(QStringLiteral("select sum(%1) from jxc_jxhz").arg(kept)), sold, 1e-6) << kept;
    }
    // The two purchases of 100000; the sales must leave this sum alone.
    EXPECT_NEAR(num("select sum(hz_cgsl) from jxc_jxhz"), 200000, 1e-6);
}

// The financial reports over rows written directly: the operating statement for a period and
// all time, the balance sheet at a date, the lines behind a statement line, the parties page
// and the charts.
#include "common/ui/data_grid.h"
#include "finance/financial_reports_form.h"
#include "finance/financial_statements.h"
#include "finance_fixture.h"

#include <QChartView>
#include <QPieSeries>
#include <QTabWidget>
#include <QTreeWidget>

#include <tuple>

using namespace fx;

namespace {

// Sets up February and March rows so that the period and all-time columns of a statement differ.
// For example, sales of 800 in February and 260 in March give 260 for March and 1060 for all time.
class FinancialReportsTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        // ledgerRow takes the document kind from the first two letters of the number. The number
        // therefore decides the statement line: YS and XS count as sales income, YF as payables.
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-02-20"), 800, 0, 0,
                    QStringLiteral("YS26022010001"));
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-03-08"), 260, 0, 0,
                    QStringLiteral("XS26030810001"));
        ledgerRow(QStringLiteral("200002"), QStringLiteral("ghs"), QStringLiteral("2026-03-09"), 300, 0, 0,
                    QStringLiteral("YF26030910001"));
        // Runs once the ledger rows are in, because they were written directly and their running
        // balances have to be worked out from the full set.
        RecalcAll();
        expense(QStringLiteral("收入"), QStringLiteral("收入"), 40, QStringLiteral("2026-03-12"));
        expense(QStringLiteral("费用"), QStringLiteral("运费"), -70, QStringLiteral("2026-03-15"));
        expense(QStringLiteral("费用"), QStringLiteral("费用"), -25, QStringLiteral("2026-02-10"));
        const qint64 row = addGoodsRow(QStringLiteral("xs"), QStringLiteral("2026-03-08"), QStringLiteral("G1"), 2, 130,
                                       kWarehouse, QStringLiteral("XS26030810001"));
        // Gives the sale its cost, revenue and profit: 260 - 150 = 110. The statement's cost line
        // uses the 150 and the monthly chart the 110.
        Db().exec(QStringLiteral("update jxc_goodslist set gl_zcb=150,gl_zje=260,gl_lr=110 where id=?1"), {row});
    }
    static void RecalcAll();
    // Writes a checked item directly, bypassing the dialogs. The flag follows the sign, so -70
    // gets 1 and 40 gets 2; callers must pass expenses as negative amounts.
    static void expense(const QString& side, const QString& type, double amount, const QString& date) {
        Db().exec(QStringLiteral("insert into jxc_yyfy (fy_rq,gl_djh,fy_lx,fy_je,fy_flag,fy_sc,u_sn,de_sn,fy_kmmc,"
                                 "fy_chk,fy_note) values (?1,'',?2,?3,?4,?5,'100001','100001','现金','1','')"),
                  {date, type, amount, amount < 0 ? "1" : "2", side});
    }
    // Renders the operator's statement as code/name/period/all time. Codes sort as text, so 102101
    // comes right after 102 and before 200. The leading blanks in the names show the level and are
    // part of the comparison.
    static QString lines() {
        return RowsText(QStringLiteral("select g_sn,ts_note,ts_dj,ts_zje from jxc_tempspxf where a_name='admin' "
                                       "order by g_sn"));
    }
};

}  // namespace

#include "posting/balances.h"

// The start date lies before the rows of the tests, so the whole ledger of both parties is
// recalculated.
void FinancialReportsTest::RecalcAll() {
    RecalcLedger(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2000-01-01"));
    RecalcLedger(QStringLiteral("200002"), QStringLiteral("ghs"), QStringLiteral("2000-01-01"));
}

namespace {

TEST_F(FinancialReportsTest, TheStatementForMarchAndAllTime) {
    BuildOperatingStatement(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    // Period first, then all time. Income is 260 + 40 = 300 and 1060 + 40 = 1100. Expense is 150 +
    // 70 + 300 = 520 and 150 + 95 + 300 = 545. Profit is the difference, -220 and 555. Type 费用 has
    // only a February row, so its line stays with 0 for the period.
    EXPECT_EQ(lines(), QStringLiteral("100/[收入类]/300/1100 "
                                      "101/  销售收入/260/1060 "
                                      "102/  其他收入/40/40 "
                                      "102101/    收入/40/40 "
                                      "200/[支出类]/520/545 "
                                      "201/  销售成本/150/150 "
                                      "202/  其他费用/70/95 "
                                      "202101/    费用/0/25 "
                                      "202102/    运费/70/70 "
                                      "204/  应付款项/300/300 "
                                      "300/[总利润]/-220/555"));
}

TEST_F(FinancialReportsTest, WithoutBusinessTheStatementShowsItsFixedLinesAtZero) {
    Db().exec(QStringLiteral("delete from jxc_ysyfk"));
    Db().exec(QStringLiteral("delete from jxc_yyfy"));
    Db().exec(QStringLiteral("delete from jxc_goodslist"));
    BuildOperatingStatement(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ts_dj,ts_zje from jxc_tempspxf where a_name='admin' order by g_sn")),
              QStringLiteral("100/0/0 101/0/0 102/0/0 200/0/0 201/0/0 202/0/0 204/0/0 300/0/0"));
}

TEST_F(FinancialReportsTest, TheBalanceSheetAtTheEndOfMarch) {
    Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('G1','100001',20,20,15)"));
    for (const auto& [amount, date] : {std::pair{5000.0, "2026-03-02"}, {-1200.0, "2026-03-20"}, {800.0, "2026-04-02"}})
        Db().exec(QStringLiteral("insert into jxc_gdzc (zc_bh,zc_mc,zc_rq,zc_je) values ('1','车',?1,?2)"),
                  {QString::fromLatin1(date), amount});
    addCashRow(QStringLiteral("工行帐号"), QStringLiteral("2026-03-10"), 120);
    addCashRow(QStringLiteral("工行帐号"), QStringLiteral("2026-04-10"), 999);
    // The cash rows were added directly, so the account's running balance is recalculated before
    // the sheet reads it. The 999 of April is in the ledger by then and still must not show at the
    // end of March.
    RecalcCashAccount(QStringLiteral("工行帐号"), QStringLiteral("2000-01-01"));
    BuildBalanceSheet(QStringLiteral("2026-03-31"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ts_zje from jxc_tempspxf where a_name='admin' order by g_sn")),
              QStringLiteral("100/5280 101/300 102/3800 103/0 104/120 1041/120 109/1060 200/300 201/300"));
    // Another operator's lines stay his own.
    const QString me = CurOperatorName;
    // Both reports share one table, keyed by operator. Building as another operator may replace
    // only that operator's lines, so the nine lines of the admin's balance sheet must survive.
    CurOperatorName = QStringLiteral("other");
    BuildOperatingStatement(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
    CurOperatorName = me;
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_tempspxf where a_name='admin'")), 9);
}

// The statement sums every table once for all time and the period together: each period
// figure is, to the last bit, what a statement of the period alone sums. Amounts that do not add
// up exactly in binary, kinds and flags in other cases, rows before, inside and after the period.
TEST_F(FinancialReportsTest, ThePeriodFiguresAreThoseOfThePeriodAlone) {
    const double amounts[] = {0.1, 0.2, 0.3, 1e7 + 0.07, 0.01, 3.33};
    // The dates sit on the edges of March: the day before, the first day with and without a time,
    // the last second of the last day, the day after, and the year before.
    const char* const dates[] = {"2026-02-27", "2026-03-01", "2026-03-01 08:00:00", "2026-03-31 23:59:59",
                                 "2026-04-01", "2025-12-31"};
    for (int i = 0; i < 6; ++i) {
        const QString date = QString::fromLatin1(dates[i]);
        // The prefix alternates between xs and XT, and ledgerRow copies it into the kind, so the
        // kinds differ in case as well.
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), date, amounts[i], 0, 0,
                  QString::fromUtf8(i % 2 ? "xs2603" : "XT2603") + QString::number(i));
        ledgerRow(QStringLiteral("200002"), QStringLiteral("ghs"), date, amounts[5 - i], amounts[i] / 3, 0,
                  QString::fromUtf8(i % 2 ? "YF2603" : "yf2603") + QString::number(i));
        const qint64 outsourced = ledgerRow(QStringLiteral("200002"), QStringLiteral("ghs"), date, amounts[i], 0, 0,
                                            QStringLiteral("WS2603") + QString::number(i));
        Db().exec(QStringLiteral("update jxc_ysyfk set gl_djh=?1 where id=?2"),
                  {QString::fromUtf8(i % 2 ? "ws" : "WS") + QString::number(i), outsourced});
        expense(QStringLiteral("收入"), QString::fromUtf8(i % 2 ? "收入" : "利息"), amounts[i], date);
        expense(QStringLiteral("费用"), QString::fromUtf8(i % 3 ? "运费" : "费用"), -amounts[5 - i], date);
        const qint64 row = addGoodsRow(QString::fromUtf8(i % 2 ? "XS" : "xt"), date, QStringLiteral("G1"), 1, 1,
                                       kWarehouse, QStringLiteral("XS2603") + QString::number(i));
        Db().exec(QStringLiteral("update jxc_goodslist set gl_zcb=?1 where id=?2"), {amounts[i], row});
    }
    // Rows without a date are in no range.
    Db().exec(QStringLiteral("update jxc_ysyfk set k_rq=null where gl_djh in ('xs26031','YF26032')"));
    // Takes the date from one income item (0.2) and one expense item (-0.3).
    Db().exec(QStringLiteral("update jxc_yyfy set fy_rq=null where fy_je in (0.2,-0.3)"));
    Db().exec(QStringLiteral("update jxc_goodslist set gl_kdrq=null where gl_djh='XS26033'"));
    // The reference figure: the same sum run on its own over one range. A sum over no rows is null
    // and reads as 0, which is what the empty 2030 period needs.
    auto alone = [](const QString& sql, const QString& from, const QString& to) {
        return Db().scalar(sql, {from, to}).toDouble();
    };
    // The reference for the lines per type, as name/amount texts in the same form as the lines
    // read from the statement below.
    auto types = [](const QString& sql, const QString& from, const QString& to) {
        QStringList rows;
        db::Statement st(Db(), sql);
        st.bindAll({from, to});
        while (st.step()) rows << db::ValueToText(st.value(0)) + QLatin1Char('/') + db::FormatReal(st.value(1).toDouble());
        return rows;
    };
    struct Period {
        const char *from, *to;
    };
    // Besides two ordinary months there is a range holding all the dated rows, a single day, and a
    // year with no rows.
    const Period periods[] = {{"2026-03-01", "2026-03-31"}, {"2026-02-01", "2026-02-28"}, {"2000-01-01", "9999-12-31"},
                              {"2026-03-01", "2026-03-01"}, {"2030-01-01", "2030-12-31"}};
    for (const Period& p : periods) {
        SCOPED_TRACE(p.from);
        // Dates compare as text, and 2026-03-31 23:59:59 sorts after the bare 2026-03-31. The
        // reference queries therefore need the end of the day added, while the statement is given
        // the plain date and has to include the last day itself.
        const QString from = QString::fromLatin1(p.from), to = QString::fromLatin1(p.to) + QStringLiteral(" 23:59:59");
        BuildOperatingStatement(from, QString::fromLatin1(p.to));
        auto period = [](const char* code) {
            return Db().scalar(QStringLiteral("select ts_dj from jxc_tempspxf where a_name='admin' and g_sn=?1"),
                               {QString::fromLatin1(code)})
                .toDouble();
        };
        // All time, as the statement summed it before with its whole range bound.
        auto allTime = [](const char* code) {
            return Db().scalar(QStringLiteral("select ts_zje from jxc_tempspxf where a_name='admin' and g_sn=?1"),
                               {QString::fromLatin1(code)})
                .toDouble();
        };
        // Bounds beyond any real date, so each dated row is inside. Rows with a null date still
        // fail both comparisons and stay out of the all-time figure too.
        const QString first = QStringLiteral("0000-00-00"), last = QStringLiteral("9999-99-99");
        const struct {
            const char* code;
            const char* sql;
        } sums[] = {
            {"101", "select sum(k_yfje) from jxc_ysyfk where k_djlx in ('XS','XT','YS') and k_rq>=?1 and k_rq<=?2"},
            {"201", "select sum(gl_zcb) from jxc_goodslist where gl_flag in ('xs','xt') and gl_kdrq>=?1 and gl_kdrq<=?2"},
            {"203", "select sum(k_yfje) from jxc_ysyfk where k_type='ghs' and gl_djh like 'WS%' and k_rq>=?1 and "
                    "k_rq<=?2"},
            {"204", "select sum(ifnull(k_yfje,0)-ifnull(k_sfje,0)) from jxc_ysyfk where k_djlx='YF' and k_rq>=?1 and "
                    "k_rq<=?2"},
        };
        // Exact up to the order the engine adds the rows in, which each statement's plan decides.
        for (const auto& sum : sums) {
            SCOPED_TRACE(sum.code);
            EXPECT_NEAR(allTime(sum.code), alone(QString::fromLatin1(sum.sql), first, last), 1e-6);
            EXPECT_NEAR(period(sum.code), alone(QString::fromLatin1(sum.sql), from, to), 1e-6);
        }
        // Expenses are stored as negative amounts but shown as positive ones, hence the negated
        // column for the second section.
        for (const auto& [section, first, value] :
             {std::tuple{"收入", "102", "fy_je"}, std::tuple{"费用", "202", "-fy_je"}}) {
            QStringList shown;
            // A type with rows only outside the period still has a line, showing 0. Such lines are
            // skipped to match the reference, which leaves out zero sums as well.
            db::Statement st(Db(), QStringLiteral("select ts_note,ts_dj from jxc_tempspxf where a_name='admin' and "
                                                  "g_sn like ?1 and ts_dj<>0 order by g_sn"));
            // The added 1 limits the match to type lines: 1021% finds 102101 but not the heading
            // 102.
            st.bindAll({QString::fromLatin1(first) + QStringLiteral("1%")});
            while (st.step())
                shown << db::ValueToText(st.value(0)).trimmed() + QLatin1Char('/') +
                             db::FormatReal(st.value(1).toDouble());
            // Lists are compared in order: codes on one side, type names on the other. This also
            // checks that the types are numbered in name order.
            EXPECT_EQ(shown, types(QStringLiteral("select fy_lx,sum(%1) from jxc_yyfy where fy_sc='%2' and fy_rq>=?1 "
                                                  "and fy_rq<=?2 group by fy_lx having sum(%1)<>0 order by fy_lx")
                                       .arg(QLatin1String(value), QString::fromUtf8(section)),
                                   from, to));
        }
    }
}

TEST_F(FinancialReportsTest, ThePagesOfTheWindow) {
    // Gives the default customer a negative balance, so the parties page has a credit balance to
    // list.
    Db().exec(QStringLiteral("update jxc_khxx set kh_lwje=-5 where kh_sn='100001'"));
    Db().exec(QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj) values ('G1','100001',20,20,15)"));
    TF_Cwbb* w = Form(F_Cwbb);
    w->show();
    ProcessEvents();
    // Parties with a balance, a credit balance too; the rows of the selected one.
    QStringList parties;
    for (int r : w->cxGrid11View->Rows()) parties << w->cxGrid11View->Text(r, QStringLiteral("dwname"));
    EXPECT_EQ(parties, (QStringList{QStringLiteral("乙食品"), QStringLiteral("普通客户"), QStringLiteral("甲商行")}));
    ASSERT_TRUE(w->cxGrid11View->Locate(QStringLiteral("dwsn"), QStringLiteral("100002")));
    EXPECT_EQ(Text(w, QStringLiteral("ysyfmx")), QStringLiteral("甲商行"));
    EXPECT_EQ(w->Q_Cwbb2.RecordCount(), 1);  // the March sale; February's entry lies before the range
    Screenshot(w, QStringLiteral("finance_cwbb_parties"));

    w->cxPage->setCurrentIndex(1);
    // The same eleven lines as in the March statement above, zero lines included.
    EXPECT_EQ(w->Q_Cwbb3.RecordCount(), 11);
    ASSERT_TRUE(w->cxGrid21View->Locate(QStringLiteral("g_sn"), QStringLiteral("202102")));
    ASSERT_EQ(w->Q_Cwbb4.RecordCount(), 1);
    EXPECT_EQ(w->cxGrid22View->Text(0, QStringLiteral("lx")), QStringLiteral("运费"));
    ASSERT_TRUE(w->cxGrid21View->Locate(QStringLiteral("g_sn"), QStringLiteral("101")));
    EXPECT_EQ(w->cxGrid22View->FooterSum(QStringLiteral("je")), 260);
    Screenshot(w, QStringLiteral("finance_cwbb_statement"));

    w->cxPage->setCurrentIndex(2);
    EXPECT_EQ(Text(w, QStringLiteral("zcfzr")), QStringLiteral("2026-03-31 23:59:59"));
    ASSERT_TRUE(w->cxGrid2View->Locate(QStringLiteral("g_sn"), QStringLiteral("109")));
    // 800 + 260 from the ledger; the -5 written to the customer record is not part of it.
    EXPECT_EQ(w->cxGrid2View->CurrentText(QStringLiteral("ts_zje")), QStringLiteral("1060"));
    Screenshot(w, QStringLiteral("finance_cwbb_balance"));

    w->cxPage->setCurrentIndex(3);
    // value(0) gives null when the chart has no series, and the cast passes that on, so the
    // assertion below catches both a missing and a wrong kind of series.
    auto* pie = qobject_cast<QPieSeries*>(w->DBChart_Tjh->chart()->series().value(0));
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->count(), 2);  // sales and the one income type
    Screenshot(w, QStringLiteral("finance_cwbb_pie"));
    w->xmTreeView->setCurrentItem(w->xmTreeView->topLevelItem(2));
    // Setting the current item from code produces no mouse click, so the handler is called by hand
    // to switch to the monthly chart.
    w->xmTreeViewClick();
    EXPECT_TRUE(w->RzPanel_Tjt->isVisibleTo(w));
    ASSERT_EQ(w->Q_ChartCwbb2.RecordCount(), 1);
    EXPECT_EQ(w->Q_ChartCwbb2.FieldByName(QStringLiteral("js_rq")).AsString(), QStringLiteral("2026-03"));
    // The profit of the March sale: 260 - 150.
    EXPECT_EQ(w->Q_ChartCwbb2.FieldByName(QStringLiteral("xslr")).AsFloat(), 110);
    Screenshot(w, QStringLiteral("finance_cwbb_monthly"));
    w->close();
    // The window built its statements into the shared table under this operator, and closing it
    // has to remove them.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_tempspxf where a_name='admin'")), 0);
}

}  // namespace

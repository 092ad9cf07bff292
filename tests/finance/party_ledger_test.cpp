// The ledger views under their filters: opening rows, the summary with every party and
// without zero balances, a handler's rows, opening amounts inside the period; and the
// recalculation of broken running balances.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "finance/party_ledger_form.h"
#include "finance/party_ledger_sql.h"
#include "finance/party_picker.h"
#include "finance/registration_kinds.h"
#include "finance_fixture.h"
#include "platform/db/parted_list.h"
#include "posting/balances.h"
#include "support/big_shop.h"
#include "support/portion_plans.h"
#include "support/same_rows.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace fx;

namespace {

// The detail list's statement before it was read in parts, with the conditions it built.
QString balanceBefore(const PartySide& s, const QString& partyColumn, const QString& op, const QString& date,
                      const QString& handler) {
    QString sql = QStringLiteral(
                      "(select x.k_ljje from jxc_ysyfk x where x.k_type=%1 and x.k_ghskh=%2 and "
                      "x.k_rq%3%4")
                      .arg(SqlQuote(s.type), partyColumn, op, SqlQuote(date));
    if (handler != QLatin1String("-1")) sql += QStringLiteral(" and x.u_sn=%1").arg(SqlQuote(handler));
    return sql + QStringLiteral(" order by x.k_rq desc,x.id desc limit 1)");
}

QString periodConditions(const PartySide& s, const LedgerFilter& f, const QString& end) {
    QString sql = QStringLiteral(" a.k_type=%1 and a.k_rq>=%2 and a.k_rq<=%3")
                      .arg(SqlQuote(s.type), SqlQuote(f.from), SqlQuote(end));
    if (!f.party.isEmpty()) sql += QStringLiteral(" and a.k_ghskh=%1").arg(SqlQuote(f.party));
    if (f.handler != QLatin1String("-1")) sql += QStringLiteral(" and a.u_sn=%1").arg(SqlQuote(f.handler));
    if (!f.key.isEmpty()) {
        const QString like = SqlQuote(QLatin1Char('%') + f.key + QLatin1Char('%'));
        sql += QStringLiteral(" and (a.gl_djh like %1 or a.k_note like %1)").arg(like);
    }
    return sql;
}

const char* kNonZero = "abs(ifnull(%1,0))>0.0000001";

QString formerDetailSql(const PartySide& s, const LedgerFilter& f) {
    const QString end = f.to + QStringLiteral(" 23:59:59");
    const QString opening = s.customer ? QStringLiteral("期初应收") : QStringLiteral("期初应付");
    QStringList parts;
    if (f.handler == QLatin1String("-1")) {
        // From the parties, so each finds its last earlier row through the index once.
        QString inner =
            QStringLiteral("select p.%1 as k_ghskh,p.%2 as dwname,%3 as bal from %4 p where p.%5=0")
                .arg(s.code, s.name,
                     balanceBefore(s, QStringLiteral("p.") + s.code, QStringLiteral("<"), f.from,
                                   QStringLiteral("-1")),
                     s.source(), s.forbid);
        if (!f.party.isEmpty()) inner += QStringLiteral(" and p.%1=%2").arg(s.code, SqlQuote(f.party));
        QString sql = QStringLiteral(
                          "select o.k_ghskh,o.dwname,'' as gl_djh,%1 as k_rq,%2 as k_fkfs,%2 as k_djtxt,"
                          "%2 as k_djlx,o.bal as k_qcje,0 as k_yfje,0 as k_sfje,0 as k_yhje,o.bal as k_ljje,"
                          "'' as u_name,'' as a_name,'' as k_note,1 as dsort,0 as id from (%3) o where o.bal "
                          "is not null")
                          .arg(SqlQuote(f.from), SqlQuote(opening), inner);
        if (f.hideZero)
            sql += QStringLiteral(" and ") + QString::fromLatin1(kNonZero).arg(QStringLiteral("o.bal"));
        parts << sql;
    }
    QString period =
        QStringLiteral(
            "select a.k_ghskh,p.%1 as dwname,a.gl_djh,a.k_rq,a.k_fkfs,a.k_djtxt,a.k_djlx,a.k_qcje,"
            "a.k_yfje,a.k_sfje,a.k_yhje,a.k_ljje,u.u_name,a.a_name,a.k_note,2 as dsort,a.id "
            "from jxc_ysyfk a,%2 p,jxc_user u where a.k_ghskh=p.%3 and a.u_sn=u.u_sn and p.%4=0 and")
            .arg(s.name, s.source(), s.code, s.forbid) +
        periodConditions(s, f, end);
    if (f.hideZero)
        period += QStringLiteral(" and ") +
                  QString::fromLatin1(kNonZero).arg(balanceBefore(
                      s, QStringLiteral("a.k_ghskh"), QStringLiteral("<="), end, QStringLiteral("-1")));
    parts << period;
    return QStringLiteral("select * from (") + parts.join(QStringLiteral(" union all ")) +
           QStringLiteral(") t order by k_ghskh,k_rq,dsort,id");
}

class PartyLedgerTest : public FinanceTest {
protected:
    void SetUp() override {
        FinanceTest::SetUp();
        addCustomer(QStringLiteral("100003"), QStringLiteral("丙超市"));
        addCustomer(QStringLiteral("100004"), QStringLiteral("丁酒楼"));
        addHandler(QStringLiteral("100002"), QStringLiteral("小王"));
        // 甲商行: two rows before March on one day (the later id counts), one in March by 小王.
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-02-10"), 100, 0);
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-02-10"), 0, 40);
        ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-03-05"), 30, 10, 0, {},
                  QStringLiteral("100002"));
        // 丙超市: only before March.
        ledgerRow(QStringLiteral("100003"), QStringLiteral("kh"), QStringLiteral("2026-01-05"), 80, 0);
        // 丁酒楼: settled to zero in March, with an opening amount entered in the period.
        ledgerRow(QStringLiteral("100004"), QStringLiteral("kh"), QStringLiteral("2026-03-02"), 0, 0, 25);
        ledgerRow(QStringLiteral("100004"), QStringLiteral("kh"), QStringLiteral("2026-03-03"), 0, 25);
        for (const char* p : {"100002", "100003", "100004"})
            RecalcLedger(QLatin1String(p), QStringLiteral("kh"), QStringLiteral("2000-01-01"));
    }

    static QStringList detail(LedgerFilter f) {
        QStringList out;
        db::Query q(&Db());
        q.Open(LedgerDetailSql(CustomerSide(), f));
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("k_ghskh")).AsString() + QLatin1Char(':') +
                       q.FieldByName(QStringLiteral("k_djtxt")).AsString() + QLatin1Char(':') +
                       q.FieldByName(QStringLiteral("k_ljje")).AsString();
        return out;
    }
    static QStringList summary(LedgerFilter f) {
        QStringList out;
        db::Query q(&Db());
        q.Open(LedgerSummarySql(CustomerSide(), f));
        for (q.First(); !q.Eof(); q.Next())
            out << QStringList{q.FieldByName(QStringLiteral("k_ghskh")).AsString(),
                               q.FieldByName(QStringLiteral("qcje")).AsString(),
                               q.FieldByName(QStringLiteral("yfje")).AsString(),
                               q.FieldByName(QStringLiteral("sfje")).AsString(),
                               q.FieldByName(QStringLiteral("wfje")).AsString()}
                       .join(QLatin1Char('/'));
        return out;
    }
};

TEST_F(PartyLedgerTest, TheViewsUnderTheirFilters) {
    LedgerFilter march;
    march.from = QStringLiteral("2026-03-01");
    march.to = QStringLiteral("2026-03-31");
    const QStringList rows = detail(march);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0], QStringLiteral("100002:期初应收:60"));  // the later row of 02-10
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("100002:")) && rows[1].endsWith(QStringLiteral(":80")));
    EXPECT_EQ(rows[2], QStringLiteral("100003:期初应收:80"));
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("100004:")) && rows[4].endsWith(QStringLiteral(":0")));

    // One handler: only his rows, no opening rows.
    LedgerFilter mine = march;
    mine.handler = QStringLiteral("100002");
    EXPECT_EQ(detail(mine).size(), 1);
    // Zero closing balances hidden.
    LedgerFilter nonZero = march;
    nonZero.hideZero = true;
    EXPECT_EQ(detail(nonZero).filter(QStringLiteral("100004")), QStringList{});

    // The summary: 丁酒楼's closing counts the opening amount of the period, as its last row does.
    EXPECT_EQ(summary(march), (QStringList{"100002/60/30/10/80", "100004/0/0/25/0"}));
    LedgerFilter all = march;
    all.allParties = true;
    EXPECT_EQ(summary(all), (QStringList{"100002/60/30/10/80", "100003/80/0/0/80", "100004/0/0/25/0"}));
    all.hideZero = true;
    EXPECT_EQ(summary(all), (QStringList{"100002/60/30/10/80", "100003/80/0/0/80"}));
    // A forbidden customer is not listed.
    Db().exec(QStringLiteral("update jxc_khxx set kh_forbid=1 where kh_sn='100003'"));
    EXPECT_EQ(summary(all), (QStringList{"100002/60/30/10/80"}));
}

TEST_F(PartyLedgerTest, RecalculationRepairsTheBalancesFromTheStartDate) {
    Db().exec(QStringLiteral("update jxc_ysyfk set k_ljje=999"));
    Db().exec(QStringLiteral("update jxc_khxx set kh_lwje=999"));
    TF_Yskgl* gl = Form(F_Yskgl);
    gl->show();
    ProcessEvents();
    SetText(gl, QStringLiteral("tdate11"), QStringLiteral("2026-01-01"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Yskgl_Js"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("ghsname")), QStringLiteral("所有客户"));
            EXPECT_EQ(Text(&d, QStringLiteral("ksrq")), QStringLiteral("2026-01-01"));
            Click(&d, QStringLiteral("btnSave"));
        });
        ui.Answer(true);
        gl->btn_CxjsClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("重新计算完成！"));
    }
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("100002"), QStringLiteral("kh")), QStringLiteral("80"));
    EXPECT_EQ(num(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100003'")), 80);
    EXPECT_EQ(num(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100004'")), 0);
    // The list was read again with the repaired balances.
    QStringList shown;
    for (int r : gl->cxGrid1View->Rows()) shown << gl->cxGrid1View->Text(r, QStringLiteral("k_ljje"));
    EXPECT_EQ(shown, (QStringList{"100", "60", "80", "80", "25", "0"}));
}

// The detail list read in parts (its order and the opening rows' figures at opening, the rest
// of each row by its own id) against the statement it replaced, on a small busy shop's ledger.
TEST_F(PartyLedgerTest, TheDetailListReadInPartsIsTheListItWas) {
    FillBigShop(BigShopShape::ofSize(0.002));
    const QString busy = db::ValueToText(Db().scalar(QStringLiteral(
        "select k_ghskh from jxc_ysyfk where k_type='kh' group by k_ghskh order by count(*) desc limit 1")));
    const struct {
        const char* what;
        const char* from;
        const char* to;
    } periods[] = {{"all time", "2000-01-01", "2099-12-31"},
                   {"March", "2024-03-01", "2024-03-31"},
                   {"a year", "2023-01-01", "2023-12-31"}};
    for (const auto& p : periods)
        for (const QString& party : {QString(), QStringLiteral("100002"), busy})
            for (const char* handler : {"-1", "100002"})
                for (const char* key : {"", "XS"})
                    for (const bool hideZero : {false, true}) {
                        SCOPED_TRACE(std::string(p.what) + ", party " + party.toStdString() + ", handler " +
                                     handler + ", key " + key + (hideZero ? ", no zero" : ""));
                        LedgerFilter f;
                        f.from = QLatin1String(p.from);
                        f.to = QLatin1String(p.to);
                        f.party = party;
                        f.handler = QLatin1String(handler);
                        f.key = QLatin1String(key);
                        f.hideZero = hideZero;
                        const db::UnitedList l = LedgerDetailList(CustomerSide(), f);
                        db::Query q(&Db());
                        q.SetSql(l.Sql(), l.Read());
                        q.Open();
                        EXPECT_TRUE(q.Deferred());
                        const QStringList before = RowsOf(formerDetailSql(CustomerSide(), f));
                        if (party.isEmpty() && !*key && !hideZero && *handler == '-') {
                            EXPECT_GT(before.size(), 10);
                        }
                        EXPECT_EQ(RowsDifferUpToTies(before, RowsOf(q), {"k_ghskh", "k_rq", "dsort", "id"}),
                                  QString());
                        // A few rows at a time, the opening rows and the ledger merged portion by
                        // portion: the same list.
                        EXPECT_EQ(RowsDiffer(RowsOf(q), RowsInPortions(l, 4)), QString());
                        EXPECT_EQ(RowsDifferUpToTies(before, RowsOf(LedgerDetailSql(CustomerSide(), f)),
                                                     {"k_ghskh", "k_rq", "dsort", "id"}),
                                  QString());
                    }
}

}  // namespace

namespace {

// The detail list over most of the ledger, read a few rows at a time, walks the ledger's index
// of party and date without planner statistics and after ANALYZE: a portion that sorted every
// row left unread made reading a busy shop's ledger take twenty seconds, holding the window at
// each portion. On the server (always with statistics) a portion that started from the parties
// read every later row of theirs and sorted them.
TEST_F(PartyLedgerTest, TheDetailListWalksTheLedgerInItsOrderWithAndWithoutPlannerStatistics) {
    FillBigShop(BigShopShape::ofSize(0.002));
    const struct {
        const char* what;
        const char* from;
    } periods[] = {{"all time", "2000-01-01"}, {"the last two years", "2023-01-01"}};
    for (bool statistics : {false, true}) {
        if (TestsRunOnServer() && !statistics) continue;
        if (statistics) Db().exec(QStringLiteral("analyze"));
        for (const PartySide* side : {&CustomerSide(), &SupplierSide()})
            for (const auto& p : periods) {
                SCOPED_TRACE(std::string(p.what) + (side->customer ? ", customers" : ", suppliers") +
                             (statistics ? ", with statistics" : ", without"));
                LedgerFilter f;
                f.from = QLatin1String(p.from);
                f.to = QStringLiteral("2099-12-31");
                QStringList portions;
                std::vector<QVariantList> values;
                {
                    PortionTrace trace;
                    RowsInPortions(LedgerDetailList(*side, f), 50);
                    portions = trace.portions;
                    values = trace.values;
                }
                ASSERT_GE(portions.size(), 3) << "read in one portion";
                for (int i = 0; i < portions.size(); ++i) {
                    if (TestsRunOnServer())
                        EXPECT_EQ(PortionPlanFault(portions[i], values[i]), QString()) << portions[i].toStdString();
                    else
                        EXPECT_EQ(SortingStep(portions[i], QStringLiteral("CO-ROUTINE d1"), true), QString())
                            << portions[i].toStdString();
                }
            }
    }
}

// On the server a month's receivables come through the index of the months (in the list's order,
// or the month's rows found and sorted where the planner's settings make that cheaper): along the
// index of party and date, a month's rows came after every earlier month's rows of each party,
// compared one by one on the way (a busy shop's month opened in a third of a second).
TEST_F(PartyLedgerTest, AMonthsReceivablesWalkTheIndexOfTheMonthsOnTheServer) {
    if (!TestsRunOnServer()) GTEST_SKIP() << "the server's index of the months";
    // 1,000 customers and three years of their receivables and payables: 100,000 rows, entered
    // day after day as a shop enters them.
    Db().exec(QStringLiteral("insert into jxc_khxx (kh_sn,kh_name,kh_forbid) "
                             "select 'K'||lpad(i::text,5,'0'),'客户'||i::text,0 from generate_series(1,1000) i"));
    Db().exec(QStringLiteral(
        "insert into jxc_ysyfk (k_type,k_ghskh,k_rq,gl_djh,k_yfje,k_sfje,k_ljje,u_sn) "
        "select case when i%7=0 then 'gh' else 'kh' end,'K'||lpad((1+i*7919%1000)::text,5,'0'),"
        "to_char(date '2022-01-01'+i*1095/100000,'YYYY-MM-DD'),'XS'||i::text,10,0,i,'100001' "
        "from generate_series(1,100000) i"));
    for (const char* t : {"jxc_khxx", "jxc_ysyfk", "jxc_user"}) Db().exec(QStringLiteral("analyze ") + QLatin1String(t));
    for (const char* from : {"2023-06-01", "2023-06-10"}) {
        SCOPED_TRACE(from);
        LedgerFilter f;
        f.from = QLatin1String(from);
        f.to = QStringLiteral("2023-06-30");
        QStringList portions;
        std::vector<QVariantList> values;
        {
            PortionTrace trace;
            EXPECT_GT(RowsInPortions(LedgerDetailList(CustomerSide(), f), 300).size(), 1000);
            portions = trace.portions;
            values = trace.values;
        }
        ASSERT_GE(portions.size(), 3) << "read in one portion";
        for (int i = 0; i < portions.size(); ++i) {
            EXPECT_EQ(PortionPlanFault(portions[i], values[i], 300, 4), QString());
            QString plan;
            db::Statement st(Db(), QStringLiteral("explain (costs off) ") + portions[i]);
            st.bindAll(values[i]);
            while (st.step()) plan += st.value(0).toString() + QLatin1Char('\n');
            EXPECT_TRUE(plan.contains(QLatin1String("ix_jxc_ysyfk_k_type_month_k_ghskh_k_rq_id")))
                << plan.toStdString();
        }
    }
}

}  // namespace

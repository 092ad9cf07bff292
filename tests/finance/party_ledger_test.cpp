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
#include "posting/balances.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace fx;

namespace {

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

}  // namespace

/*
 * Drives the cash ledger window, its entry dialogs and the account list as a user would, then
 * compares stored rows, running balances, messages and printed values with worked figures. A test
 * hands its dialog steps and answers to a ScriptedUi before the click that needs them; the click
 * changes jxc_xjyh, and the expectations read that table with SQL. Entries are saved through
 * enter() and booked through check(), both working on the window fetched in SetUp. The buttons act
 * on the current grid row, so a row is focused first. The last two tests fill the table in bulk
 * and hold the lists against plain select statements.
 */
#include "cash_fixture.h"

#include "common/ui/data_grid.h"
#include "finance/cash_account_form.h"
#include "finance/cash_entry_form.h"
#include "finance/cash_ledger_form.h"
#include "finance/expense_ledger_form.h"
#include "posting/balances.h"
#include "support/posting_fixtures.h"
#include "support/same_rows.h"
#include "common/ui/number_edit.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"

#include <QTabWidget>

namespace {

// Keeps the ledger window and the messages gathered from refused entries. The helpers switch pages
// and move the current row as a side effect, so a test must not count on the page it had before
// calling one.
class CashLedgerTest : public CashTest {
protected:
    // The base goes first: it registers the windows and fixes the clock at 2026-04-30 before this
    // window is fetched and activated.
    void SetUp() override {
        CashTest::SetUp();
        form = Form(F_Xjyh);
        form->FormActivate();
    }

    // Adds an account through the list's add dialog.
    void addAccount(const QString& name, const QString& type, const QString& amount, const QString& date,
                    ScriptedUi& ui) {
        // The steps use the caller's ScriptedUi, so a refusal raised by the dialog ends up in the
        // caller's Texts().
        ui.Drive(QStringLiteral("TF_Yhzh_Add"), [&](QDialog& d) {
            SetText(&d, "tname", name);
            SetText(&d, "ttype", type);
            SetText(&d, "tje", amount);
            SetText(&d, "dateQc", date);
            Screenshot(&d, "TF_Yhzh_Add");
            Click(&d, "btnOk");
        });
        Form(F_Yhzh)->btnAddClick();
    }
    // A deposit, withdrawal or transfer through its dialog; returns the number saved ("" when refused).
    QString enter(const QString& button, const QString& window, std::function<void(QDialog&)> fill) {
        // Stays empty unless a new row appears, which is how a caller tells a refusal from a save.
        QString saved;
        ScriptedUi ui;
        ui.Drive(window, [&](QDialog& d) {
            fill(d);
            Click(&d, "btnOK");
        });
        // A refused dialog inserts nothing, so an unchanged max(id) means refused. After a save
        // the newest row gives the number; the two rows of a transfer share theirs, so it does not
        // matter which one is read.
        QString before = value("select max(id) from jxc_xjyh");
        Click(form->pendingPage(), button);
        if (value("select max(id) from jxc_xjyh") != before) saved = value("select gl_djh from jxc_xjyh order by id desc limit 1");
        // Messages pile up over several calls; a test takes the last one or clears the list before
        // comparing it whole.
        refusals << ui.Texts();
        return saved;
    }
    // Focuses the pending row of the number and account.
    void focusPending(const QString& number, const QString& account = {}) {
        // Searches the rows the grid holds now and does not reload them, so rows changed by direct
        // SQL need a btnSearch1Click first. The account tells the two rows of a transfer apart;
        // left empty, the first row with the number wins. FAIL leaves this helper but not the
        // calling test, which runs on.
        form->ShowPendingPage();
        DataGrid* g = form->pendingPage()->MasterGrid(0);
        for (int row : g->Rows())
            if (g->Text(row, "gl_djh") == number && (account.isEmpty() || g->Text(row, "xj_kmmc") == account)) {
                g->SetCurrentRow(row);
                return;
            }
        FAIL() << "no pending row " << number.toStdString();
    }
    // Does for the checked rows what focusPending does for the pending ones, after switching the
    // statistics page to its detail list. An empty number is compared like any other and finds a
    // row whose number is blank.
    void focusDetail(const QString& number, const QString& account = {}) {
        form->ShowStatsPage();
        Click(form->statsPage(), "rMxb");
        DataGrid* g = form->statsPage()->MasterGrid(0);
        for (int row : g->Rows())
            if (g->Text(row, "gl_djh") == number && (account.isEmpty() || g->Text(row, "xj_kmmc") == account)) {
                g->SetCurrentRow(row);
                return;
            }
        FAIL() << "no detail row " << number.toStdString();
    }
    // Books the focused entry by answering yes to the confirmation, whose text must be the one
    // given here.
    void check(const QString& number, const QString& account = {}) {
        focusPending(number, account);
        ScriptedUi ui;
        ui.Answer("您确定要审核当前信息吗！", true);
        form->btn_CheckClick();
    }

    // Set in SetUp, and gtest builds a new fixture for each test, so no pointer carries over from
    // one test to the next.
    TF_Xjyh* form = nullptr;
    QStringList refusals;
};

// Follows one account through the month, each step building on the rows left by the ones before,
// so the steps cannot be reordered. Its closing balance runs 1000, 700 after the withdrawal, 450
// after the transfer, 530 after the deposit, 410 after the expense, 610 with the new opening
// amount and 860 once the transfer is taken back.
TEST_F(CashLedgerTest, TheMonthOfAnAccountFromOpeningToRename) {
    // 1. A new account opens with its checked opening row.
    {
        ScriptedUi ui;
        ui.Drive("TF_Yhzh", [&](QDialog& d) {
            addAccount("农行帐号", "农行", "1000", "2026-04-01", ui);
            // The name is new, but the type 农行 is already taken by the first account, and that
            // alone is enough for the refusal expected below.
            addAccount("农行二号", "农行", "5", "2026-04-01", ui);
            Screenshot(&d, "TF_Yhzh");
        });
        form->btn_QcjzClick();
        EXPECT_EQ(ui.Texts(), QStringList{"账户名称或账户类型不能重复！"});
    }
    // RowsText joins the columns of a row with '/' and the rows with a space; the expected strings
    // in these tests follow that form.
    EXPECT_EQ(RowsText("select yh_sn,yh_zje from jxc_yhzh where yh_name='农行帐号'"), "100004/1000");
    EXPECT_EQ(RowsText("select xj_dlx,xj_je,xj_ljje,xj_chk,xj_rq from jxc_xjyh where xj_kmmc='农行帐号'"),
              "期初金额/1000/1000/1/2026-04-01");
    EXPECT_EQ(Text(form->pendingPage(), "comYhzh"), "全部账户");

    // 2. A withdrawal is stored negative and shown positive again when modified.
    const QString xc = enter("btn_Chuk", "TF_Xjyh_Ck", [](QDialog& d) {
        SetText(&d, "comYhzh", "农行帐号");
        SetText(&d, "tfyje", "300");
        SetText(&d, "dateCg", "2026-04-05");
        Screenshot(&d, "TF_Xjyh_Ck");
    });
    // The number carries the date typed, 2026-04-05 as 260405, not the clock's 2026-04-30.
    EXPECT_EQ(xc, "XC26040510001");
    // A pending row keeps 0 as its running balance; the balance is worked out when the row is
    // checked.
    EXPECT_EQ(RowsText("select xj_je,xj_ljje,xj_chk,xj_dlx from jxc_xjyh where gl_djh='XC26040510001'"),
              "-300/0/0/现金银行付款");
    focusPending(xc);
    {
        ScriptedUi ui;
        // The dialog is read and btnOK is not pressed, so the stored -300 is unchanged for the
        // check that follows.
        ui.Drive("TF_Xjyh_Ck", [](QDialog& d) { EXPECT_EQ(static_cast<NumberEdit*>(Child(&d, "tfyje"))->Value(), 300); });
        form->btn_ModiClick();
    }
    check(xc);
    // 1000 - 300 = 700, which is also the limit for the transfer below.
    EXPECT_EQ(GetCashBalance("农行帐号"), "700");

    // 3. A transfer: refused above the balance, then two rows checked together.
    const QString refused = enter("btn_Yhzz", "TF_Xjyh_Zz", [](QDialog& d) {
        SetText(&d, "comYhzh", "农行帐号");
        SetText(&d, "comYhzh1", "工行帐号");
        // One cent above the balance of 700, the smallest amount that must be refused.
        SetText(&d, "tfyje", "700.01");
        SetText(&d, "dateCg", "2026-04-10");
    });
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_EQ(refusals.takeLast(), "转出的金额不能大于出款账户中的金额！");
    const QString xz = enter("btn_Yhzz", "TF_Xjyh_Zz", [](QDialog& d) {
        SetText(&d, "comYhzh", "农行帐号");
        SetText(&d, "comYhzh1", "工行帐号");
        SetText(&d, "tfyje", "250");
        SetText(&d, "dateCg", "2026-04-10");
        SetText(&d, "tnote", "调拨");
        Screenshot(&d, "TF_Xjyh_Zz");
    });
    EXPECT_EQ(xz, "XZ26041010001");
    // One number, two rows: the outgoing side is written first with the minus sign, and the remark
    // is copied to both.
    EXPECT_EQ(RowsText("select xj_kmmc,xj_je,xj_note from jxc_xjyh where gl_djh='XZ26041010001' order by id"),
              "农行帐号/-250/调拨 工行帐号/250/调拨");
    // Checked from the incoming row, to show that either side brings the other along: 700 - 250 =
    // 450 on one account, 0 + 250 = 250 on the other.
    check(xz, "工行帐号");
    EXPECT_EQ(GetCashBalance("农行帐号"), "450");
    EXPECT_EQ(GetCashBalance("工行帐号"), "250");

    // 4. A back-dated deposit moves every later balance.
    const QString xj = enter("btn_Rukuan", "TF_Xjyh_Jk", [](QDialog& d) {
        SetText(&d, "comYhzh", "农行帐号");
        SetText(&d, "tfyje", "80");
        SetText(&d, "dateCg", "2026-04-02");
        Screenshot(&d, "TF_Xjyh_Jk");
    });
    EXPECT_EQ(xj, "XJ26040210001");
    focusPending(xj);
    {
        ScriptedUi ui;
        // The preview is expected but nothing is done in it; the voucher's variables are read from
        // the form afterwards.
        ui.Drive("PreviewWindow", [](QDialog&) {});
        form->btn_ChaKanClick();
        EXPECT_EQ(form->voucher().Variable("bTitle"), "'收款单'");
        // The voucher prints one digit per cell. For 80.00 the yuan cell holds 0, the shi cell 8,
        // and the cell left of the highest digit the currency sign. The values carry their own
        // quotes, as string literals.
        EXPECT_EQ(form->voucher().Variable("yuan"), "'0'");
        EXPECT_EQ(form->voucher().Variable("shi"), "'8'");
        EXPECT_EQ(form->voucher().Variable("bai"), "'￥'");
    }
    check(xj);
    // The deposit of 04-02 sorts before the withdrawal of 04-05, so the balances after it rise by
    // 80: 1000, 1080, 1080 - 300 = 780, 780 - 250 = 530.
    EXPECT_EQ(balances("农行帐号"), "1000 1080 780 530");

    // 5. An expense on the account, checked, lands in the journal.
    TF_Fyjsr* fy = Form(F_Fyjsr);
    fy->FormActivate();
    fy->ShowPendingPage();
    {
        ScriptedUi ui;
        ui.Drive("TF_Fyjsr_Add", [](QDialog& d) {
            SetText(&d, "comFy", "运费");
            SetText(&d, "comYhzh", "农行帐号");
            SetText(&d, "tfyje", "120");
            SetText(&d, "dateCg", "2026-04-06");
            Click(&d, "btnOK");
        });
        fy->btn_ZjfyClick();
        // Without a text the answer fits whatever question comes next.
        ui.Answer(true);
        fy->btn_CheckClick();
    }
    // Typed as 120 and booked as -120. The department, which the dialog steps do not set, arrives
    // in ghs_name.
    EXPECT_EQ(RowsText("select xj_dlx,xj_je,ghs_name from jxc_xjyh where gl_djh='FY26040610001'"),
              "费用付款/-120/默认部门");
    // Dated 04-06, the expense falls between the withdrawal and the transfer: 780 - 120 = 660,
    // then 660 - 250 = 410.
    EXPECT_EQ(balances("农行帐号"), "1000 1080 780 660 410");

    // 6. The summary of April: every account with checked rows, its sum and closing balance.
    form->show();
    form->FormActivate();
    Click(form->statsPage(), "rHzb");
    // Runs the statement behind the summary grid again and sorts its rows, so the comparison does
    // not depend on their order. The sum equals the closing balance because the opening row lies
    // in the period too: 1000 + 80 - 300 - 120 - 250 = 410.
    QStringList summary = RowsText(form->summaryQuery().Sql()).split(' ');
    summary.sort();
    EXPECT_EQ(summary.join(' '), "农行帐号/410/410 工行帐号/250/250 建行帐号/0/0 现金/0/0");
    Screenshot(form, "TF_Xjyh_stats");
    form->ShowPendingPage();
    Screenshot(form, "TF_Xjyh_pending");

    // 7. A new opening amount after business, then a rename that every row follows.
    {
        ScriptedUi ui;
        ui.Drive("TF_Yhzh", [&](QDialog& d) {
            auto* list = static_cast<TF_Yhzh*>(&d);
            ASSERT_TRUE(list->Q_Yhzh.Locate("yh_name", "农行帐号"));
            // With business on the account this question comes before the amount dialog, so its
            // answer has to be ready before the click.
            ui.Answer("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？", true);
            ui.Drive("TF_Yhzh_Qcjz", [](QDialog& q) {
                SetText(&q, "tje", "1200");
                Screenshot(&q, "TF_Yhzh_Qcjz");
                Click(&q, "btnOk");
            });
            list->btnQcjeClick();
            // The opening row goes from 1000 to 1200 and the 200 is carried through all later
            // balances, down to 410 + 200 = 610.
            EXPECT_EQ(balances("农行帐号"), "1200 1280 980 860 610");
            ui.Drive("TF_Yhzh_Modi", [](QDialog& m) {
                // The rename dialog hides the amount; the opening balance was changed through its
                // own dialog above.
                EXPECT_TRUE(Child(&m, "tje")->isHidden());
                SetText(&m, "tname", "农商帐号");
                Screenshot(&m, "TF_Yhzh_Modi");
                Click(&m, "btnOk");
            });
            list->btnModiClick();
            // Tried after the rename: the business is found under the new name, so the account
            // still cannot be deleted.
            list->btnDeleClick();
        });
        form->btn_QcjzClick();
        EXPECT_EQ(ui.LastText(), "该账户已发生过业务，不能删除！");
    }
    EXPECT_EQ(value("select count(*) from jxc_xjyh where xj_kmmc='农行帐号'"), "0");
    EXPECT_EQ(value("select fy_kmmc from jxc_yyfy where gl_djh='FY26040610001'"), "农商帐号");
    EXPECT_EQ(GetCashBalance("农商帐号"), "610");
    // yh_zje holds the opening amount, 1200, and not the closing balance of 610.
    EXPECT_EQ(value("select yh_zje from jxc_yhzh where yh_name='农商帐号'"), "1200");

    // 8. Un-checking the transfer from its incoming row returns both rows.
    focusDetail(xz, "工行帐号");
    {
        ScriptedUi ui;
        ui.Answer("您确定要取消审核当前信息吗！", true);
        form->btn_UnChkClick();
    }
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh='XZ26041010001' and xj_chk='0'"), "2");
    // The outgoing 250 comes back, 610 + 250 = 860, and the other account falls to 250 - 250 = 0.
    EXPECT_EQ(GetCashBalance("农商帐号"), "860");
    EXPECT_EQ(GetCashBalance("工行帐号"), "0");
}

// Checks the messages word for word and in order, first for the entry dialogs and then for the
// buttons of the ledger and the account list.
TEST_F(CashLedgerTest, TheDialogsAndTheListRefuseWhatCannotBeDone) {
    // Each case must give exactly one message, which also fixes the order of the tests inside the
    // dialog: 10 from 现金 to itself on a balance of 0 reports the same account and not the missing
    // money.
    const struct {
        const char* button;
        const char* window;
        const char* account;
        const char* target;
        const char* amount;
        const char* refusal;
    } cases[] = {
        {"btn_Rukuan", "TF_Xjyh_Jk", "现金", "", "0", "金额必须填写！"},
        {"btn_Chuk", "TF_Xjyh_Ck", "现金", "", "0", "金额必须填写！"},
        {"btn_Yhzz", "TF_Xjyh_Zz", "现金", "现金", "10", "出款、入款不能为同一个账户！"},
        {"btn_Yhzz", "TF_Xjyh_Zz", "现金", "工行帐号", "-5", "金额必须大于0！"},
        {"btn_Yhzz", "TF_Xjyh_Zz", "现金", "工行帐号", "0.01", "转出的金额不能大于出款账户中的金额！"},
    };
    for (const auto& c : cases) {
        refusals.clear();
        const QString n = enter(QLatin1String(c.button), QLatin1String(c.window), [&](QDialog& d) {
            SetText(&d, "comYhzh", QString::fromUtf8(c.account));
            // An empty target leaves the second account box alone; the deposit and withdrawal
            // cases have no target to set.
            if (*c.target) SetText(&d, "comYhzh1", QString::fromUtf8(c.target));
            SetText(&d, "tfyje", QLatin1String(c.amount));
        });
        EXPECT_TRUE(n.isEmpty()) << c.window;
        EXPECT_EQ(refusals, QStringList{QString::fromUtf8(c.refusal)}) << c.window << c.amount;
    }
    // A negative deposit is a deposit of the opposite sign; the whole balance may leave.
    const QString xj = enter("btn_Rukuan", "TF_Xjyh_Jk", [](QDialog& d) { SetText(&d, "tfyje", "-20"); });
    EXPECT_EQ(value("select xj_je from jxc_xjyh where gl_djh='" + xj + "'"), "-20");
    fx::addCashRow(QStringLiteral("现金"), QStringLiteral("2026-04-03"), 100);
    // A row added directly has no running balance yet, so the account is recalculated to bring 现金
    // to 100. The -20 above is still pending and does not count, which makes 100 the whole balance
    // and the transfer of 100 just allowed.
    RecalcCashAccount(QStringLiteral("现金"), QStringLiteral("2026-04-01"));
    const QString xz = enter("btn_Yhzz", "TF_Xjyh_Zz", [](QDialog& d) {
        SetText(&d, "comYhzh1", "工行帐号");
        SetText(&d, "tfyje", "100");
    });
    EXPECT_FALSE(xz.isEmpty());

    ScriptedUi ui;
    focusPending(xz);
    // A transfer cannot be modified, so this gives a message and opens no dialog.
    form->btn_ModiClick();
    ui.Answer(true);
    focusPending(xz);
    form->btn_DeleClick();
    // Deleting from one row removes both sides of the transfer.
    EXPECT_EQ(value("select count(*) from jxc_xjyh where gl_djh='" + xz + "'"), "0");
    form->FormActivate();
    focusDetail("", "现金");
    form->btn_UnChkClick();
    // A checked row of the type 收款单, which the ledger lists but does not let the user un-check.
    Db().exec("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_kmmc) values "
              "('SK26040310001','2026-04-03','1','收款单',5,'现金')");
    // The row was inserted behind the window's back; the list has to be read again before it can
    // be focused.
    form->btnSearch2Click();
    focusDetail("SK26040310001");
    form->btn_UnChkClick();
    // Gives 工行帐号 a pending row. Its transfer was deleted above, so this row is what blocks the
    // deletion of the account.
    Db().exec("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_kmmc) values "
              "('XJ26042010001','2026-04-20','0','现金银行收款',5,'工行帐号')");
    // Registered here and run when btn_QcjzClick opens the list. It tries the three seeded
    // accounts: 现金 can be neither modified nor deleted, 工行帐号 has business, and 建行帐号 goes after a
    // confirmation.
    ui.Drive("TF_Yhzh", [&](QDialog& d) {
        auto* list = static_cast<TF_Yhzh*>(&d);
        ASSERT_TRUE(list->Q_Yhzh.Locate("yh_name", "现金"));
        list->btnModiClick();
        list->btnDeleClick();
        ASSERT_TRUE(list->Q_Yhzh.Locate("yh_name", "工行帐号"));
        list->btnDeleClick();
        ASSERT_TRUE(list->Q_Yhzh.Locate("yh_name", "建行帐号"));
        ui.Answer("您确定要删除该银行账户吗！", true);
        list->btnDeleClick();
    });
    form->btn_QcjzClick();
    // Texts() holds the questions answered as well as the refusals, in the order they appeared.
    EXPECT_EQ(ui.Texts(), (QStringList{"只能修改出款和入款信息！", "您确定要删除该信息吗！",
                                       "只能取消审核出款、入款和转账信息！", "只能取消审核出款、入款和转账信息！",
                                       "“现金”不能修改！", "“现金”不能删除！", "该账户已发生过业务，不能删除！",
                                       "您确定要删除该银行账户吗！"}));
    // The opening row leaves with its account.
    EXPECT_EQ(value("select count(*) from jxc_xjyh where xj_kmmc='建行帐号'"), "0");
    EXPECT_EQ(value("select count(*) from jxc_yhzh where yh_name='建行帐号'"), "0");
}

TEST_F(CashLedgerTest, TheTwinDialogsPrintWhatIsTypedAndACheckOnSaveLeavesModificationsPending) {
    // Turns on the check on save, which the base fixture sets to "0" for each test.
    ParamShdj = "1";
    const struct {
        const char* button;
        const char* window;
        const char* title;
        const char* item;
        const char* stored;
    } cases[] = {
        {"btn_Rukuan", "TF_Xjyh_Jk", "'收款单'", "'现金(进款)'", "80/1"},
        {"btn_Chuk", "TF_Xjyh_Ck", "'付款单'", "'现金(出款)'", "-80/1"},
    };
    for (const auto& c : cases) {
        const QString n = enter(QLatin1String(c.button), QLatin1String(c.window), [](QDialog& d) {
            SetText(&d, "tfyje", "80");
            SetText(&d, "dateCg", "2026-04-03");
        });
        // Checked as soon as it is saved.
        EXPECT_EQ(RowsText("select xj_je,xj_chk from jxc_xjyh where gl_djh='" + n + "'"), QLatin1String(c.stored));
        // Puts the row back to pending by SQL so that it can be modified; the list is then
        // searched again to show it.
        Db().exec("update jxc_xjyh set xj_chk='0' where gl_djh=?1", {n});
        form->btnSearch1Click();
        focusPending(n);
        ScriptedUi ui;
        // Kept so that the voucher can be read after the click returns, which needs the dialog
        // object to outlive its closing.
        CashEntryForm* dialog = nullptr;
        ui.Drive(QLatin1String(c.window), [&](QDialog& d) {
            dialog = static_cast<CashEntryForm*>(&d);
            SetText(&d, "tnote", "备用金");
            // F4 prints from the open dialog before btnOK saves, so the voucher must take the
            // remark from the field and not from the table.
            PressKey(&d, Qt::Key_F4);
            Click(&d, "btnOK");
        });
        ui.Drive("PreviewWindow", [](QDialog&) {});
        form->btn_ModiClick();
        ASSERT_TRUE(dialog);
        const report::Report& v = dialog->voucher();
        EXPECT_EQ(v.Variable("bTitle"), QString::fromUtf8(c.title));
        EXPECT_EQ(v.Variable("fymc"), QString::fromUtf8(c.item));
        // The voucher printed from the dialog leaves the number blank, although the row being
        // modified has one.
        EXPECT_EQ(v.Variable("gldjh"), "''");
        EXPECT_EQ(v.Variable("pnote"), "'备用金'");
        // 80.00 digit by digit from the smallest place. The withdrawal, stored as -80, prints the
        // same digits without a sign.
        EXPECT_EQ(QStringList({v.Variable("fen"), v.Variable("jiao"), v.Variable("yuan"), v.Variable("shi"),
                               v.Variable("bai")}).join(' '),
                  "'0' '0' '0' '8' '￥'");
        // A modified entry stays pending, with the remark typed.
        EXPECT_EQ(RowsText("select xj_chk,xj_note from jxc_xjyh where gl_djh='" + n + "'"), "0/备用金");
    }
}

// Rows added directly carry a running balance of 0, so an account that was not recalculated shows
// "0 0 0". The chosen one shows its opening 0, then 100, then 100 - 30 = 70.
TEST_F(CashLedgerTest, RecalculationRewritesTheBalancesOfTheChosenAccounts) {
    for (const char* a : {"现金", "工行帐号"}) {
        fx::addCashRow(QString::fromUtf8(a), "2026-04-03", 100);
        fx::addCashRow(QString::fromUtf8(a), "2026-04-04", -30);
    }
    form->FormActivate();
    ScriptedUi ui;
    // The question names the account and the start date, so this answer also proves that the
    // choice in the box reached the calculation.
    ui.Answer("当前账户：工行帐号，开始计算日期：2026-04-01\r\n\r\n重新计算可能会修改期末金额，\r\n\r\n并且不可恢复。现在是否重新计算？", true);
    SetText(form->statsPage(), "comYhzh2", "工行帐号");
    form->btn_CxjsClick();
    EXPECT_EQ(balances("工行帐号"), "0 100 70");
    // The other account has the same rows and must stay untouched until all accounts are chosen.
    EXPECT_EQ(balances("现金"), "0 0 0");
    ui.Answer(true);
    SetText(form->statsPage(), "comYhzh2", "全部账户");
    form->btn_CxjsClick();
    EXPECT_EQ(balances("现金"), "0 100 70");
    EXPECT_EQ(ui.LastText(), "重新计算完成！");

    // The detail list prints through its template, the period and its rows.
    Click(form->statsPage(), "rMxb");
    QString printed;
    ui.Drive("PreviewWindow", [&printed](QDialog& d) {
        // The page texts are collected while the preview is open, since they are reached through
        // that window.
        for (const report::PreparedPage& p : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
            printed += p.text();
    });
    Click(form->statsPage(), "btn_Prin2");
    EXPECT_TRUE(printed.contains("现金银行明细表"));
    EXPECT_TRUE(printed.contains("2026-04-30"));
    EXPECT_TRUE(printed.contains("70.00"));
}

}  // namespace

// Both dialogs are opened directly, with no current account in the list. A journal row with an
// empty account name is planted first: a save that went ahead with an empty name would hit that
// row, and the comparison would show it.
TEST_F(CashLedgerTest, TheAccountDialogsOpenedWithoutAnAccountChangeNothing) {
    Db().exec("insert into jxc_xjyh (gl_djh,xj_rq,xj_chk,xj_dlx,xj_je,xj_kmmc) values "
              "('XJ26042010009','2026-04-20','0','现金银行收款',5,'')");
    // One string for both tables: the number of rows without an account, and the name and opening
    // amount of each account.
    const QString before = value("select count(*) from jxc_xjyh where xj_kmmc=''") + "/" +
                           value("select group_concat(yh_name||':'||yh_zje) from jxc_yhzh");
    // Closing the query leaves the dialogs no account to work on; the list window may not exist
    // yet.
    if (F_Yhzh) F_Yhzh->Q_Yhzh.Close();
    ScriptedUi ui;
    auto* modi = Form(F_Yhzh_Modi);
    modi->FormActivate();
    SetText(modi, "tname", "新账户");
    SetText(modi, "ttype", "新类型");
    modi->btnOkClick();
    auto* opening = Form(F_Yhzh_Qcjz);
    opening->FormActivate();
    SetText(opening, "tje", "88");
    opening->btnOkClick();
    EXPECT_EQ(ui.Texts(), (QStringList{"请先选择要修改的银行账户！", "请先选择银行账户！"}));
    EXPECT_EQ(value("select count(*) from jxc_xjyh where xj_kmmc=''") + "/" +
                  value("select group_concat(yh_name||':'||yh_zje) from jxc_yhzh"),
              before);
}

namespace {

// The detail list read in parts (its order and amounts at opening, the rest of a row by its
// id): the rows its statement gave, in its order, for every account, one account, a key and
// a month.
TEST_F(CashLedgerTest, TheDetailListReadInPartsIsTheListItWas) {
    {
        db::Transaction tx(Db());
        // The data is built to hold ties. Dates repeat after 400 days, so a day has three or four
        // rows and the id must settle their order; every fifth row shares the number XJ100000, so
        // a number does not identify a row; every eleventh row is pending and must stay out of the
        // list.
        for (int i = 0; i < 1400; ++i) {
            const QString account = i % 7 == 0 ? QStringLiteral("工行帐号") : QStringLiteral("现金");
            const QString date = QDate(2024, 1, 1).addDays(i % 400).toString(QStringLiteral("yyyy-MM-dd"));
            fx::addCashRow(account, date, (i % 13) - 6.5, i % 11 != 0,
                           QStringLiteral("XJ%1").arg(i % 5 == 0 ? 100000 : 100000 + i));
        }
        tx.commit();
    }
    // The key 找零 is put in the remark alone, on the rows whose id divides by 9.
    Db().exec(QStringLiteral("update jxc_xjyh set xj_note='找零' where id%9=0"));
    const struct {
        const char* what;
        QDate from, to;
        const char* account;
        const char* key;
    } cases[] = {{"all time", QDate(2000, 1, 1), QDate(9999, 12, 31), "全部账户", ""},
                 {"one account", QDate(2000, 1, 1), QDate(9999, 12, 31), "工行帐号", ""},
                 {"a key", QDate(2000, 1, 1), QDate(9999, 12, 31), "全部账户", "找零"},
                 {"a month", QDate(2024, 3, 1), QDate(2024, 3, 31), "全部账户", ""}};
    form->ShowStatsPage();
    Click(form->statsPage(), "rMxb");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form->statsPage()->FromEdit()->setDate(c.from);
        form->statsPage()->ToEdit()->setDate(c.to);
        SetText(form->statsPage(), "comYhzh2", QString::fromUtf8(c.account));
        form->statsPage()->KeyEdit()->setText(QString::fromUtf8(c.key));
        form->btnSearch2Click();
        // The plain statement the list must agree with. Dates compare as text, so the 23:59:59
        // keeps the last day in, with or without a time of day in the stored value.
        QString former = QStringLiteral("select * from jxc_xjyh where xj_chk='1' and xj_rq>=%1 and xj_rq<=%2")
                             .arg(SqlQuote(c.from.toString(QStringLiteral("yyyy-MM-dd"))),
                                  SqlQuote(c.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")));
        if (QString::fromUtf8(c.account) != QStringLiteral("全部账户"))
            former += QStringLiteral(" and xj_kmmc=") + SqlQuote(QString::fromUtf8(c.account));
        if (*c.key)
            former += QStringLiteral(" and (gl_djh like %1 or xj_dlx like %1 or ghs_name like %1 or xj_note like %1)")
                          .arg(SqlQuote(QStringLiteral("%") + QString::fromUtf8(c.key) + QStringLiteral("%")));
        const QStringList before = RowsOf(former + QStringLiteral(" order by xj_kmmc,xj_rq,id"));
        // Two empty lists would agree as well, so a minimum is asked first. March 2024 has 31 days
        // of four rows, 124 before the pending ones drop out.
        EXPECT_GT(before.size(), 10);
        // Makes sure the list was really read in parts; otherwise the comparison would prove
        // nothing about that path.
        EXPECT_TRUE(form->detailQuery().Deferred());
        EXPECT_EQ(RowsDiffer(before, RowsOf(form->detailQuery())), QString());
    }
}

}  // namespace

namespace {

// Accounts spelt apart only by the case of their letters (ASCII and beyond), checked and pending
// rows over two years: both lists give the rows of the statements they read, for a month (where
// the server seeks each account's days) and all time, also once a row names no account.
TEST_F(CashLedgerTest, AccountsSpeltApartByCaseListAsTheirStatementsListThem) {
    const QStringList accounts = {QStringLiteral("Bank"),    QStringLiteral("BANK"), QStringLiteral("bank"),
                                  QStringLiteral("Épargne"), QStringLiteral("ÉPARGNE"), QStringLiteral("现金")};
    {
        db::Transaction tx(Db());
        for (int i = 0; i < 600; ++i) {
            // The 600 rows fall on 100 days, seven days apart, with six rows a day. March 2024
            // holds four of those days, 24 rows: three days are checked (18 rows) and one is
            // pending (6 rows), enough for both minimums below.
            const QString date = QDate(2024, 1, 1).addDays((i * 7) % 700).toString(QStringLiteral("yyyy-MM-dd"));
            fx::addCashRow(accounts[i % accounts.size()], date, (i % 17) - 8.25, i % 5 != 0,
                           QStringLiteral("XJ%1").arg(100000 + i));
        }
        tx.commit();
    }
    const struct {
        const char* what;
        QDate from, to;
    } periods[] = {{"a month", QDate(2024, 3, 1), QDate(2024, 3, 31)},
                   {"all time", QDate(2000, 1, 1), QDate(9999, 12, 31)}};
    // Compares both lists for both periods. It is a lambda because it runs twice, before and after
    // the rows without an account are added.
    auto compare = [&] {
        for (const auto& p : periods) {
            SCOPED_TRACE(p.what);
            const QString from = SqlQuote(p.from.toString(QStringLiteral("yyyy-MM-dd")));
            const QString to = p.to.toString(QStringLiteral("yyyy-MM-dd"));
            form->ShowStatsPage();
            Click(form->statsPage(), "rMxb");
            form->statsPage()->FromEdit()->setDate(p.from);
            form->statsPage()->ToEdit()->setDate(p.to);
            form->btnSearch2Click();
            // The expected order is the database's own sorting of the names, so spellings that
            // differ by case must come out of the list in that same order.
            const QStringList checked =
                RowsOf(QStringLiteral("select * from jxc_xjyh where xj_chk='1' and xj_rq>=%1 and xj_rq<=%2 order by "
                                      "xj_kmmc,xj_rq,id")
                           .arg(from, SqlQuote(to + QStringLiteral(" 23:59:59"))));
            EXPECT_GT(checked.size(), 10);
            EXPECT_EQ(RowsDiffer(checked, RowsOf(form->detailQuery())), QString());
            form->ShowPendingPage();
            form->pendingPage()->FromEdit()->setDate(p.from);
            form->pendingPage()->ToEdit()->setDate(p.to);
            form->btnSearch1Click();
            // The pending list differs from the detail list in two ways: newest id first, and a
            // last day without a time added.
            const QStringList pending = RowsOf(
                QStringLiteral("select * from jxc_xjyh where xj_chk='0' and xj_rq>=%1 and xj_rq<=%2 order by id desc")
                    .arg(from, SqlQuote(to)));
            EXPECT_GT(pending.size(), 2);
            EXPECT_EQ(RowsDiffer(pending, RowsOf(form->pendingQuery())), QString());
        }
    };
    compare();
    // A row of each list without an account.
    for (const char* check : {"0", "1"})
        Db().exec(QStringLiteral("insert into jxc_xjyh (xj_rq,gl_djh,xj_dlx,xj_je,xj_ljje,xj_chk) values "
                                 "('2024-03-09','XJ900000','进款',5,5,?1)"),
                  {QString::fromLatin1(check)});
    SCOPED_TRACE("a row without an account");
    compare();
}

}  // namespace

// The registration lists and their entry dialogs over the four kinds, the settlement of one
// document and the customer ledger, walked through as a clerk does a month.
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "finance/party_ledger_form.h"
#include "finance/party_picker.h"
#include "finance/registration_entry_form.h"
#include "finance/registration_kinds.h"
#include "finance/registration_list_form.h"
#include "finance/registration_store.h"
#include "finance/settle_document_form.h"
#include "finance_fixture.h"
#include "platform/report/preview_window.h"
#include "posting/balances.h"

#include <QDir>
#include <QFile>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace fx;

namespace {

// Takes the row with the highest id, so it must be read straight after the action under test: a
// later log entry would hide the one expected.
QString lastLog() {
    return text(QStringLiteral("select log_note from jxc_log order by id desc limit 1"));
}

// Picks the party in a window's picker panel as the clerk does.
void pickParty(PartyPicker* picker, const QString& code) {
    // The panel is opened before its grid is used, and okClick takes whichever row Locate left
    // current.
    picker->buttonClick();
    // One helper serves both sides: the field the picker's query carries tells a customer list
    // (kh_sn) from a supplier list (ghs_sn), so callers pass only the code.
    const QString field = picker->Grid()->Query()->FieldIndex(QStringLiteral("kh_sn")) >= 0 ? QStringLiteral("kh_sn")
                                                                                          : QStringLiteral("ghs_sn");
    // A failed ASSERT returns from this helper only. The test goes on without a party chosen, and
    // its later expectations fail as well.
    ASSERT_TRUE(picker->Grid()->Locate(field, code));
    picker->okClick();
}

// Fills the entry dialog and confirms it.
std::function<void(QDialog&)> enter(const QString& date, double amount, const QString& account = {},
                                    const QString& note = {}) {
    // Captures by value, because the returned function runs after enter has returned; references
    // to its parameters, some of them defaulted temporaries, would dangle by then.
    return [=](QDialog& d) {
        SetText(&d, QStringLiteral("dateCg"), date);
        Child<NumberEdit>(&d, QStringLiteral("tgsj"))->SetValue(amount);
        // An empty account leaves the dialog's own choice alone, which also lets the kinds without
        // an account field use this function. The note is written even when empty.
        if (!account.isEmpty()) SetText(&d, QStringLiteral("comYhzh"), account);
        SetText(&d, QStringLiteral("tnote"), note);
        Click(&d, QStringLiteral("btnOK"));
    };
}

// Adds a registration through the list window; returns the new number.
QString add(RegistrationListForm* list, const QString& date, double amount, const QString& account = {},
            const QString& note = {}) {
    // The driver is registered before the click, since the dialog is filled and closed within
    // btn_AddClick and the new row is read from the table right after it.
    ScriptedUi ui;
    ui.Drive(list->Kind().entryClass, enter(date, amount, account, note));
    list->btn_AddClick();
    // Emptiness is judged on the window's list, but the number comes from the newest row of the
    // whole table. A registration saved while the list shows nothing, for instance one dated
    // outside its period, therefore gives an empty string.
    return list->Q_Yskdj.IsEmpty() ? QString() : text(QStringLiteral("select gl_djh from jxc_ysyfk_dj order by id desc limit 1"));
}

// Checks one pending registration through the menu. The click handler serves both directions: a
// pending row asks askCheck, a checked one askCancel. The answer scripted here fits the first, so
// the row must not be checked yet.
void checkRow(RegistrationListForm* list, const QString& number) {
    ASSERT_TRUE(list->cxGrid1View->Locate(QStringLiteral("gl_djh"), number));
    ScriptedUi ui;
    ui.Answer(list->Kind().askCheck, true);
    // Building the menu sets its items for the current row, so it comes after Locate and before
    // the click.
    list->PopupMenu();
    list->btnRCheckClick();
}

// Adds nothing of its own. The parties 100002 and 200002, the item G1 and the accounts 现金 and 工行帐号
// are used below without being created here; they come with the base fixture.
class RegistrationTest : public FinanceTest {};

// Follows one customer's running balance, each step starting from what the last one left: 800,
// 500, 450, 650, 550 and back to 650. Changing an amount or a date in one step shifts the figures
// expected in the later ones.
TEST_F(RegistrationTest, AMonthOfACustomerFromEntryToSettlementAndBack) {
    // 1. A receivable of 800 checked from the right-click menu.
    TF_Yskdj* ys = Form(F_Yskdj);
    ys->show();
    ProcessEvents();
    pickParty(ys->picker, QStringLiteral("100002"));
    const QString ys1 = add(ys, QStringLiteral("2026-03-02"), 800);
    // The number is the kind's prefix, the registration's date as yymmdd and a count. The count
    // starts anew with the date: the second collection below, dated 2026-03-10, ends in 10001 too.
    EXPECT_EQ(ys1, QStringLiteral("YS26030210001"));
    checkRow(ys, ys1);
    // The ledger row carries the registration's number, and the customer's own kh_lwje must agree
    // with the ledger's last balance.
    EXPECT_EQ(num(QStringLiteral("select k_ljje from jxc_ysyfk where gl_djh=?1"), {ys1}), 800);
    EXPECT_EQ(num(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), 800);
    // The check date is not the registration's date, 2026-03-02. The clearing note in a later test
    // carries the same 2026-03-31, so it is the day the fixture works on.
    EXPECT_EQ(text(QStringLiteral("select k_chkrq from jxc_ysyfk_dj where gl_djh=?1"), {ys1}), "2026-03-31");
    EXPECT_EQ(lastLog(), QStringLiteral("审核应收款，客户：甲商行，金额：800"));
    Screenshot(ys, QStringLiteral("finance_yskdj"));

    // 2. A collection of 300 into the cash account.
    TF_Ysksk* sk = Form(F_Ysksk);
    sk->show();
    ProcessEvents();
    pickParty(sk->picker, QStringLiteral("100002"));
    const QString sk1 = add(sk, QStringLiteral("2026-03-05"), 300, QStringLiteral("现金"));
    checkRow(sk, sk1);
    // 800 − 300 = 500: a collection lowers what the customer owes.
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("100002"), QStringLiteral("kh")), QStringLiteral("500"));
    // Checking a collection posts twice under one number: to the party's ledger and, with its type
    // and account, to the cash book.
    EXPECT_EQ(text(QStringLiteral("select xj_dlx||'/'||xj_kmmc from jxc_xjyh where gl_djh=?1"), {sk1}),
              QStringLiteral("收款单/现金"));
    EXPECT_EQ(num(QStringLiteral("select xj_je from jxc_xjyh where gl_djh=?1"), {sk1}), 300);
    Screenshot(sk, QStringLiteral("finance_ysksk"));

    // 3. A negative receivable dated before both moves every later balance.
    const QString ys2 = add(ys, QStringLiteral("2026-03-01"), -50);
    checkRow(ys, ys2);
    // Entered last but dated first, so the ledger runs by date and not by id: −50, then −50 + 800
    // = 750, then 750 − 300 = 450.
    EXPECT_EQ(RowsText(QStringLiteral("select k_rq,k_ljje from jxc_ysyfk where k_ghskh='100002' order by k_rq,id")),
              QStringLiteral("2026-03-01/-50 2026-03-02/750 2026-03-05/450"));

    // 4. A sale of 260 with 60 received.
    const QString sale = postSale(QStringLiteral("2026-03-08"), {{QStringLiteral("G1"), 2, 130}},
                                  {.party = QStringLiteral("100002"), .paid = 60, .settlement = 1});
    // The sale adds only its unpaid part: 2 × 130 − 60 = 200, and 450 + 200 = 650.
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("100002"), QStringLiteral("kh")), QStringLiteral("650"));

    // 5. The ledger from 03-03: the opening balance, then the rows; the sale is settled in part.
    TF_Yskgl* gl = Form(F_Yskgl);
    gl->show();
    ProcessEvents();
    SetText(gl, QStringLiteral("tdate11"), QStringLiteral("2026-03-03"));
    // Setting the date alone changes nothing in the grid; the search reads the rows for the new
    // period.
    gl->btnSearch1Click();
    QStringList rows;
    for (int r : gl->cxGrid1View->Rows())
        rows << gl->cxGrid1View->Text(r, QStringLiteral("k_djtxt")) + QLatin1Char(':') +
                    gl->cxGrid1View->Text(r, QStringLiteral("k_ljje"));
    // The rows of 03-01 and 03-02 fall before the period and fold into one opening row holding the
    // later one's balance, 750.
    EXPECT_EQ(rows.filter(QStringLiteral("期初应收")), QStringList{QStringLiteral("期初应收:750")});
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), sale));
    EXPECT_EQ(gl->cxGrid1View->CurrentText(QStringLiteral("k_ljje")), QStringLiteral("650"));
    EXPECT_EQ(gl->Q_Jhsp2.RecordCount(), 1);  // the sale's lines below
    Screenshot(gl, QStringLiteral("finance_yskgl_detail"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Yskgl_Sk"), [](QDialog& d) {
            // The dialog proposes the whole debt, 260 − 60 = 200. The clerk takes 120 of it, so
            // the sale stays partly open.
            EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tje"))->Value(), 200);
            Screenshot(&d, QStringLiteral("finance_yskgl_sk"));
            Child<NumberEdit>(&d, QStringLiteral("tje"))->SetValue(120);
            SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-10"));
            SetText(&d, QStringLiteral("tnote"), QStringLiteral("尾款"));
            Click(&d, QStringLiteral("btnSave"));
        });
        gl->btn_FukuanClick();
    }
    const QString sk2 = QStringLiteral("SK26031010001");
    // After the dialog has closed, the confirmed amount can still be read as text in FormParam8.
    EXPECT_EQ(FormParam8, QStringLiteral("120"));
    // The collection is written pending (k_check 0) and tied to the sale through gl_djh2. The
    // sale's ls_hkje counts the 120 at once, while the ledger and the cash account wait for the
    // check.
    EXPECT_EQ(text(QStringLiteral("select k_check||'/'||gl_djh2||'/'||k_djtxt from jxc_ysyfk_dj where gl_djh=?1"), {sk2}),
              QStringLiteral("0/") + sale + QStringLiteral("/单据收款"));
    EXPECT_EQ(text(QStringLiteral("select k_note from jxc_ysyfk_dj where gl_djh=?1"), {sk2}),
              QStringLiteral("单据【") + sale + QStringLiteral("】收款 尾款"));
    EXPECT_EQ(num(QStringLiteral("select ls_hkje from jxc_lsxsd where gl_djh=?1"), {sale}), 120);
    // Only the end is compared, because the settlement is appended to whatever note the sale
    // already had.
    EXPECT_TRUE(text(QStringLiteral("select ls_note from jxc_lsxsd where gl_djh=?1"), {sale})
                    .endsWith(QStringLiteral(" 收款:SK26031010001金额:120，收款日期：2026-03-10 尾款")));

    // 6. Modified to 100 the sale follows; checked, the balance and the cash account move.
    sk->btnSearch1Click();
    ASSERT_TRUE(sk->cxGrid1View->Locate(QStringLiteral("gl_djh"), sk2));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Ysksk_Sele"), [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("修改收款"));
            EXPECT_EQ(Text(&d, QStringLiteral("comYhzh")), QStringLiteral("现金"));
            Child<NumberEdit>(&d, QStringLiteral("tgsj"))->SetValue(100);
            Click(&d, QStringLiteral("btnOK"));
        });
        sk->btn_ModiClick();
    }
    EXPECT_EQ(num(QStringLiteral("select ls_hkje from jxc_lsxsd where gl_djh=?1"), {sale}), 100);
    // Still without the pending collection: 300 collected plus the 60 received with the sale. The
    // check then adds 100 to reach 460, and takes the customer's balance from 650 to 550.
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), QStringLiteral("360"));
    checkRow(sk, sk2);
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("100002"), QStringLiteral("kh")), QStringLiteral("550"));
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), QStringLiteral("460"));

    gl->rHzbClick();
    ASSERT_EQ(gl->Q_Yskhz.RecordCount(), 1);
    const DataGrid* hz = gl->cxGrid2View;
    // Opening, receivable, received and closing for the period from 03-03. Received is 300 + 60 +
    // 100 = 460, since the part paid with the sale counts too, and 750 + 260 − 460 = 550.
    EXPECT_EQ(hz->Text(0, QStringLiteral("qcje")) + "/" + hz->Text(0, QStringLiteral("yfje")) + "/" +
                  hz->Text(0, QStringLiteral("sfje")) + "/" + hz->Text(0, QStringLiteral("wfje")),
              QStringLiteral("750/260/460/550"));
    Screenshot(gl, QStringLiteral("finance_yskgl_summary"));

    // Un-checked the balance returns; deleted, the sale owes the whole again.
    ASSERT_TRUE(sk->cxGrid1View->Locate(QStringLiteral("gl_djh"), sk2));
    {
        ScriptedUi ui;
        // The un-check has to come before the delete, because a checked registration refuses
        // deletion.
        ui.Answer(QStringLiteral("您确定要取消审核该收款信息吗！"), true);
        sk->unCheck();
    }
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("100002"), QStringLiteral("kh")), QStringLiteral("650"));
    EXPECT_EQ(lastLog(), QStringLiteral("取消审核收款，单据号：SK26031010001，客户：甲商行，金额：100"));
    // Deleting acts on the current row, so the collection is located again once the un-check is
    // done.
    ASSERT_TRUE(sk->cxGrid1View->Locate(QStringLiteral("gl_djh"), sk2));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该收款信息吗！"), true);
        sk->btn_DeleClick();
    }
    // Deleting the pending collection takes its 100 off the sale again, so no settled amount
    // outlives its registration.
    EXPECT_EQ(num(QStringLiteral("select ls_hkje from jxc_lsxsd where gl_djh=?1"), {sale}), 0);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_ysyfk_dj where gl_djh=?1"), {sk2}), 0);
}

// The four kinds refuse alike, each in its own words.
TEST_F(RegistrationTest, EachKindRefusesWhatItCannotTake) {
    // The supplier starts with an opening amount in its ledger and the customer with none. The
    // balances below are therefore compared with one read beforehand, not with fixed figures.
    ledgerRow(QStringLiteral("200002"), QStringLiteral("ghs"), QStringLiteral("2026-03-01"), 0, 0, 100);
    // One row for each kind, with the texts it must show. An empty account makes the loop skip the
    // account steps. The texts hold Chinese characters, so they are read with fromUtf8.
    const struct {
        const char* listClass;
        const char* party;
        const char* noParty;
        const char* zero;
        const char* account;  // "" for the entries without one
        const char* noAccount;
    } kinds[] = {
        {"TF_Yskdj", "100002", "请选择客户！", "应收款不能为0！", "", ""},
        {"TF_Yfkdj", "200002", "请选择供货商！", "应付款不能为0！", "", ""},
        {"TF_Ysksk", "100002", "请选择客户！", "收款不能为0！", "现金", "收款账户不能为空！"},
        {"TF_Yfkfk", "200002", "请选择供货商！", "付款不能为0！", "现金", "付款账户不能为空！"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.listClass);
        auto* list = dynamic_cast<RegistrationListForm*>(WindowInstance(QLatin1String(k.listClass)));
        ASSERT_TRUE(list);
        list->show();
        ProcessEvents();
        {
            // With no party picked the refusal comes from the list window itself, before an entry
            // dialog opens, so no dialog is scripted.
            ScriptedUi ui;
            list->btn_AddClick();
            EXPECT_EQ(ui.LastText(), QString::fromUtf8(k.noParty));
        }
        pickParty(list->picker, QLatin1String(k.party));
        const QString account = QString::fromUtf8(k.account);
        {
            ScriptedUi ui;
            // All refusals are met in one open dialog, in the order the save tests them: amount,
            // handler, account. Each step mends only the field just refused, so the next click
            // reaches the next test. The messages are read while the dialog is still open, hence
            // the reference to ui.
            ui.Drive(list->Kind().entryClass, [&](QDialog& d) {
                SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-20"));
                Click(&d, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QString::fromUtf8(k.zero));
                // Only zero is refused as an amount; a negative one passes.
                Child<NumberEdit>(&d, QStringLiteral("tgsj"))->SetValue(-20);
                Child<QComboBox>(&d, QStringLiteral("comUser"))->setCurrentIndex(-1);
                Click(&d, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QStringLiteral("经办人不能为空！"));
                Child<QComboBox>(&d, QStringLiteral("comUser"))->setCurrentIndex(0);
                if (!account.isEmpty()) {
                    Child<QComboBox>(&d, QStringLiteral("comYhzh"))->setCurrentIndex(-1);
                    Click(&d, QStringLiteral("btnOK"));
                    EXPECT_EQ(ui.LastText(), QString::fromUtf8(k.noAccount));
                    SetText(&d, QStringLiteral("comYhzh"), account);
                }
                Click(&d, QStringLiteral("btnOK"));
            });
            list->btn_AddClick();
        }
        // Exactly one row means the refused attempts wrote nothing. Earlier rounds leave their
        // pending registrations in the shared table, so it also means the list holds only its own
        // kind.
        ASSERT_EQ(list->Q_Yskdj.RecordCount(), 1);
        const QString number = list->cxGrid1View->Text(0, QStringLiteral("gl_djh"));
        EXPECT_TRUE(number.startsWith(list->Kind().prefix));
        // A negative amount is taken and moves the balance down once checked.
        const QString type = list->Kind().party->type;
        const double before = GetLastLedgerBalance(QLatin1String(k.party), type).toDouble();
        checkRow(list, number);
        // Money kinds count against the debt. A receivable of −20 changes the balance by 1 × −20 =
        // −20, a collection of −20 by −1 × −20 = +20.
        const double sign = list->Kind().money ? -1 : 1;
        EXPECT_DOUBLE_EQ(GetLastLedgerBalance(QLatin1String(k.party), type).toDouble(), before + sign * -20);
        {
            ScriptedUi ui;
            list->btn_ModiClick();
            EXPECT_EQ(ui.LastText(), QStringLiteral("该单据已审核，不能修改！"));
            list->btn_DeleClick();
            EXPECT_EQ(ui.LastText(), QStringLiteral("该单据已审核，不能删除！"));
        }
        // Called for its effect on the items: for a checked row the check entry turns into its
        // opposite and modifying is disabled.
        QMenu* menu = list->PopupMenu();
        Q_UNUSED(menu);
        EXPECT_EQ(list->N_Check->text(), QStringLiteral("取消审核(&Z)"));
        EXPECT_FALSE(list->N_Modi->isEnabled());
        // Un-checked it is pending again and its ledger row is gone.
        {
            ScriptedUi ui;
            ui.Answer(list->Kind().askCancel, true);
            list->btnRCheckClick();
        }
        EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh=?1"), {number}), 0);
        EXPECT_DOUBLE_EQ(GetLastLedgerBalance(QLatin1String(k.party), type).toDouble(), before);
        list->hide();
    }
}

TEST_F(RegistrationTest, CheckAllChecksEachPendingRowOnceAndCounts) {
    TF_Yfkfk* fk = Form(F_Yfkfk);
    fk->show();
    ProcessEvents();
    pickParty(fk->picker, QStringLiteral("200002"));
    const QString a = add(fk, QStringLiteral("2026-03-03"), 10, QStringLiteral("现金"));
    const QString b = add(fk, QStringLiteral("2026-03-04"), 20, QStringLiteral("工行帐号"));
    const QString c = add(fk, QStringLiteral("2026-03-05"), 30, QStringLiteral("现金"));
    // One of the three is checked beforehand, so the run over the whole list meets a row it must
    // pass over.
    checkRow(fk, b);
    {
        ScriptedUi ui;
        ui.Answer(true);
        fk->btn_CheckClick();
        // The first figure counts the listed documents, the second those checked by this run:
        // three listed, b already done, two left.
        EXPECT_EQ(ui.LastText(), QStringLiteral("审核完成，共 3 个单据，\r\n\r\n审核成功 2 个单据。"));
    }
    // Three rows in each book, not four: b was not posted a second time.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_ysyfk where gl_djh in (?1,?2,?3)"), {a, b, c}), 3);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_xjyh where gl_djh in (?1,?2,?3)"), {a, b, c}), 3);
    // Payments lower the supplier's balance: −(10 + 20 + 30) = −60. The cash account gives only 10
    // + 30 = 40, as b was paid from 工行帐号.
    EXPECT_EQ(GetLastLedgerBalance(QStringLiteral("200002"), QStringLiteral("ghs")), QStringLiteral("-60"));
    EXPECT_EQ(GetCashBalance(QStringLiteral("现金")), QStringLiteral("-40"));
}

// With check on save a registration dated outside the listed period is checked too.
TEST_F(RegistrationTest, CheckOnSaveFindsTheNumberOutsideThePeriod) {
    // With this setting the save does the checking, so the test never calls checkRow.
    ParamShdj = QStringLiteral("1");
    TF_Yskdj* ys = Form(F_Yskdj);
    ys->show();
    ProcessEvents();
    pickParty(ys->picker, QStringLiteral("100002"));
    const QString later = add(ys, QStringLiteral("2026-04-02"), 70);
    // Looked up by date, because add returns an empty number when the list shows no row.
    EXPECT_EQ(num(QStringLiteral("select k_check from jxc_ysyfk_dj where k_rq='2026-04-02'")), 1);
    // The flag alone would not prove the posting; the customer's balance must have moved as well.
    EXPECT_EQ(num(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn='100002'")), 70);
    Q_UNUSED(later);
}

// A payment against a purchase receipt: proposed as what it still owes, the receipt's settled
// amount follows the payment through modify and delete; clearing the debt writes no payment.
TEST_F(RegistrationTest, SettlingAPurchaseAndClearingASalesReturnsDebt) {
    const QString cj = postPurchase(QStringLiteral("2026-03-06"), {{QStringLiteral("G1"), 10, 8}},
                                    {.party = QStringLiteral("200002"), .paid = 30, .settlement = 1});
    TF_Yfkgl* gl = Form(F_Yfkgl);
    gl->show();
    ProcessEvents();
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), cj));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Yfkgl_Fk"), [](QDialog& d) {
            // What the receipt still owes: 10 × 8 − 30 = 50. It is confirmed unchanged, so nothing
            // is left for a second payment.
            EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tje"))->Value(), 50);
            Click(&d, QStringLiteral("btnSave"));
        });
        gl->btn_FukuanClick();
    }
    EXPECT_EQ(num(QStringLiteral("select j_hkje from jxc_jhd where j_sn=?1"), {cj}), 50);
    // The payment's number is found through gl_djh2, which holds the receipt it settles.
    const QString fk = text(QStringLiteral("select gl_djh from jxc_ysyfk_dj where gl_djh2=?1"), {cj});
    EXPECT_TRUE(fk.startsWith(QStringLiteral("FK")));
    // Nothing left to pay now.
    gl->btnSearch1Click();
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), cj));
    {
        ScriptedUi ui;
        gl->btn_FukuanClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("该单据不欠款，不需要付款！"));
        // The summary has a row for each party and none for a single document, so settling is
        // refused there with its own message. The detail view is restored afterwards.
        gl->rHzbClick();
        gl->btn_FukuanClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("付款只能在“明细表”进行！"));
        gl->rMxbClick();
    }
    TF_Yfkfk* list = Form(F_Yfkfk);
    list->show();
    ProcessEvents();
    ASSERT_TRUE(list->cxGrid1View->Locate(QStringLiteral("gl_djh"), fk));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要删除该付款信息吗！"), true);
        // The payment was never checked, so it can be deleted directly, and the receipt's settled
        // amount falls from 50 back to 0.
        list->btn_DeleClick();
    }
    EXPECT_EQ(num(QStringLiteral("select j_hkje from jxc_jhd where j_sn=?1"), {cj}), 0);

    // A customer return: its debt cleared without a collection, the note kept and extended.
    const QString xt = postSalesReturn(QStringLiteral("2026-03-12"), {{QStringLiteral("G1"), 1, 40}},
                                       {.party = QStringLiteral("100002"), .paid = 0, .settlement = 1,
                                        .note = QStringLiteral("破损")});
    // The note is read as stored after posting, so the comparison below tests only what the
    // clearing appends.
    const QString note = text(QStringLiteral("select th_note from jxc_xsthd where gl_djh=?1"), {xt});
    TF_Yskgl* ys = Form(F_Yskgl);
    ys->show();
    ProcessEvents();
    ASSERT_TRUE(ys->cxGrid1View->Locate(QStringLiteral("gl_djh"), xt));
    // Counted before the clearing, which must leave the number of log entries as it is.
    const int logs = num(QStringLiteral("select count(*) from jxc_log"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Yskgl_Sk"), [](QDialog& d) {
            SetText(&d, QStringLiteral("chkQk"), QStringLiteral("1"));
            Click(&d, QStringLiteral("btnSave"));
        });
        ys->btn_FukuanClick();
    }
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_ysyfk_dj where gl_djh2=?1"), {xt}), 0);
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_log")), logs);
    // The return of 1 × 40 with nothing paid stands as a debt of −40. Clearing books that same −40
    // as settled, though no registration exists for it.
    EXPECT_EQ(num(QStringLiteral("select th_hkje from jxc_xsthd where gl_djh=?1"), {xt}), -40);
    EXPECT_EQ(text(QStringLiteral("select th_note from jxc_xsthd where gl_djh=?1"), {xt}),
              note + QStringLiteral("单据清款:-40，清款日期：2026-03-31 "));
}

// Settling is refused for rows that are no sale or return, and for a sale whose discount
// already settled it.
TEST_F(RegistrationTest, SettlementRefusals) {
    ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-03-02"), 30, 0, 0,
                QStringLiteral("YS26030210009"));
    const QString sale = postSale(QStringLiteral("2026-03-08"), {{QStringLiteral("G1"), 1, 100}},
                                  {.party = QStringLiteral("100002"), .paid = 90, .settlement = 0});
    // The discount is set on the sale alone, leaving its ledger row as posted. The refusal must
    // therefore come from the document's own figures: 100 − 90 − 10 = 0.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_yhje=10 where gl_djh=?1"), {sale});
    TF_Yskgl* gl = Form(F_Yskgl);
    gl->show();
    ProcessEvents();
    // A single script spans the rest of the test, so each LastText has to be read right after the
    // click it belongs to.
    ScriptedUi ui;
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), QStringLiteral("YS26030210009")));
    gl->btn_FukuanClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("只能对销售单或退货单进行收款！"));
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), sale));
    gl->btn_FukuanClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("该单据不欠款，不需要收款！"));
    // A sale still owing proposes what is left after the discount; with its account not among
    // the accounts the clerk must choose one before a collection is written.
    const QString owing = postSale(QStringLiteral("2026-03-09"), {{QStringLiteral("G1"), 1, 100}},
                                   {.party = QStringLiteral("100002"), .account = QStringLiteral("微信"), .paid = 30,
                                    .settlement = 1});
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_yhje=10,ls_hkje=20 where gl_djh=?1"), {owing});
    gl->btnSearch1Click();
    ASSERT_TRUE(gl->cxGrid1View->Locate(QStringLiteral("gl_djh"), owing));
    ui.Drive(QStringLiteral("TF_Yskgl_Sk"), [&ui](QDialog& d) {
        // Paid, discount and earlier settlement all come off: 100 − 30 − 10 − 20 = 40.
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tje"))->Value(), 40);
        EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("comYhzh"))->currentIndex(), -1);
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("收款账户不能为空！"));
    });
    gl->btn_FukuanClick();
    // The refused save leaves both sides as they were: no registration tied to the sale, and
    // ls_hkje still at the 20 set above.
    EXPECT_EQ(num(QStringLiteral("select count(*) from jxc_ysyfk_dj where gl_djh2=?1"), {owing}), 0);
    EXPECT_EQ(num(QStringLiteral("select ls_hkje from jxc_lsxsd where gl_djh=?1"), {owing}), 20);
    // Without the setting the button is not there.
    ParamZerocost = QStringLiteral("0");
    // The button follows the setting when the window is shown, so the window is hidden and shown
    // again.
    gl->hide();
    gl->show();
    ProcessEvents();
    EXPECT_FALSE(gl->btn_Fukuan->isVisible());
}

// What the prints show: one registration on its template with the running total and the
// amount in words, the list's own report, the ledger's two templates.
TEST_F(RegistrationTest, ThePrints) {
    // The folder has to exist first, because QFile::copy creates none. Copy also fails when the
    // target is already there, so the templates must not be in place beforehand.
    QDir().mkpath(dir() + QStringLiteral("report"));
    for (const char* name : {"ysyfysk.fr3", "ysyfskd.fr3", "yskmxb.fr3", "yskglhzb.fr3"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/") + QLatin1String(name),
                                dir() + QStringLiteral("report/") + QLatin1String(name)));
    // Runs a print and returns the text of all pages in its preview. The driver is set before
    // print is called, and the preview is read before that call returns, so the local text can be
    // captured by reference.
    auto printed = [](const std::function<void()>& print) {
        QString text;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("PreviewWindow"), [&text](QDialog& d) {
            for (const report::PreparedPage& p : static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += p.text() + QLatin1Char('\n');
        });
        print();
        return text;
    };
    ledgerRow(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-02-01"), 100, 0);
    // Brings the running balance in line with the inserted row. These 100 are carried into the
    // prints below: 100 + 1234.5 gives the 1,334.50 expected there.
    RecalcLedger(QStringLiteral("100002"), QStringLiteral("kh"), QStringLiteral("2026-02-01"));
    TF_Yskdj* ys = Form(F_Yskdj);
    ys->show();
    ProcessEvents();
    pickParty(ys->picker, QStringLiteral("100002"));
    const QString number = add(ys, QStringLiteral("2026-03-02"), 1234.5);
    const QString one = printed([&] { ys->prinDj(number); });
    EXPECT_TRUE(one.contains(number));
    EXPECT_TRUE(one.contains(QStringLiteral("甲商行")));
    // 1234.5 in formal Chinese numerals: one thousand two hundred thirty-four yuan and five jiao.
    EXPECT_TRUE(one.contains(QStringLiteral("壹仟贰佰叁拾肆元伍角")));
    EXPECT_TRUE(one.contains(QStringLiteral("1,334.50")));  // the balance with this pending entry
    const QString list = printed([&] { ys->btn_PrinClick(); });
    EXPECT_TRUE(list.contains(QStringLiteral("应收款登记表")));
    // Either way of writing the amount is accepted, with or without a thousands separator.
    EXPECT_TRUE(list.contains(QStringLiteral("1234.50")) || list.contains(QStringLiteral("1,234.50")));

    // Checked first, because the ledger window prints posted rows and a pending registration has
    // none.
    checkRow(ys, number);
    TF_Yskgl* gl = Form(F_Yskgl);
    gl->show();
    ProcessEvents();
    const QString detail = printed([&] { gl->btn_PrinClick(); });
    EXPECT_TRUE(detail.contains(QStringLiteral("应收款明细表")));
    EXPECT_TRUE(detail.contains(QStringLiteral("期初应收")));
    EXPECT_TRUE(detail.contains(QStringLiteral("1,334.50")));
    // The same print button follows the view: after this switch it prints the summary and no
    // longer the detail list.
    gl->rHzbClick();
    const QString summary = printed([&] { gl->btn_PrinClick(); });
    EXPECT_TRUE(summary.contains(QStringLiteral("应收款汇总表")));
    EXPECT_TRUE(summary.contains(QStringLiteral("甲商行")));
}

// A row reopened meanwhile by another operator: a collection asks its question before finding it
// pending, a receivable finds it pending and asks nothing; either way only the list is read again.
TEST_F(RegistrationTest, UncheckingARowAlreadyPendingAsksAsEachKindDoes) {
    // One round of the test: an empty account suits the kind without one, and an empty question
    // means that nothing may be asked.
    struct Case {
        RegistrationListForm* list;
        const char* account;
        const char* question;
    };
    TF_Yskdj* ys = Form(F_Yskdj);
    TF_Ysksk* sk = Form(F_Ysksk);
    const Case cases[] = {{ys, "", ""}, {sk, "现金", "您确定要取消审核该收款信息吗！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        c.list->show();
        ProcessEvents();
        pickParty(c.list->picker, QStringLiteral("100002"));
        const QString number = add(c.list, QStringLiteral("2026-03-05"), 30, QString::fromUtf8(c.account));
        checkRow(c.list, number);
        // Un-checks in the database behind the window's back, so the grid still holds the row as
        // checked when unCheck is called.
        ASSERT_TRUE(UncheckRegistration(number));
        ASSERT_TRUE(c.list->cxGrid1View->Locate(QStringLiteral("gl_djh"), number));
        ScriptedUi ui;
        if (*c.question) ui.Answer(QString::fromUtf8(c.question), true);
        c.list->unCheck();
        // The whole list of messages is compared, so an extra question or notice fails the test
        // too.
        EXPECT_EQ(ui.Texts(), *c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList());
        EXPECT_EQ(num(QStringLiteral("select k_check from jxc_ysyfk_dj where gl_djh=?1"), {number}), 0);
        c.list->close();
    }
}

// The entry dialogs show the party's balance as every amount reads: ￥ and the amount decimals.
TEST_F(RegistrationTest, TheEntryDialogShowsTheBalanceAsAnAmount) {
    postSale(QStringLiteral("2026-03-08"), {{QStringLiteral("G1"), 1, 116.4}},
             {.party = QStringLiteral("100002"), .paid = 0, .settlement = 1});
    TF_Ysksk* sk = Form(F_Ysksk);
    sk->show();
    ProcessEvents();
    pickParty(sk->picker, QStringLiteral("100002"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Ysksk_Sele"), [](QDialog& d) {
        // The unpaid sale of 116.4 is the whole balance, filled up to two decimals.
        EXPECT_EQ(Text(&d, QStringLiteral("kh_ye")), QStringLiteral("￥116.40"));
        Screenshot(&d, QStringLiteral("collection_entry_balance"));
        // Cancelled, so the dialog is only looked at and no collection is written.
        Click(&d, QStringLiteral("btnCancel"));
    });
    sk->btn_AddClick();
}

}  // namespace

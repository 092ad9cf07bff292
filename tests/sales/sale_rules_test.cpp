// The sale's rules: the save's refusals, the prepayment question, the close question, the
// barcode entry, printing, the line editor's arithmetic and stock rules, the picker's quick
// pick and the price picker, and the check of a customer return.
#include "common/coded_lists.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "documents/doc_check.h"
#include "posting/cancel_posting.h"
#include "posting/check_sequence.h"
#include "posting/balances.h"
#include "documents/pending_tab.h"
#include "sale_fixture.h"
#include "sales/price_picker.h"
#include "sales/sale_check.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sale_line_editor.h"
#include "support/test_doc_host.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Checks what the sale refuses, asks and computes, mostly at the boundary where the answer
// changes. Lines are scanned or written straight into the tables, a handler is called, and the
// message, the row counts and the amounts are compared. An unsaved document is just its lines
// under a number and an operator, without a header, so many cases count headers to tell whether a
// save took place. The line editor and the picker run without a sale window: a TestDocHost stands
// in for it, and their result is read from the staging table jxc_tempspxf2.
class SaleRulesTest : public SaleWindowTest {
protected:
    // Activation starts a new document, so tests that loop call this again for each round after
    // clearing the rows.
    TF_Spxs* open() {
        TF_Spxs* f = Form(F_Spxs);
        f->FormActivate();
        return f;
    }
    static void scan(TF_Spxs* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
    // A line of the operator's document written directly.
    static void line(const QString& number, const QString& goods, double qty, const QString& batch,
                     const QString& op = CurOperatorName) {
        // Price 10, discount 1 and no tax are fixed, so 10 pieces make a total of 100. This
        // bypasses the stock check of the entry, and the window does not know of the row until
        // openGridViewData reads it.
        Db().exec(QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl,ls_dj,ls_dzl,ls_zje,t_scrq,t_zp) "
                                 "values (?1,?2,?3,?4,?4,10,1,?5,?6,'')"),
                  {number, goods, op, qty, qty * 10, batch});
    }
    static int headers() { return static_cast<int>(fx::num("select count(*) from jxc_lsxsd")); }
};

// A refused save must leave no header and must give the button back, or the operator could not
// correct the document and save again.
TEST_F(SaleRulesTest, SaveRefusalsWriteNothing) {
    fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
    struct Case {
        const char* name;
        std::function<void(TF_Spxs*)> setup;
        QString message;
    };
    // Each round starts on this number again because no round saves anything; the lines written
    // under it thus belong to the open document.
    const QString number = QStringLiteral("XS24031510001");
    const std::vector<Case> cases = {
        {"no lines", [](TF_Spxs*) {}, QStringLiteral("单据中没有业务发生，不能保存！")},
        {"no customer",
         [&](TF_Spxs* f) {
             line(number, QStringLiteral("A"), 1, QStringLiteral("2024-01-10"));
             // A blank counts as no customer, just as an empty box would.
             f->tghs->setText(QStringLiteral(" "));
         },
         QStringLiteral("请选择客户！")},
        {"typed handler",
         [&](TF_Spxs* f) {
             line(number, QStringLiteral("A"), 1, QStringLiteral("2024-01-10"));
             // Made editable so that the box can hold a text matching no entry of its list; the
             // save has to look for a chosen entry and not just for some text.
             f->comUser->setEditable(true);
             f->comUser->setEditText(QStringLiteral("无此人"));
         },
         QStringLiteral("请选择经办人！")},
        {"typed warehouse",
         [&](TF_Spxs* f) {
             line(number, QStringLiteral("A"), 1, QStringLiteral("2024-01-10"));
             f->comCk->setEditable(true);
             f->comCk->setEditText(QStringLiteral("无此仓库"));
         },
         QStringLiteral("请选择仓库！")},
        {"no stock row",
         [&](TF_Spxs*) {
             line(number, QStringLiteral("A"), 1, QStringLiteral("2024-01-10"));
             // The line of A alone would pass. C was added as goods but never bought, so it has no
             // stock row at all.
             line(number, QStringLiteral("C"), 1, QStringLiteral("2024-01-10"));
         },
         QStringLiteral("当前仓库中商品‘商品C’库存不足，\r\n\r\n不能销售。")},
        {"batch short",
         [&](TF_Spxs*) {
             // Each line fits the batch of 50 alone, but together they need 55, so the check has
             // to add up the lines of a batch.
             line(number, QStringLiteral("A"), 30, QStringLiteral("2024-01-10"));
             line(number, QStringLiteral("A"), 25, QStringLiteral("2024-01-10"));
         },
         QStringLiteral("当前仓库中商品‘A’库存不足，\r\n\r\n不能销售。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().exec(QStringLiteral("delete from jxc_lsxssp"));
        TF_Spxs* f = open();
        c.setup(f);
        // Lets the window take in the lines that the setup wrote behind its back.
        f->openGridViewData(f->jsn->text());
        ScriptedUi ui;
        // No answer is queued, because each refusal comes before the question about saving as
        // pending.
        f->btnOKClick();
        EXPECT_EQ(ui.LastText(), c.message);
        EXPECT_EQ(headers(), 0);
        EXPECT_TRUE(f->btnOK->isEnabled());
    }
}

// Under one number the two operators hold 45 + 10 = 55 of a batch of 50. The save passes only if
// the stock check looks at the saver's 10 alone.
TEST_F(SaleRulesTest, AnotherOperatorsLinesNeitherCountNorBlockTheBatch) {
    TF_Spxs* f = open();
    const QString number = f->jsn->text();
    // Another operator holds 45 of the same batch under the same number.
    line(number, QStringLiteral("A"), 45, QStringLiteral("2024-01-10"), QStringLiteral("other"));
    line(number, QStringLiteral("A"), 10, QStringLiteral("2024-01-10"));
    f->openGridViewData(number);
    f->updateBottomJe();
    // 10 * 10 = 100; with the other operator's line it would be 550.
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 100);
    ScriptedUi ui;
    ui.Answer(kAskPending, true);
    f->btnOKClick();
    // The saver's document took a number of its own.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ls_yfje from jxc_lsxsd")), QStringLiteral("XS24031510002/100"));
    // The other line stays under the old number, so the renumbering moved only the saver's lines.
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1 and a_name='other'", {number}), 1);
}

// The balance of 100 is compared with what stays owed and not with the total: 124.3 - 0 is above
// 100 and asks, 124.3 - 30 = 94.3 is covered and does not.
TEST_F(SaleRulesTest, PrepaymentQuestionByWhatStaysOwed) {
    ParamCs001 = QStringLiteral("1");
    fx::addPartyRow(fx::kCustomer, QStringLiteral("kh"), QStringLiteral("2024-03-01"), 0, 100);
    // The party row alone is not enough: the running balance the question relies on is brought up
    // to date from that day on.
    RecalcLedger(fx::kCustomer, QStringLiteral("kh"), QStringLiteral("2024-03-01"));
    const QString ask = QStringLiteral("该客户当前的预付款余额为：100，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？");
    for (const auto& [received, asked] : {std::pair{0.0, true}, std::pair{30.0, false}}) {
        SCOPED_TRACE(received);
        Db().exec(QStringLiteral("delete from jxc_lsxsd"));
        TF_Spxs* f = open();
        scan(f, QStringLiteral("6900012"));  // 124.30 due
        // The second settlement choice leaves the rest owed, where the first would turn it into a
        // discount.
        f->comJsfs->setCurrentIndex(1);
        f->tsfje->SetValue(received);
        ScriptedUi ui;
        // Declining ends the save before the pending question, so only one answer is queued in
        // either round.
        if (asked) ui.Answer(ask, false);
        else ui.Answer(kAskPending, true);
        f->btnOKClick();
        EXPECT_EQ(headers(), asked ? 0 : 1);
        // A declined save keeps its line, which would otherwise add to the due amount of the next
        // round.
        Db().exec(QStringLiteral("delete from jxc_lsxssp"));
    }
}

// The prepayment is asked about at the save and again at the check, each time for 124.3 against
// 100.
TEST_F(SaleRulesTest, CheckAsksThePrepaymentAfterTheGuardsAndDeclinedStaysPending) {
    ParamCs001 = QStringLiteral("1");
    fx::addPartyRow(fx::kCustomer, QStringLiteral("kh"), QStringLiteral("2024-03-01"), 0, 100);
    RecalcLedger(fx::kCustomer, QStringLiteral("kh"), QStringLiteral("2024-03-01"));
    const QString ask = QStringLiteral("该客户当前的预付款余额为：100，\r\n\r\n不足以支付本单的金额。\r\n\r\n继续保存吗？");
    TF_Spxs* f = open();
    scan(f, QStringLiteral("6900012"));
    f->comJsfs->setCurrentIndex(1);
    f->tsfje->SetValue(0);
    {
        ScriptedUi ui;
        // The prepayment question comes first and the pending question after it.
        ui.Answer(ask, true);
        ui.Answer(kAskPending, true);
        f->btnOKClick();
    }
    const qint64 id = qint64(Num("select id from jxc_lsxsd"));
    // No comes first because it must leave the document as it was, so that the same one can still
    // be checked with yes.
    for (bool yes : {false, true}) {
        ScriptedUi ui;
        ui.Answer(ask, yes);
        EXPECT_EQ(checkDj(SaleKind(), id), yes);
        EXPECT_EQ(Num("select ls_status from jxc_lsxsd"), yes ? 1 : 0);
        // Limited to sale numbers, as the purchase of the fixture has rows in this ledger too.
        EXPECT_EQ(Num("select count(*) from jxc_goodslist where gl_djh like 'XS%'") > 0, yes);
    }
}

// Cancel keeps the window open with its line, No deletes the line and closes, Yes saves and
// closes. In all three the other operator's line under the same number must survive.
TEST_F(SaleRulesTest, CloseQuestionKeepsDeletesOrSaves) {
    for (AskResult answer : {AskResult::Cancel, AskResult::No, AskResult::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Db().exec(QStringLiteral("delete from jxc_lsxssp"));
        Db().exec(QStringLiteral("delete from jxc_lsxsd"));
        TF_Spxs* f = open();
        scan(f, QStringLiteral("A"));
        line(f->jsn->text(), QStringLiteral("A"), 1, QStringLiteral("2024-01-10"), QStringLiteral("other"));
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), answer);
        // Yes runs the normal save, which asks its own question.
        if (answer == AskResult::Yes) ui.Answer(kAskPending, true);
        const bool closes = f->FormCloseQuery();
        EXPECT_EQ(closes, answer != AskResult::Cancel);
        const double own = Num("select count(*) from jxc_lsxssp where a_name=?1", {CurOperatorName});
        // The own line is gone only after No; after Yes it belongs to the saved document.
        EXPECT_EQ(own, answer == AskResult::No ? 0 : 1);
        EXPECT_EQ(Num("select count(*) from jxc_lsxssp where a_name='other'"), 1);
        EXPECT_EQ(headers(), answer == AskResult::Yes ? 1 : 0);
    }
}

// One operator at two workstations: A and B open on one number and each scans a line; A's
// save and check post both. B closes without saving: the checked document keeps its lines and
// ledger rows, and its check can still be cancelled.
TEST_F(SaleRulesTest, ClosingWithoutSavingLeavesAPostedNumbersLinesWhole) {
    TF_Spxs* a = open();
    const QString number = a->jsn->text();
    scan(a, QStringLiteral("A"));
    Workstation other;
    // Declared outside the block because the second window has to stay open while the first one
    // saves and checks.
    std::unique_ptr<TF_Spxs> b;
    {
        // While this guard lives the code acts as the second workstation; the end of the block
        // returns to the first.
        Workstation::Acting on(other);
        // Built directly and not through Form, so that there are two separate windows with one
        // number between them.
        b = std::make_unique<TF_Spxs>();
        b->FormActivate();
        ASSERT_EQ(b->jsn->text(), number);
        scan(b.get(), QStringLiteral("6900012"));
    }
    {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        a->btnOKClick();
    }
    ASSERT_TRUE(CheckDocument(number));
    // Run before and after the second window closes, to show that closing changed nothing: both
    // lines and both ledger rows still stand.
    const auto whole = [&] {
        EXPECT_EQ(Num("select ls_status from jxc_lsxsd where gl_djh=?1", {number}), 1);
        EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1", {number}), 2);
        EXPECT_EQ(Num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 2);
    };
    whole();
    {
        Workstation::Acting on(other);
        ScriptedUi ui;
        // No normally deletes the operator's lines under the number. Here these are the lines of a
        // posted document, and the operator's name alone cannot tell them apart.
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
        EXPECT_TRUE(b->FormCloseQuery());
        // A number under which a posting stands is no longer the entry's own.
        EXPECT_NE(b->ClaimEntryNumber(), number);
    }
    whole();
    ScriptedUi ui;
    ui.Answer(true);
    // Cleared first, so that the "ok" below can come only from this call.
    UncheckResult.clear();
    UncheckSpxs(number);
    EXPECT_EQ(UncheckResult, QStringLiteral("ok"));
    EXPECT_EQ(Num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 0);
    // The cancelled check gives back the 1 and the 12 that were sold.
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='A'"), 50);
}

TEST_F(SaleRulesTest, BarcodeEntryFindsOnlyStockedGoodsAndBindsTheCode) {
    TF_Spxs* f = open();
    fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));  // no stock row
    // Joined into the SQL text, the first code would make a condition true for every row; taken as
    // a plain value it matches nothing. C exists as goods but has no stock row.
    for (const QString& code : {QStringLiteral("1' or '1'='1"), QStringLiteral("C")}) {
        ScriptedUi ui;
        scan(f, code);
        EXPECT_EQ(ui.LastText(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！")) << code.toStdString();
    }
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp"), 0);
    // The duplicate refusal clears the edit and adds nothing.
    f->mnuOneBarcode->setChecked(true);
    scan(f, QStringLiteral("A"));
    ScriptedUi ui;
    scan(f, QStringLiteral("A"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    EXPECT_TRUE(f->tSptm->text().isEmpty());
    // Still the single line of the first scan: 10 plus 13 % tax of 1.3 makes 11.3.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_dj,ls_zje,ls_taxje,ls_tax,ls_zsl from jxc_lsxssp")),
              QStringLiteral("10/11.3/1.3/13/1"));
    f->mnuOneBarcode->setChecked(false);
}

// The print was started from an unsaved entry and then given up. The next activation must still
// begin a new document, which shows in the old note being gone.
TEST_F(SaleRulesTest, CancelledPrintDialogLeavesTheNextActivationItsNewDocument) {
    TF_Spxs* f = open();
    scan(f, QStringLiteral("A"));
    {
        ScriptedUi ui;
        // The handler does nothing, so the dialog ends without being accepted.
        ui.Drive([](QDialog&) {});  // the print dialog, cancelled
        f->btnPrin_WClick();
    }
    f->tnote->setText(QStringLiteral("旧备注"));
    f->FormActivate();
    EXPECT_TRUE(f->tnote->text().isEmpty());
    EXPECT_TRUE(f->btnOK->isEnabled());
}

TEST_F(SaleRulesTest, GoodsIssueStageLeavesLinesUnissuedUnlessIssuedWithTheSale) {
    // With this setting a line starts with an issued quantity of 0, where the fixture's "0" issues
    // it together with the sale.
    ParamSpck = QStringLiteral("1");
    for (bool direct : {false, true}) {
        SCOPED_TRACE(direct);
        Db().exec(QStringLiteral("delete from jxc_lsxssp"));
        Db().exec(QStringLiteral("delete from jxc_lsxsd"));
        TF_Spxs* f = open();
        // The form itself is not shown, so isVisible would be false in any case; isVisibleTo tells
        // whether the box would appear along with it.
        EXPECT_TRUE(f->chkZj->isVisibleTo(f));
        EXPECT_EQ(f->chkZj->text(), QStringLiteral("本单商品直接出库"));
        scan(f, QStringLiteral("A"));
        EXPECT_EQ(Num("select ls_cksl from jxc_lsxssp"), 0);
        f->chkZj->setChecked(direct);
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
        // The join counts the line only under its saved header. Ticking the box raises the issued
        // quantity to the full 1 at the save.
        EXPECT_EQ(Num("select l.ls_cksl from jxc_lsxsd h,jxc_lsxssp l where h.gl_djh=l.gl_djh"), direct ? 1 : 0);
    }
}

// The first save has 11.3 due and 10 received, which leaves a discount line of -1.3. That line
// stays when the quantity of A changes.
TEST_F(SaleRulesTest, EditingAPendingLineRewritesItsOperatorAndTheSaleAmounts) {
    TF_Spxs* f = open();
    scan(f, QStringLiteral("A"));
    f->tsfje->SetValue(10);
    f->comJsfs->setCurrentIndex(0);
    {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
    }
    // Gives the line another operator, so that the rewrite by the edit can be seen.
    Db().exec(QStringLiteral("update jxc_lsxssp set a_name='other' where g_sn='A'"));
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    f->cxPage->setCurrentWidget(f->cxTab2);
    pending->btnSearch2Click();
    // The dataset and the grid are both moved to A, as the discount line is in the same list and
    // must not be the one edited.
    ASSERT_TRUE(f->Q_Shsp.Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
    pending->cxGrid3->Locate(QStringLiteral("g_sn"), QStringLiteral("A"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxs_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("3"));
        Click(&d, QStringLiteral("btnOK"));
    });
    pending->btnTab2ModiClick();
    // 3 * 11.3 = 33.9, and the issued quantity follows the new quantity.
    EXPECT_EQ(RowsText(QStringLiteral("select a_name,ls_sl,ls_zje,ls_cksl from jxc_lsxssp where g_sn='A'")),
              CurOperatorName + QStringLiteral("/3/33.9/3"));
    // Settled by the amount paid: the received amount is every line's, the discount line's too.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_yfje,ls_sfje from jxc_lsxsd")), QStringLiteral("33.9/32.6"));
}

// ---- the line editor

class SaleEditorTest : public SaleRulesTest {
protected:
    // The host supplies the number, date, warehouse and customer that the editor would otherwise
    // take from the sale window. Staged lines are cleared so that counts start from zero.
    void SetUp() override {
        SaleRulesTest::SetUp();
        host_ = std::make_unique<TestDocHost>(SaleKind(), QStringLiteral("XS24031510001"), QDate(2024, 3, 15));
        host_->warehouse = fx::kWarehouse;
        host_->party = fx::kCustomer;
        DocKind = QStringLiteral("spxs");
        ClearTempLines();
    }
    // The host goes before the base class takes down the windows and the database. The mode and
    // the key are globals that the next test would otherwise inherit.
    void TearDown() override {
        host_.reset();
        DialogMode.clear();
        SelectedKey.clear();
        SaleRulesTest::TearDown();
    }
    // The mode and the goods number are passed through globals, so both have to be set before the
    // editor is shown. One editor may serve several rounds of a loop, and hiding it first makes
    // each show a real one.
    TF_Spxs_Sele* openAdd(const QString& goods) {
        DialogMode = QStringLiteral("spxs_add");
        SelectedKey = goods;
        TF_Spxs_Sele* e = Form(F_Spxs_Sele);
        // Shown as its opener shows it, so that typing reaches its boxes.
        if (e->isVisible()) e->hide();
        // Qt applies a change of modality only to a window that is hidden, so this has to stand
        // between hide and show.
        e->setWindowModality(Qt::ApplicationModal);
        e->show();
        e->activateWindow();
        // Lets the pending show and activation events run before a test reads or types into the
        // boxes.
        ProcessEvents();
        return e;
    }
    std::unique_ptr<TestDocHost> host_;
};

TEST_F(SaleEditorTest, PricesFollowTheTaxAndATypedTaxPrice) {
    TF_Spxs_Sele* e = openAdd(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(e->tgpjjj->Value(), 10);  // the customer's price
    EXPECT_DOUBLE_EQ(e->tcbj->Value(), 4);
    EXPECT_EQ(e->tscrq->date(), QDate(2024, 1, 10));
    SetText(e, QStringLiteral("ttax"), QStringLiteral("9"));
    SetText(e, QStringLiteral("tgsj"), QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(e->ttaxdj->Value(), 54.5);
    // Emptied first, so that the typed digits are not added to the 54.5 already there.
    SetText(e, QStringLiteral("ttaxdj"), QString());
    TypeText(e, QStringLiteral("ttaxdj"), QStringLiteral("109"));
    EXPECT_DOUBLE_EQ(e->tgpjjj->Value(), 100);
}

// The full total is 50 * 4 * 1.09 = 218, so a typed 196.2 means a discount of 196.2 / 218 = 0.9.
TEST_F(SaleEditorTest, TypedTotalGivesTheDiscountWhichKeepsToTheMinimum) {
    TF_Spxs_Sele* e = openAdd(QStringLiteral("A"));
    SetText(e, QStringLiteral("ttax"), QStringLiteral("9"));
    SetText(e, QStringLiteral("tgsj"), QStringLiteral("50"));
    SetText(e, QStringLiteral("tsl"), QStringLiteral("4"));
    SetText(e, QStringLiteral("tzje"), QString());
    TypeText(e, QStringLiteral("tzje"), QStringLiteral("196.2"));
    EXPECT_DOUBLE_EQ(e->tdzl->Value(), 0.9);
    Screenshot(e, QStringLiteral("sale_line_editor"));

    // Just below the minimum of 0.8, which itself is still accepted further down.
    SetText(e, QStringLiteral("tdzl"), QStringLiteral("0.79"));
    {
        ScriptedUi ui;
        e->btnOKClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("商品的最低折扣为：“0.8”，\r\n\r\n打折率不能低于最低折扣！"));
    }
    // The refusal comes before anything is staged.
    EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
    SetText(e, QStringLiteral("tdzl"), QStringLiteral("0.8"));
    e->btnOKClick();
    // The price is stored before the discount, with the rate beside it; the cost is 4 * 4 = 16.
    EXPECT_EQ(RowsText(QStringLiteral("select ts_dj,ts_dzl,ts_sl,ts_cbj2,ts_cbj,ts_zcb,ts_zhdj,ts_lsj,t_scrq from "
                                      "jxc_tempspxf2")),
              QStringLiteral("50/0.8/4/4/4/16/1/12/2024-01-10"));
}

TEST_F(SaleEditorTest, RefusalsOfDiscountQuantityAndStock) {
    struct Case {
        const char* name;
        QString qty, discount, message;
    };
    // A discount of 0 is also below the minimum of 0.8 but gets its own message, so that test
    // comes first. The last case asks for 51 of a batch of 50.
    const std::vector<Case> cases = {
        {"discount 0", "1", "0", QStringLiteral("打折率错误，重新输入！")},
        {"quantity 0", "0", "1", QStringLiteral("数量不能为0，重新输入！")},
        {"above the batch", "51", "1", QStringLiteral("库存数量小于销售数量，不能出库！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TF_Spxs_Sele* e = openAdd(QStringLiteral("A"));
        SetText(e, QStringLiteral("tsl"), c.qty);
        SetText(e, QStringLiteral("tdzl"), c.discount);
        ScriptedUi ui;
        e->btnOKClick();
        EXPECT_EQ(ui.LastText(), c.message);
        EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
    }
}

// 15 are staged and 6 more are wanted from a batch of 20. If the staged line is the operator's
// own, 21 is too much; if it is another's, only the 6 count and the line is added.
TEST_F(SaleEditorTest, BatchSumCountsOnlyTheOperatorsOwnStagedLines) {
    fx::addGoods(QStringLiteral("B"), QStringLiteral("商品B"));
    Db().exec(QStringLiteral("update jxc_goods set g_sj=10,g_jj=4,g_bzq=0 where g_sn='B'"));
    fx::postPurchase(QStringLiteral("2024-03-02"), {{QStringLiteral("B"), 20, 4, QStringLiteral("2024-02-01")}});
    const QString refusal = QStringLiteral("当前仓库中商品‘B’库存不足，\r\n\r\n不能销售。");
    for (const QString& op : {CurOperatorName, QStringLiteral("other")}) {
        SCOPED_TRACE(op.toStdString());
        Db().exec(QStringLiteral("delete from jxc_tempspxf2"));
        Db().exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_sl,ts_zsl,ts_dzl,t_scrq,a_name) values "
                                 "('B',15,15,1,'2024-02-01',?1)"),
                  {op});
        TF_Spxs_Sele* e = openAdd(QStringLiteral("B"));
        // The stock shown is that of the batch, without the staged 15 taken off.
        EXPECT_EQ(e->gkc->text(), QStringLiteral("20"));
        SetText(e, QStringLiteral("tsl"), QStringLiteral("6"));
        ScriptedUi ui;
        e->btnOKClick();
        const bool own = op == CurOperatorName;
        // Texts is tested first because no message at all is the expected outcome when the staged
        // line is another operator's.
        EXPECT_EQ(ui.Texts().isEmpty() ? QString() : ui.LastText(), own ? refusal : QString());
        EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), own ? 1 : 2);
    }
}

TEST_F(SaleEditorTest, PricePickerWritesTheChosenLevelIntoItsEditor) {
    // Gives a single further price level a value; the picker shows a level without one as 0.
    Db().exec(QStringLiteral("update jxc_goods set g_sj3=8.5 where g_sn='A'"));
    TF_Spxs_Sele* e = openAdd(QStringLiteral("A"));
    // A rate other than the fixture's 13 % shows that the tax price is worked out anew from the
    // picked price: 8.5 * 1.1 = 9.35.
    SetText(e, QStringLiteral("ttax"), QStringLiteral("10"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Price"), [](QDialog& d) {
        auto& p = static_cast<TF_Price&>(d);
        EXPECT_EQ(p.gsn->text(), QStringLiteral("A"));
        EXPECT_EQ(p.tspsj[0]->text(), QStringLiteral("10"));
        EXPECT_EQ(p.tspsj[2]->text(), QStringLiteral("0"));
        Screenshot(&d, QStringLiteral("sale_price_picker"));
        // Button 3 belongs to g_sj3, while index 0 is the normal sale price g_sj.
        p.btnSpsj[3]->click();
    });
    e->btnSpsjClick();
    EXPECT_DOUBLE_EQ(e->tgpjjj->Value(), 8.5);
    EXPECT_DOUBLE_EQ(e->ttaxdj->Value(), 9.35);
    // The picker must not leave its mode behind in this global for the next dialog.
    EXPECT_TRUE(RunMode.isEmpty());
}

// ---- the picker

TEST_F(SaleEditorTest, QuickPickWithoutBatchTakesTheGoodsOwnUnitAndCost) {
    fx::addGoods(QStringLiteral("C"), QStringLiteral("商品C"));
    Db().exec(QStringLiteral("update jxc_goods set g_sj=20,g_lsj=25,g_sptm='690C' where g_sn='C'"));
    // Stock without a batch.
    Db().exec(QStringLiteral("insert into jxc_kcsp (ck_sn,g_sn,kc_sl) values (?1,'C',5)"), {fx::kWarehouse});
    ParamTmzdsc = QStringLiteral("1");
    TF_Spxs_Add* p = Form(F_Spxs_Add);
    p->FormActivate();
    ASSERT_TRUE(p->cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("C")));
    // Stages the line without opening the editor, which is why no dialog is scripted here.
    p->AutoSelect();
    // Unit, barcode and retail price come from the goods themselves: 20 plus 13 % tax of 2.6 makes
    // 22.6, for one piece.
    EXPECT_EQ(RowsText(QStringLiteral("select ts_dj,ts_zje,ts_taxje,ts_taxdj,dw_name,g_sptm,ts_lsj,t_scrq,ts_cbj2 "
                                      "from jxc_tempspxf2")),
              QStringLiteral("20/22.6/2.6/22.6/个/690C/25//0"));
    // Goods without stock are refused before the editor.
    Db().exec(QStringLiteral("update jxc_kcsp set kc_sl=0 where g_sn='C'"));
    p->chkCk->setChecked(true);
    // Set to 1 only while the list loads, so that C can still be found with nothing in stock, and
    // back to 0 before the pick, so that selling without stock is refused.
    ParamKc = QStringLiteral("1");
    p->LoadGoods();
    ParamKc = QStringLiteral("0");
    ASSERT_TRUE(p->cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("C")));
    {
        ScriptedUi ui;
        // C is still staged from the quick pick, so the duplicate question comes first and the
        // stock refusal only after the yes.
        ui.Answer(QStringLiteral("该商品已添加，需要重复添加吗？"), true);
        p->btnSeleClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("库存为零不能销售！"));
    }
    p->show();
    Screenshot(p, QStringLiteral("sale_goods_picker"));
    ClearTempLines();
    ParamTmzdsc = QStringLiteral("0");
}

// ---- the customer return's check

TEST_F(SaleRulesTest, ReturnCheckShowsPositiveAmountsAndStoresTheRefundNegated) {
    // Stored negated as -(5 * 12.84) = -64.2, while the dialog shows and takes positive amounts.
    const QString number =
        fx::saveSalesReturn(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 5, 12.84}});
    // The dialog reads the return from this host's headers, so the host has to exist and be filled
    // before FormActivate. The joins add the names of customer, warehouse and handler.
    TestDocHost host(CustomerReturnKind(), QString(), QDate(2024, 3, 15));
    host.headers.Open(QStringLiteral("select a.*,b.kh_name,c.ck_name,d.u_name from jxc_xsthd a,jxc_khxx b,jxc_ckxx c,"
                                     "jxc_user d where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn"));
    ASSERT_EQ(Num("select th_yfje from jxc_xsthd"), -64.2);
    TF_Xsth_Check dlg;
    dlg.FormActivate();
    EXPECT_EQ(dlg.tyfje->text(), QStringLiteral("￥64.20"));
    EXPECT_DOUBLE_EQ(dlg.tsfje->Value(), 64.2);
    EXPECT_EQ(dlg.comJsfs->currentText(), QStringLiteral("余款记入应收帐款"));
    // Refunds 60 of the 64.2; by the settlement choice shown, the other 4.2 goes to the customer's
    // account.
    dlg.tsfje->SetValue(60);
    dlg.saveCheckedValueTab2();
    // The sign is turned back on storing, so 60 becomes -60 and matches the sign of the due
    // amount.
    EXPECT_EQ(RowsText(QStringLiteral("select th_status,th_sfje from jxc_xsthd")), QStringLiteral("1/-60"));
    EXPECT_GT(Num("select count(*) from jxc_goodslist where gl_djh=?1", {number}), 0);
}

}  // namespace

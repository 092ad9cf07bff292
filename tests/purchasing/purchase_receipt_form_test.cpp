// The purchase receipt window's entry tab: scanning, totals, save, numbers shared by two
// operators, refusals and the close question.
#include "purchasing/purchase_receipt_form.h"
#include <QTabWidget>
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_host.h"
#include "documents/pending_tab.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/register_windows.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/register_purchasing_windows.h"
#include "receipt_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include "common/ui/coded_combo.h"
#include <QLabel>
#include <QLineEdit>

namespace {

// Plays an operator at the entry tab of the purchase receipt window and checks the tables behind
// it. A scan runs the key handler, which stores the line at once under the document number and the
// current operator. Saving turns those lines into a pending document, which the pending tab then
// checks through its confirmation. Dialogs run inside the click that opens them, so a test
// registers its answers in a ScriptedUi before clicking. The operator, the settings and the dialog
// mode are global variables shared with the window.
const QString kAskPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
    "购单”面板中，进行修改及审核操作！");

class ReceiptFormTest : public ReceiptWindowTest {
protected:
    TF_Cgjh* open() {
        // FormActivate is run by hand, so the entry is ready without the window being shown.
        TF_Cgjh* f = Form(F_Cgjh);
        f->FormActivate();
        return f;
    }
    static void scan(TF_Cgjh* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
};

TEST_F(ReceiptFormTest, ScannedLinesSaveAsPendingReceiptWithDiscountLine) {
    TF_Cgjh* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510001"));
    scan(f, QStringLiteral("6901001"));
    scan(f, QStringLiteral("6901010"));
    ASSERT_EQ(f->Q_Lines.RecordCount(), 2);
    EXPECT_EQ(Num("select jh_dj from jxc_jhsp where g_sn='A'"), 6);
    EXPECT_EQ(Str("select dw_name from jxc_jhsp where g_sn='B'"), QStringLiteral("箱"));
    // The second code stands for a whole box of B: one box at 55 counts as 10 pieces in jh_zsl,
    // while jh_rksl holds the 1 box.
    EXPECT_EQ(Num("select jh_zsl from jxc_jhsp where g_sn='B'"), 10);
    EXPECT_EQ(Num("select jh_dj from jxc_jhsp where g_sn='B'"), 55);
    EXPECT_EQ(Num("select jh_rksl from jxc_jhsp where g_sn='B'"), 1);
    EXPECT_TRUE(f->btnModi->isVisibleTo(f));
    f->show();
    Screenshot(f, QStringLiteral("purchase_receipt_entry"));

    // "修改" A to 20 through the line editor.
    {
        ScriptedUi ui;
        // The last scan left B current, so the query is moved to A first; btnModiClick edits the
        // current line.
        ASSERT_TRUE(f->Q_Lines.Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
        ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("20"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnModiClick();
    }
    EXPECT_EQ(Num("select jh_zje from jxc_jhsp where g_sn='A'"), 120);
    EXPECT_EQ(f->tyfje->Value(), 175);
    EXPECT_EQ(f->tsfje->Value(), 175);  // the paid amount follows the due amount

    // The paid amount is set after the last line edit, because it follows the due amount of 20 x 6
    // + 55 = 175 whenever the lines change. With the first settlement way the missing 5 becomes a
    // discount line of -5.
    f->tsfje->SetValue(170);
    f->comJsfs->setCurrentIndex(0);
    ScriptedUi ui;
    ui.Answer(kAskPending, true);
    f->btnOKClick();
    const QString n = QStringLiteral("CJ26030510001");
    EXPECT_EQ(Num("select j_yfje from jxc_jhd where j_sn=?1", {n}), 175);
    EXPECT_EQ(Num("select j_sfje from jxc_jhd where j_sn=?1", {n}), 170);
    EXPECT_EQ(Num("select j_status from jxc_jhd where j_sn=?1", {n}), 0);
    EXPECT_EQ(Str("select ghs_sn from jxc_jhd where j_sn=?1", {n}), QStringLiteral("100001"));
    EXPECT_EQ(Num("select jh_zje from jxc_jhsp where j_sn=?1 and g_sn='00000000'", {n}), -5);
    // The log counts 2 kinds of goods although three lines are stored: the discount line is not
    // counted as goods.
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核进货单CJ26030510001，共2种商品"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510002"));
    EXPECT_EQ(f->Q_Lines.RecordCount(), 0);
    EXPECT_FALSE(f->btnModi->isVisibleTo(f));

    // The pending tab lists it owing 5; its check dialog books the discount of 5.
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    // Before the check the missing 5 still counts as unpaid, 175 - 170. The check turns it into a
    // discount, so the ledger gets 170 due, 170 paid and 0 left.
    EXPECT_EQ(f->Q_Shdj.FieldByName(QStringLiteral("wfje")).AsFloat(), 5);
    pending->show();
    Screenshot(f, QStringLiteral("purchase_receipt_pending"));
    ui.Drive(QStringLiteral("TF_Cgjh_Check"), [](QDialog& d) {
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tsfje"))->Value(), 170);
        Screenshot(&d, QStringLiteral("purchase_receipt_check"));
        Click(&d, QStringLiteral("btnOK"));
    });
    pending->btnRChkClick();
    EXPECT_EQ(f->Q_Shdj.RecordCount(), 0);
    EXPECT_EQ(Num("select j_status from jxc_jhd where j_sn=?1", {n}), 1);
    EXPECT_EQ(Num("select j_yhje from jxc_jhd where j_sn=?1", {n}), 5);
    EXPECT_EQ(Num("select xj_je from jxc_xjyh where gl_djh=?1", {n}), -170);
    EXPECT_EQ(Num("select k_yfje from jxc_ysyfk where gl_djh=?1", {n}), 170);
    EXPECT_EQ(Num("select k_sfje from jxc_ysyfk where gl_djh=?1", {n}), 170);
    EXPECT_EQ(Num("select k_ljje from jxc_ysyfk where gl_djh=?1", {n}), 0);
    EXPECT_EQ(Num("select gl_sl from jxc_goodslist where gl_djh=?1 and g_sn='A'", {n}), 20);
    EXPECT_EQ(Num("select gl_dj from jxc_goodslist where gl_djh=?1 and g_sn='A'", {n}), 6);
    // Stock is booked in pieces: one box of 10 at 55 becomes 10 at 5.5.
    EXPECT_EQ(Num("select gl_sl from jxc_goodslist where gl_djh=?1 and g_sn='B'", {n}), 10);
    EXPECT_EQ(Num("select gl_dj from jxc_goodslist where gl_djh=?1 and g_sn='B'", {n}), 5.5);
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='A'"), 20);
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='B'"), 10);
}

TEST_F(ReceiptFormTest, LineCommandsActOnTheLineTheGridShowsCurrent) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901001"));
    scan(f, QStringLiteral("6901002"));
    EXPECT_EQ(f->cxGrid->CurrentRow(), 1);  // the scanned line
    // The current row is changed through the grid alone, and both commands have to follow it. If
    // they went by the line scanned last, the editor would open on the wrong goods.
    f->cxGrid->SetCurrentRow(0);
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("gsn")), QStringLiteral("A"));
    });
    f->btnModiClick();
    f->cxGrid->SetCurrentRow(1);
    ui.Answer(QStringLiteral("您确定要删除当前选中的商品吗！"), true);
    f->btnDelClick();
    EXPECT_EQ(Str("select group_concat(g_sn) from jxc_jhsp"), QStringLiteral("A"));
}

TEST_F(ReceiptFormTest, NewGoodsGoStraightIntoTheLineEditorAsANewLine) {
    RegisterMasterdataWindows();
    TF_Cgjh* f = open();
    ScriptedUi ui;
    // The goods dialog hands back the code of the goods it saved.
    ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [](QDialog&) { SelectedKey = QStringLiteral("B"); });
    ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [](QDialog& d) {
        EXPECT_EQ(DialogMode, QStringLiteral("cgjh_new"));
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("3"));
        Click(&d, QStringLiteral("btnOK"));
    });
    f->btnAddNewClick();
    // Both globals must be empty again, as a mode or code left behind would be taken up by the
    // next dialog that reads them.
    EXPECT_TRUE(DialogMode.isEmpty());
    EXPECT_TRUE(SelectedKey.isEmpty());
    ASSERT_EQ(f->Q_Lines.RecordCount(), 1);
    EXPECT_EQ(Str("select g_sn||'/'||j_sn from jxc_jhsp"), QStringLiteral("B/CJ26030510001"));
    EXPECT_EQ(f->tyfje->Value(), Num("select jh_zje from jxc_jhsp"));
    EXPECT_TRUE(f->btnDel->isVisibleTo(f));
}

TEST_F(ReceiptFormTest, PartnerPanelFiltersAndTakesTheSupplier) {
    fx::addSupplier(QStringLiteral("100002"), QStringLiteral("华联食品"));
    TF_Cgjh* f = open();
    EXPECT_EQ(f->tghs->text(), QStringLiteral("普通供货商"));
    // Part of the name is enough: the key handler opens the panel with the one match. OK then puts
    // the full name in the field and the code in CurGhsSn, which EntryParty returns as well.
    f->tghs->setText(QStringLiteral("华联"));
    f->tghsKeyUp();
    EXPECT_FALSE(f->RzPanelGhs->isHidden());
    ASSERT_EQ(f->ghsGrid->RowCount(), 1);
    f->ghsGrid->SetCurrentRow(f->ghsGrid->Rows().front());
    f->btnGhsOKClick();
    EXPECT_TRUE(f->RzPanelGhs->isHidden());
    EXPECT_EQ(f->tghs->text(), QStringLiteral("华联食品"));
    EXPECT_EQ(CurGhsSn, QStringLiteral("100002"));
    EXPECT_EQ(f->EntryParty(), QStringLiteral("100002"));
}

TEST_F(ReceiptFormTest, SecondOperatorsFirstLineMovesHimToAFreshNumber) {
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn) values ('100002','bob','100001')"));
    TF_Cgjh* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510001"));
    // bob opened his window at the same moment: the same number.
    CurOperatorName = QStringLiteral("bob");
    // Drawing a number reserves nothing. No line is stored yet, so bob gets the same number as
    // admin; the first stored line is what claims it.
    const QString bobNumber = f->DrawNumber(Today());
    EXPECT_EQ(bobNumber, QStringLiteral("CJ26030510001"));
    CurOperatorName = QStringLiteral("admin");
    scan(f, QStringLiteral("6901001"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510001"));

    CurOperatorName = QStringLiteral("bob");
    // One window plays both operators: switching CurOperatorName and putting the number back
    // recreates bob's window. His first line finds admin's under that number and goes to the next
    // one, while admin's line stays where it is.
    f->jsn->setText(bobNumber);
    scan(f, QStringLiteral("6901001"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510002"));
    EXPECT_EQ(Str("select a_name from jxc_jhsp where j_sn='CJ26030510001'"), QStringLiteral("admin"));
    EXPECT_EQ(Str("select a_name from jxc_jhsp where j_sn='CJ26030510002'"), QStringLiteral("bob"));
    CurOperatorName = QStringLiteral("admin");
}

TEST_F(ReceiptFormTest, SaveRefusesIncompleteDocumentsAndWritesNothing) {
    TF_Cgjh* f = open();
    struct Case {
        const char* message;
        std::function<void(TF_Cgjh*)> spoil;
    };
    const Case cases[] = {
        {"单据中没有业务发生，不能保存！", [](TF_Cgjh*) {}},
        {"请选择供货商！", [](TF_Cgjh* w) { w->tghs->clear(); }},
        {"请选择经办人！", [](TF_Cgjh* w) { w->comUser->setCurrentIndex(-1); }},
        {"请选择仓库！", [](TF_Cgjh* w) { w->comCk->setCurrentIndex(-1); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        // FormActivate starts each round afresh, so that only the field spoiled in this round is
        // missing. The first round gets no scan, because an empty document is what it tests.
        f->FormActivate();
        if (!first) scan(f, QStringLiteral("6901001"));
        first = false;
        c.spoil(f);
        ScriptedUi ui;
        f->btnOKClick();
        EXPECT_EQ(ui.LastText(), QString::fromUtf8(c.message));
        EXPECT_EQ(Num("select count(*) from jxc_jhd"), 0);
    }
    ScriptedUi ui;
    scan(f, QStringLiteral("0000"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    EXPECT_EQ(f->tSptm->text(), QStringLiteral("0000"));
}

TEST_F(ReceiptFormTest, CloseQuestionKeepsOrDeletesOnlyTheOperatorsLines) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901001"));
    // Another operator's line under the same number is never touched.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,a_name,jh_sl) values ('CJ26030510001','B','bob',1)"));
    {
        ScriptedUi ui;
        // Cancel stops the closing and keeps both lines. No, in the next block, lets it go on and
        // deletes admin's line; a delete by number alone would take bob's line too.
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::Cancel);
        EXPECT_FALSE(f->FormCloseQuery());
        EXPECT_EQ(Num("select count(*) from jxc_jhsp"), 2);
    }
    {
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
        EXPECT_TRUE(f->FormCloseQuery());
        EXPECT_EQ(Num("select count(*) from jxc_jhsp where a_name='admin'"), 0);
        EXPECT_EQ(Num("select count(*) from jxc_jhsp where a_name='bob'"), 1);
    }
}

TEST_F(ReceiptFormTest, FutureDateAnsweredNoKeepsDateAndNumber) {
    TF_Cgjh* f = open();
    scan(f, QStringLiteral("6901001"));
    {
        ScriptedUi ui;
        // 9 March lies after the fixture's day, 5 March, so setDate itself raises the question and
        // the answer must be registered before it. No puts the old date back, and the number,
        // which contains the date, stays as well.
        ui.Answer(false);
        f->dateCg->setDate(QDate(2026, 3, 9));
        EXPECT_EQ(f->dateCg->date(), QDate(2026, 3, 5));
        EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030510001"));
    }
    // An earlier date renumbers the operator's lines.
    f->dateCg->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CJ26030110001"));
    EXPECT_EQ(Num("select count(*) from jxc_jhsp where j_sn='CJ26030110001'"), 1);
    EXPECT_EQ(f->Q_Lines.RecordCount(), 1);
}

// A new item starts from its preset purchase price: its first receipt line proposes it, whichever
// of the three prices the settings propose, and the editor shows it as the last purchase price.
TEST_F(ReceiptFormTest, ANewItemIsFirstReceivedAtItsPresetPurchasePrice) {
    RegisterMasterdataWindows();
    for (const char* cgdj : {"0", "1", "2"}) {
        SCOPED_TRACE(cgdj);
        // The setting differs in each round, yet 8.40 must be proposed every time: the item has
        // never been bought, and its four price fields are all filled from the preset price.
        ParamCgdj = QString::fromLatin1(cgdj);
        TF_Cgjh* f = open();
        ScriptedUi ui;
        // Filled inside the goods dialog's script and read after the click, to find the item that
        // was saved.
        QString code;
        ui.Drive(QStringLiteral("TF_Spxxgl_Add"), [&](QDialog& d) {
            auto* a = static_cast<TF_Spxxgl_Add*>(&d);
            Click(a, QStringLiteral("btnClass"));
            QTreeWidgetItem* node = a->DBTreeView->FindNodeByName(QStringLiteral("默认类别"));
            ASSERT_NE(node, nullptr);
            a->DBTreeView->SelectKey(GoodsClassTree::KeyOf(node));
            Click(a, QStringLiteral("btnClassOK"));
            code = Text(a, QStringLiteral("g_sn"));
            SetText(a, QStringLiteral("g_name"), QStringLiteral("新品") + QLatin1String(cgdj));
            SetText(a, QStringLiteral("ComDw"), QStringLiteral("盒"));
            SetText(a, QStringLiteral("g_jj"), QStringLiteral("8.40"));
            Click(a, QStringLiteral("btnSave"));
        });
        ui.Drive(QStringLiteral("TF_Cgjh_Sele"), [](QDialog& d) {
            EXPECT_DOUBLE_EQ(Child<NumberEdit>(&d, QStringLiteral("tgpjjj"))->Value(), 8.4);
            EXPECT_EQ(Text(&d, QStringLiteral("gscjj")), QStringLiteral("￥8.40元"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddNewClick();
        EXPECT_EQ(
            RowsText(
                QStringLiteral("select g_jj,g_scjj,g_cbj,g_pjjj from jxc_goods where g_sn='%1'").arg(code)),
            QStringLiteral("8.4/8.4/8.4/8.4"));
        EXPECT_DOUBLE_EQ(Num("select jh_dj from jxc_jhsp where g_sn=?1", {code}), 8.4);
        // The scanned document is emptied so that the next round again starts with a first line;
        // the goods stay, each with its own name and code.
        Db().exec(QStringLiteral("delete from jxc_jhsp"));
    }
}

}  // namespace

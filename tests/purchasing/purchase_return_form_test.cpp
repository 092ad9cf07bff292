// The purchase return window: lines taken batch by batch out of stock, save with negative
// amounts, the check through its confirmation, whole returns of a receipt, the pending tab's
// deletes and line changes, the move to another warehouse and the print.
#include "return_fixture.h"

#include "common/ui/number_edit.h"
#include "documents/doc_print.h"
#include "documents/goods_picker.h"
#include "documents/line_editor.h"
#include "documents/pending_tab.h"
#include "platform/report/report.h"
#include "posting/balances.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "support/pdf_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Follows purchase returns from stock to the books: goods are staged in a picker, taken from a
// dated batch in a line editor, saved as a pending document, then checked, changed or deleted on
// the pending tab. Amounts are positive in the windows and on the lines but negative in the
// return's header, so the tests look at both sides. The scripts of picker and editor are nested,
// because the editor opens while the picker is still open. A whole return starts from a receipt
// number in the global ZdthDjh, and saving it links the receipt to the return.
const QString kAskPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的退货单，可以在“待审核\r\n\r\n"
    "退货单”面板中，进行修改及审核操作！");
// The first number of the fixture's day: CT, the date 260305 and a counter that starts at 10001.
const QString kNumber = QStringLiteral("CT26030510001");

class ReturnFormTest : public ReturnTest {
protected:
    void TearDown() override {
        // The windows are freed before the base fixture is torn down, so none is left using what
        // the base removes.
        FreeForms();
        ReturnTest::TearDown();
    }

    // The picker opened from the entry tab; `stage` works in it, then OK.
    static void pick(TF_Cgth* f, ScriptedUi& ui, std::function<void(GoodsPicker&)> stage) {
        // stage runs while the picker is open, and the click on OK hands the staged goods to the
        // entry. All of this happens inside btnAddOldClick, so the lines are in the document when
        // pick returns.
        ui.Drive(QStringLiteral("TF_Cgth_Add"), [stage](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            stage(p);
            Click(&p, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
    }
    // The editor on C from the picker's list: `qty` boxes at `price`.
    static void stageBoxes(ScriptedUi& ui, GoodsPicker& p, const QString& qty, const QString& price) {
        // Call this from pick's stage, where the picker is open. The editor's script has to be
        // registered before btnSeleClick opens the editor. The unit is set to boxes because both
        // qty and price are meant per box; a box of C is 6 pieces.
        ui.Drive(QStringLiteral("TF_Cgth_Sele"), [qty, price](QDialog& d) {
            SetText(&d, QStringLiteral("comDw"), QStringLiteral("盒"));
            SetText(&d, QStringLiteral("tgpjjj"), price);
            SetText(&d, QStringLiteral("tsl"), qty);
            Click(&d, QStringLiteral("btnOK"));
        });
        p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("C"));
        p.btnSeleClick();
    }
    static void save(TF_Cgth* f) {
        // The answer fits only a save that leaves the document pending. When ParamShdj makes the
        // save check the document as well, a different question is asked and this helper does not
        // apply.
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
    }
    static PendingTab* pendingTab(TF_Cgth* f) {
        f->cxPage->setCurrentWidget(f->cxTab2);
        auto* tab = static_cast<PendingTab*>(f->cxTab2);
        // The search runs on each call, so the list includes what was saved since the tab was last
        // used.
        tab->btnSearch2Click();
        return tab;
    }
};

TEST_F(ReturnFormTest, BoxesFromTheFirstBatchAreSavedNegativeAndCheckedWithTheAmountReceived) {
    TF_Cgth* f = open();
    EXPECT_EQ(f->jsn->text(), kNumber);
    EXPECT_EQ(f->dateCg->date(), QDate(2026, 3, 5));
    {
        ScriptedUi ui;
        pick(f, ui, [&](GoodsPicker& p) {
            ASSERT_EQ(p.cxGridView->RowCount(), 1);
            // The picker shows the stock of C over both batches, 12 + 6 = 18, while the editor
            // holds a line to the batch it is taken from.
            EXPECT_EQ(p.cxGridView->Text(0, QStringLiteral("kc_sl")), QStringLiteral("18"));
            Screenshot(&p, QStringLiteral("purchase_return_picker"));
            ui.Drive(QStringLiteral("TF_Cgth_Sele"), [&](QDialog& d) {
                auto& e = static_cast<LineEditor&>(d);
                // The first batch with stock, by its row: 2026-02-01 with 12.
                EXPECT_EQ(e.tscrq->date(), QDate(2026, 2, 1));
                EXPECT_EQ(e.gkc->text(), QStringLiteral("12"));
                EXPECT_EQ(e.cxPage->currentWidget(), e.cxTab3);
                EXPECT_EQ(e.cxGridPc->RowCount(), 2);
                SetText(&d, QStringLiteral("comDw"), QStringLiteral("盒"));
                // 3 boxes are 18 pieces: as many as there are in all, but more than the 12 in the
                // chosen batch, so the editor refuses and stages nothing. The 2 boxes entered next
                // use up the batch exactly.
                SetText(&d, QStringLiteral("tsl"), QStringLiteral("3"));
                Screenshot(&e, QStringLiteral("purchase_return_editor_batches"));
                Click(&d, QStringLiteral("btnOK"));  // 18 of 12
                EXPECT_EQ(ui.LastText(), QStringLiteral("库存数量小于退货数量，不能退货！"));
                EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
                SetText(&d, QStringLiteral("tsl"), QStringLiteral("2"));
                SetText(&d, QStringLiteral("tgpjjj"), QStringLiteral("27"));
                Click(&d, QStringLiteral("btnOK"));
            });
            p.btnSeleClick();
            // The editor's OK only puts the line in the staging table; the document's own lines
            // are read after the picker has been confirmed too.
            EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 1);
        });
    }
    EXPECT_EQ(RowTexts("select th_sl,th_zsl,dw_name,th_dj,th_zje,t_scrq,a_name from jxc_thsp where gl_djh=?1",
                       {kNumber}),
              QStringList{"2/12/盒/27/54/2026-02-01/admin"});
    EXPECT_EQ(f->tyfje->Value(), 54);
    EXPECT_EQ(f->tsfje->Value(), 54);
    // The lines' batches belong to the warehouse and the goods to the supplier.
    EXPECT_FALSE(f->comCk->isEnabled());
    EXPECT_FALSE(f->tghs->isEnabled());
    Screenshot(f, QStringLiteral("purchase_return_entry"));

    // The pending picker and the payment dialog change CurGhsSn; the entry keeps its supplier.
    CurGhsSn = QStringLiteral("100001");
    save(f);
    // The line holds 54, but the header stores -54 as due and as paid, because a return runs
    // against a purchase. The supplier is the one from the entry, whatever CurGhsSn was set to
    // before the save.
    EXPECT_EQ(RowTexts("select ghs_sn,ck_sn,th_yfje,th_sfje,th_jsfs,th_hkje,th_qk,th_status from jxc_thd"),
              QStringList{kS + "/" + kW + "/-54/-54/1/0/0/0"});
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核采购退货单CT26030510001，共1种商品"));
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CT26030510002"));
    EXPECT_TRUE(f->comCk->isEnabled());

    PendingTab* tab = pendingTab(f);
    ASSERT_EQ(tab->cxGrid2->RowCount(), 1);
    Screenshot(f, QStringLiteral("purchase_return_pending"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgth_Check"), [](QDialog& d) {
        // The confirmation turns the stored -54 back into a positive amount, so the operator types
        // what was received, and the check stores it negative again.
        EXPECT_EQ(Text(&d, QStringLiteral("tyfje")), QStringLiteral("￥54.00"));
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tsfje"))->Value(), 54);
        EXPECT_EQ(Text(&d, QStringLiteral("comJsfs")), QStringLiteral("余款记入应付帐款"));
        Child<NumberEdit>(&d, QStringLiteral("tsfje"))->SetValue(50);
        Screenshot(&d, QStringLiteral("purchase_return_check"));
        Click(&d, QStringLiteral("btnOK"));
    });
    tab->btnRChkClick();
    EXPECT_EQ(tab->cxGrid2->RowCount(), 0);
    EXPECT_EQ(RowTexts("select th_status,th_checker,th_chkrq,th_yfje,th_sfje from jxc_thd"),
              QStringList{"1/admin/2026-03-05/-54/-50"});
    // 50 of the 54 came in, so cash rises by 50. The ledger takes -54 and -50, which leaves a
    // balance of -54 + 50 = -4: the supplier still owes 4.
    EXPECT_EQ(Num("select xj_je from jxc_xjyh where gl_djh=?1", {kNumber}), 50);
    EXPECT_EQ(RowTexts("select k_yfje,k_sfje from jxc_ysyfk where gl_djh=?1", {kNumber}),
              QStringList{"-54/-50"});
    EXPECT_EQ(GetLastLedgerBalance(kS, QStringLiteral("ghs")).toDouble(), -4);
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='C' and ck_sn=?1", {kW}), 6);
    EXPECT_EQ(Num("select g_kc from jxc_goods where g_sn='C'"), 6);
    // The used-up batch stays as a row with 0 and the other one keeps its 6. Together they must
    // match the 6 left in the stock of the warehouse and of the goods.
    EXPECT_EQ(RowTexts("select t_scrq,t_sl from jxc_tkc where g_sn='C' order by id"),
              (QStringList{"2026-02-01/0", "2026-01-20/6"}));
}

TEST_F(ReturnFormTest, TheSaveAsksTheBatchGuardOverAllLinesOfABatch) {
    TF_Cgth* f = open();
    // Each line is within the batch of 12; together they are not.
    ScriptedUi ui;
    pick(f, ui, [&](GoodsPicker& p) {
        // The editor accepts 12 and then 6 pieces from the same batch of 12, since it measures
        // each line by itself. The save has to add them up to 18 to notice the shortage.
        stageBoxes(ui, p, QStringLiteral("2"), QStringLiteral("27"));
        stageBoxes(ui, p, QStringLiteral("1"), QStringLiteral("27"));
    });
    ASSERT_EQ(Num("select sum(th_zsl) from jxc_thsp"), 18);
    f->btnOKClick();
    EXPECT_EQ(ui.LastText(),
              QStringLiteral("该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“C”：不能退货！"));
    EXPECT_EQ(Num("select count(*) from jxc_thd"), 0);

    // With negative stock allowed it is a question; No saves nothing either.
    ParamKc = QStringLiteral("True");
    ui.Answer(QStringLiteral(
                  "该单据对应的生产日期中至少一种商品库存不足，\r\n\r\n“C”：退货将会出现负库存，是否继续？"),
              false);
    f->btnOKClick();
    EXPECT_EQ(Num("select count(*) from jxc_thd"), 0);
    EXPECT_EQ(f->Q_Lines.RecordCount(), 2);
}

// The purchase query in pick mode: it hands the chosen receipt back in ZdthDjh.
class QueryStandIn : public FormBase {
public:
    // A bare form under the name of the real query. The test registers it, so btnZdthClick opens
    // it by name and just the hand-over through DialogMode and ZdthDjh is put to work.
    QueryStandIn() : FormBase(QStringLiteral("TF_Jthcx"), QStringLiteral("进退货查询")) {}
};
QueryStandIn* F_QueryStandIn = nullptr;

TEST_F(ReturnFormTest, AWholeReturnTakesTheReceiptUnderAFreeNumberAndItsDeleteReleasesIt) {
    RegisterWindow(QStringLiteral("TF_Jthcx"), [] { return Form(F_QueryStandIn); });
    // The receipt's handler no longer buys: the return keeps him all the same.
    fx::addHandler(QStringLiteral("100002"), QStringLiteral("老王"));
    Db().exec(QStringLiteral("update jxc_user set u_cg=0 where u_sn='100002'"));
    Db().exec(QStringLiteral(
                  "update jxc_jhd set u_sn='100002',j_note='整箱退回',j_fpno='FP7',j_fpje=54 where j_sn=?1"),
              {firstReceipt});
    TF_Cgth* f = open();
    // A warehouse is chosen by hand first; the whole return has to replace it with the receipt's
    // own.
    f->comCk->SelectCode(fx::kWarehouse);
    // Another operator holds an unsaved line under the shown number.
    Db().exec(
        QStringLiteral("insert into jxc_thsp (gl_djh,g_sn,th_sl,th_zje,a_name) values (?1,'A',1,6,'amy')"),
        {kNumber});
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Jthcx"), [this](QDialog&) {
            EXPECT_EQ(DialogMode, QStringLiteral("cgth"));
            ZdthDjh = firstReceipt;
        });
        f->btnZdthClick();
    }
    EXPECT_TRUE(DialogMode.isEmpty());
    EXPECT_EQ(f->WholeReturnOf(), firstReceipt);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CT26030510002"));
    // The receipt's line comes over in pieces, 12 for 54, with the batch date it was received
    // under. It carries the second number because amy's line already occupies the first.
    EXPECT_EQ(
        RowTexts("select gl_djh,g_sn,th_sl,th_zsl,th_zje,t_scrq,a_name from jxc_thsp where a_name='admin'"),
        QStringList{"CT26030510002/C/12/12/54/2026-02-01/admin"});
    EXPECT_EQ(f->tghs->text(), QStringLiteral("供货商S"));
    EXPECT_EQ(f->comCk->CurrentCode(), kW);
    EXPECT_EQ(f->comUser->CurrentCode(), QStringLiteral("100002"));
    EXPECT_EQ(f->tnote->text(), QStringLiteral("整箱退回"));
    EXPECT_EQ(f->tfpno->text(), QStringLiteral("FP7"));
    EXPECT_EQ(f->tyfje->Value(), 54);
    EXPECT_EQ(f->tsfje->Value(), 54);
    EXPECT_FALSE(f->comCk->isEnabled());
    {
        ScriptedUi ui;
        // While one whole return is in the entry a second is refused, since WholeReturnOf can name
        // just one receipt for the document.
        f->btnZdthClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("请先保存本次的退货单据！"));
    }

    save(f);
    const QString number = QStringLiteral("CT26030510002");
    // The invoice amount changes sign together with the others: 54 on the receipt becomes -54 on
    // the return.
    EXPECT_EQ(RowTexts("select ghs_sn,ck_sn,u_sn,th_yfje,th_sfje,th_fpno,th_fpje from jxc_thd"),
              QStringList{kS + "/" + kW + "/100002/-54/-54/FP7/-54"});
    // The save marks the receipt with j_th 1 and puts the return's number in j_dhdid. Deleting the
    // pending return below must undo both, or the receipt would count as returned with no return
    // behind it.
    EXPECT_EQ(RowTexts("select j_th,j_dhdid from jxc_jhd where j_sn=?1", {firstReceipt}),
              QStringList{"1/" + number});
    // Both traces of the receipt are cleared by the save, so that the next entry does not start as
    // a whole return.
    EXPECT_TRUE(f->WholeReturnOf().isEmpty());
    EXPECT_TRUE(ZdthDjh.isEmpty());

    PendingTab* tab = pendingTab(f);
    ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), number));
    ScriptedUi ui;
    ui.Answer(QStringLiteral("您确定要删除“待审核”单据吗！"), true);
    tab->btn_DeleClick();
    EXPECT_EQ(Num("select count(*) from jxc_thd"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_thsp where gl_djh=?1", {number}), 0);
    EXPECT_EQ(RowTexts("select j_th,j_dhdid from jxc_jhd where j_sn=?1", {firstReceipt}), QStringList{"0/"});
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"), "删除采购退货单：" + number);
}

TEST_F(ReturnFormTest, OpenedByTheQueryWithAReceiptTheWindowTakesItWholeUntilItCloses) {
    // Has to be set before the window is shown, because the window takes over the receipt as it
    // opens.
    ZdthDjh = firstReceipt;
    FormBase* w = WindowInstance(QStringLiteral("TF_Cgth"));
    ASSERT_NE(w, nullptr);
    w->show();
    auto* f = static_cast<TF_Cgth*>(w);
    EXPECT_EQ(f->WholeReturnOf(), firstReceipt);
    EXPECT_EQ(RowTexts("select gl_djh,g_sn,th_zsl from jxc_thsp"), QStringList{kNumber + "/C/12"});
    EXPECT_EQ(f->tghs->text(), QStringLiteral("供货商S"));
    EXPECT_EQ(f->Q_Lines.RecordCount(), 1);

    ScriptedUi ui;
    // close asks about the unsaved lines, so the answer is registered before it. No deletes the
    // lines, clears both traces of the receipt and leaves the receipt unmarked.
    ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
    f->close();
    EXPECT_TRUE(ZdthDjh.isEmpty());
    EXPECT_TRUE(f->WholeReturnOf().isEmpty());
    EXPECT_EQ(Num("select count(*) from jxc_thsp"), 0);
    EXPECT_EQ(RowTexts("select j_th from jxc_jhd where j_sn=?1", {firstReceipt}), QStringList{"0"});
}

TEST_F(ReturnFormTest, CheckedOnSaveTheReturnPostsAtOnce) {
    // With "1" the save checks the document too: no confirmation opens, and btnOKClick itself
    // posts status, cash and stock. One box at 27 takes 6 of the batch's 12 pieces and leaves 6.
    ParamShdj = QStringLiteral("1");
    TF_Cgth* f = open();
    ScriptedUi ui;
    pick(f, ui, [&](GoodsPicker& p) { stageBoxes(ui, p, QStringLiteral("1"), QStringLiteral("27")); });
    ui.Answer(
        QStringLiteral(
            "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“进退货查询”功能中取消审核！"),
        true);
    f->btnOKClick();
    EXPECT_EQ(RowTexts("select th_status,th_yfje,th_sfje from jxc_thd"), QStringList{"1/-27/-27"});
    EXPECT_EQ(Num("select xj_je from jxc_xjyh where gl_djh=?1", {kNumber}), 27);
    EXPECT_EQ(Num("select t_sl from jxc_tkc where g_sn='C' and t_scrq='2026-02-01'"), 6);
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加采购退货单CT26030510001，共1种商品"));
}

TEST_F(ReturnFormTest, APendingReturnsAmountsFollowItsLinesAndItsLastLineTakesTheLink) {
    // The setting decides whether the paid amount follows a change of the lines. Two boxes are 54
    // with 40 paid. Cut to one box, 27 is due; the paid amount becomes 27 with "0" and stays 40
    // with "1", each stored negative.
    const struct {
        const char* cgje;
        const char* amounts;  // th_yfje/th_sfje after one box
    } cases[] = {{"0", "-27/-27"}, {"1", "-27/-40"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cgje);
        Db().exec(QStringLiteral("delete from jxc_thd"));
        ParamCgje = QString::fromLatin1(c.cgje);
        const QString n = fx::savePurchaseReturn(QStringLiteral("2026-03-05"),
                                                 {{QStringLiteral("C"), 2, 27, "2026-02-01", 6}},
                                                 {.party = kS, .warehouse = kW, .paid = 40});
        Db().exec(QStringLiteral("update jxc_thsp set dw_name='盒' where gl_djh=?1"), {n});
        // Links the receipt to this return by hand, as the save of a whole return would, so that
        // the delete further down has a link to release.
        Db().exec(QStringLiteral("update jxc_jhd set j_th=1,j_dhdid=?1 where j_sn=?2"), {n, firstReceipt});
        TF_Cgth* f = open();
        PendingTab* tab = pendingTab(f);
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Cgth_Sele"), [](QDialog& d) {
            EXPECT_EQ(DialogMode, QStringLiteral("cgth_modish"));
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("1"));
            Click(&d, QStringLiteral("btnOK"));
        });
        tab->btnTab2ModiClick();
        EXPECT_EQ(RowTexts("select th_yfje,th_sfje from jxc_thd where gl_djh=?1", {n}),
                  QStringList{c.amounts});

        // Deleting the only line removes the header as well, since a pending return is not kept
        // without lines, and the receipt's link must go with it.
        ui.Answer(QStringLiteral("您确定要删除当前选中的商品吗！"), true);
        tab->btnDeleClick();
        EXPECT_EQ(Num("select count(*) from jxc_thd"), 0);
        EXPECT_EQ(RowTexts("select j_th,j_dhdid from jxc_jhd where j_sn=?1", {firstReceipt}),
                  QStringList{"0/"});
    }
}

TEST_F(ReturnFormTest, ThePendingReturnsDateDialogKeepsItsGoodsInStockAndItsInvoiceNegative) {
    RightChangeDocDate = true;
    ParamKp = QStringLiteral("True");
    fx::addWarehouse(QStringLiteral("200002"), QStringLiteral("仓库X"));
    const QString n = fx::savePurchaseReturn(QStringLiteral("2026-03-05"),
                                             {{QStringLiteral("C"), 2, 27, "2026-02-01", 6}},
                                             {.party = kS, .warehouse = kW});
    Db().exec(QStringLiteral("update jxc_thd set th_fpno='FP9',th_fpje=-54 where gl_djh=?1"), {n});
    TF_Cgth* f = open();
    PendingTab* tab = pendingTab(f);
    EXPECT_EQ(tab->btn_Date->text(), QStringLiteral("更改日期"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_ModiDateJh"), [&ui](QDialog& d) {
        // The header holds -54 but the dialog shows 54, so it has to turn the sign back when it
        // saves; the last check of the header proves that it does.
        EXPECT_EQ(Child<NumberEdit>(&d, QStringLiteral("tfpje"))->Value(), 54);
        // The new warehouse holds no C, so the move is refused while the dialog stays open and the
        // header stays unchanged. The script then goes back to the old warehouse and confirms
        // again in the same dialog.
        SetText(&d, QStringLiteral("comCk"), QStringLiteral("仓库X"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_EQ(ui.LastText(), QStringLiteral("当前仓库中不存在商品：“C”，不能更换仓库！"));
        EXPECT_EQ(Str("select ck_sn from jxc_thd"), kW);
        SetText(&d, QStringLiteral("comCk"), QStringLiteral("仓库W"));
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-04"));
        Click(&d, QStringLiteral("btnOK"));
    });
    tab->btn_DateClick();
    // The earlier date brings a new number, with 260304 in place of 260305. Header and lines must
    // both carry it, or the lines would lose their document.
    EXPECT_EQ(RowTexts("select gl_djh,ck_sn,th_thrq,th_fpje from jxc_thd"),
              QStringList{"CT26030410001/" + kW + "/2026-03-04/-54"});
    EXPECT_EQ(RowTexts("select gl_djh from jxc_thsp"), QStringList{"CT26030410001"});
}

// The templates the build puts beside the programs, copied into the test's program folder.
void copyTemplates(const QString& programDir) {
    // A failed copy ends only this helper; the calling test goes on without the template, and its
    // export is where that would show next.
    QDir().mkpath(programDir + "report");
    for (const char* name : {"cgth.fr3", "cgth2.fr3"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/report/" + name,
                                programDir + "report/" + name))
            << name;
}

TEST_F(ReturnFormTest, AReturnPrintsWhatTheSupplierOwesBackNegativeBeforeAndAfterItsSave) {
    copyTemplates(dir());
    TF_Cgth* f = open();
    ScriptedUi ui;
    pick(f, ui, [&](GoodsPicker& p) { stageBoxes(ui, p, QStringLiteral("2"), QStringLiteral("27")); });
    f->tsfje->SetValue(50);
    // Taken before the save, which empties the entry. The values are 54 due and 50 received, and
    // the report puts both in words that open with the sign for minus.
    const EntryPrintValues entry = f->EntryValues();
    {
        report::Report r;
        setPrinPara(r, PurchaseReturnKind(), kNumber, QStringLiteral("1"), &entry);
        EXPECT_EQ(r.Variable(QStringLiteral("yf")), QStringLiteral("'负伍拾肆元整'"));
        EXPECT_EQ(r.Variable(QStringLiteral("sf")), QStringLiteral("'负伍拾元整'"));
        EXPECT_EQ(r.Variable(QStringLiteral("ghsName")), QStringLiteral("'供货商S'"));
        ClosePrintLines();
    }
    save(f);
    const QString pdf = dir() + "cgth.pdf";
    {
        report::Report r;
        // Without entry values the report works from the saved document, and the amounts must read
        // the same as they did before the save.
        setPrinPara(r, PurchaseReturnKind(), kNumber, QStringLiteral("2"));
        ASSERT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
        ClosePrintLines();
    }
    if (qgetenv("SCREENSHOTS") == "1") {  // to look at the printed return
        QDir().mkpath(SCREENS_DIR);
        QFile::remove(SCREENS_DIR "/cgth.pdf");
        QFile::copy(pdf, SCREENS_DIR "/cgth.pdf");
    }
    const QString page = PdfPageTexts(pdf).join("\n");
    // A search for 54.00 would match -54.00 too, so the sign is held by the two amounts in words.
    for (const QString& e : {QStringLiteral("采购退货单"), kNumber, QStringLiteral("供货商S"),
                             QStringLiteral("仓库W"), QStringLiteral("2026-03-05"), QStringLiteral("商品C"),
                             QStringLiteral("2026-02-01"), QStringLiteral("27.00"), QStringLiteral("54.00"),
                             QStringLiteral("负伍拾肆元整"), QStringLiteral("负伍拾元整")})
        EXPECT_TRUE(page.contains(e)) << e.toStdString() << "\n" << page.toStdString();
}

TEST_F(ReturnFormTest, TheReturnWindowsOpenByName) {
    const struct {
        const char* name;
        const char* caption;
    } cases[] = {{"TF_Cgth", "采购退货"},
                 {"TF_Cgth_Sele", "商品信息(采购退货)"},
                 {"TF_Cgth_Add", "增加商品(采购退货)"},
                 {"TF_Cgth_Check", "单据审核确认"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FormBase> fresh;
        FormBase* form = WindowInstance(QString::fromLatin1(c.name));
        ASSERT_NE(form, nullptr);
        // The check window is made anew for each call and belongs to the caller, so fresh frees it
        // at the end of the round. The other windows are left for FreeForms in TearDown.
        if (QLatin1String(c.name) == QLatin1String("TF_Cgth_Check")) fresh.reset(form);  // one per check
        EXPECT_EQ(form->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
    }
}

// The pending list's menu names its check "审核单据(&W)".
TEST_F(ReturnFormTest, ThePendingMenuNamesTheCheckAsTheReturnDoes) {
    PendingTab* tab = pendingTab(open());
    // The texts are compared in menu order and with their access keys, so a moved entry or a
    // changed key fails as well.
    EXPECT_EQ(ShownActionTexts(tab->PopupMenu2),
              (QStringList{QStringLiteral("审核单据(&W)"), QStringLiteral("查看单据(&X)"),
                           QStringLiteral("删除单据(&Y)"), QStringLiteral("更改日期(&Z)"),
                           QStringLiteral("导出Excel表(&E)")}));
}

}  // namespace

// The goods issue window: lines picked from the customer's open sale lines or scanned, saved
// and checked, the rest of a sale cancelled on the waiting tab, and the cancel of a check
// refused on the query tab while the automatic return holds its sale lines.
#include "goods_issue_fixture.h"

#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "posting/cancel_posting.h"
#include "sales/goods_issue_form.h"
#include "sales/goods_issue_ops.h"
#include "sales/goods_issue_picker.h"
#include "sales/register_sales_windows.h"
#include "support/ui_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kIssueAskPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的出库单，可以在“待审核\r\n\r\n"
    "出库单”面板中，进行修改及审核操作！");
const QString kIssueAskChecked = QStringLiteral(
    "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“出库查询”功能中取消审核！");
const QString kIssueDuplicate =
    QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！");

class GoodsIssueFormTest : public GoodsIssueTest {
protected:
    void SetUp() override {
        GoodsIssueTest::SetUp();
        RegisterSalesWindows();
    }
    void TearDown() override {
        FreeForms();
        SetActiveDocHost(nullptr);
        ClearWindowRegistry();
        GoodsIssueTest::TearDown();
    }

    // The window as the main window opens it, with customer M taken from the panel.
    static TF_Spck* open(const QString& customer = kM) {
        TF_Spck* f = Form(F_Spck);
        f->show();
        f->btnSeleGhsClick();
        f->ghsGrid->Locate(QStringLiteral("kh_sn"), customer);
        f->btnGhsOKClick();
        return f;
    }
    // The editor on the sale line of the goods: `check` looks at it, then qty is entered.
    static void stage(ScriptedUi& ui, TF_Spck_Add& p, const QString& goods, const QString& qty,
                      std::function<void(TF_Spck_Sele&)> check = {}) {
        ui.Drive(QStringLiteral("TF_Spck_Sele"), [qty, check](QDialog& d) {
            auto& e = static_cast<TF_Spck_Sele&>(d);
            if (check) check(e);
            SetText(&e, QStringLiteral("tsl"), qty);
            Click(&e, QStringLiteral("btnOK"));
        });
        ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), goods));
        p.btnSeleClick();
    }
    static void scan(TF_Spck* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
};

TEST_F(GoodsIssueFormTest, PickedSavedCheckedAndTheRestCancelled) {
    // Another customer's sale of A in the same warehouse is not offered.
    postSaleOf(fx::kCustomer, {{QStringLiteral("A"), 1, 30, {}, 12}});
    ParamShdj = QStringLiteral("1");
    TF_Spck* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CK24031510001"));
    EXPECT_EQ(f->tghs->text(), QStringLiteral("客户M"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spck_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Spck_Add&>(d);
            ASSERT_EQ(p.cxGridView->RowCount(), 2);
            EXPECT_FALSE(p.btnZdrk->isHidden());
            EXPECT_EQ(p.btnZdrk->text(), QStringLiteral("整单出库"));
            Screenshot(&p, QStringLiteral("goods_issue_picker"));
            stage(ui, p, QStringLiteral("A"), QStringLiteral("2"), [&](TF_Spck_Sele& e) {
                EXPECT_EQ(e.tsl->Value(), 5);  // what is still open, in the sale line's unit
                EXPECT_EQ(e.tjhsl->Value(), 5);
                EXPECT_EQ(e.tjsn->text(), QStringLiteral("XS24031510001"));
                EXPECT_EQ(e.dwname->text(), QStringLiteral("箱"));
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("6"));
                Click(&e, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QStringLiteral("出库数量不能大于销售数量！"));
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("0"));
                Click(&e, QStringLiteral("btnOK"));
                EXPECT_EQ(ui.LastText(), QStringLiteral("数量必须大于0！"));
                SetText(&e, QStringLiteral("tsl"), QStringLiteral("2"));
                Screenshot(&e, QStringLiteral("goods_issue_editor"));
            });
            stage(ui, p, QStringLiteral("B"), QStringLiteral("1"));
            EXPECT_EQ(
                RowsText(QStringLiteral("select g_sn,ts_sl,ts_zsl,t_zp from jxc_tempspxf2 order by id")),
                QStringLiteral("A/2/24/XS24031510001 B/1/1/XS24031510001"));
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
            p.btnSeleClick();
            EXPECT_EQ(ui.LastText(), kIssueDuplicate);
            EXPECT_TRUE(p.btnZdrk->isHidden());
            Click(&p, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ck_sl,ck_zsl,dw_name,gl_djh2 from jxc_cksp order by id")),
              QStringLiteral("A/2/24/箱/XS24031510001 B/1/1/个/XS24031510001"));
    EXPECT_EQ(f->tyfje->Value(), 3);
    EXPECT_FALSE(f->comCk->isEnabled());
    Screenshot(f, QStringLiteral("goods_issue_entry"));
    {
        ScriptedUi ui;
        ui.Answer(kIssueAskChecked, true);
        f->btnOKClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select ck_zsl,ck_status,kh_sn,ck_sn from jxc_ckd where gl_djh='CK24031510001'")),
              QStringLiteral("3/1/100002/100001"));
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 96);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 9);

    // The waiting sales: cancelling the rest writes the return and the sale leaves the list.
    f->cxPage->setCurrentWidget(f->cxTab4);
    DataGrid* waiting = f->WaitingTab()->MasterGrid(0);
    ASSERT_EQ(waiting->RowCount(), 2);
    ASSERT_TRUE(waiting->Locate(QStringLiteral("gl_djh"), sale));
    f->WaitingTab()->LoadDetail();
    EXPECT_EQ(f->WaitingTab()->DetailGrid(0)->RowCount(), 2);
    Screenshot(f, QStringLiteral("goods_issue_waiting"));
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->btn_QxckClick();
    }
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "A"), 3);
    EXPECT_DOUBLE_EQ(SaleLine("ls_qxsl", "B"), 3);
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,th_yfje,th_status from jxc_xsthd")),
              QStringLiteral("XT24031510001/-120.51/1"));
    EXPECT_DOUBLE_EQ(Owed(), 70.17);
    EXPECT_DOUBLE_EQ(Stock("kc_zsl", "A"), 84);  // 120 - 60 - 12 sold + 36 cancelled
    EXPECT_DOUBLE_EQ(Stock("kc_xssl", "B"), 1);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 96);
    EXPECT_EQ(waiting->RowCount(), 1);
    EXPECT_FALSE(waiting->Locate(QStringLiteral("gl_djh"), sale));

    // The query tab lists the checked issue; its check cannot be cancelled before the return's.
    f->cxPage->setCurrentWidget(f->cxTab3);
    DataGrid* docs = f->QueryTab()->MasterGrid(TF_Spck::DocumentView);
    ASSERT_EQ(docs->RowCount(), 1);
    docs->SetCurrentRow(docs->Rows().front());
    Screenshot(f, QStringLiteral("goods_issue_query"));
    {
        ScriptedUi ui;
        f->btn_UnChkClick();
        EXPECT_EQ(ui.LastText(),
                  QStringLiteral(
                      "出库单：CK24031510001，至少有一种商品做了取消出库，\r\n\r\n请先取消审核顾客退货单："
                      "XT24031510001，\r\n\r\n然后才能取消审核该出库单！"));
    }
    for (int view : {TF_Spck::SummaryView, TF_Spck::DetailView}) {
        f->QueryTab()->SetCurrentView(view);
        f->btnSearch3Click();
        EXPECT_EQ(f->QueryTab()->MasterGrid(view)->RowCount(), 2);
        ScriptedUi ui;
        f->btn_UnChkClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核只能在单据表进行！"));
    }
    DataGrid* summary = f->QueryTab()->MasterGrid(TF_Spck::SummaryView);
    ASSERT_TRUE(summary->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
    EXPECT_EQ(summary->CurrentText(QStringLiteral("cksl")), QStringLiteral("2"));
    EXPECT_EQ(summary->CurrentText(QStringLiteral("lssl")), QStringLiteral("5"));
    f->QueryTab()->SetCurrentView(TF_Spck::SummaryView);
    Screenshot(f, QStringLiteral("goods_issue_query_summary"));

    // After the return's check is cancelled, the issue's check goes: the goods are back.
    {
        ScriptedUi ui;
        ui.Answer(true);
        UncheckXsth(QStringLiteral("XT24031510001"));
    }
    f->QueryTab()->SetCurrentView(TF_Spck::DocumentView);
    f->btnSearch3Click();
    docs->SetCurrentRow(docs->Rows().front());
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您的操作将取消当前已审核的单据，确认吗？"), true);
        f->btn_UnChkClick();
    }
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "A"), 120);
    EXPECT_DOUBLE_EQ(Stock("kc_sl", "B"), 10);
    EXPECT_EQ(docs->RowCount(), 0);
}

// A second issue of the same sale lines: the editor stops at the rest after a checked issue,
// and of two pending issues the second check is refused.
TEST_F(GoodsIssueFormTest, RefusalsBeyondTheSale) {
    ScriptedUi ui;
    ASSERT_TRUE(CheckSpck(saveIssue({{"A", 2}})));
    TF_Spck* f = open();
    ui.Drive(QStringLiteral("TF_Spck_Add"), [&](QDialog& d) {
        auto& p = static_cast<TF_Spck_Add&>(d);
        stage(ui, p, QStringLiteral("A"), QStringLiteral("4"), [&](TF_Spck_Sele& e) {
            EXPECT_EQ(e.tsl->Value(), 3);
            EXPECT_EQ(e.trksl->Value(), 2);
        });
        EXPECT_EQ(ui.LastText(), QStringLiteral("出库数量不能大于销售数量！"));
        EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
    });
    f->btnAddOldClick();

    const QString one = saveIssue({{"A", 3}});
    const QString two = saveIssue({{"A", 3}});
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    Screenshot(f, QStringLiteral("goods_issue_pending"));
    // The list's menu has no date change and prints the list.
    EXPECT_EQ(ShownActionTexts(pending->PopupMenu2),
              (QStringList{QStringLiteral("单据审核(&W)"), QStringLiteral("查看单据(&X)"), QStringLiteral("删除单据(&Y)"),
                           QStringLiteral("导出Excel表(&E)"), QStringLiteral("打印(&Z)")}));
    EXPECT_TRUE(PreviewedText([&] { pending->N_Prin->trigger(); }).contains(QStringLiteral("待审核出库单")));
    ui.Clear();
    for (const QString& n : {one, two}) {
        ASSERT_TRUE(f->PendingHeaders().Locate(QStringLiteral("gl_djh"), n));
        ui.Answer(true);
        pending->btnRChkClick();
    }
    EXPECT_EQ(ui.Texts().first(), QStringLiteral("您确定要审核当前选中的单据吗！"));
    EXPECT_EQ(
        ui.LastText(),
        QStringLiteral("商品销售单【XS24031510001】的商品【A】\r\n\r\n已经完成出库或出库数量大于销售数量或"
                       "已经取消出库，\r\n\r\n不能重复出库，请检查！"));
    EXPECT_EQ(Num("select ck_status from jxc_ckd where gl_djh=?1", {one}), 1);
    EXPECT_EQ(Num("select ck_status from jxc_ckd where gl_djh=?1", {two}), 0);
    EXPECT_DOUBLE_EQ(SaleLine("ls_cksl", "A"), 5);
}

// A scan takes one unit of the oldest open line of the customer shown, in the warehouse; its
// barcode is the sale line's; the same sale line twice, another customer's barcode and a unit
// beyond the stock are refused.
TEST_F(GoodsIssueFormTest, ScannedLinesComeFromTheCustomersOpenLines) {
    const QString other = postSaleOf(fx::kCustomer, {{QStringLiteral("B"), 2, 10}});
    Db().exec(QStringLiteral("update jxc_lsxssp set g_sptm='6900099' where gl_djh=?1"), {other});
    TF_Spck* f = open();
    ScriptedUi ui;
    scan(f, QStringLiteral("6900012"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ck_sl,ck_zsl,dw_name,gl_djh2,g_sptm from jxc_cksp")),
              QStringLiteral("A/1/12/箱/XS24031510001/6900012"));
    EXPECT_EQ(f->tyfje->Value(), 1);
    scan(f, QStringLiteral("6900012"));
    EXPECT_EQ(ui.LastText(), kIssueDuplicate);
    scan(f, QStringLiteral("6900099"));  // another customer's sale
    EXPECT_EQ(ui.LastText(), QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！"));
    scan(f, QStringLiteral("x' or '1'='1"));
    EXPECT_EQ(ui.LastText(), QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或出库已完成。请检查！"));
    Db().exec(QStringLiteral("update jxc_kcsp set kc_sl=0 where g_sn='B'"));
    scan(f, QStringLiteral("6900002"));
    EXPECT_EQ(ui.LastText(),
              QStringLiteral("出库数量不能大于库存数量，请使用\r\n\r\n“商品添加”按钮，调整出库数量！"));
    EXPECT_EQ(Num("select count(*) from jxc_cksp"), 1);
}

// "整单出库" from the waiting tab: the sale's open rest, its customer, warehouse, handler and
// remark; the save takes a fresh number when another operator holds lines under the shown one.
TEST_F(GoodsIssueFormTest, WholeSaleFillsTheEntryAndSavesUnderAFreeNumber) {
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_note='分两次送' where gl_djh=?1"), {sale});
    ScriptedUi ui;
    ASSERT_TRUE(CheckSpck(saveIssue({{"B", 1}})));
    TF_Spck* f = open(fx::kCustomer);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CK24031510002"));
    f->cxPage->setCurrentWidget(f->cxTab4);
    DataGrid* waiting = f->WaitingTab()->MasterGrid(0);
    ASSERT_TRUE(waiting->Locate(QStringLiteral("gl_djh"), sale));
    f->btn_Zdrk4Click();
    EXPECT_EQ(f->cxPage->currentWidget(), f->cxTab1);
    EXPECT_EQ(f->tghs->text(), QStringLiteral("客户M"));
    EXPECT_EQ(f->EntryParty(), kM);
    EXPECT_EQ(f->tnote->text(), QStringLiteral("分两次送"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select g_sn,ck_sl,ck_zsl from jxc_cksp where gl_djh='CK24031510002' order by id")),
              QStringLiteral("A/5/60 B/3/3"));
    EXPECT_EQ(f->tyfje->Value(), 8);

    // Another operator's line under the shown number: the issue moves to a fresh one.
    InsertRow(QStringLiteral("jxc_cksp"),
              {{"gl_djh", "CK24031510002"}, {"g_sn", "B"}, {"ck_sl", 1}, {"a_name", QStringLiteral("王五")}});
    ui.Answer(kIssueAskPending, true);
    f->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ck_zsl,kh_sn,ck_note from jxc_ckd where ck_status=0")),
              QStringLiteral("CK24031510003/8/100002/分两次送"));
    EXPECT_EQ(Num("select count(*) from jxc_cksp where gl_djh='CK24031510003'"), 2);
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核出库单CK24031510003，共2种商品"));
}

// Stock too short for what is asked: the refusal (negative stock off) or No to the question
// (on) closes the picker of a quick pick or of "整单出库", and the whole window when "整单出库"
// was asked on the waiting tab. Nothing is staged or entered.
TEST_F(GoodsIssueFormTest, StockShortClosesThePickerOrTheWindow) {
    Db().exec(QStringLiteral("update jxc_kcsp set kc_sl=10 where g_sn='A'"));
    enum Where { Waiting, PickerWhole, QuickPick };
    struct Case {
        Where where;
        const char* kc;
        const char* text;
    };
    const Case cases[] = {
        {Waiting, "0", "至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’不能整单出库！"},
        {Waiting, "1", "至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’继续出库吗？"},
        {PickerWhole, "0", "至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’不能整单出库！"},
        {PickerWhole, "1", "至少有一种商品库存小于出库数量，\r\n\r\n如：‘A’继续出库吗？"},
        {QuickPick, "0", "出库数量不能大于库存数量！"},
        {QuickPick, "1", "出库数量大于库存数量，继续出库吗？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where << c.kc);
        ParamKc = QString::fromLatin1(c.kc);
        TF_Spck* f = open();
        ScriptedUi ui;
        if (ParamKc == QLatin1String("1")) ui.Answer(false);
        if (c.where == Waiting) {
            f->cxPage->setCurrentWidget(f->cxTab4);
            ASSERT_TRUE(f->WaitingTab()->MasterGrid(0)->Locate(QStringLiteral("gl_djh"), sale));
            f->btn_Zdrk4Click();
            EXPECT_FALSE(f->isVisible());
        } else {
            bool pickerOpen = true;
            ui.Drive(QStringLiteral("TF_Spck_Add"), [&](QDialog& d) {
                auto& p = static_cast<TF_Spck_Add&>(d);
                ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
                if (c.where == QuickPick) Screenshot(&p, QStringLiteral("goods_issue_picker_short"));
                if (c.where == PickerWhole)
                    p.btnZdrkClick();
                else
                    p.AutoSelect();
                pickerOpen = p.isVisible();
            });
            f->btnAddOldClick();
            EXPECT_FALSE(pickerOpen);
            EXPECT_TRUE(f->isVisible());
        }
        EXPECT_EQ(ui.Texts(), QStringList{QString::fromUtf8(c.text)});
        EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
        EXPECT_EQ(Num("select count(*) from jxc_cksp"), 0);
        f->hide();
    }
}

}  // namespace

// The purchase order window: an order picked, saved and checked, imported into a receipt and
// its check cancelled; the pending tab's checks; the query tab; the order's date dialog.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "documents/doc_print.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "purchase_test_support.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_order_form.h"
#include "purchasing/purchase_order_import_form.h"
#include "purchasing/purchase_receipt_form.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"
#include "receipt_fixture.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// These texts are handed to ScriptedUi::Answer together with the reply, so the expected prompt
// also shows which path a save took. This one belongs to a save that checks the order at once,
// which the first test reaches with ParamShdj set to "1". The pending prompts leave the document
// unchecked. The blank lines inside the panel names belong to the wording and must stay where they
// are.
const QString kAskChecked = QStringLiteral(
    "单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“采购订单查询”功能中取消审核！");
const QString kAskPending = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购订单，可以在“待审核\r\n\r\n"
    "采购订单”面板中，进行修改及审核操作！");
const QString kAskReceipt = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的采购单，可以在“待审核采\r\n\r\n"
    "购单”面板中，进行修改及审核操作！");
const QString kAskUncheck = QStringLiteral("您的操作将取消审核当前的单据，确认吗？");
// The number a fresh window is expected to offer: CD, the day 260305, then 10001, so the next
// order of that day ends in 10002. The print test reuses it for an order dated 2026-03-04, where
// the number and the date needn't agree.
const QString kOrder = QStringLiteral("CD26030510001");

// Drives the real order window against the test database by calling its slots directly, then
// compares table rows and grid contents. Tests open the window with open(), enter goods with
// scan() and store them with savePending(); where the history of an order doesn't matter,
// addOrder() writes it straight to the tables. The parameters, rights and current role are globals
// that the window reads, so a test sets them before the step that depends on them.
class OrderFormTest : public ReceiptWindowTest {
protected:
    // The base set-up runs first so that the values below it win. ParamShdj is not set here; the
    // first test switches it itself, between the order's save and the receipt's.
    void SetUp() override {
        ReceiptWindowTest::SetUp();
        ParamCs007 = QStringLiteral("True");
        ParamYsdh = QStringLiteral("1");
        ParamHs = QStringLiteral("0");
        RightChangeDocDate = true;
    }

    // The window is activated by hand and not shown, so a test that needs it visible calls show()
    // itself. Activating again later makes the window take up changed rights, as the query tab
    // test does.
    static TF_Cgd* open() {
        TF_Cgd* f = Form(F_Cgd);
        f->FormActivate();
        return f;
    }
    // Sets the barcode and calls the key handler directly, without a key event. Each call adds one
    // piece as a line of its own: 6901002 scanned twice gives two lines of 5.5 and an order of 11.
    static void scan(TF_Cgd* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
    // Saves the entry tab as a pending order with the paid amount and settlement given.
    static QString savePending(TF_Cgd* f, double paid = -1, int settlement = 1) {
        // A negative amount means "leave what the window filled in". The second test's first order
        // passes 5 and is stored as 6 due and 5 paid, while its second passes nothing and is
        // stored as 11 and 11.
        if (paid >= 0) f->tsfje->SetValue(paid);
        f->comJsfs->setCurrentIndex(settlement);
        // Read before the save, because saving moves the window on to the next number.
        const QString number = f->jsn->text();
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
        return number;
    }
    // The pending tab shown and queried.
    static PendingTab* pendingTab(TF_Cgd* f) {
        if (!f->isVisible()) f->show();
        f->cxPage->setCurrentWidget(f->cxTab2);
        // An unchecked cast: it relies on cxTab2 really being a PendingTab.
        auto* p = static_cast<PendingTab*>(f->cxTab2);
        // Searching explicitly picks up rows that a test has written straight to the database
        // since the tab was last filled.
        p->btnSearch2Click();
        return p;
    }
    // Returns one column in the order of Rows(), so comparing the result checks the sorting as
    // well as the selection.
    static QStringList listed(DataGrid* grid, const QString& field = QStringLiteral("gl_djh")) {
        QStringList out;
        for (int row : grid->Rows()) out << grid->Text(row, field);
        return out;
    }
    // A saved order as the window writes it, with one line of A.
    static void addOrder(const QString& number, const QString& date, int status, const QString& note,
                         const QString& warehouse = fx::kWarehouse) {
        // The order is paid in full, 12 of 12. The check date equals the order date when status is
        // 1 and is empty otherwise. The checker stays empty even for a checked order, which is why
        // the print test fills one in.
        Db().exec(QStringLiteral("insert into jxc_cgd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,"
                                 "j_qk,j_status,j_checker,j_chkrq,j_yhje,j_jsfs,j_kmmc,j_hkje,j_th) values "
                                 "(?1,'100001',?2,?3,12,12,'100001',?4,'admin',0,?5,'',?6,0,1,'现金',0,0)"),
                  {number, warehouse, date, note, status, status == 1 ? date : QStringLiteral("")});
        // Two pieces at 6 make the 12 of the header. The print test looks for 6.00, 12.00 and the
        // same sum in words, so a change here has to be carried over there.
        Db().exec(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,"
                                 "jh_zje,jh_zsl,jh_dzl,dw_name,a_name) values (?1,'A',6,2,12,0,6,0,12,2,1,'个','admin')"),
                  {number});
    }
    static int logRows() { return int(Num("select count(*) from jxc_log")); }
};

TEST_F(OrderFormTest, PickedOrderCheckedOnSaveIsImportedIntoAReceiptAndItsCheckCancelled) {
    ParamShdj = QStringLiteral("1");
    TF_Cgd* f = open();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("采购订单"));
    EXPECT_EQ(f->cxPage->tabText(1), QStringLiteral("待审核采购订单"));
    EXPECT_EQ(f->cxPage->tabText(2), QStringLiteral("采购订单查询"));
    EXPECT_EQ(f->jsn->text(), kOrder);
    // No invoice, freight, contract, direct receipt or order import on an order.
    for (QWidget* w : {static_cast<QWidget*>(f->tfpno), static_cast<QWidget*>(f->tyf),
                       static_cast<QWidget*>(f->btnHt), static_cast<QWidget*>(f->chkZj),
                       static_cast<QWidget*>(f->btnCgdImport), static_cast<QWidget*>(f->tsn2)})
        EXPECT_FALSE(w->isVisibleTo(f)) << w->objectName().toStdString();

    // The dialogs open inside btnAddOldClick, which does not return until they close, so their
    // drivers have to be registered before it is called. The two TF_Cgd_Sele drivers are used in
    // the order they are registered, the first for goods A and the second for B.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgd_Add"), [](QDialog& d) {
        // An ASSERT inside the driver leaves only the lambda. The test itself goes on and then
        // fails at the row comparison.
        auto* goods = Child<DataGrid>(&d, QStringLiteral("cxGridView"));
        ASSERT_TRUE(goods->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
        Click(&d, QStringLiteral("btnSele"));
        ASSERT_TRUE(goods->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
        Click(&d, QStringLiteral("btnSele"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ui.Drive(QStringLiteral("TF_Cgd_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("30"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // B is bought by the box: 2 boxes at 55 make 110, and at 10 pieces a box jh_zsl becomes 20.
    ui.Drive(QStringLiteral("TF_Cgd_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("comDw"), QStringLiteral("箱"));
        SetText(&d, QStringLiteral("tsl"), QStringLiteral("2"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // The lines are already in jxc_cgsp under the offered number when this returns, before the
    // order itself has been saved.
    f->btnAddOldClick();
    EXPECT_EQ(RowTexts(QStringLiteral("select g_sn,jh_sl,jh_dj,jh_zje,jh_zsl,dw_name from jxc_cgsp where gl_djh=?1 "
                                      "order by id"),
                       {kOrder}),
              (QStringList{"A/30/6/180/30/个", "B/2/55/110/20/箱"}));
    // 180 for A plus 110 for B. The paid amount follows the due amount until someone changes it.
    EXPECT_EQ(f->tyfje->Value(), 290);
    EXPECT_EQ(f->tsfje->Value(), 290);
    f->show();
    Screenshot(f, QStringLiteral("purchase_order_entry"));

    // Both baselines are taken after the lines were entered, so the later comparison covers the
    // save alone.
    const int logs = logRows();
    // The five counts come back as one row of text. The query after the save must name the tables
    // in the same order for the two texts to be comparable.
    const QString ledgers = RowsText(QStringLiteral(
        "select (select count(*) from jxc_goodslist),(select count(*) from jxc_ysyfk),(select count(*) from jxc_xjyh),"
        "(select count(*) from jxc_kcsp),(select count(*) from jxc_fpdjb)"));
    ui.Answer(kAskChecked, true);
    f->btnOKClick();
    // No condition is needed while this is the one order in the table. It is checked by admin on
    // the day of entry, still open (j_qk 0) and carries no discount.
    EXPECT_EQ(RowTexts(QStringLiteral("select j_status,j_checker,j_chkrq,j_qk,j_yfje,j_sfje,j_yhje,j_hkje,j_th "
                                      "from jxc_cgd")),
              QStringList{"1/admin/2026-03-05/0/290/290/0/0/0"});
    // Checking writes each line's own id into id2; the 2 are the lines of A and B.
    EXPECT_EQ(Num("select count(*) from jxc_cgsp where id2=id"), 2);
    // Checking an order writes no log row and posts nothing.
    EXPECT_EQ(logRows(), logs);
    EXPECT_EQ(RowsText(QStringLiteral("select (select count(*) from jxc_goodslist),(select count(*) from jxc_ysyfk),"
                                      "(select count(*) from jxc_xjyh),(select count(*) from jxc_kcsp),"
                                      "(select count(*) from jxc_fpdjb)")),
              ledgers);
    EXPECT_EQ(f->jsn->text(), QStringLiteral("CD26030510002"));

    // The receipt imports it; its save closes the order.
    ParamShdj = QStringLiteral("0");
    TF_Cgjh* r = Form(F_Cgjh);
    r->FormActivate();
    // OK is clicked without choosing a row, so the import takes the order that the dialog has
    // current when it opens.
    ui.Drive(QStringLiteral("TF_Cgjh_ImportDD"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
    r->btnCgdImportClick();
    // Compares two result sets: every receipt line must carry the number and line id of its order
    // line in gl_djh2 and id3, with the same quantity.
    EXPECT_EQ(RowTexts(QStringLiteral("select gl_djh2,id3,jh_sl from jxc_jhsp order by id")),
              RowTexts(QStringLiteral("select gl_djh,id,jh_sl from jxc_cgsp order by id")));
    EXPECT_EQ(r->tsn2->text(), kOrder);
    ui.Answer(kAskReceipt, true);
    r->btnOKClick();
    // The receipt was saved as pending, yet the order is already closed: j_qk is set by the
    // receipt's save and doesn't wait for its check.
    EXPECT_EQ(Num("select j_qk from jxc_cgd"), 1);
    // Activating the form again repeats its query, and the closed order is no longer offered.
    F_Cgjh_ImportDD->FormActivate();
    EXPECT_EQ(F_Cgjh_ImportDD->Page()->MasterGrid(0)->RowCount(), 0);

    // The query tab lists it; cancelling the check only marks it pending again.
    f->cxPage->setCurrentWidget(f->cxTab3);
    DataGrid* orders = f->Page()->MasterGrid(0);
    // A closed order is still listed here, because this tab goes by the check and not by j_qk.
    ASSERT_EQ(listed(orders), QStringList{kOrder});
    EXPECT_EQ(f->Page()->DetailGrid(0)->RowCount(), 2);
    Screenshot(f, QStringLiteral("purchase_order_query"));
    ui.Answer(kAskUncheck, true);
    f->btnUncheckClick();
    // The checker and check date are emptied, but j_qk stays 1 because the receipt made from the
    // order still exists. The id2 marks on the lines stay as well.
    EXPECT_EQ(RowTexts(QStringLiteral("select j_status,j_checker,j_chkrq,j_qk from jxc_cgd")), QStringList{"0///1"});
    EXPECT_EQ(Num("select count(*) from jxc_cgsp where id2=id"), 2);
    EXPECT_EQ(orders->RowCount(), 0);
    EXPECT_EQ(logRows(), logs + 1);  // only the receipt's save
    EXPECT_EQ(listed(pendingTab(f)->cxGrid2), QStringList{kOrder});
}

TEST_F(OrderFormTest, PendingOrdersAreCheckedWithoutStocktakeGuardOrDiscount) {
    // A pending stocktake of the warehouse counting A would stop a receipt's check.
    fx::addStocktake(QStringLiteral("2026-03-01"), {QStringLiteral("A")}, false);
    TF_Cgd* f = open();
    scan(f, QStringLiteral("6901001"));
    // Settled by the amount paid, 5 of 6: a receipt would book a discount of 1.
    const QString first = savePending(f, 5, 0);
    // Saving as pending writes a log row, whereas the checked save in the first test wrote none.
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("增加未审核采购订单CD26030510001，共1种商品"));
    // Two scans of 5.5 give the 11 expected below.
    scan(f, QStringLiteral("6901002"));
    scan(f, QStringLiteral("6901002"));
    const QString second = savePending(f);
    EXPECT_EQ(RowTexts(QStringLiteral("select gl_djh,j_status,j_qk,j_yfje,j_sfje from jxc_cgd order by id")),
              (QStringList{first + "/0/0/6/5", second + "/0/0/11/11"}));

    PendingTab* p = pendingTab(f);
    ASSERT_EQ(listed(p->cxGrid2), (QStringList{first, second}));
    EXPECT_TRUE(p->N_Check->isEnabled());
    Screenshot(f, QStringLiteral("purchase_order_pending"));
    // The same question is refused first and then accepted, so the count of 0 in between proves
    // that a refusal leaves both orders pending.
    ScriptedUi ui;
    ui.Answer(QStringLiteral("您确认审核当前单据吗？"), false);
    p->btnRChkClick();
    EXPECT_EQ(Num("select count(*) from jxc_cgd where j_status=1"), 0);
    ui.Answer(QStringLiteral("您确认审核当前单据吗？"), true);
    p->btnRChkClick();
    // The checked order leaves the list without another search.
    EXPECT_EQ(listed(p->cxGrid2), QStringList{second});
    ui.Answer(PurchaseOrderKind().askCheckAll, true);
    p->btn_CheckClick();
    EXPECT_EQ(p->cxGrid2->RowCount(), 0);
    // The stocktake guard would name 盘点 in its message, so none of the texts shown may contain it.
    EXPECT_TRUE(ui.Texts().filter(QStringLiteral("盘点")).isEmpty());
    // j_yhje stays 0 for the first order too, although it was paid 5 of 6.
    EXPECT_EQ(RowTexts(QStringLiteral("select j_status,j_checker,j_yhje from jxc_cgd order by id")),
              (QStringList{"1/admin/0", "1/admin/0"}));
    // One line from the first order and two from the second.
    EXPECT_EQ(Num("select count(*) from jxc_cgsp where id2=id"), 3);
    EXPECT_EQ(Num("select count(*) from jxc_goodslist"), 0);
}

TEST_F(OrderFormTest, QueryTabListsCheckedOrdersOrEveryOrdersLinesAndCancelsOnlyOnTheOrderList) {
    fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    addOrder(QStringLiteral("CD26030210001"), QStringLiteral("2026-03-02"), 1, QStringLiteral("加急送货"));
    addOrder(QStringLiteral("CD26030310001"), QStringLiteral("2026-03-03"), 0, QStringLiteral("加急补货"));
    addOrder(QStringLiteral("CD26030410001"), QStringLiteral("2026-03-04"), 1, QString(), QStringLiteral("100002"));
    addOrder(QStringLiteral("CD26021010001"), QStringLiteral("2026-02-10"), 1, QStringLiteral("加急"));
    TF_Cgd* f = open();
    f->show();
    // The period starts on the first of the month. That alone keeps the February order out, as it
    // is checked and its remark contains 加急 like the others.
    EXPECT_EQ(Text(f, QStringLiteral("tdate31")), QStringLiteral("2026-03-01"));
    f->cxPage->setCurrentWidget(f->cxTab3);
    QueryPage* page = f->Page();

    // view 0 is the list of orders and view 1 their lines; the number also picks the master grid
    // to read. Warehouse "-1" stands for all warehouses.
    struct Case {
        int view;
        const char* key;
        const char* warehouse;
        QStringList listed;
    };
    // Expected numbers run from newest to oldest. With 加急 the order list gives just the order of
    // 03-02, because the one of 03-03 is pending; the lines view gives both.
    const Case cases[] = {
        {0, "", "-1", {"CD26030410001", "CD26030210001"}},
        {0, "加急", "-1", {"CD26030210001"}},
        {0, "", "100002", {"CD26030410001"}},
        // The lines of pending orders too; the key finds the order's remark.
        {1, "", "-1", {"CD26030410001", "CD26030310001", "CD26030210001"}},
        {1, "0303", "-1", {"CD26030310001"}},
        {1, "加急", "-1", {"CD26030310001", "CD26030210001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.warehouse);
        // The view has to be chosen before the search, so that the search fills the grid that is
        // read afterwards.
        page->SetCurrentView(c.view);
        SetText(f, QStringLiteral("tKey3"), QString::fromUtf8(c.key));
        SelectCode(f, QStringLiteral("comCk3"), QString::fromUtf8(c.warehouse));
        f->btnSearch3Click();
        EXPECT_EQ(listed(page->MasterGrid(c.view)), c.listed);
    }
    // Reads what the last case of the table left in the grid, so it depends on that case staying
    // last. The remark comes from the order although the rows are lines.
    EXPECT_EQ(listed(page->MasterGrid(1), QStringLiteral("j_note")), (QStringList{"加急补货", "加急送货"}));
    Screenshot(f, QStringLiteral("purchase_order_query_lines"));

    // On the lines the check stays; the order list cancels it.
    ScriptedUi ui;
    // No answer is scripted, because the lines view is expected to refuse with a message before it
    // asks anything. The 3 checked orders include the February one.
    f->btnUncheckClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    EXPECT_EQ(Num("select count(*) from jxc_cgd where j_status=1"), 3);

    // Without the cancel right the command is off.
    Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('100002','采购员',"
                             "'111111111111110')"));
    CurRoleSn = QStringLiteral("100002");
    // The window takes up the new role's rights on activation; changing CurRoleSn alone isn't
    // relied on.
    f->FormActivate();
    EXPECT_FALSE(f->btnUncheck->isEnabled());
    // Calling the slot directly gets past the disabled button, so this shows that the handler
    // itself does nothing without the right.
    f->btnUncheckClick();
    EXPECT_EQ(Num("select count(*) from jxc_cgd where j_status=1"), 3);
}

TEST_F(OrderFormTest, DateDialogMovesThePendingOrderAndAllItsLinesToAFreeNumberOfTheDay) {
    fx::addSupplier(QStringLiteral("100002"), QStringLiteral("停用供货商"));
    fx::addHandler(QStringLiteral("100002"), QStringLiteral("张三"));
    TF_Cgd* f = open();
    scan(f, QStringLiteral("6901001"));
    const QString order = savePending(f);
    // Another operator's line added on the pending tab; a supplier disabled since.
    Db().exec(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,jh_zje,a_name) values (?1,'B',1,5.5,'bob')"),
              {order});
    // Without a condition this changes every order, so it must run before addOrder puts a second
    // one in the table.
    Db().exec(QStringLiteral("update jxc_cgd set ghs_sn='100002'"));
    Db().exec(QStringLiteral("update jxc_ghsxx set ghs_forbid=1 where ghs_sn='100002'"));
    // 2026-03-03 has an order, and the operator's unsaved lines under the next number.
    addOrder(QStringLiteral("CD26030310001"), QStringLiteral("2026-03-03"), 1, QString());
    // A line without an order header still occupies its number. With 10001 saved and 10002 held by
    // this line, the first free number of the day is 10003.
    Db().exec(QStringLiteral("insert into jxc_cgsp (gl_djh,g_sn,jh_sl,a_name) values ('CD26030310002','A',1,'admin')"));

    PendingTab* p = pendingTab(f);
    ASSERT_EQ(listed(p->cxGrid2), QStringList{order});
    // The id is kept because the number is about to change and can't be used to find the order
    // afterwards.
    const qint64 id = qint64(Num("select id from jxc_cgd where gl_djh=?1", {order}));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgd_Modi"), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改开单日期"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), order);
        // A disabled supplier must still appear by name, otherwise saving the dialog could lose
        // it.
        EXPECT_EQ(Text(&d, QStringLiteral("comGhs")), QStringLiteral("停用供货商"));
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tfpno"))->isVisibleTo(&d));
        EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tyf"))->isVisibleTo(&d));
        // Changing the date renews the number at once, while the dialog is still open.
        SetText(&d, QStringLiteral("dateCg"), QStringLiteral("2026-03-03"));
        EXPECT_EQ(Text(&d, QStringLiteral("jsn")), QStringLiteral("CD26030310003"));
        SetText(&d, QStringLiteral("comUser"), QStringLiteral("张三"));
        Screenshot(&d, QStringLiteral("purchase_order_date"));
        Click(&d, QStringLiteral("btnOK"));
    });
    p->btn_DateClick();
    // The number, date and handler change together. The status stays pending and the due amount
    // stays 6, even though the line added for B is worth another 5.5.
    EXPECT_EQ(RowTexts(QStringLiteral("select gl_djh,j_jhrq,ghs_sn,u_sn,j_status,j_yfje from jxc_cgd where id=?1"),
                       {id}),
              QStringList{"CD26030310003/2026-03-03/100002/100002/0/6"});
    // The lines are moved by order number and not by operator, so bob's line goes along with
    // admin's.
    EXPECT_EQ(RowTexts(QStringLiteral("select g_sn,a_name from jxc_cgsp where gl_djh='CD26030310003' order by id")),
              (QStringList{"A/admin", "B/bob"}));
    EXPECT_EQ(Num("select count(*) from jxc_cgsp where gl_djh=?1", {order}), 0);
    // The grid stays on the moved order under its new number, and the line grid shows both of its
    // lines.
    EXPECT_EQ(p->cxGrid2->CurrentText(QStringLiteral("gl_djh")), QStringLiteral("CD26030310003"));
    EXPECT_EQ(p->cxGrid3->RowCount(), 2);

    // The same day again: only the warehouse changes, the number stays.
    fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
    // The date isn't touched this time, so the dialog must not look for another free number; doing
    // so would turn 10003 into 10004.
    ui.Drive(QStringLiteral("TF_Cgd_Modi"), [](QDialog& d) {
        SetText(&d, QStringLiteral("comCk"), QStringLiteral("二号库"));
        Click(&d, QStringLiteral("btnOK"));
    });
    p->btn_DateClick();
    EXPECT_EQ(RowTexts(QStringLiteral("select gl_djh,ck_sn from jxc_cgd where id=?1"), {id}),
              QStringList{"CD26030310003/100002"});
}

TEST_F(OrderFormTest, APrintedOrderShowsTheOrderItsPartiesAndItsMoneyOnlyWithTheCostRight) {
    QDir().mkpath(dir() + "report");
    // The print needs its templates in the test's own report folder. A failed copy stops the test
    // here, where the cause is plain, instead of at a missing text later.
    for (const char* name : {"cgd.fr3", "cgd2.fr3"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/report/" + name,
                                dir() + "report/" + name))
            << name;
    Db().exec(QStringLiteral("update jxc_company set c_name='鲜丰食品商行'"));
    Db().exec(QStringLiteral("update jxc_ghsxx set ghs_lxr='王经理',ghs_tele='13900001111' where ghs_sn='100001'"));
    // Runs after the update of jxc_company so that it loads the new company name.
    LoadSystemParams();
    RightShowCost = true;
    addOrder(kOrder, QStringLiteral("2026-03-04"), 1, QStringLiteral("冷链到货"));
    Db().exec(QStringLiteral("update jxc_cgd set j_checker='amy'"));
    const QString pdf = dir() + "cgd.pdf";
    // Both prints go to the same file, so the text of the first must be read before the second is
    // made; the lambda returns it for that reason. The page texts are joined, so a check doesn't
    // depend on the page a text falls on.
    auto print = [&] {
        report::Report r;
        setPrinPara(r, PurchaseOrderKind(), kOrder, QStringLiteral("2"));
        EXPECT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
        ClosePrintLines();
        return PdfPageTexts(pdf).join(QLatin1Char('\n'));
    };
    const QString page = print();
    if (qgetenv("SCREENSHOTS") == "1") {  // to look at the printed order
        QDir().mkpath(SCREENS_DIR);
        // QFile::copy doesn't overwrite, so an older copy has to go first.
        QFile::remove(SCREENS_DIR "/cgd.pdf");
        QFile::copy(pdf, SCREENS_DIR "/cgd.pdf");
    }
    // The figures follow from addOrder: 2 pieces at 6.00 make 12.00, which is also printed in
    // words as 壹拾贰元整.
    for (const char* e : {"鲜丰食品商行", "采购订单", "CD26030510001", "普通供货商", "王经理", "13900001111", "主仓库",
                          "2026-03-04", "商品A", "6.00", "12.00", "应付金额：12.00", "壹拾贰元整", "审核人：amy",
                          "冷链到货"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(e))) << e << "\n" << page.toStdString();
    // Counted before the second print, which could add a row of its own.
    EXPECT_EQ(Num("select count(*) from jxc_log where log_note='打印采购订单'"), 1);

    RightShowCost = false;
    const QString plain = print();
    // Guards the two checks below it: an empty page would also lack the prices.
    EXPECT_TRUE(plain.contains(QStringLiteral("商品A")));
    EXPECT_FALSE(plain.contains(QStringLiteral("6.00")));
    EXPECT_FALSE(plain.contains(QStringLiteral("壹拾贰元整")));
}

}  // namespace

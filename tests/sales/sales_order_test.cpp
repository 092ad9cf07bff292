// The sales order window: an order picked through its editor, saved, checked, imported into a
// sale and delivered by the sale's save; the query tab; the date dialogs of orders and sales.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_date_dialog.h"
#include "documents/doc_print.h"
#include "documents/goods_picker.h"
#include "documents/line_editor.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"
#include "sales/sale_date_form.h"
#include "sales/sale_form.h"
#include "sales/sale_kinds.h"
#include "sales/sales_order_form.h"
#include "sales/sales_order_goods_picker.h"
#include "sales/sales_order_import_form.h"
#include "sales/sales_order_kinds.h"
#include "sales_order_fixture.h"
#include "support/test_doc_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QCoreApplication>
#include <QGroupBox>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// ScriptedUi matches a question by its whole text, so the line breaks in the middle of the words
// belong to it. A changed wording in the window has to be changed here as well.
const QString kAskOrder = QStringLiteral(
    "单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的销售订单，可以在“待审核\r\n\r\n"
    "销售订单”面板中，进行修改及审核操作！");
const QString kAskCheckOne = QStringLiteral("您确定审核选中的单据吗？");
// The first order of 2024-03-15: prefix, two-digit year, month and day, then a number counted from
// 10001. Saving it moves the form on to the number ending in 10002.
const QString kOrderNo = QStringLiteral("XD24031510001");

class SalesOrderFormTest : public SalesOrderTest {
protected:
    // Activation is called directly, without showing the window. It starts a fresh entry on the
    // default customer, so whatever a test sets in the header has to come after it.
    static TF_Spdd* openOrder() {
        TF_Spdd* f = Form(F_Spdd);
        f->FormActivate();
        return f;
    }
    // SetEntryHeader takes the whole header at once, so the fields other than the customer are
    // copied from the form to keep them as they are. The code serves as the name too, which fits K
    // because the fixture names that customer K.
    static void chooseCustomer(DocumentForm* f, const QString& code) {
        EntryHeaderValues v;
        v.partyCode = code;
        v.partyName = code;
        v.due = f->tyfje->Value();
        v.paid = f->tsfje->Value();
        v.settleMode = f->comJsfs->currentIndex();
        v.warehouseName = f->comCk->currentText();
        v.handlerName = f->comUser->currentText();
        v.accountName = f->comYhzh->currentText();
        f->SetEntryHeader(v);
    }
    // F2, B through the order editor in bags, then OK; the editor's numbers are kept.
    struct EditorSeen {
        // The first price is read as the editor opens, for the main unit; the other three after
        // the change to 袋. All stay 0 if the editor's handler does not run, so the expectations on
        // them fail then.
        double price = 0, bagPrice = 0, taxPrice = 0, total = 0;
    };
    // Two dialogs follow one another inside btnAddOldClick: the picker and the line editor. Both
    // handlers are therefore registered before the click, and by the time it returns the line is
    // written and the figures are filled in.
    static EditorSeen pickB(TF_Spdd* f, const QString& qty, bool shot = false) {
        EditorSeen seen;
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spdd_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Spdd_Add&>(d);
            // A failed ASSERT in a handler leaves only that handler, not the test, so the missing
            // line then shows up in the expectations made afterwards.
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("B")));
            p.btnSeleClick();
            if (shot) Screenshot(&d, QStringLiteral("sales_order_goods_picker"));
            p.btnOKClick();
        });
        ui.Drive(QStringLiteral("TF_Spdd_Sele"), [&](QDialog& d) {
            seen.price = Child<NumberEdit>(&d, QStringLiteral("tgsj"))->Value();
            // Changing the unit reprices the line, so the bag's price can only be read after this.
            // It is the bag's own level price 42, not six times 7.2, which would be 43.2.
            SetText(&d, QStringLiteral("comDw"), QStringLiteral("袋"));
            seen.bagPrice = Child<NumberEdit>(&d, QStringLiteral("tgsj"))->Value();
            SetText(&d, QStringLiteral("tsl"), qty);
            seen.taxPrice = Child<NumberEdit>(&d, QStringLiteral("ttaxdj"))->Value();
            seen.total = Child<NumberEdit>(&d, QStringLiteral("tzje"))->Value();
            if (shot) Screenshot(&d, QStringLiteral("sales_order_line_editor"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
        return seen;
    }
    // The number is read before the save, because afterwards the form already shows the number of
    // the next order. The question must be answered with yes or nothing is saved.
    static QString saveOrder(TF_Spdd* f) {
        const QString number = f->jsn->text();
        ScriptedUi ui;
        ui.Answer(kAskOrder, true);
        f->btnOKClick();
        return number;
    }
    // Brings the form to its pending tab with a freshly searched list. A hidden window is shown
    // first, and showing it starts the entry over, so an entry still needed has to be saved before
    // this call. cxTab2 is cast unchecked and must be the pending tab of the form passed in.
    static PendingTab* pendingOf(DocumentForm* f) {
        if (!f->isVisible()) f->show();
        f->cxPage->setCurrentWidget(f->cxTab2);
        auto* p = static_cast<PendingTab*>(f->cxTab2);
        p->btnSearch2Click();
        return p;
    }
    // A checked order of 3 bags of B for K, as the window makes it.
    QString checkedOrder() {
        TF_Spdd* f = openOrder();
        chooseCustomer(f, QStringLiteral("K"));
        pickB(f, QStringLiteral("3"));
        // The order has to be saved before the pending tab is opened, since the check works on the
        // list of stored orders and not on the entry.
        const QString n = saveOrder(f);
        PendingTab* p = pendingOf(f);
        ScriptedUi ui;
        ui.Answer(kAskCheckOne, true);
        p->btnRChkClick();
        // Hidden again, so that a later pendingOf shows the window anew and does not find it
        // standing on the pending tab.
        f->hide();
        return n;
    }
    static TF_Spxs* openSale() {
        TF_Spxs* f = Form(F_Spxs);
        f->FormActivate();
        return f;
    }
    // 导入订单 on the sale, taking the order listed first (with imported ones when asked).
    static void importOrder(TF_Spxs* f, bool withImported = false) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_ImportDD"), [&](QDialog& d) {
            auto& dlg = static_cast<TF_Spxs_ImportDD&>(d);
            if (withImported) {
                dlg.chkImported()->setChecked(true);
                dlg.btnSearch1Click();
            }
            Screenshot(&d, QStringLiteral("sales_order_import"));
            dlg.btn_OK3Click();
        });
        f->btnCgdImportClick();
    }
    // Activates the import dialog outside its modal run to read what it would offer now. With the
    // check box left alone, orders already taken by a saved sale are not among them.
    static QStringList listedOrders() {
        TF_Spxs_ImportDD* d = Form(F_Spxs_ImportDD);
        d->FormActivate();
        QStringList out;
        DataGrid* g = d->Page()->MasterGrid(0);
        for (int row : g->Rows()) out << g->Text(row, QStringLiteral("gl_djh"));
        return out;
    }
};

// Tax of 6 % on the bag price gives 42 * 1.06 = 44.52, and three bags 133.56. The line splits that
// into 126 net and 7.56 tax. Quantities are kept twice, 3 bags and 18 pieces, while the cost is
// per bag: 6 * 5 = 30, in total 90.
TEST_F(SalesOrderFormTest, OrderPickedInBagsSavesAndChecksWithoutPosting) {
    TF_Spdd* f = openOrder();
    EXPECT_EQ(f->jsn->text(), kOrderNo);
    EXPECT_FALSE(f->btnAddNew->isVisible());
    chooseCustomer(f, QStringLiteral("K"));
    // Pictures switch windows, and the form's activation starts on the default customer again.
    const EditorSeen seen = pickB(f, QStringLiteral("3"), true);
    EXPECT_DOUBLE_EQ(seen.price, 7.2);
    EXPECT_DOUBLE_EQ(seen.bagPrice, 42);
    EXPECT_DOUBLE_EQ(seen.taxPrice, 44.52);
    EXPECT_DOUBLE_EQ(seen.total, 133.56);
    EXPECT_EQ(
        RowsText(QStringLiteral("select ls_je,round(ls_taxje,2),ls_zsl,ls_cbj,ls_zcb,ls_cksl,dw_name,g_zhxs "
                                "from jxc_xssp")),
        QStringLiteral("126/7.56/18/30/90/3/袋/6"));
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 133.56);
    f->show();
    Screenshot(f, QStringLiteral("sales_order_entry"));
    chooseCustomer(f, QStringLiteral("K"));

    // Taken before the save and compared after the check, so the two steps together must leave the
    // stock and the goods ledger untouched.
    const double stockBefore = Num("select kc_sl from jxc_kcsp where g_sn='B'");
    const double ledgerBefore = Num("select count(*) from jxc_goodslist");
    EXPECT_EQ(saveOrder(f), kOrderNo);
    // The amount paid follows the amount due, as no payment was typed: both are 133.56. Status 0
    // marks the order as pending.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_status,kh_sn,ls_xsrq from jxc_xsd")),
              QStringLiteral("133.56/133.56/0/K/2024-03-15"));
    // ls_qk tells whether a sale has taken the order: it is 0 here and turns 1 once a sale that
    // imported it is saved.
    EXPECT_EQ(Num("select ls_qk from jxc_xsd"), 0);
    EXPECT_EQ(Num("select count(*) from jxc_log where log_note=?1",
                  {QStringLiteral("增加未审核销售订单XD24031510001，共1种商品")}),
              1);
    // The first twelve characters are prefix, day and 1000, so only the last digit moves from 1 to
    // 2.
    EXPECT_EQ(f->jsn->text(), kOrderNo.left(12) + QStringLiteral("2"));

    PendingTab* p = pendingOf(f);
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    // isVisibleTo asks whether the button would show with its tab, so the answer does not depend
    // on the tab itself being on screen.
    EXPECT_FALSE(p->btn_Prin->isVisibleTo(p));
    EXPECT_TRUE(p->btnAdd->isEnabled());  // no right asked
    Screenshot(f, QStringLiteral("sales_order_pending"));
    // The save has written its log entry by now. The same count is expected after the check, which
    // must add none.
    const double logsBefore = Num("select count(*) from jxc_log");
    {
        ScriptedUi ui;
        ui.Answer(kAskCheckOne, true);
        p->btnRChkClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select ls_status,ls_chkrq,ls_checker from jxc_xsd")),
              QStringLiteral("1/2024-03-15/") + CurOperatorName);
    // Checking leaves the line with id2 equal to its own id. Cancelling the check later does not
    // undo that.
    EXPECT_EQ(Num("select count(*) from jxc_xssp where id2=id"), 1);
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='B'"), stockBefore);
    EXPECT_EQ(Num("select count(*) from jxc_goodslist"), ledgerBefore);
    EXPECT_EQ(Num("select count(*) from jxc_ysyfk where gl_djh=?1", {kOrderNo}), 0);
    EXPECT_EQ(Num("select count(*) from jxc_log"), logsBefore);
}

// The earlier sale, 5 of A at 10 with nothing paid, leaves K owing 50. If the order's 44.52 were
// added to the debt, the balance would print as 94.52. Both settings of the price right must give
// the same figures.
TEST_F(SalesOrderFormTest, ASavedOrderPrintsWithTheCustomersBalanceAlone) {
    fx::postSale(QStringLiteral("2024-03-10"), {{QStringLiteral("A"), 5, 10}},
                 {.party = QStringLiteral("K"), .paid = 0});
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    pickB(f, QStringLiteral("1"));
    const QString n = saveOrder(f);
    for (const bool prices : {true, false}) {
        RightShowSalePrice = prices;
        report::Report r;
        setPrinPara(r, SalesOrderKind(), n, QStringLiteral("2"));
        // The variables are read after the line query is closed: they are held by the report and
        // do not depend on it. Each pass of the loop opens the lines again through setPrinPara.
        ClosePrintLines();
        EXPECT_EQ(r.Variable(QStringLiteral("khName")), QStringLiteral("'K'"));
        // The customer's balance as it stands: an order owes nothing.
        EXPECT_EQ(r.Variable(QStringLiteral("ljqkje")), QStringLiteral("'50'"));
        EXPECT_EQ(r.Variable(QStringLiteral("xxyf")), QStringLiteral("'44.52'"));
    }
}

TEST_F(SalesOrderFormTest, AnOrderAboveTheStockIsTakenWithoutAQuestion) {
    ParamKc = QStringLiteral("0");
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    pickB(f, QStringLiteral("100"));  // 600 pieces, 30 in stock; the strict UI fails on any question
    EXPECT_EQ(RowsText(QStringLiteral("select ls_sl,ls_zsl from jxc_xssp")), QStringLiteral("100/600"));
}

// The upper end is the working day of the tests, 2024-03-15, and not the real date of the machine.
TEST_F(SalesOrderFormTest, TheImportListsOrdersOfAllTimeFrom2010) {
    TF_Spxs_ImportDD* d = Form(F_Spxs_ImportDD);
    d->FormActivate();
    Click(d, QStringLiteral("mnuAllTime"));
    EXPECT_EQ(d->Page()->FromEdit()->date(), QDate(2010, 1, 1));
    EXPECT_EQ(d->Page()->ToEdit()->date(), QDate(2024, 3, 15));
    d->FormClose();
}

// 690B6 belongs to the bag, so the scan enters one 袋 of 6 pieces at the level price 42. Had the
// customer's quote of 6.5 been multiplied up, the price would be 39. The batch date stays empty on
// an order line.
TEST_F(SalesOrderFormTest, OrderBarcodeEntryPricesTheBagByLevelAndIssuesOne) {
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    // A quote for the main unit does not price the bag.
    Db().exec(QStringLiteral("insert into jxc_khbj (kh_sn,g_sn,kb_bj,u_sn) values ('K','B',6.5,?1)"),
              {fx::kHandler});
    f->tSptm->setText(QStringLiteral("690B6"));
    f->tSptmKeyDown();
    EXPECT_EQ(RowsText(QStringLiteral("select dw_name,ls_zsl,ls_dj,ls_cksl,t_scrq from jxc_xssp")),
              QStringLiteral("袋/6/42/1/"));
    // An unknown barcode leaves the text for correction.
    ScriptedUi ui;
    f->tSptm->setText(QStringLiteral("nothing"));
    f->tSptmKeyDown();
    EXPECT_EQ(ui.LastText(), QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
}

// Follows ls_qk through the whole path: 0 after the import, 1 after the sale is saved. The import
// by itself must not close the order, because the sale may still be dropped.
TEST_F(SalesOrderFormTest, ImportedOrderClosesOnlyWhenTheSavedSaleCarriesItsLines) {
    const QString order = checkedOrder();
    TF_Spxs* sale = openSale();
    ASSERT_TRUE(sale->btnCgdImport->isVisibleTo(sale));
    // The number is read now, while the sale is being entered; the lines inserted next and the
    // checks after the save both refer to it.
    const QString number = sale->jsn->text();
    // Another operator's line under the provisional number, and one of the operator's own.
    Db().exec(QStringLiteral(
                  "insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl) values (?1,'A','other',1,1)"),
              {number});
    Db().exec(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl) values (?1,'A',?2,2,2)"),
        {number, CurOperatorName});
    importOrder(sale);
    // The order's number waits in this global between import and save, so that the save knows
    // which order to close.
    EXPECT_EQ(ImportedOrderDjh, order);
    // The import replaces the operator's own lines: the 2 of A are gone and 3 bags of B stand in
    // their place. The line of the other operator under the same number has to survive.
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp where a_name='other'"), 1);
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ls_sl,ls_cksl,t_zp from jxc_lsxssp where a_name=") +
                       SqlQuote(CurOperatorName)),
              QStringLiteral("B/3/3/"));
    // Each imported line keeps the id of its order line in id3, which ties the sale to the lines
    // it delivers.
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp s,jxc_xssp o where s.id3=o.id and o.gl_djh=?1", {order}),
              1);
    // The due amount of the order, 3 * 44.52, arrives with the lines, and the sale takes over
    // customer K as well.
    EXPECT_DOUBLE_EQ(sale->tyfje->Value(), 133.56);
    EXPECT_EQ(CurKhSn, QStringLiteral("K"));
    EXPECT_EQ(Num("select ls_qk from jxc_xsd"), 0);

    {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        sale->btnOKClick();
    }
    EXPECT_EQ(Num("select ls_qk from jxc_xsd"), 1);
    // Saving works on the operator's own lines, so the other operator's line keeps its place and
    // its number.
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp where a_name='other' and gl_djh=?1", {number}), 1);
    EXPECT_TRUE(listedOrders().isEmpty());
    {
        TF_Spxs_ImportDD* d = Form(F_Spxs_ImportDD);
        // The closed order has left the normal list but is still found once the check box is
        // ticked and the search run again; ticking is followed by an explicit search.
        d->chkImported()->setChecked(true);
        d->btnSearch1Click();
        EXPECT_EQ(d->Page()->MasterGrid(0)->RowCount(), 1);
        d->FormClose();
    }

    // The sale's check issues the 18 pieces at the order's cost.
    PendingTab* p = pendingOf(sale);
    ASSERT_EQ(sale->Q_Shdj.RecordCount(), 1);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Check"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
        p->btnRChkClick();
    }
    // Three bags are 18 pieces, so 30 in stock become 12. The profit is the net amount less the
    // order's cost, 126 - 90 = 36; the 7.56 of tax is not in it.
    EXPECT_EQ(Num("select kc_sl from jxc_kcsp where g_sn='B'"), 12);
    EXPECT_EQ(Num("select sum(gl_lr) from jxc_goodslist where g_sn='B' and gl_djh like 'XS%'"), 36);
}

// If the order's number outlived the abandoned sale, the next sale saved would close an order it
// does not deliver. Answering no must therefore both let the window close and clear the number.
TEST_F(SalesOrderFormTest, AnImportAbandonedAtClosingLeavesTheOrderOpen) {
    const QString order = checkedOrder();
    TF_Spxs* sale = openSale();
    importOrder(sale);
    {
        ScriptedUi ui;
        ui.AnswerCancel(QStringLiteral("当前单据还未保存，是否保存？"), AskResult::No);
        EXPECT_TRUE(sale->FormCloseQuery());
    }
    EXPECT_TRUE(ImportedOrderDjh.isEmpty());
    // An unrelated sale afterwards.
    sale = openSale();
    Db().exec(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl,ls_dj,ls_zje,t_zp) values "
                       "(?1,'A',?2,1,1,10,10,'')"),
        {sale->jsn->text(), CurOperatorName});
    // The line was written straight into the table behind the form, so the form is activated again
    // to read it before the save.
    sale->FormActivate();
    {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        sale->btnOKClick();
    }
    EXPECT_EQ(Num("select count(*) from jxc_lsxsd"), 1);
    EXPECT_EQ(Num("select ls_qk from jxc_xsd where gl_djh=?1", {order}), 0);
    // The order is offered again exactly as before the abandoned import.
    EXPECT_EQ(listedOrders(), QStringList{order});
}

// View 1 of the query lists lines and view 0 orders. By lines the pending order appears along with
// the checked one; by orders only the checked one does.
TEST_F(SalesOrderFormTest, QueryListsLinesByTheOrdersNoteAndCancelsOnlyOnTheOrderList) {
    const QString checked = checkedOrder();
    // The note is written into the table because checkedOrder has already saved and checked the
    // order.
    Db().exec(QStringLiteral("update jxc_xsd set ls_note='rush' where gl_djh=?1"), {checked});
    // A pending order with the same note, and one with another note.
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    pickB(f, QStringLiteral("1"));
    f->tnote->setText(QStringLiteral("rush"));
    const QString pending = saveOrder(f);
    // A third order, told apart by its note alone; it must be missing from both lists. Its
    // customer does not matter and is not chosen.
    pickB(f, QStringLiteral("2"));
    f->tnote->setText(QStringLiteral("calm"));
    saveOrder(f);

    f->show();
    f->cxPage->setCurrentWidget(f->cxTab3);
    QueryPage* page = f->Page();
    page->KeyEdit()->setText(QStringLiteral("rush"));
    page->SetCurrentView(1);
    f->btnSearch3Click();
    QStringList numbers;
    for (int row : page->MasterGrid(1)->Rows())
        numbers << page->MasterGrid(1)->Text(row, QStringLiteral("gl_djh"));
    // The later number comes first. The order noted "calm" is filtered out even though the
    // searched text stands in the order's header and not in its lines.
    EXPECT_EQ(numbers, (QStringList{pending, checked}));
    Screenshot(f, QStringLiteral("sales_order_query"));
    {
        ScriptedUi ui;
        // The refusal comes as a plain message before any confirmation is asked, so no answer is
        // scripted for it.
        f->btn_UnChkClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("取消审核操作只能在“单据表”进行。"));
    }
    page->SetCurrentView(0);
    f->btnSearch3Click();
    ASSERT_EQ(page->MasterGrid(0)->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您的操作将取消审核当前的单据，确认吗？"), true);
        f->btn_UnChkClick();
    }
    // Cancelling sets the status back to 0 and empties both checker and check date, so the order
    // is pending again as if it had not been checked.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_status,ls_checker,ls_chkrq from jxc_xsd where gl_djh=") +
                       SqlQuote(checked)),
              QStringLiteral("0//"));
    EXPECT_EQ(Num("select count(*) from jxc_xssp where gl_djh=?1 and id2=id", {checked}), 1);
}

// ------------------------------------------------------------------ date dialogs

class SaleDateTest : public SalesOrderFormTest {
protected:
    // A pending sale of B on the 15th with a contract, as the sale window saves it.
    QString pendingSale() {
        // The contract is linked from both sides: the sale's header holds the contract code and
        // the contract's row holds the sale's number. Moving the sale has to carry the second link
        // along.
        const QString n = fx::saveSale(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 2, 8}},
                                       {.party = QStringLiteral("K")});
        Db().exec(QStringLiteral("update jxc_lsxsd set ht_sn='H1' where gl_djh=?1"), {n});
        Db().exec(QStringLiteral("insert into jxc_htgl (gl_djh,ht_sn,ghs_sn) values (?1,'H1','K')"), {n});
        return n;
    }
    // The order of the steps matters: the pending list is loaded so that it has a current
    // document, the form is made the active host, and only then is the dialog activated, which
    // fills its fields from that document. The name has to be that of a date dialog, since the
    // cast is unchecked.
    static DocDateDialog* dateDialogOn(DocumentForm* f, const QString& name) {
        pendingOf(f);
        SetActiveDocHost(f);
        auto* d = static_cast<DocDateDialog*>(WindowInstance(name));
        d->FormActivate();
        return d;
    }
};

// The number contains the day, so a new date means a new number, and header, lines and contract
// must all change to it together. A row left behind under the old number would lose its sale.
TEST_F(SaleDateTest, ASaleMovesToTheNumberOfItsNewDayWithLinesAndContract) {
    const QString old = pendingSale();
    TF_Spxs* sale = openSale();
    PendingTab* p = pendingOf(sale);
    EXPECT_TRUE(p->btn_Date->isEnabled());
    DocDateDialog* d = dateDialogOn(sale, QStringLiteral("TF_ModiDateXs"));
    EXPECT_EQ(d->jsn->text(), old);
    {
        // A future day asked about and declined: day and number come back.
        ScriptedUi ui;
        // The working day is the 15th, so the 16th is the future and setDate brings up the
        // question at once. Putting the old day back must not ask a second time, hence exactly one
        // message.
        ui.Answer(false);
        d->dateCg->setDate(QDate(2024, 3, 16));
        EXPECT_EQ(d->dateCg->date(), QDate(2024, 3, 15));
        EXPECT_EQ(d->jsn->text(), old);
        EXPECT_EQ(ui.Messages().size(), 1u);
    }
    d->dateCg->setDate(QDate(2024, 3, 12));
    // The dialog already shows the number the sale will get, the first free one of the 12th. The
    // tables are expected to carry it after OK.
    EXPECT_EQ(d->jsn->text(), QStringLiteral("XS24031210001"));
    Screenshot(d, QStringLiteral("sale_date_dialog"));
    d->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ls_xsrq from jxc_lsxsd")),
              QStringLiteral("XS24031210001/2024-03-12"));
    EXPECT_EQ(RowsText(QStringLiteral("select distinct gl_djh from jxc_lsxssp")),
              QStringLiteral("XS24031210001"));
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ghs_sn from jxc_htgl")),
              QStringLiteral("XS24031210001/K"));
}

// A customer or handler who may no longer be chosen for new sales must still appear in the dialog
// for a sale that has them; otherwise changing the date would lose them.
TEST_F(SaleDateTest, AWarehouseLackingAGoodsIsRefusedAndADisabledCustomerKept) {
    const QString old = pendingSale();
    fx::addWarehouse(QStringLiteral("W2"), QStringLiteral("二库"));
    Db().exec(QStringLiteral("update jxc_khxx set kh_forbid=1 where kh_sn='K'"));
    // A handler who no longer sells.
    fx::addHandler(QStringLiteral("H2"), QStringLiteral("离职"));
    Db().exec(QStringLiteral("update jxc_user set u_xs=0 where u_sn='H2'"));
    Db().exec(QStringLiteral("update jxc_lsxsd set u_sn='H2'"));
    TF_Spxs* sale = openSale();
    DocDateDialog* d = dateDialogOn(sale, QStringLiteral("TF_ModiDateXs"));
    EXPECT_EQ(d->comGhs->CurrentCode(), QStringLiteral("K"));
    EXPECT_EQ(d->comUser->CurrentCode(), QStringLiteral("H2"));
    // W2 has just been created and holds no stock row of B, so the sale cannot move there. The
    // header must still name the old warehouse after the refusal.
    d->comCk->SelectCode(QStringLiteral("W2"));
    {
        ScriptedUi ui;
        d->btnOKClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("当前仓库中不存在商品：“B”，不能更换仓库！"));
    }
    EXPECT_EQ(Str("select ck_sn from jxc_lsxsd"), fx::kWarehouse);
    // Back in its own warehouse, the same dialog accepts the change to the 14th and keeps K and H2
    // on the sale.
    d->comCk->SelectCode(fx::kWarehouse);
    d->dateCg->setDate(QDate(2024, 3, 14));
    d->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,kh_sn,u_sn from jxc_lsxsd")),
              QStringLiteral("XS24031410001/K/H2"));
    EXPECT_NE(old, QStringLiteral("XS24031410001"));
}

// The dialog tells the document's kind from the first two letters of its number. XT leads to the
// table of returns, while XD has no kind here because orders use the separate dialog TF_Spdd_Modi.
TEST_F(SaleDateTest, APendingReturnIsReDatedThroughTheSameDialog) {
    const QString old = fx::saveSalesReturn(QStringLiteral("2024-03-15"), {{QStringLiteral("B"), 1, 8}},
                                            {.party = QStringLiteral("K")});
    ASSERT_EQ(old.left(2), QStringLiteral("XT"));
    EXPECT_EQ(TF_ModiDateXs::KindOfPrefix(QStringLiteral("XT"))->headerTable, QStringLiteral("jxc_xsthd"));
    EXPECT_EQ(TF_ModiDateXs::KindOfPrefix(QStringLiteral("XD")), nullptr);
    // The return window's pending tab as the dialog sees it: its list on the return.
    TestDocHost host(CustomerReturnKind(), QString(), QDate(2024, 3, 15));
    // The dialog reads the current document from the host's pending headers, so this query has to
    // be open before the activation.
    host.PendingHeaders().Open(QStringLiteral("select * from jxc_xsthd where th_status=0"));
    auto* d = static_cast<DocDateDialog*>(WindowInstance(QStringLiteral("TF_ModiDateXs")));
    d->FormActivate();
    EXPECT_EQ(d->jsn->text(), old);
    d->dateCg->setDate(QDate(2024, 3, 13));
    d->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,th_xsrq from jxc_xsthd")),
              QStringLiteral("XT24031310001/2024-03-13"));
    EXPECT_EQ(RowsText(QStringLiteral("select distinct gl_djh from jxc_xsthsp")),
              QStringLiteral("XT24031310001"));
}

// The order's dialog applies the warehouse rule of the sale's: W2 has no stock row of B, so the
// move is refused, while a new day in the same warehouse gets a new number for header and lines.
TEST_F(SaleDateTest, AnOrderIsReDatedAndKeepsItsGoodsInTheWarehouse) {
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    pickB(f, QStringLiteral("1"));
    saveOrder(f);
    fx::addWarehouse(QStringLiteral("W2"), QStringLiteral("二库"));
    DocDateDialog* d = dateDialogOn(f, QStringLiteral("TF_Spdd_Modi"));
    d->comCk->SelectCode(QStringLiteral("W2"));
    {
        ScriptedUi ui;
        d->btnOKClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("当前仓库中不存在商品：“B”，不能更换仓库！"));
    }
    d->comCk->SelectCode(fx::kWarehouse);
    d->dateCg->setDate(QDate(2024, 3, 12));
    EXPECT_EQ(d->jsn->text(), QStringLiteral("XD24031210001"));
    Screenshot(d, QStringLiteral("sales_order_date_dialog"));
    d->btnOKClick();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ls_xsrq from jxc_xsd")),
              QStringLiteral("XD24031210001/2024-03-12"));
    EXPECT_EQ(RowsText(QStringLiteral("select distinct gl_djh from jxc_xssp")),
              QStringLiteral("XD24031210001"));
}

// The stock row is required only when the warehouse changes. An order may be for goods that have
// not arrived, so a mere change of date must pass without any message.
TEST_F(SaleDateTest, AnOrderOfGoodsNotYetStockedIsReDatedWhereItStands) {
    TF_Spdd* f = openOrder();
    chooseCustomer(f, QStringLiteral("K"));
    pickB(f, QStringLiteral("1"));
    saveOrder(f);
    // Ordered before any came in: the warehouse holds no row of it.
    Db().exec(QStringLiteral("delete from jxc_kcsp where g_sn='B'"));
    DocDateDialog* d = dateDialogOn(f, QStringLiteral("TF_Spdd_Modi"));
    d->dateCg->setDate(QDate(2024, 3, 12));
    ScriptedUi ui;
    d->btnOKClick();
    EXPECT_TRUE(ui.Messages().empty()) << ui.LastText().toStdString();
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ls_xsrq from jxc_xsd")),
              QStringLiteral("XD24031210001/2024-03-12"));
}

}  // namespace

namespace {

// ------------------------------------------------------------------ gifts and the sale's aids

class SaleGiftTest : public SalesOrderFormTest {
protected:
    // g_iszp=1 marks G as a gift. Its stock is a single batch of 7 at cost 2.5; the sales price 3
    // must not reach the line.
    void SetUp() override {
        SalesOrderFormTest::SetUp();
        fx::addGoods(QStringLiteral("G"), QStringLiteral("G"));
        Db().exec(QStringLiteral("update jxc_goods set g_iszp=1,g_sj=3 where g_sn='G'"));
        fx::postPurchase(QStringLiteral("2024-03-03"),
                         {{QStringLiteral("G"), 7, 2.5, QStringLiteral("2024-02-20")}});
    }
};

// The quotes run from 1 to 11 in order of entry. Ten rows with 1 at the top mean that the newest
// one, 11, is left out; a list of the newest ten would not contain 1.
TEST_F(SaleGiftTest, AGiftIsHeldToItsBatchAndWrittenFreeWithItsCost) {
    // Eleven quotes of the gift to the customer: the editor lists the ten oldest.
    for (int i = 1; i <= 11; ++i)
        Db().exec(QStringLiteral("insert into jxc_khbj (kh_sn,g_sn,kb_bj,u_sn) values (?1,'G',?2,?3)"),
                  {fx::kCustomer, i, fx::kHandler});
    TF_Spxs* sale = openSale();
    std::vector<QString> said;
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Add2"), [&](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            // Only gift goods are offered.
            QStringList offered;
            for (int row : p.cxGridView->Rows()) offered << p.cxGridView->Text(row, QStringLiteral("g_sn"));
            EXPECT_EQ(offered, QStringList{QStringLiteral("G")});
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
            p.btnSeleClick();
            Screenshot(&d, QStringLiteral("sale_gift_picker"));
            p.btnOKClick();
        });
        ui.Drive(QStringLiteral("TF_Spxs_Sele2"), [&](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("tsl")), QStringLiteral("1"));
            EXPECT_FALSE(Child<QWidget>(&d, QStringLiteral("tgsj"))->isVisibleTo(&d));
            auto& editor = static_cast<LineEditor&>(d);
            EXPECT_EQ(editor.Q_Zjbj.RecordCount(), 10);
            editor.Q_Zjbj.First();
            EXPECT_EQ(editor.Q_Zjbj.FieldByName(QStringLiteral("gb_bj")).AsFloat(), 1);
            // The batch holds 7, so 8 is refused for lack of stock and 0 for not being positive.
            // The editor stays open after each, which lets the same handler go on to enter 4.
            for (const char* qty : {"8", "0"}) {
                SetText(&d, QStringLiteral("tsl"), QString::fromLatin1(qty));
                Click(&d, QStringLiteral("btnOK"));
            }
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("4"));
            Screenshot(&d, QStringLiteral("sale_gift_editor"));
            Click(&d, QStringLiteral("btnOK"));
        });
        sale->btnZpClick();
        // The messages are copied out because the ScriptedUi ends with this block.
        for (const auto& m : ui.Messages()) said.push_back(m.text);
    }
    EXPECT_EQ(said, (std::vector<QString>{QStringLiteral("库存数量小于出库数量，不能出库！"),
                                          QStringLiteral("数量必须大于0，重新输入！")}));
    // Price and amount are 0 while the cost stays real: 4 * 2.5 = 10. t_zp marks the line as a
    // gift and the batch date is that of the purchase.
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select ls_dj,ls_zje,ls_dzl,ls_sl,ls_zsl,ls_cbj,ls_zcb,ls_cksl,t_zp,t_scrq from "
                  "jxc_lsxssp")),
              QStringLiteral("0/0/1/4/4/2.5/10/4/(赠品)/2024-02-20"));
    ASSERT_EQ(sale->Q_Lines.RecordCount(), 1);
    // The mark is added to the name in the line list; the goods record itself is still called G.
    EXPECT_EQ(sale->Q_Lines.FieldByName(QStringLiteral("g_name")).AsString(), QStringLiteral("G(赠品)"));

    // 修改 on a gift line opens the gift editor.
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Sele2"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), QStringLiteral("2"));
            Click(&d, QStringLiteral("btnOK"));
        });
        // The line's gift mark decides which editor opens. After the change to 2 the cost follows,
        // 2 * 2.5 = 5, and the amount stays 0.
        sale->btnModiClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select ls_sl,ls_zcb,ls_zje from jxc_lsxssp")),
              QStringLiteral("2/5/0"));
}

// Takes the amount over to the payment dialog and back through the FormParam globals: 7 carries
// the sale's number, 9 the kind of document and 8 the amount.
TEST_F(SaleGiftTest, ScanPayNeedsLinesAndTakesTheAmountPaid) {
    ParamWxzf = QStringLiteral("1");
    ParamMchid = QStringLiteral("m");
    ParamKey = QStringLiteral("k");
    TF_Spxs* sale = openSale();
    EXPECT_TRUE(sale->btnWxsk->isVisibleTo(sale));
    {
        ScriptedUi ui;
        sale->btnWxskClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("单据中没有业务发生，不能收款！"));
    }
    Db().exec(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl,ls_dj,ls_zje,t_zp) values "
                       "(?1,'A',?2,1,1,10,10,'')"),
        {sale->jsn->text(), CurOperatorName});
    sale->FormActivate();
    // Set after the activation, which reads the line of 10. Paying 8 of it shows that the dialog
    // is handed the amount paid and not the amount due.
    sale->tsfje->SetValue(8);
    ScriptedUi ui;
    // The expectations in the handler count only if it runs, so the flag proves that the dialog
    // really opened.
    bool shown = false;
    ui.Drive(QStringLiteral("TF_Wxfk"), [&](QDialog&) {
        shown = true;
        EXPECT_EQ(FormParam7, sale->jsn->text());
        EXPECT_EQ(FormParam9, QStringLiteral("spxs"));
        EXPECT_EQ(FormParam8, QStringLiteral("8"));
    });
    sale->btnWxskClick();
    EXPECT_TRUE(shown);
    // Nothing was paid: the amount handed in stays.
    EXPECT_DOUBLE_EQ(sale->tsfje->Value(), 8);
    // The hand-over is cleared afterwards, so the next window using this global does not pick up
    // the 8.
    EXPECT_TRUE(FormParam8.isEmpty());
}

// The button shows as soon as ParamHt is 1 but is enabled only when a window is registered under
// the contract dialog's name. That is looked up on activation, so the form is activated again
// after the registration.
TEST_F(SaleGiftTest, TheContractButtonWaitsForTheContractWindows) {
    ParamHt = QStringLiteral("1");
    TF_Spxs* sale = openSale();
    EXPECT_TRUE(sale->btnHt->isVisibleTo(sale));
    EXPECT_FALSE(sale->btnHt->isEnabled());
    // With a contract dialog registered, its code stays with the sale whatever the hand-over does.
    RegisterWindow(QStringLiteral("TF_Htgl_Sele"), [] { return Form(F_Spxs_ImportDD); });
    sale->FormActivate();
    ASSERT_TRUE(sale->btnHt->isEnabled());
    {
        ScriptedUi ui;
        // The registered window is the order import dialog, so the handler goes by that name. It
        // only has to leave a contract code in FormParam6, as choosing a contract would.
        ui.Drive(QStringLiteral("TF_Spxs_ImportDD"), [](QDialog&) {
            EXPECT_EQ(RunMode, QStringLiteral("1"));
            EXPECT_EQ(DialogMode, QStringLiteral("spddadd"));
            FormParam6 = QStringLiteral("H9");
        });
        sale->btnHtClick();
    }
    // The form has taken the code over and emptied the global. That is why the "other" written
    // into it next cannot change which contract is saved.
    EXPECT_EQ(sale->LHtMsg->text(), QStringLiteral("合同编号：H9"));
    EXPECT_TRUE(FormParam6.isEmpty());
    FormParam6 = QStringLiteral("other");  // another window's hand-over
    Db().exec(QStringLiteral("insert into jxc_htgl (ht_sn) values ('H9')"));
    Db().exec(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl,ls_dj,ls_zje,t_zp) values "
                       "(?1,'A',?2,1,1,10,10,'')"),
        {sale->jsn->text(), CurOperatorName});
    // The new line is read in by these two calls and not by FormActivate, which would start the
    // entry over.
    sale->OpenEntryLines(sale->jsn->text());
    sale->EntryLinesChanged();
    {
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        sale->btnOKClick();
    }
    EXPECT_EQ(RowsText(QStringLiteral("select ht_sn from jxc_lsxsd")), QStringLiteral("H9"));
    // The contract's row was inserted with its code alone; saving the sale fills in the sale's
    // number and its customer.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,ghs_sn from jxc_htgl")),
              QStringLiteral("XS24031510001/") + fx::kCustomer);
}

}  // namespace

namespace {

// Adds nothing to the order fixture and only gives the following tests a suite of their own.
class SaleOrderImportFailureTest : public SalesOrderFormTest {};

// The import clears the operator's lines before it writes the order's, so a failure while writing
// must bring the cleared ones back. Neither the number kept for the save nor the order's ls_qk may
// be left changed.
TEST_F(SaleOrderImportFailureTest, AFailedImportKeepsTheSalesLinesAndLeavesNoHandOver) {
    const QString order = checkedOrder();
    TF_Spxs* sale = openSale();
    Db().exec(
        QStringLiteral("insert into jxc_lsxssp (gl_djh,g_sn,a_name,ls_sl,ls_zsl) values (?1,'A',?2,2,2)"),
        {sale->jsn->text(), CurOperatorName});
    // Set up only after the line of A is in, because from here on every insert into jxc_lsxssp
    // fails until the failure is removed.
    fx::injectFailure(QStringLiteral("fail_lines"), QStringLiteral("jxc_lsxssp"), QStringLiteral("insert"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_ImportDD"), [](QDialog& d) {
            // The exception is caught inside the handler, so it does not travel through the
            // dialog's event loop.
            EXPECT_THROW(static_cast<TF_Spxs_ImportDD&>(d).btn_OK3Click(), db::DbError);
        });
        sale->btnCgdImportClick();
    }
    fx::removeFailure(QStringLiteral("fail_lines"), QStringLiteral("jxc_lsxssp"));
    EXPECT_EQ(RowsText(QStringLiteral("select g_sn,ls_sl from jxc_lsxssp")), QStringLiteral("A/2"));
    EXPECT_TRUE(ImportedOrderDjh.isEmpty());
    EXPECT_EQ(Num("select ls_qk from jxc_xsd where gl_djh=?1", {order}), 0);
}

// The sale is already saved, so the gift has to be written under its number n, not under that of
// the entry being started. It adds a cost of 2.5 but nothing to pay: the due amount stays at the
// 10 of A.
TEST_F(SaleOrderImportFailureTest, APendingSaleTakesAQuickGiftFromItsPendingTab) {
    fx::addGoods(QStringLiteral("G"), QStringLiteral("G"));
    Db().exec(QStringLiteral("update jxc_goods set g_iszp=1 where g_sn='G'"));
    fx::postPurchase(QStringLiteral("2024-03-03"),
                     {{QStringLiteral("G"), 7, 2.5, QStringLiteral("2024-02-20")}});
    const QString n = fx::saveSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 1, 10}},
                                   {.party = QStringLiteral("K")});
    ParamTmzdsc = QStringLiteral("1");
    TF_Spxs* sale = openSale();
    PendingTab* p = pendingOf(sale);
    ASSERT_TRUE(p->btnZp->isVisibleTo(p));
    ASSERT_TRUE(p->btnZp->isEnabled());
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Add2"), [](QDialog& d) {
            auto& picker = static_cast<GoodsPicker&>(d);
            ASSERT_TRUE(picker.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("G")));
            // AutoSelect takes one piece without opening the quantity editor, so only the picker
            // needs a handler.
            picker.AutoSelect();
            picker.btnOKClick();
        });
        p->btnZpClick();
    }
    EXPECT_EQ(
        RowsText(QStringLiteral("select ls_dj,ls_zje,ls_sl,ls_cbj,ls_zcb,t_zp,t_scrq from jxc_lsxssp where "
                                "g_sn='G' and gl_djh='") +
                 n + QStringLiteral("'")),
        QStringLiteral("0/0/1/2.5/2.5/(赠品)/2024-02-20"));
    EXPECT_EQ(Num("select ls_yfje from jxc_lsxsd"), 10);
}

// The gift picker searches as the text is typed, whatever ParamHcj says, shows the colour and
// no maker, stages gifts without tax price or batch date and offers no right-click menu; the
// sale picker holds its search and lists in "查询商品列表" beside a staged panel 510 wide.
TEST_F(SaleGiftTest, TheGiftPickerIsThePlainerSalePicker) {
    ParamHcj = QStringLiteral("1");
    ParamJhzk = QStringLiteral("1");
    // Lists the captions of the visible columns in their order, so a column too many, one missing
    // or one out of place fails the comparison.
    auto captions = [](DataGrid* grid) {
        QStringList out;
        for (const QString& f : grid->VisibleColumns()) out << grid->ColumnCaption(f);
        return out;
    };
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Add2"), [&](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            EXPECT_EQ(p.Label5->text(), QStringLiteral("输入商品编号或名称查询："));
            for (DataGrid* list : {p.cxGridView, p.cxGridGoods2View}) {
                EXPECT_EQ(captions(list), (QStringList{"商品编号", "商品名称", "单位", "规格型号", "颜色", "预设售价",
                                                       "库存数"}));
                EXPECT_EQ(list->contextMenuPolicy(), Qt::NoContextMenu);
            }
            EXPECT_EQ(captions(p.cxGrid1View),
                      (QStringList{"商品名称", "单位", "单价", "打折率", "折后价", "数量", "总金额"}));
            EXPECT_EQ(p.cxGrid1View->contextMenuPolicy(), Qt::NoContextMenu);
            ASSERT_EQ(p.cxGridView->RowCount(), 1);
            // No search button is clicked between typing and counting: the list has to follow the
            // text by itself. The lower-case g finds G, so letter case does not matter.
            SetText(&p, QStringLiteral("tkey"), QStringLiteral("nothing like it"));
            EXPECT_EQ(p.cxGridView->RowCount(), 0);
            SetText(&p, QStringLiteral("tkey"), QStringLiteral("g"));
            EXPECT_EQ(p.cxGridView->RowCount(), 1);
            Screenshot(&d, QStringLiteral("sale_gift_picker_lists"));
        });
        openSale()->btnZpClick();
    }
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Spxs_Add"), [&](QDialog& d) {
        auto& p = static_cast<GoodsPicker&>(d);
        auto* group = p.findChild<QGroupBox*>(QStringLiteral("pnlGoods"));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->title(), QStringLiteral("查询商品列表"));
        EXPECT_TRUE(group->isAncestorOf(p.tkey));
        EXPECT_TRUE(group->isAncestorOf(p.cxPage));
        p.resize(1024, 700);
        // The event is sent by hand so that the picker's layout code runs right here, whatever the
        // platform does with the resize. The old size differs from the new one, as in a real
        // change of size.
        QResizeEvent resized(p.size(), QSize(1400, 680));
        QCoreApplication::sendEvent(&p, &resized);
        EXPECT_EQ(p.pnlSele->maximumWidth(), 510);
        Screenshot(&d, QStringLiteral("sale_picker_group"));
    });
    openSale()->btnAddOldClick();
}

// The sale, order and gift pickers count their goods as "商品数：", the count following the
// search, and ask "所选商品还未保存，是否保存？" when closed with goods picked.
TEST_F(SaleGiftTest, ThePickersCountTheirGoodsAndAskOfPickedGoodsOnClosing) {
    ParamTmzdsc = QStringLiteral("1");
    const QString question = QStringLiteral("所选商品还未保存，是否保存？");
    // The goods code doubles as the search text. Opening is kept as a function so that it runs
    // only after the handlers of that pass are registered.
    struct Case {
        const char* picker;
        const char* goods;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"TF_Spxs_Add", "B", [] { openSale()->btnAddOldClick(); }},
        {"TF_Spxs_Add2", "G", [] { openSale()->btnZpClick(); }},
        {"TF_Spdd_Add", "B", [] { openOrder()->btnAddOldClick(); }},
    };
    for (const Case& c : cases) {
        // Names the picker in any failure, since the three passes share the same expectations.
        SCOPED_TRACE(c.picker);
        ScriptedUi ui;
        // No discards the picked goods and lets the picker close.
        ui.AnswerCancel(question, AskResult::No);
        bool closed = false;
        ui.Drive(QString::fromLatin1(c.picker), [&](QDialog& d) {
            auto& p = static_cast<GoodsPicker&>(d);
            EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_sn")), QStringLiteral("商品数："));
            // The full count is taken before the search. After it the footer must equal the rows
            // still listed, not this number.
            const QString all = QString::number(p.cxGridView->RowCount());
            EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_name")), all);
            SetText(&p, QStringLiteral("tkey"), QString::fromLatin1(c.goods));
            EXPECT_EQ(p.cxGridView->FooterText(QStringLiteral("g_name")),
                      QString::number(p.cxGridView->RowCount()));
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QString::fromLatin1(c.goods)));
            p.AutoSelect();
            ASSERT_GT(p.cxGrid1View->RowCount(), 0);
            // Closing with a picked row brings up the question. The flag starts as false and is
            // set only here, so it also proves that no ASSERT above ended the handler early.
            p.reject();
            closed = !p.isVisible();
        });
        c.open();
        EXPECT_TRUE(closed);
        EXPECT_TRUE(ui.Texts().contains(question)) << ui.Texts().join(QLatin1Char('|')).toStdString();
        // The picked goods were only staged, and answering no has to remove them, or the next
        // picker to open would find them.
        EXPECT_EQ(Num("select count(*) from jxc_tempspxf2"), 0);
    }
}

}  // namespace

// The supplier accounts, the supplier desk and the purchase invoice register over a receipt
// of 530 whose unreceived rest (318) went back by the automatic return.
#include "goods_receipt_fixture.h"

#include "common/coded_lists.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/query_page.h"
#include "platform/report/preview_window.h"
#include "purchase_test_support.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/purchase_invoice_form.h"
#include "documents/invoice_register_ops.h"
#include "purchasing/register_purchasing_windows.h"
#include "purchasing/supplier_accounts_form.h"
#include "purchasing/supplier_box.h"
#include "purchasing/supplier_desk_form.h"
#include "support/ui_support.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Each test starts from the same two documents of one supplier: the receipt cj of 530, whose
// number comes from the base fixture, and the return ct of -318. The 212 expected throughout this
// file is 530 - 318.
class SupplierAccountsTest : public GoodsReceiptTest {
protected:
    void SetUp() override {
        GoodsReceiptTest::SetUp();
        // Declared before the receipt calls and kept to the end of SetUp, so any dialog they raise
        // meets the script and not a person.
        ScriptedUi ui;
        const QString rk = saveReceipt({{"A", 4}, {"B", 2}});
        // The order is fixed: the receipt is saved, then checked, and only then does
        // CancelReceiptRest return what did not arrive. The asserts stop SetUp at the first failed
        // step, and a fatal failure here also skips the test body, which would be meaningless
        // without both documents.
        ASSERT_TRUE(CheckGoodsReceipt(rk));
        ct = CancelReceiptRest(cj);
        ASSERT_EQ(ct, QStringLiteral("CT26030510001"));
        // Read from the table so that the expected titles and log texts follow the seeded name.
        supplierName = Str("select ghs_name from jxc_ghsxx where ghs_sn='100001'");
        RegisterPurchasingWindows();
        QDir().mkpath(dir() + QStringLiteral("report"));
        // The statement and the invoice prints need their report templates under the test's own
        // directory. The path is joined without a separator, so dir() has to end in a slash.
        for (const char* name : {"ghsdzd.fr3", "fpcgmxb.fr3", "fpcghzb.fr3"})
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/report/") + name,
                        dir() + QStringLiteral("report/") + name);
    }
    // Runs in the reverse order of SetUp: the windows go first, then their registry, then what the
    // base fixture set up.
    void TearDown() override {
        FreeForms();
        ClearWindowRegistry();
        GoodsReceiptTest::TearDown();
    }
    // The text of the preview the action shows.
    static QString previewed(std::function<void()> action) {
        // Declared before the script, so it outlives the handler that holds a reference to it.
        QString text;
        ScriptedUi ui;
        // The handler must be in place before the action runs, since the preview opens inside it.
        // It joins the text of all pages with nothing between them. If no preview opens the result
        // stays empty, and a later contains() check fails.
        ui.Drive(QStringLiteral("PreviewWindow"), [&text](QDialog& d) {
            for (const report::PreparedPage& p :
                 static_cast<report::PreviewWindow&>(d).preview()->report().pages)
                text += p.text();
        });
        action();
        return text;
    }
    // Picks a supplier as the operator would: the panel is opened unfiltered, the row is found by
    // code, and that row is taken. A failed ASSERT leaves only this helper, so the calling test
    // goes on and reports its own mismatches as well.
    static void choose(PartyBox* box, const QString& code) {
        box->ShowPanel(QString());
        ASSERT_TRUE(box->grid->Locate(QStringLiteral("ghs_sn"), code));
        ASSERT_TRUE(box->TakeCurrent());
    }

    // Number of the automatic return; its receipt is cj.
    QString ct;
    QString supplierName;
};

// Walks the three tabs in one window, so each part starts from the state the part before left: the
// supplier boxes, the filter and the goods key are cleared or replaced on purpose between the
// steps.
TEST_F(SupplierAccountsTest, DocumentsOfTheSupplierAndItsStatement) {
    TF_WlzwGhs* f = Form(F_WlzwGhs);
    f->show();
    DataGrid* docs = f->Page(0)->MasterGrid(TF_WlzwGhs::DocumentView);
    // Gives each row as number/yfje/sfje/wfje/zflx, so one comparison covers the order of the rows
    // and their amounts.
    auto rows = [docs] {
        QStringList out;
        for (int row : docs->Rows())
            out << QStringList{docs->Text(row, "djh"), docs->Text(row, "yfje"), docs->Text(row, "sfje"),
                               docs->Text(row, "wfje"), docs->Text(row, "zflx")}
                       .join('/');
        return out;
    };
    // Nothing has been paid, so wfje equals yfje in both rows. The return keeps its minus sign,
    // which is what makes the two add up to 212.
    const QStringList both{"CJ26030510001/530/0/530/进货支付", "CT26030510001/-318/0/-318/退货还款"};
    EXPECT_EQ(rows(), both);
    Screenshot(f, QStringLiteral("supplier_accounts_documents"));
    // The statement of all suppliers carries the sum of their balances at the end date.
    const QString all = previewed([f] { f->btnPrintClick(); });
    EXPECT_TRUE(all.contains(QStringLiteral("所有供货商对账单"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("截止日期应付余额：212"))) << all.toStdString();

    // One supplier by code; a typed text that is not one is refused instead of listing rows.
    fx::addSupplier(QStringLiteral("100002"), QStringLiteral("另一家"));
    // Called after the insert and before the choice, because choose() has to find 100002 in the
    // panel's grid.
    OpenGhsListByCk();
    choose(f->Supplier(0), QStringLiteral("100001"));
    EXPECT_EQ(rows(), both);
    EXPECT_TRUE(
        previewed([f] { f->btnPrintClick(); }).contains(supplierName + QStringLiteral("供货商对账单")));
    // No search button is pressed after this: taking a supplier reruns the list by itself.
    // Otherwise the two rows of 100001 would still stand here, though 100002 has no documents.
    choose(f->Supplier(0), QStringLiteral("100002"));
    EXPECT_TRUE(rows().isEmpty());
    {
        ScriptedUi ui;
        // The text goes over the supplier 100002 taken above. The search must neither treat it as
        // a code nor fall back on the earlier choice, so Code() is expected to be empty
        // afterwards.
        TypeText(f->Supplier(0), QStringLiteral("tghs1"), QStringLiteral("x"));
        f->Supplier(0)->HidePanel();
        f->btnSearch2Click();
        EXPECT_EQ(ui.LastText(), QStringLiteral("请选择供货商！"));
    }
    EXPECT_TRUE(f->Supplier(0)->Code().isEmpty());

    // The data filter keeps the returns.
    f->Supplier(0)->Clear();
    // The number of the return begins with CT and that of the receipt with CJ, so one row is left.
    f->SetDocumentFilter(QStringLiteral("CT"));
    EXPECT_EQ(rows(), QStringList{both[1]});
    // Both documents pass this filter, the return with its negative wfje as well as the receipt.
    f->SetDocumentFilter(QStringLiteral("qk"));
    EXPECT_EQ(rows(), both);
    // The end date lies one day before the two documents, whose numbers carry 260305, so neither
    // counts yet.
    EXPECT_DOUBLE_EQ(SupplierClosingBalance(QString(), QStringLiteral("2026-03-04")), 0);

    // Tab 3 needs a supplier.
    f->cxPage->setCurrentIndex(2);
    // Cleared explicitly, so the refusal below comes from the missing supplier and not from a
    // choice left on this tab.
    f->Supplier(2)->Clear();
    ScriptedUi ui;
    f->btnSearch3Click();
    EXPECT_EQ(ui.LastText(), QStringLiteral("请选择供货商！"));
    f->cxPage->setCurrentIndex(1);
    EXPECT_EQ(f->Page(1)->MasterGrid(0)->RowCount(), 2);  // A and B received less returned
    Screenshot(f, QStringLiteral("supplier_accounts_supply"));
    // The goods key of the advanced query narrows tab 2 until it is set again.
    {
        ScriptedUi keys;
        keys.Drive(QStringLiteral("TF_WlzwGhs_GhsGh"), [](QDialog& d) {
            // The dialog repeats the period of the page it was opened from; the key narrows the
            // goods within those dates.
            EXPECT_EQ(Text(&d, QStringLiteral("LCxsj")), QStringLiteral("2026-03-01 至 2026-03-05"));
            SetText(&d, QStringLiteral("tkey"), QStringLiteral("商品B"));
            Screenshot(&d, QStringLiteral("supplier_accounts_goods_key"));
            // Confirms the dialog by its key handler and not by a button. The row count falling
            // from 2 to 1 then proves that the key was taken over and the list run again.
            static_cast<TF_WlzwGhs_GhsGh&>(d).KeyF5();
        });
        f->btnGjcxClick();
    }
    EXPECT_EQ(f->Page(1)->MasterGrid(0)->RowCount(), 1);
    f->cxPage->setCurrentIndex(2);
    // On tab 3 the key reads as empty, so what was typed for tab 2 does not narrow this list.
    EXPECT_TRUE(f->GoodsKey().isEmpty());
    Screenshot(f, QStringLiteral("supplier_accounts_sales"));
}

// Covers where the desk's figures come from: wfyf and wfsf follow the documents, while wfqk
// follows the ledger. The second supplier separates the two, as it has a balance but no document.
TEST_F(SupplierAccountsTest, TheDeskShowsWhatWeOwe) {
    TF_GhsZhgl* f = Form(F_GhsZhgl);
    f->show();
    // The figures show once the documents' list has read its last portion.
    auto awaitFigures = [f] {
        QElapsedTimer guard;
        guard.start();
        while (f->wfyf->text() == QStringLiteral("统计中…") && guard.elapsed() < 60000) ProcessEvents();
    };
    choose(f->tkey, QStringLiteral("100001"));
    awaitFigures();
    // 530 - 318 = 212 is due and nothing is paid, so the balance is 212 too.
    EXPECT_EQ(f->wfyf->text(), QStringLiteral("212"));
    EXPECT_EQ(f->wfsf->text(), QStringLiteral("0"));
    EXPECT_EQ(f->wfqk->text(), QStringLiteral("212"));
    EXPECT_EQ(f->cxGrid1->RowCount(), 2);
    EXPECT_EQ(f->cxGrid2->RowCount(), 2);
    Screenshot(f, QStringLiteral("supplier_desk"));

    // A supplier with a ledger balance and no document shows it all the same.
    fx::addSupplier(QStringLiteral("100002"), QStringLiteral("另一家"));
    fx::addPartyRow(QStringLiteral("100002"), QStringLiteral("ghs"), QStringLiteral("2026-03-01"), 0.5, 0, 0);
    // The ledger row was written directly, so the running balances from its date on are
    // recalculated before the desk reads them.
    RecalcLedger(QStringLiteral("100002"), QStringLiteral("ghs"), QStringLiteral("2026-03-01"));
    OpenGhsListByCk();
    choose(f->tkey, QStringLiteral("100002"));
    awaitFigures();
    EXPECT_EQ(f->wfyf->text(), QStringLiteral("0"));
    // The expected text has no leading zero, because a value below one is shown as .5 here.
    EXPECT_EQ(f->wfqk->text(), QStringLiteral(".5"));

    // The remark goes to the supplier shown.
    f->cxPage->setCurrentWidget(f->cxTab2);
    const QString seededNote = Str("select ghs_note from jxc_ghsxx where ghs_sn='100001'");
    f->tnote->setPlainText(QStringLiteral("月结"));
    // Moves the cursor of the panel's grid to the other supplier without taking it. The remark
    // must still go to 100002, the one shown; saving by the grid's current row would overwrite the
    // note of 100001.
    f->tkey->grid->Locate(QStringLiteral("ghs_sn"), QStringLiteral("100001"));
    f->btnSaveNoteClick();
    EXPECT_EQ(Str("select ghs_note from jxc_ghsxx where ghs_sn='100002'"), QStringLiteral("月结"));
    EXPECT_EQ(Str("select ghs_note from jxc_ghsxx where ghs_sn='100001'"), seededNote);
    Screenshot(f, QStringLiteral("supplier_desk_contacts"));
}

// Follows one receipt through the register: registered, excluded, taken back and recalculated. The
// running balance fp_ljje is compared after each step, since a change to one row has to carry on
// into the rows after it.
TEST_F(SupplierAccountsTest, InvoiceRegisterBalancesAndARegistration) {
    TF_Fpcg* f = Form(F_Fpcg);
    f->show();
    Screenshot(f, QStringLiteral("invoice_register_management"));
    f->cxPage->setCurrentIndex(TF_Fpcg::StatisticsTab);
    DataGrid* rows = f->Page(1)->MasterGrid(TF_Fpcg::DetailView);
    // Gives each row as document number/running balance, in the order of the grid.
    auto balances = [rows] {
        QStringList out;
        for (int row : rows->Rows()) out << rows->Text(row, "gl_djh") + "/" + rows->Text(row, "fp_ljje");
        return out;
    };
    // The balance accumulates down the list: 530 after the receipt, then 530 - 318 = 212 after the
    // return.
    EXPECT_EQ(balances(), (QStringList{"CJ26030510001/530", "CT26030510001/212"}));
    Screenshot(f, QStringLiteral("invoice_register_statistics"));

    // A return cannot be registered; the receipt can, with an invoice dated later.
    ASSERT_TRUE(rows->Locate(QStringLiteral("gl_djh"), ct));
    {
        ScriptedUi ui;
        f->btn_XgjjClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("只能登记采购单的发票信息！"));
    }
    ASSERT_TRUE(rows->Locate(QStringLiteral("gl_djh"), cj));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Fpcg_Sele2"), [](QDialog& d) {
            auto& e = static_cast<TF_Fpcg_Sele2&>(d);
            EXPECT_EQ(e.tje->Value(), 530);
            // The negative amount is refused and the dialog stays open, which is why the handler
            // can go on filling it in and press OK a second time.
            SetText(&e, QStringLiteral("tje"), QStringLiteral("-1"));
            Click(&e, QStringLiteral("btnOK"));
            Screenshot(&e, QStringLiteral("invoice_registration"));
            e.tdate->setDate(QDate(2026, 3, 20));
            SetText(&e, QStringLiteral("tje"), QStringLiteral("500"));
            SetText(&e, QStringLiteral("tfpno"), QStringLiteral("FP001"));
            Click(&e, QStringLiteral("btnOK"));
        });
        f->btn_XgjjClick();
        // The first message is the one from the refused amount. value(0) gives an empty string
        // when there was none, so the check fails cleanly instead of reading past the list.
        EXPECT_EQ(ui.Texts().value(0), QStringLiteral("开票金额不能为负数！"));
    }
    // 530 - 500 leaves 30 on the receipt, and 30 - 318 = -288 on the return. The receipt keeps its
    // place before the return although its invoice is dated 20 March.
    EXPECT_EQ(balances(), (QStringList{"CJ26030510001/30", "CT26030510001/-288"}));
    EXPECT_EQ(RowTexts("select fp_kpje,fp_no,fp_kprq from jxc_fpdjb where gl_djh=?1", {cj}),
              QStringList{"500/FP001/2026-03-20"});
    EXPECT_EQ(Str("select log_note from jxc_log order by id desc limit 1"),
              QStringLiteral("发票登记，供货商：%1，金额：500").arg(supplierName));

    // Excluded, the row waits in the management list and the later balance loses it.
    ASSERT_TRUE(rows->Locate(QStringLiteral("gl_djh"), cj));
    {
        ScriptedUi ui;
        // The answer to the confirmation is set beforehand, because the question is asked inside
        // the click.
        ui.Answer(true);
        f->btn_UnChkClick();
    }
    // Without the receipt's 30 the return starts from zero: 0 - 318 = -318. Taking the row back
    // below restores 30 and -288.
    EXPECT_EQ(balances(), QStringList{"CT26030510001/-318"});
    f->cxPage->setCurrentIndex(TF_Fpcg::ManagementTab);
    EXPECT_EQ(f->Page(0)->MasterGrid(TF_Fpcg::DetailView)->RowCount(), 1);
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->btn_CheckClick();
    }
    f->cxPage->setCurrentIndex(TF_Fpcg::StatisticsTab);
    EXPECT_EQ(balances(), (QStringList{"CJ26030510001/30", "CT26030510001/-288"}));
    f->Page(1)->SetCurrentView(TF_Fpcg::SummaryView);
    // Changing the view does not fill it here; the search is run for the view now current.
    f->Search(TF_Fpcg::StatisticsTab);
    DataGrid* sum = f->Page(1)->MasterGrid(TF_Fpcg::SummaryView);
    ASSERT_EQ(sum->RowCount(), 1);
    // One supplier gives one row: 530 - 500 - 318 = -288.
    EXPECT_EQ(sum->Text(sum->Rows().front(), "wfje"), QStringLiteral("-288"));
    const QString printed = previewed([f] { f->printStatistics(); });
    EXPECT_TRUE(printed.contains(QStringLiteral("进货发票统计汇总表"))) << printed.toStdString();

    // A recalculation of every supplier from the start date repairs a broken balance.
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_ljje=999"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Fpcg_Js"), [&ui](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("lghs")), QStringLiteral("所有供货商"));
            Screenshot(&d, QStringLiteral("invoice_recalculation"));
            // Set just before OK is pressed, as the confirmation follows that click. The handler
            // therefore needs the script itself by reference.
            ui.Answer(true);
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btn_CxjsClick();
        EXPECT_EQ(ui.LastText(), QStringLiteral("重新计算完成！"));
    }
    // balances() reads the grid of the detail view, so that view is made current and searched
    // again after the summary.
    f->Page(1)->SetCurrentView(TF_Fpcg::DetailView);
    f->Search(TF_Fpcg::StatisticsTab);
    EXPECT_EQ(balances(), (QStringList{"CJ26030510001/30", "CT26030510001/-288"}));
}

// A manual entry: waiting while documents are not checked on save, counted once checked.
TEST_F(SupplierAccountsTest, ManualInvoiceEntries) {
    TF_Fpcg* f = Form(F_Fpcg);
    f->show();
    {
        ScriptedUi ui;
        f->btnAddClick();  // a supplier box with nothing taken: all suppliers, no supplier to add for
        EXPECT_EQ(ui.LastText(), QStringLiteral("请选择供货商！"));
    }
    choose(f->Supplier(0), QStringLiteral("100001"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Fpcg_Sele"), [](QDialog& d) {
            auto& e = static_cast<TF_Fpcg_Sele&>(d);
            EXPECT_EQ(e.lyfje->text(), FormatAmount(212));
            // OK is pressed before an amount is entered, so the entry of 0 is refused and the
            // dialog remains for the second try with 100.
            Click(&e, QStringLiteral("btnOK"));
            SetText(&e, QStringLiteral("tje"), QStringLiteral("100"));
            Screenshot(&e, QStringLiteral("invoice_entry"));
            Click(&e, QStringLiteral("btnOK"));
        });
        f->btnAddClick();
        EXPECT_EQ(ui.Texts().value(0), QStringLiteral("开票金额不能为0！"));
    }
    // The waiting row already stores 212 - 100 = 112 with fp_check 0, yet the supplier's latest
    // balance is still 212. Only checking the row below brings that balance down to 112.
    EXPECT_EQ(RowTexts("select gl_djh,fp_kpje,fp_check,fp_ljje from jxc_fpdjb where fp_djlx='CP'"),
              QStringList{"CP26030510001/100/0/112"});
    EXPECT_EQ(InvoiceLatestBalance(SupplierInvoiceParty(), QStringLiteral("100001")), QStringLiteral("212"));
    DataGrid* waiting = f->Page(0)->MasterGrid(TF_Fpcg::DetailView);
    ASSERT_EQ(waiting->RowCount(), 1);
    // N_CheckClick acts on the current row, so the only waiting row is selected first.
    waiting->SetCurrentRow(waiting->Rows().front());
    {
        ScriptedUi ui;
        ui.Answer(true);
        f->N_CheckClick();
    }
    EXPECT_EQ(InvoiceLatestBalance(SupplierInvoiceParty(), QStringLiteral("100001")), QStringLiteral("112"));
    // Receipts and returns are neither changed nor deleted here.
    fx::Dump before = fx::dumpTables();
    const qint64 receiptRow = fx::num("select id from jxc_fpdjb where gl_djh=?1", {cj});
    EXPECT_FALSE(DeleteInvoiceEntry(SupplierInvoiceParty(), receiptRow));
    EXPECT_EQ(fx::diffDumps(before, fx::dumpTables()), QStringList());
}

// A name typed over the supplier chosen is refused, and the list no longer shows the chosen
// supplier's rows and totals under it.
TEST_F(SupplierAccountsTest, ARefusedSearchLeavesNoRowsOfTheSupplierBefore) {
    TF_WlzwGhs* f = Form(F_WlzwGhs);
    f->show();
    DataGrid* docs = f->Page(0)->MasterGrid(TF_WlzwGhs::DocumentView);
    choose(f->Supplier(0), QStringLiteral("100001"));
    // Asserted, because a count of 0 after the refusal would prove nothing if the list had been
    // empty from the start.
    ASSERT_EQ(docs->RowCount(), 2);
    const QString total = docs->FooterText(QStringLiteral("yfje"));
    ScriptedUi ui;
    TypeText(f->Supplier(0), QStringLiteral("tghs1"), QStringLiteral("x"));
    f->Supplier(0)->HidePanel();
    f->btnSearch2Click();
    EXPECT_EQ(ui.LastText(), QStringLiteral("请选择供货商！"));
    EXPECT_EQ(docs->RowCount(), 0);
    // Compared with the earlier total and not with a fixed text, so the test does not depend on
    // how an empty footer is written.
    EXPECT_NE(docs->FooterText(QStringLiteral("yfje")), total);
}

}  // namespace

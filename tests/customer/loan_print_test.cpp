// The loan's printed documents and lists, the pending re-date through the date dialog, and
// the contract dialog opened by the sale window.
#include "common/contracts.h"
#include "common/ui/data_grid.h"
#include "customer/contract_forms.h"
#include "customer/loan_form.h"
#include "customer/loan_kind.h"
#include "customer/loan_query_tab.h"
#include "customer_fixture.h"
#include "documents/doc_print.h"
#include "documents/document_form.h"
#include "documents/pending_tab.h"
#include "documents/query_page.h"
#include "inventory/register_inventory_windows.h"
#include "platform/report/preview_window.h"
#include "platform/report/report.h"
#include "posting/check_sequence.h"
#include "posting/posting_rows.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "purchasing/register_purchasing_windows.h"
#include "sales/register_sales_windows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Loans are written straight into the tables or entered in the window, then printed, re-dated or
// listed. The report templates are copied into the test's program folder first, since the prints
// are built from them there.
class LoanPrintTest : public CustomerWindowTest {
protected:
    void SetUp() override {
        CustomerWindowTest::SetUp();
        // The folder must exist before the copies, as QFile::copy does not create directories.
        QDir().mkpath(dir() + QStringLiteral("report"));
        for (const char* t : {"khjh.fr3", "khjhdjb.fr3", "khjhmxb.fr3"})
            QFile::copy(QStringLiteral(SOURCE_DIR "/resources/report/") + QString::fromLatin1(t),
                        dir() + QStringLiteral("report/") + QString::fromLatin1(t));
    }
    // Writes a loan as a header and one line joined by gl_djh, without going through the entry
    // window. It is left pending (jh_status 0); a test that needs it posted calls CheckDocument
    // itself.
    QString saveLoan() {
        const QString number = QStringLiteral("JH26050410001");
        InsertRow(QStringLiteral("jxc_khjh"), {{"gl_djh", number},
                                               {"kh_sn", "100002"},
                                               {"ck_sn", fx::kWarehouse},
                                               {"jh_rq", "2026-05-04"},
                                               {"u_sn", fx::kHandler},
                                               {"jh_status", 0},
                                               {"jh_flag", "jh"},
                                               {"a_name", CurOperatorName},
                                               {"jh_note", "展会"}});
        // The amounts agree with each other: 6 pieces at 12.50 make 75. The 6 pieces and the batch
        // date 2026-01-15 match the fixture's purchase of 20, so the loan has stock to draw on
        // when it is checked.
        InsertRow(QStringLiteral("jxc_khjhsp"), {{"gl_djh", number},
                                                 {"g_sn", "G"},
                                                 {"jh_dj", 12.5},
                                                 {"jh_zje", 75},
                                                 {"jh_sl", 6},
                                                 {"jh_sl2", 6},
                                                 {"jh_hhsl", 0},
                                                 {"jh_xssl", 0},
                                                 {"jh_yj", 30},
                                                 {"jh_yj2", 0},
                                                 {"jh_zj", 0.5},
                                                 {"jh_kmmc", "现金"},
                                                 {"jh_flag", "借货"},
                                                 {"t_scrq", "2026-01-15"},
                                                 {"a_name", CurOperatorName}});
        return number;
    }
};

TEST_F(LoanPrintTest, TheSavedLoanAndTheListsPrintThroughTheirTemplates) {
    const QString number = saveLoan();
    // The query tab is searched only after the loan is checked; the pending tab is where an
    // unchecked one is found.
    ASSERT_TRUE(CheckDocument(number));
    TF_Khjhgl* f = Form(F_Khjhgl);
    f->FormActivate();
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab3);
    auto* q = static_cast<LoanQueryTab*>(f->cxTab3);
    q->btnSearchClick();
    ASSERT_EQ(q->Page()->MasterGrid(0)->RowCount(), 1);
    QString shown;
    {
        ScriptedUi ui;
        // The preview is driven while btnChakanClick is still running, so capturing shown by
        // reference holds. The text of all pages is gathered here because the window is gone once
        // the click returns.
        ui.Drive(QStringLiteral("PreviewWindow"), [&shown](QDialog& d) {
            for (const report::PreparedPage& p :
                 qobject_cast<report::PreviewWindow*>(&d)->preview()->report().pages)
                shown += p.text();
        });
        q->btnChakanClick();
    }
    EXPECT_TRUE(shown.contains(number)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("客户借货单")));
    EXPECT_TRUE(shown.contains(QStringLiteral("乙公司")));
    EXPECT_TRUE(shown.contains(QStringLiteral("商品G")));
    // Printing the document also leaves one entry in the log.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_log where log_note='打印客户借货单'")), 1);
    // Cleared so that the number found in the first print cannot satisfy the check on the list's
    // print.
    shown.clear();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("PreviewWindow"), [&shown](QDialog& d) {
            for (const report::PreparedPage& p :
                 qobject_cast<report::PreviewWindow*>(&d)->preview()->report().pages)
                shown += p.text();
        });
        q->btnPrintClick();
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("客户借货单据表"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(number));
    // With the return list empty nothing prints.
    q->comDjlx->setCurrentIndex(1);
    {
        // No preview is scripted because none should open.
        ScriptedUi ui;
        q->btnPrintClick();
    }
    f->close();
}

// The loan being entered prints from the window: its customer, warehouse and lines.
TEST_F(LoanPrintTest, TheEntryPrintTakesTheWindowsValues) {
    TF_Khjhgl* f = Form(F_Khjhgl);
    f->FormActivate();
    f->tghs->setText(QStringLiteral("乙公司"));
    // Setting the text alone does not search; the key handler fills ghsGrid with the matching
    // customers, and btnGhsOKClick then takes the current row into the window.
    f->tghsKeyUp();
    ASSERT_EQ(f->ghsGrid->RowCount(), 1);
    f->ghsGrid->SetCurrentRow(f->ghsGrid->Rows().front());
    f->btnGhsOKClick();
    // The window has already given the loan its number. The line inserted below must carry the
    // same one, or OpenEntryLines would not find it.
    const QString number = f->jsn->text();
    InsertRow(QStringLiteral("jxc_khjhsp"), {{"gl_djh", number},
                                             {"g_sn", "G"},
                                             {"jh_dj", 12.5},
                                             {"jh_zje", 25},
                                             {"jh_sl", 2},
                                             {"jh_zj", 0.5},
                                             {"jh_yj", 10},
                                             {"jh_kmmc", "现金"},
                                             {"a_name", CurOperatorName}});
    // The line was added behind the window's back, so the window has to load it before its values
    // are taken.
    f->OpenEntryLines(number);
    report::Report r;
    // No header row exists in jxc_khjh at this point, so customer, warehouse and the other header
    // values can come only from the window, through v.
    const EntryPrintValues v = f->EntryValues();
    setPrinPara(r, LoanKind(), number, QStringLiteral("1"), &v);
    // The print lines sit in a dataset shared through F_DataModule. They are counted before
    // ClosePrintLines closes it.
    EXPECT_EQ(F_DataModule->Q_GoodsPrin.RecordCount(), 1);
    ClosePrintLines();
    // Only the names are checked, with contains, so a caption round the value does not matter.
    EXPECT_TRUE(r.Variable(QStringLiteral("khName")).contains(QStringLiteral("乙公司")));
    EXPECT_TRUE(r.Variable(QStringLiteral("djName")).contains(QStringLiteral("借货")));
    EXPECT_TRUE(r.Variable(QStringLiteral("ckName")).contains(QStringLiteral("主仓库")));
}

// A pending loan moved to another day takes that day's number, header and lines together.
TEST_F(LoanPrintTest, APendingLoanIsRedatedWithItsLines) {
    // The fixture registers only the customer windows; the inventory ones are added before the
    // date button needs TF_ModiDate.
    RegisterInventoryWindows();
    const QString number = saveLoan();
    TF_Khjhgl* f = Form(F_Khjhgl);
    f->FormActivate();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* tab = static_cast<PendingTab*>(f->cxTab2);
    tab->btnSearch2Click();
    ASSERT_EQ(tab->cxGrid2->RowCount(), 1);
    ScriptedUi ui;
    // Scripted before the click, since the date dialog opens inside btn_DateClick. It moves the
    // loan from 4 May to 2 May.
    ui.Drive(QStringLiteral("TF_ModiDate"), [](QDialog& d) {
        d.findChild<QDateEdit*>(QStringLiteral("dateCg"))->setDate(QDate(2026, 5, 2));
        Click(&d, QStringLiteral("btnSave"));
    });
    tab->btn_DateClick();
    // The number carries the date after its prefix, so a new day means a new number: JH 260504
    // 10001 becomes JH 260502 10001.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_djh,jh_rq from jxc_khjh")),
              QStringLiteral("JH26050210001/2026-05-02"));
    EXPECT_EQ(Str(QStringLiteral("select gl_djh from jxc_khjhsp")), QStringLiteral("JH26050210001"));
    // The lines must move with the header; one left under the old number would no longer belong to
    // any loan.
    EXPECT_EQ(Num(QStringLiteral("select count(*) from jxc_khjhsp where gl_djh=?1"), {number}), 0);
}

// The sale window opens the contract dialog by class name: its customer and handler come
// along, the new code is handed back, and the save links it to the sale.
TEST_F(LoanPrintTest, TheSaleWindowMakesACustomerContract) {
    RegisterSalesWindows();
    FormBase* sale = WindowInstance(QStringLiteral("TF_Spxs"));
    ASSERT_NE(sale, nullptr);
    sale->FormActivate();
    Child<QLineEdit>(sale, QStringLiteral("tghs"))->setText(QStringLiteral("乙公司"));
    // These globals are how the sale window and the dialog talk: customer, mode of opening, and
    // FormParam6 for the code handed back. FormParam6 is emptied first so that the code read later
    // can only come from this dialog.
    CurKhSn = QStringLiteral("100002");
    DialogMode = QStringLiteral("spddadd");
    RunMode = QStringLiteral("1");
    FormParam6.clear();
    TF_Htgl_Sele* d = static_cast<TF_Htgl_Sele*>(WindowInstance(QStringLiteral("TF_Htgl_Sele")));
    d->FormActivate();
    EXPECT_EQ(d->tParty->text(), QStringLiteral("乙公司"));
    // The customer is fixed by the sale and cannot be changed in the dialog.
    EXPECT_FALSE(d->tParty->isEnabled());
    EXPECT_EQ(d->comUser->currentText(), Child<QComboBox>(sale, QStringLiteral("comUser"))->currentText());
    d->tName->setText(QStringLiteral("供货协议"));
    d->btnOkClick();
    // The globals outlive the dialog, so they are reset before another window reads them.
    DialogMode.clear();
    RunMode.clear();
    EXPECT_EQ(FormParam6, QStringLiteral("100001"));
    // gl_djh is still empty because the sale has no saved number yet. GHXY is made from the name
    // 供货协议.
    EXPECT_EQ(RowsText(QStringLiteral("select ht_type,ghs_sn,ht_jm,gl_djh from jxc_htgl")),
              QStringLiteral("kh/100002/GHXY/"));
    // Takes the part of the sale's save, which writes the sale's number into the contract's
    // gl_djh.
    LinkContract(FormParam6, CurKhSn, QStringLiteral("XS26050410001"));
    FormParam6.clear();
    // For the viewing window RunMode carries the contract's code, not a mode.
    RunMode = QStringLiteral("100001");
    TF_Htgl_Chakan* v = static_cast<TF_Htgl_Chakan*>(WindowInstance(QStringLiteral("TF_Htgl_Chakan")));
    v->FormActivate();
    RunMode.clear();
    EXPECT_EQ(v->lParty->text(), QStringLiteral("乙公司"));
    EXPECT_EQ(v->lName->text(), QStringLiteral("供货协议"));
    // The window is never shown, so isVisible would be false in any case; isVisibleTo tells
    // whether the label itself is hidden. This contract has no attachment.
    EXPECT_FALSE(v->lFjname->isVisibleTo(v));
    EXPECT_EQ(Str(QStringLiteral("select gl_djh from jxc_htgl")), QStringLiteral("XS26050410001"));
}

// The receipt window opens the same dialog for a supplier contract: the receipt's supplier
// and handler come along, the contract is the supplier's and its code comes back to the receipt.
TEST_F(LoanPrintTest, TheReceiptWindowMakesASupplierContract) {
    // Set before the receipt window is made and activated, where the contract button is then
    // expected to be enabled.
    ParamHt = QStringLiteral("1");
    RegisterPurchasingWindows();
    // The cast gives null both for an unregistered window and for one of another type, so the
    // assertion below covers the two.
    auto* receipt = dynamic_cast<DocumentForm*>(WindowInstance(QStringLiteral("TF_Cgjh")));
    ASSERT_NE(receipt, nullptr);
    receipt->FormActivate();
    ASSERT_TRUE(receipt->btnHt->isEnabled());
    const QString supplier =
        Str(QStringLiteral("select ghs_name from jxc_ghsxx where ghs_sn=?1"), {fx::kSupplier});
    Child<QLineEdit>(receipt, QStringLiteral("tghs"))->setText(supplier);
    // Setting the text does not choose a supplier, so the code is set by hand to match the name.
    CurGhsSn = fx::kSupplier;
    auto* handler = Child<QComboBox>(receipt, QStringLiteral("comUser"));
    // A combo box without a selection has index -1 and an empty text. Choosing the first handler
    // keeps the comparison in the dialog from passing on two empty strings.
    if (handler->currentIndex() < 0) handler->setCurrentIndex(0);
    ASSERT_FALSE(handler->currentText().isEmpty());
    {
        ScriptedUi ui;
        // Here the receipt's own button opens the dialog, so the globals that the sale test sets
        // by hand are left to btnHtClick.
        ui.Drive(QStringLiteral("TF_Htgl_Sele"), [&](QDialog& d) {
            auto& s = static_cast<TF_Htgl_Sele&>(d);
            EXPECT_EQ(s.tParty->text(), supplier);
            EXPECT_FALSE(s.tParty->isEnabled());
            EXPECT_EQ(s.comUser->currentText(), handler->currentText());
            s.tName->setText(QStringLiteral("年度供货合同"));
            s.btnOkClick();
        });
        receipt->btnHtClick();
        EXPECT_TRUE(ui.Texts().isEmpty()) << ui.Texts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(receipt->LHtMsg->text(), QStringLiteral("合同编号：100001"));
    // The type is ghs and the party is the supplier's code 100001; the contract's own code shown
    // above happens to be the same number. NDGHHT comes from 年度供货合同.
    EXPECT_EQ(RowsText(QStringLiteral("select ht_type,ghs_sn,ht_jm,gl_djh from jxc_htgl")),
              QStringLiteral("ghs/100001/NDGHHT/"));
    // btnHtClick must leave both globals empty once the receipt has taken the code, so that the
    // next dialog does not start with old values.
    EXPECT_TRUE(DialogMode.isEmpty());
    EXPECT_TRUE(FormParam6.isEmpty());
}

}  // namespace

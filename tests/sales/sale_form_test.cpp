// The sale window: scanning, picking through the editor, saving with a settlement
// difference, the entry print values, and the check through the confirmation dialog.
#include "sales/sale_form.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/number_edit.h"
#include "documents/doc_date_dialog.h"
#include "documents/doc_print.h"
#include "documents/pending_tab.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "sale_fixture.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_kinds.h"
#include "sales/sales_query_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Drives the sale window through its own handlers and judges each step by what the database, the
// grids and the print variables hold afterwards. A line enters by a scan or through the picker and
// the line editor; the save then writes a pending header over those lines, and the check on the
// pending tab posts stock, cash and ledgers. Dialogs run modally inside the handler that opens
// them, so their answers are queued in a ScriptedUi before that handler is called. The cases share
// one database and the global Param settings, so loops clear their rows or filter by document
// number.
const QString kDuplicate = QStringLiteral("该商品已添加，需要重复添加吗？");

class SaleFormTest : public SaleWindowTest {
protected:
    // The activation is called by hand because the form is not shown here; it gives the document
    // its number, so jsn can be read as soon as this returns.
    TF_Spxs* open() {
        TF_Spxs* f = Form(F_Spxs);
        f->FormActivate();
        return f;
    }
    // Calls the key handler directly after filling the box, so no focus or shown window is needed.
    static void scan(TF_Spxs* f, const QString& code) {
        f->tSptm->setText(code);
        f->tSptmKeyDown();
    }
    // F2, A with the given quantity and discount through the editor, then OK.
    static void pickA(TF_Spxs* f, const QString& qty, const QString& discount, bool duplicate) {
        // Both dialogs and the question are queued before btnAddOldClick at the end, which returns
        // only when the dialogs are done. The line editor opens from within btnSeleClick, so its
        // script runs nested inside that of the picker.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Add"), [&](QDialog& d) {
            auto& p = static_cast<TF_Spxs_Add&>(d);
            // A failed ASSERT leaves only this lambda, not the test around it.
            ASSERT_TRUE(p.cxGridView->Locate(QStringLiteral("g_sn"), QStringLiteral("A")));
            p.btnSeleClick();
            p.btnOKClick();
        });
        // The question comes only if A is already in the document, so the caller has to say
        // whether to expect it.
        if (duplicate) ui.Answer(kDuplicate, true);
        ui.Drive(QStringLiteral("TF_Spxs_Sele"), [&](QDialog& d) {
            SetText(&d, QStringLiteral("tsl"), qty);
            SetText(&d, QStringLiteral("tdzl"), discount);
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btnAddOldClick();
    }
};

// The operator's lines under a number that a saved document holds already (his own, saved at
// another window, or a checked one whose posting took the lines) belong to that document: the
// save is refused, nothing moves, and the operator may start the document anew.
TEST_F(SaleFormTest, LinesUnderANumberASavedDocumentHoldsAreNotSavedAgain) {
    // The refusal depends on the saved header's operator and status together: another operator's
    // header blocks the save when checked (status 1) but not while pending (status 0).
    struct Case {
        const char* name;
        const char* savedBy;
        int status;
        bool refused;
    } cases[] = {
        {"his own pending document", "admin", 0, true},
        {"another's checked document", "bob", 1, true},
        {"another's pending document", "bob", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db().exec(QStringLiteral("delete from jxc_lsxsd"));
        Db().exec(QStringLiteral("delete from jxc_lsxssp"));
        TF_Spxs* f = open();
        scan(f, QStringLiteral("6900012"));
        const QString n = f->jsn->text();
        // Written only after the scan, when the window already holds the number and a line under
        // it. Were the header there before open(), the window could start on another number and
        // the clash would not arise.
        Db().exec(
            QStringLiteral("insert into jxc_lsxsd (gl_djh,kh_sn,ck_sn,ls_xsrq,a_name,ls_status,u_sn) values "
                           "(?1,?2,?3,'2024-03-15',?4,?5,?6)"),
            {n, fx::kCustomer, fx::kWarehouse, QString::fromLatin1(c.savedBy), c.status, fx::kHandler});
        ScriptedUi ui;
        ui.Answer(kAskPending, true);
        f->btnOKClick();
        if (c.refused) {
            EXPECT_EQ(ui.LastText(), QStringLiteral("单据%1已经保存，不能重复保存！").arg(n));
            EXPECT_EQ(Num("select count(*) from jxc_lsxsd"), 1);
            // The scanned line is still there, once: a refusal neither deletes nor copies it.
            EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1", {n}), 1);
            EXPECT_TRUE(f->btnOK->isEnabled());
        } else {
            // Another's pending document keeps the number; this one takes a fresh one.
            EXPECT_EQ(Num("select count(*) from jxc_lsxsd"), 2);
            EXPECT_EQ(Num("select count(*) from jxc_lsxssp where gl_djh=?1", {n}), 0);
        }
        // Drops the window so that the next case does not start from this one's document state.
        FreeForms();
    }
}

// Follows one document from entry to posting. The steps build on each other: the due amount comes
// from the two lines, the discount line from the received amount, and the posted figures from all
// of them.
TEST_F(SaleFormTest, ScannedBoxAndPickedLineSaveWithDiscountLineAndPost) {
    TF_Spxs* f = open();
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS24031510001"));
    scan(f, QStringLiteral("6900012"));
    // One box is priced as a box but counted in pieces: 110 plus 13 % tax of 14.3 makes 124.3, the
    // cost is 12 * 4 = 48 a box against 4 a piece, and ls_zsl is 12.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_zsl,ls_dj,ls_zje,ls_taxdj,ls_taxje,ls_cbj,ls_cbj2,t_scrq,dw_name,"
                                      "ls_lsj,ls_cksl from jxc_lsxssp")),
              QStringLiteral("12/110/124.3/124.3/14.3/48/4/2024-01-10/箱/130/1"));

    pickA(f, QStringLiteral("5"), QStringLiteral("0.9"), true);
    // The discount applies before tax: 5 * 10 * 0.9 = 45, tax 5.85, total 50.85. The cost of 5 * 4
    // = 20 is not discounted.
    EXPECT_EQ(RowsText(QStringLiteral("select ls_zje,ls_je,ls_taxje,ls_zcb,ls_zhje,ls_lsj from jxc_lsxssp where "
                                      "ls_sl=5")),
              QStringLiteral("50.85/45/5.85/20/50.85/12"));
    // 124.3 + 50.85 = 175.15, and the received amount follows it as long as nobody enters another.
    EXPECT_DOUBLE_EQ(f->tyfje->Value(), 175.15);
    EXPECT_DOUBLE_EQ(f->tsfje->Value(), 175.15);
    f->show();
    Screenshot(f, QStringLiteral("sale_entry"));
    {
        // The entry grid: its size caption, the hidden approval number, the tax footer, the menu.
        DataGrid* grid = f->cxGrid;
        EXPECT_EQ(grid->ColumnCaption(QStringLiteral("gg_name")), QStringLiteral("产品规格"));
        EXPECT_EQ(grid->ColumnCaption(QStringLiteral("color_name")), QStringLiteral("批准文号"));
        EXPECT_FALSE(grid->ColumnVisible(QStringLiteral("color_name")));
        // The tax of both lines, 14.3 + 5.85.
        EXPECT_EQ(grid->FooterText(QStringLiteral("ls_taxje")), QStringLiteral("20.15"));
        // Emitted directly in place of a right click; the menu stays open while its entries are
        // read and is closed at the end of the block.
        emit grid->customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(ShownActionTexts(f->gridMenu),
                  (QStringList{QStringLiteral("增加商品(&V)"), QStringLiteral("修改商品(&W)"),
                               QStringLiteral("删除商品(&X)"), QStringLiteral("打印单据(&Y)"),
                               QStringLiteral("隐藏条码输入面板(&Z)")}));
        EXPECT_EQ(ShownActionTexts(f->mnuGridPrint->menu()),
                  (QStringList{QStringLiteral("打印单据(&X)"), QStringLiteral("预览单据(&Z)")}));
        f->gridMenu->close();
    }

    // Leaves 175.15 - 170.5 = 4.65 unpaid. With the first settlement choice this becomes a
    // discount line on save and not a debt.
    f->tsfje->SetValue(170.5);
    f->comJsfs->setCurrentIndex(0);
    {
        // What the entry print shows before the save.
        report::Report r;
        // Before the save there is no header to read the amounts from, so the window hands its own
        // values to the print. They have to be taken after the received amount and the settlement
        // are set.
        const EntryPrintValues v = f->EntryValues();
        setPrinPara(r, SaleKind(), f->jsn->text(), QStringLiteral("1"), &v);
        ClosePrintLines();
        // Computed values reach the template in their shortest form.
        EXPECT_EQ(r.Variable(QStringLiteral("khqk")), QStringLiteral("'0'"));
        // Due less received, 4.65. The quotes belong to the value, as the variable is passed as a
        // string literal.
        EXPECT_EQ(r.Variable(QStringLiteral("ljqkje")), QStringLiteral("'4.65'"));
        EXPECT_EQ(r.Variable(QStringLiteral("xxyf")), QStringLiteral("'175.15'"));
        EXPECT_EQ(r.Variable(QStringLiteral("xxsf")), QStringLiteral("'170.5'"));
        // The same two amounts in Chinese capital numerals, 175.15 and then 170.50.
        EXPECT_EQ(r.Variable(QStringLiteral("yf")), QStringLiteral("'壹佰柒拾伍元壹角伍分'"));
        EXPECT_EQ(r.Variable(QStringLiteral("sf")), QStringLiteral("'壹佰柒拾元伍角'"));
    }
    {
        ScriptedUi ui;
        // Answering yes keeps the document pending, so the check further down has something to
        // post.
        ui.Answer(kAskPending, true);
        f->btnOKClick();
    }
    const QString n = QStringLiteral("XS24031510001");
    EXPECT_EQ(RowsText(QStringLiteral("select ls_yfje,ls_sfje,ls_status,ls_dhbz,kh_sn from jxc_lsxsd")),
              QStringLiteral("175.15/170.5/0/0/") + fx::kCustomer);
    // The discount line carries the goods number 00000000 and a negative total, which brings the
    // lines to 175.15 - 4.65 = 170.5, the amount received.
    EXPECT_EQ(Num("select ls_zje from jxc_lsxssp where g_sn='00000000' and gl_djh=?1", {n}), -4.65);
    EXPECT_EQ(Str("select count(*) from jxc_log where log_note=?1",
                  {QStringLiteral("增加未审核销售单XS24031510001，共2种商品")}),
              QStringLiteral("1"));
    // A successful save starts the next document at once, so the saved number has to be kept in n
    // and no longer read from jsn.
    EXPECT_EQ(f->jsn->text(), QStringLiteral("XS24031510002"));
    EXPECT_TRUE(f->btnOK->isEnabled());

    // 单据审核 on the pending tab through the confirmation dialog.
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    // The search has to run first: it fills Q_Shdj, and the check acts on its current row.
    ASSERT_EQ(f->Q_Shdj.RecordCount(), 1);
    f->show();
    Screenshot(f, QStringLiteral("sale_pending"));
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Spxs_Check"), [](QDialog& d) {
            Screenshot(&d, QStringLiteral("sale_check"));
            Click(&d, QStringLiteral("btnOK"));
        });
        pending->btnRChkClick();
    }
    EXPECT_EQ(Num("select ls_status from jxc_lsxsd"), 1);
    // The check moves the 4.65 into ls_yhje, so due less received less ls_yhje leaves nothing
    // owed.
    EXPECT_EQ(Num("select ls_yhje from jxc_lsxsd"), 4.65);
    EXPECT_DOUBLE_EQ(Num("select sum(xj_je) from jxc_xjyh where gl_djh=?1", {n}), 170.5);
    // The customer's ledger takes the amount after the discount on both sides; the waived 4.65
    // never shows there as owed.
    EXPECT_EQ(RowsText(QStringLiteral("select k_yfje,k_sfje from jxc_ysyfk where gl_djh='XS24031510001'")),
              QStringLiteral("170.5/170.5"));
    // 12 from the box and 5 single pieces leave 50 - 17 = 33.
    EXPECT_EQ(RowsText(QStringLiteral("select kc_sl,kc_xssl from jxc_kcsp where g_sn='A'")), QStringLiteral("33/17"));
    // Profit is taken without tax: 110 - 48 = 62 for the box and 45 - 20 = 25 for the pieces. The
    // discount line is filtered out because it has a ledger row without goods behind it.
    EXPECT_EQ(RowsText(QStringLiteral("select gl_lr from jxc_goodslist where gl_djh='XS24031510001' and "
                                      "g_sn<>'00000000' order by id")),
              QStringLiteral("62 25"));
}

// With ParamCs014 on a sale's date carries its time of day: the date edit shows and takes it,
// the print, the header and, once checked, the goods ledger hold it; off, the date alone.
// Either way the pending tab's date dialog opens on the sale's day and the checked sales of
// the day (a period ending " 23:59:59") list it.
TEST_F(SaleFormTest, TheSaleDateCarriesItsTimeOfDayWhileSwitchedOn) {
    // Replaces the fixture's 9:00, so the expected time can come only from the clock at the moment
    // of the sale.
    SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
    struct Case {
        const char* cs014;
        const char* format;
        const char* stored;
    };
    // Both rounds sell a box, 24 of the 50 in stock, and the first sale stays posted during the
    // second. The queries below therefore filter by number.
    const Case cases[] = {{"1", "yyyy-MM-dd HH:mm:ss", "2024-03-15 10:00:00"},
                          {"0", "yyyy-MM-dd", "2024-03-15"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cs014);
        // Has to be set before open(), since the date edit is expected to have the matching format
        // right after activation.
        ParamCs014 = QString::fromLatin1(c.cs014);
        const QString stored = QString::fromLatin1(c.stored);
        TF_Spxs* f = open();
        EXPECT_EQ(f->dateCg->displayFormat(), QString::fromLatin1(c.format));
        EXPECT_EQ(f->dateCg->text(), stored);
        scan(f, QStringLiteral("6900012"));
        f->show();
        Screenshot(f, QStringLiteral("sale_entry_date_") + QLatin1String(c.cs014));
        const QString number = f->jsn->text();
        {
            report::Report r;
            const EntryPrintValues v = f->EntryValues();
            setPrinPara(r, SaleKind(), number, QStringLiteral("1"), &v);
            ClosePrintLines();
            // The print of the unsaved entry has to show the very text that the save stores.
            EXPECT_EQ(r.Variable(QStringLiteral("jhDate")), QLatin1Char('\'') + stored + QLatin1Char('\''));
        }
        {
            ScriptedUi ui;
            ui.Answer(kAskPending, true);
            f->btnOKClick();
        }
        EXPECT_EQ(Str("select ls_xsrq from jxc_lsxsd where gl_djh=?1", {number}), stored);

        f->cxPage->setCurrentWidget(f->cxTab2);
        auto* pending = static_cast<PendingTab*>(f->cxTab2);
        pending->btnSearch2Click();
        ASSERT_TRUE(f->Q_Shdj.Locate(QStringLiteral("gl_djh"), number));
        // The dialog is given no number here; it has to pick up the pending row located just
        // above.
        auto* dates = static_cast<DocDateDialog*>(WindowInstance(QStringLiteral("TF_ModiDateXs")));
        dates->FormActivate();
        EXPECT_EQ(dates->dateCg->date(), QDate(2024, 3, 15));
        EXPECT_EQ(dates->jsn->text(), number);
        {
            ScriptedUi ui;
            ui.Drive(QStringLiteral("TF_Spxs_Check"), [](QDialog& d) { Click(&d, QStringLiteral("btnOK")); });
            pending->btnRChkClick();
        }
        // Distinct folds the document's ledger rows into one value, so a single text can be
        // compared.
        EXPECT_EQ(Str("select distinct gl_kdrq from jxc_goodslist where gl_djh=?1", {number}), stored);

        TF_Xsdjcx* query = Form(F_Xsdjcx);
        query->show();
        // Compared as text, "2024-03-15 10:00:00" sorts after a bare "2024-03-15" but before
        // "2024-03-15 23:59:59", so only an end with the time of day includes it.
        query->btnSearch2Click();
        EXPECT_TRUE(
            Child<DataGrid>(query, QStringLiteral("cxGrid2"))->Locate(QStringLiteral("gl_djh"), number));
        query->hide();
    }
}

// The pending list sums its amounts, freight and packing; the lines their quantity, totals,
// amounts, tax and cost.
TEST_F(SaleFormTest, ThePendingTabSumsItsAmountsAndLines) {
    // Two sales, the first with two lines, so that the header sums and the line sums each have
    // more than one row to add up.
    fx::saveSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 2, 10}, {QStringLiteral("A"), 1, 10}},
                 {.paid = 5});
    fx::saveSale(QStringLiteral("2024-03-15"), {{QStringLiteral("A"), 3, 10}}, {.paid = 0});
    // Applies to both sales: the footers should show 3.00 for freight and 1.00 for packing.
    Db().exec(QStringLiteral("update jxc_lsxsd set ls_yf=1.5,ls_bzf=0.5"));
    TF_Spxs* f = open();
    f->cxPage->setCurrentWidget(f->cxTab2);
    auto* pending = static_cast<PendingTab*>(f->cxTab2);
    pending->btnSearch2Click();
    auto* list = f->cxTab2->findChild<DataGrid*>(QStringLiteral("cxGrid2"));
    auto* lines = f->cxTab2->findChild<DataGrid*>(QStringLiteral("cxGrid3"));
    ASSERT_EQ(list->RowCount(), 2);
    // Footers are text, so the expected sum is formatted the same way, with thousands separators
    // and two decimals.
    auto sumOf = [](const QString& sql) { return FormatFloat(QStringLiteral("#,0.00;-#,0.00"), Num(sql)); };
    for (const char* col : {"ls_yfje", "ls_sfje", "ls_yf", "ls_bzf"})
        EXPECT_EQ(list->FooterText(QLatin1String(col)),
                  sumOf(QStringLiteral("select sum(%1) from jxc_lsxsd").arg(QLatin1String(col))))
            << col;
    // What is still owed is worked out per row and has no column of its own in the table.
    EXPECT_EQ(list->FooterText(QStringLiteral("wfje")),
              sumOf(QStringLiteral("select sum(ls_yfje-ls_sfje-ls_yhje) from jxc_lsxsd")));
    // The lower grid lists the lines of the current header only. Its number is read from the row
    // itself, so the test does not depend on the order of the list.
    const QString number = f->Q_Shdj.FieldByName(QStringLiteral("gl_djh")).AsString();
    ASSERT_GT(lines->RowCount(), 0);
    for (const char* col : {"ls_zje", "ls_je", "ls_taxje", "ls_zcb"})
        EXPECT_EQ(lines->FooterText(QLatin1String(col)),
                  sumOf(QStringLiteral("select sum(%1) from jxc_lsxssp where gl_djh='%2'")
                            .arg(QLatin1String(col), number)))
            << col;
    // Checks only that a quantity sum is shown, since quantities need not share the format of the
    // amounts.
    EXPECT_FALSE(lines->FooterText(QStringLiteral("ls_sl")).isEmpty());
    f->show();
    f->cxPage->setCurrentWidget(f->cxTab2);
    Screenshot(f, QStringLiteral("sale_pending_sums"));
}

}  // namespace

// The sales invoice register: the customer's running balance to invoice over sales and a
// manual entry, the month's opening, excluding and checking again, registering an invoice
// against a sale, the refusals of the dialogs and a customer name typed without the panel.
#include "common/coded_lists.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "documents/query_page.h"
#include "posting/balances.h"
#include "sales/sale_fixture.h"
#include "sales/sales_invoice_form.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// K: the sale of 2024-02-20 of 500, the sale of 2024-03-05 of 300 with 200 invoiced;
// manual entries are checked on save.
class SalesInvoiceTest : public SaleWindowTest {
protected:
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamShdj = QStringLiteral("1");
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("华北商行"));
        fx::addInvoiceRow(QStringLiteral("K"), QStringLiteral("kh"), QStringLiteral("2024-02-20"), 500, 0,
                          true, QStringLiteral("XS24022010001"));
        fx::addInvoiceRow(QStringLiteral("K"), QStringLiteral("kh"), QStringLiteral("2024-03-05"), 300, 200,
                          true, QStringLiteral("XS24030510001"));
        Db().exec(QStringLiteral("update jxc_fpdjb set fp_djlx='XS',fp_djtxt='商品销售单',u_sn=?1"),
                  {fx::kHandler});
        RecalcInvoiceLedger(QStringLiteral("K"), QStringLiteral("kh"), QStringLiteral("2024-01-01"));
        OpenKhListByCk();
        f = Form(F_Fpxs);
        f->show();
        ProcessEvents();
    }
    void take(int tab) {
        PartyBox* box = f->Party(tab);
        box->ShowPanel(QString());
        ASSERT_TRUE(box->grid->Locate(QStringLiteral("kh_sn"), QStringLiteral("K")));
        ASSERT_TRUE(box->TakeCurrent());
    }
    DataGrid* rows() const { return f->Page(1)->MasterGrid(InvoiceRegisterForm::DetailView); }
    QStringList balances() const {
        QStringList out;
        for (int row : rows()->Rows())
            out << rows()->Text(row, QStringLiteral("gl_djh")) + "/" +
                       rows()->Text(row, QStringLiteral("fp_ljje"));
        return out;
    }
    // A manual entry of the amount on 2024-03-10.
    void addEntry(const QString& amount, const QStringList& expected = {}) {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Fpxs_Sele"), [&](QDialog& d) {
            auto& e = static_cast<InvoiceEntryDialog&>(d);
            e.tdate->setDate(QDate(2024, 3, 10));
            EXPECT_EQ(Text(&d, QStringLiteral("gldjh")), QStringLiteral("XP24031010001"));
            SetText(&d, QStringLiteral("tkpje"), amount);
            Click(&d, QStringLiteral("btnOK"));
            if (d.isVisible()) Screenshot(&d, QStringLiteral("fpxs_entry"));
        });
        f->btnAddClick();
        EXPECT_EQ(ui.Texts(), expected);
    }
    TF_Fpxs* f = nullptr;
};

TEST_F(SalesInvoiceTest, BalancesOpeningExclusionAndRegistration) {
    take(0);
    addEntry(QStringLiteral("0"), {QStringLiteral("开票金额不能为0！")});
    EXPECT_EQ(Num("select count(*) from jxc_fpdjb where fp_djlx='XP'"), 0);
    addEntry(QStringLiteral("250"));
    EXPECT_EQ(Str("select fp_check from jxc_fpdjb where gl_djh='XP24031010001'"), QStringLiteral("1"));
    EXPECT_EQ(Str("select a_name from jxc_log where log_note like '增加开票%'"), CurOperatorName);

    f->cxPage->setCurrentIndex(InvoiceRegisterForm::StatisticsTab);
    take(1);
    SetText(f, QStringLiteral("tdate11"), QStringLiteral("2024-01-01"));
    f->Search(InvoiceRegisterForm::StatisticsTab);
    EXPECT_EQ(balances(), (QStringList{"XS24022010001/500", "XS24030510001/600", "XP24031010001/350"}));
    Screenshot(f, QStringLiteral("fpxs_statistics"));

    // March: the opening row, then the month; the summary's four figures.
    SetText(f, QStringLiteral("tdate11"), QStringLiteral("2024-03-01"));
    f->Search(InvoiceRegisterForm::StatisticsTab);
    EXPECT_EQ(balances(), (QStringList{"/500", "XS24030510001/600", "XP24031010001/350"}));
    EXPECT_EQ(rows()->Text(rows()->Rows().front(), QStringLiteral("fp_djtxt")), QStringLiteral("期初应开"));
    EXPECT_EQ(rows()->Text(rows()->Rows().front(), QStringLiteral("fp_rq")), QStringLiteral("2024-03-01"));
    f->Page(1)->SetCurrentView(InvoiceRegisterForm::SummaryView);
    f->Search(InvoiceRegisterForm::StatisticsTab);
    DataGrid* sum = f->Page(1)->MasterGrid(InvoiceRegisterForm::SummaryView);
    ASSERT_EQ(sum->RowCount(), 1);
    const int s = sum->Rows().front();
    EXPECT_EQ(
        QStringList({sum->Text(s, "qcje"), sum->Text(s, "yfje"), sum->Text(s, "kpje"), sum->Text(s, "wfje")}),
        (QStringList{"500", "300", "450", "350"}));
    f->Page(1)->SetCurrentView(InvoiceRegisterForm::DetailView);
    f->Search(InvoiceRegisterForm::StatisticsTab);

    // The sale of 03-05 excluded waits on the management tab; checked again it counts again.
    ASSERT_TRUE(rows()->Locate(QStringLiteral("gl_djh"), QStringLiteral("XS24030510001")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral(
                      "该单据不开发票或发票不正确，从列表中排除，\r\n\r\n转到发票管理中等待处理，继续吗？"),
                  true);
        f->btn_UnChkClick();
    }
    EXPECT_EQ(balances(), (QStringList{"/500", "XP24031010001/250"}));
    f->cxPage->setCurrentIndex(InvoiceRegisterForm::ManagementTab);
    DataGrid* waiting = f->Page(0)->MasterGrid(InvoiceRegisterForm::DetailView);
    ASSERT_TRUE(waiting->Locate(QStringLiteral("gl_djh"), QStringLiteral("XS24030510001")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("您确定要审核当前选中的单据吗！"), true);
        f->N_CheckClick();
    }
    f->cxPage->setCurrentIndex(InvoiceRegisterForm::StatisticsTab);
    EXPECT_EQ(balances(), (QStringList{"/500", "XS24030510001/600", "XP24031010001/350"}));

    // A return or a manual row is not registered; the sale is, replacing the 200 before.
    ASSERT_TRUE(rows()->Locate(QStringLiteral("gl_djh"), QStringLiteral("XP24031010001")));
    {
        ScriptedUi ui;
        f->btn_XgjjClick();
        EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("只能登记销售单的发票信息！")});
    }
    ASSERT_TRUE(rows()->Locate(QStringLiteral("gl_djh"), QStringLiteral("XS24030510001")));
    {
        ScriptedUi ui;
        ui.Answer(QStringLiteral("该单据发票已开，需要继续开票吗？"), true);
        ui.Drive(QStringLiteral("TF_Fpxs_Sele2"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("fp_rq")), QStringLiteral("2024-03-05"));
            SetText(&d, QStringLiteral("tkpje"), QStringLiteral("-1"));
            Click(&d, QStringLiteral("btnOK"));
            Screenshot(&d, QStringLiteral("fpxs_registration"));
            SetText(&d, QStringLiteral("tkpje"), QStringLiteral("300"));
            SetText(&d, QStringLiteral("tfpno"), QStringLiteral("FP9"));
            Click(&d, QStringLiteral("btnOK"));
        });
        f->btn_XgjjClick();
        EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("该单据发票已开，需要继续开票吗？"),
                                           QStringLiteral("开票金额不能为负数！")}));
    }
    EXPECT_EQ(balances(), (QStringList{"/500", "XS24030510001/500", "XP24031010001/250"}));
    EXPECT_EQ(Str("select fp_no from jxc_fpdjb where gl_djh='XS24030510001'"), QStringLiteral("FP9"));
}

TEST_F(SalesInvoiceTest, ACustomerNameTypedStandsForThatCustomerOnlyWhenItIsOne) {
    f->cxPage->setCurrentIndex(InvoiceRegisterForm::StatisticsTab);
    SetText(f, QStringLiteral("tdate11"), QStringLiteral("2024-01-01"));
    PartyBox* box = f->Party(1);
    // The exact name of one customer: its rows, and it is the one taken.
    box->box->setText(QStringLiteral("华北商行"));
    box->HidePanel();
    f->Search(InvoiceRegisterForm::StatisticsTab);
    EXPECT_EQ(box->Code(), QStringLiteral("K"));
    EXPECT_EQ(rows()->RowCount(), 2);
    // A part of a name: the panel opens filtered by it and the list stays as it was.
    box->box->setText(QStringLiteral("华北"));
    box->HidePanel();
    {
        ScriptedUi ui;
        f->Search(InvoiceRegisterForm::StatisticsTab);
        EXPECT_TRUE(ui.Texts().isEmpty());
    }
    EXPECT_TRUE(box->PanelOpen());
    EXPECT_EQ(box->grid->RowCount(), 1);
    EXPECT_EQ(rows()->RowCount(), 2);
}

// The month's opening is the checked row (whatever non-zero mark it carries) with the highest id
// on the latest date before the start; an unchecked row after it does not count.
TEST_F(SalesInvoiceTest, OpeningIsTheLatestCheckedRowBeforeThePeriod) {
    fx::addInvoiceRow(QStringLiteral("K"), QStringLiteral("kh"), QStringLiteral("2024-02-20"), 40, 0, true,
                      QStringLiteral("XS24022010002"));
    fx::addInvoiceRow(QStringLiteral("K"), QStringLiteral("kh"), QStringLiteral("2024-02-28"), 70, 0, false,
                      QStringLiteral("XS24022810001"));
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_ljje=540,fp_check=2 where gl_djh='XS24022010002'"));
    Db().exec(QStringLiteral("update jxc_fpdjb set fp_ljje=610 where gl_djh='XS24022810001'"));
    f->cxPage->setCurrentIndex(InvoiceRegisterForm::StatisticsTab);
    take(1);
    SetText(f, QStringLiteral("tdate11"), QStringLiteral("2024-03-01"));
    f->Search(InvoiceRegisterForm::StatisticsTab);
    ASSERT_FALSE(balances().isEmpty());
    EXPECT_EQ(balances().front(), QStringLiteral("/540"));
    f->Page(1)->SetCurrentView(InvoiceRegisterForm::SummaryView);
    f->Search(InvoiceRegisterForm::StatisticsTab);
    DataGrid* sum = f->Page(1)->MasterGrid(InvoiceRegisterForm::SummaryView);
    ASSERT_EQ(sum->RowCount(), 1);
    EXPECT_EQ(sum->Text(sum->Rows().front(), "qcje"), QStringLiteral("540"));
}

}  // namespace

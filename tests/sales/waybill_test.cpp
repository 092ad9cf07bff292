// Express waybills: the waybill of a sale from the query, kept once per sale; the refusals;
// the summary per company and receiving unit; the default form placing its fields in
// millimetres and printing the receiver.
#include "common/coded_lists.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/waybill_template.h"
#include "documents/query_page.h"
#include "platform/report/prepared_report.h"
#include "platform/report/report.h"
#include "sales/sale_fixture.h"
#include "sales/sales_query_form.h"
#include "sales/waybill_form.h"
#include "support/pdf_text.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// The sale S to 华北商行 (contact 张三, region 华北) with freight 12.00; express company 顺丰.
class WaybillTest : public SaleWindowTest {
protected:
    // The base fixture runs first because every later step needs its database. The customer has to
    // exist before the sale names it as party, and the freight update needs the sale number that
    // postSale returns.
    void SetUp() override {
        SaleWindowTest::SetUp();
        ParamKddy = QStringLiteral("1");
        CompanyName = QStringLiteral("本店");
        CompanyAddress = QStringLiteral("本市一路1号");
        CompanyTele = QStringLiteral("010-8");
        fx::addCustomer(QStringLiteral("K"), QStringLiteral("华北商行"));
        // Contact and region are set here because the entry is expected to offer them later: 张三 as
        // receiver (kd_sjr) and 华北 as destination (kd_dest).
        Db().exec(
            QStringLiteral("update jxc_khxx set kh_lxr='张三',z_name='华北',kh_address='北方路2号',"
                           "kh_tele='022-1' where kh_sn='K'"));
        Db().exec(QStringLiteral("insert into jxc_kdgs (kg_sn,kg_name) values ('01','顺丰')"));
        sale = fx::postSale(QStringLiteral("2024-03-14"), {{QStringLiteral("A"), 1, 10}},
                            {.party = QStringLiteral("K")});
        // Freight is written straight into the posted sale; it is the 12 that the first test
        // expects in kd_je.
        Db().exec(QStringLiteral("update jxc_lsxsd set ls_yf=12 where gl_djh=?1"), {sale});
    }
    // These globals outlive a test, so they are emptied here even when a failed assertion left the
    // test early; otherwise the next test would start with the old values.
    void TearDown() override {
        FormParam6.clear();
        DialogMode.clear();
        SelectedKey.clear();
        SaleWindowTest::TearDown();
    }
    // 打快递单 on the sale in the query; fn drives the entry.
    void waybillOfSale(const std::function<void(TF_Kdddy_Sele&)>& fn) {
        // An ASSERT here returns only from this helper, so the calling test goes on and fn is
        // never run.
        TF_Xsdjcx* q = Form(F_Xsdjcx);
        q->FormActivate();
        ASSERT_TRUE(Child<DataGrid>(q, QStringLiteral("cxGrid2"))->Locate(QStringLiteral("gl_djh"), sale));
        // A child widget is never visible while its window is hidden, so the button is only really
        // checked when the query page is shown.
        ASSERT_TRUE(q->btnKdd->isVisible() || !q->isVisible());
        ScriptedUi ui;
        // The script is registered before the click because the entry is driven while btnKddClick
        // runs. The cast is unchecked and relies on the class name given to Drive.
        ui.Drive(QStringLiteral("TF_Kdddy_Sele"), [&](QDialog& d) { fn(static_cast<TF_Kdddy_Sele&>(d)); });
        q->btnKddClick();
        // The click must leave both globals empty, or the next form opened could pick up this
        // sale's parameters.
        EXPECT_TRUE(FormParam6.isEmpty());
        EXPECT_TRUE(DialogMode.isEmpty());
    }
    QString sale;
};

TEST_F(WaybillTest, TheWaybillOfASaleIsTakenFromItsCustomerAndKeptOnce) {
    waybillOfSale([](TF_Kdddy_Sele& d) {
        EXPECT_EQ(d.kd_je->Value(), 12);
        EXPECT_EQ(d.kd_sjr->text(), QStringLiteral("张三"));
        EXPECT_EQ(d.kd_dest->text(), QStringLiteral("华北"));
        EXPECT_EQ(d.kd_dwmc2->text(), QStringLiteral("华北商行"));
        EXPECT_EQ(d.kd_dwmc->text(), QStringLiteral("本店"));
        // The six required fields, in order.
        d.kd_jjr->clear();
        {
            // A script of its own keeps Texts() to the messages of this one save. Exactly one text
            // is expected, so checking stops at the first field that fails.
            ScriptedUi ui;
            EXPECT_FALSE(d.btnSaveClick());
            EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("寄件人必须填写！")});
        }
        d.kd_jjr->setText(QStringLiteral("李四"));
        // Two blanks must be refused just like an empty field.
        d.kd_tele2->setText(QStringLiteral("  "));
        {
            ScriptedUi ui;
            EXPECT_FALSE(d.btnSaveClick());
            EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("收件人联系电话必须填写！")});
        }
        // Neither refused save may have left a row behind.
        EXPECT_EQ(fx::num("select count(*) from jxc_kdd"), 0);
        d.kd_tele2->setText(QStringLiteral("022-1"));
        d.kd_dh->setText(QStringLiteral("SF001"));
        Screenshot(&d, QStringLiteral("kdddy_entry"));
        EXPECT_TRUE(d.btnSaveClick());
    });
    // The trailing gl_djh ties the waybill to the sale, which is how the second opening can find
    // it again.
    EXPECT_EQ(RowsText(QStringLiteral("select kd_dh,kd_je,kd_sjr,kd_dest,gl_djh from jxc_kdd")),
              QStringLiteral("SF001/12/张三/华北/") + sale);

    // Opened again for the sale: the same waybill, changed.
    waybillOfSale([](TF_Kdddy_Sele& d) {
        EXPECT_EQ(d.kd_dh->text(), QStringLiteral("SF001"));
        d.kd_dh->setText(QStringLiteral("SF002"));
        EXPECT_TRUE(d.btnSaveClick());
    });
    // The query has no condition, so a second row would show up in the text: the save must have
    // updated SF001 instead of inserting.
    EXPECT_EQ(RowsText(QStringLiteral("select kd_dh from jxc_kdd")), QStringLiteral("SF002"));

    // A second one from the list to the same unit: two waybills of 20.00 in the summary.
    TF_Kdddy* list = Form(F_Kdddy);
    list->show();
    ProcessEvents();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Kdddy_Sele"), [](QDialog& dlg) {
            auto& d = static_cast<TF_Kdddy_Sele&>(dlg);
            // Added from the list, the entry has no sale behind it, so amount and receiver start
            // blank and are typed in below.
            EXPECT_EQ(d.kd_je->Value(), 0);
            EXPECT_TRUE(d.kd_sjr->text().isEmpty());
            d.kd_jjr->setText(QStringLiteral("李四"));
            d.kd_sjr->setText(QStringLiteral("张三"));
            d.kd_dwmc2->setText(QStringLiteral("华北商行"));
            d.kd_address2->setPlainText(QStringLiteral("北方路2号"));
            d.kd_tele2->setText(QStringLiteral("022-1"));
            SetText(&d, QStringLiteral("kd_je"), QStringLiteral("8"));
            EXPECT_TRUE(d.btnSaveClick());
        });
        list->btnAddClick();
    }
    EXPECT_EQ(list->Page()->MasterGrid(TF_Kdddy::ListView)->RowCount(), 2);
    Screenshot(list, QStringLiteral("kdddy_list"));
    list->Page()->SetCurrentView(TF_Kdddy::SummaryView);
    list->btnSearchClick();
    DataGrid* sum = list->Page()->MasterGrid(TF_Kdddy::SummaryView);
    // Both waybills go to the same unit by the same company, so they fall into one row: count 2,
    // freight 12 + 8 = 20.
    ASSERT_EQ(sum->RowCount(), 1);
    const int r = sum->Rows().front();
    EXPECT_EQ(sum->Text(r, QStringLiteral("djsl")), QStringLiteral("2"));
    EXPECT_EQ(sum->DisplayText(r, QStringLiteral("yfje")), QStringLiteral("￥20.00"));
    Screenshot(list, QStringLiteral("kdddy_summary"));
}

TEST_F(WaybillTest, APrintPrintsTheWaybillJustSavedOnTheDefaultForm) {
    // An older waybill for 张三 is already there, so a print that took the wrong row would show his
    // name instead of 王五.
    Db().exec(
        QStringLiteral("insert into jxc_kdd (kg_sn,kd_rq,kd_jjr,kd_sjr,kd_dest,kd_je) values "
                       "('01','2024-03-15','李四','张三','华北',12)"));
    const QString pdf = dir() + QStringLiteral("printed.pdf");
    TF_Kdddy* list = Form(F_Kdddy);
    list->show();
    ProcessEvents();
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Kdddy_Sele"), [&](QDialog& dlg) {
            auto& d = static_cast<TF_Kdddy_Sele&>(dlg);
            d.kd_jjr->setText(QStringLiteral("李四"));
            d.kd_sjr->setText(QStringLiteral("王五"));
            d.kd_address2->setPlainText(QStringLiteral("南方路3号"));
            d.kd_tele2->setText(QStringLiteral("020-3"));
            // With this ticked, printing brings up the print dialog, which gives the test its
            // chance to turn the output into a PDF file.
            d.chkPrintSetup->setChecked(true);
            ScriptedUi printer;
            printer.Drive([&](QDialog& p) {
                auto* pd = qobject_cast<QPrintDialog*>(&p);
                ASSERT_TRUE(pd);
                pd->printer()->setOutputFormat(QPrinter::PdfFormat);
                pd->printer()->setOutputFileName(pdf);
                p.hide();  // taken as it stands, without the dialog's own settings
                // Hiding ends the dialog's event loop without accepting it, so the result is set
                // by hand for exec() to return.
                p.setResult(QDialog::Accepted);
            });
            d.btnPrintClick();
            EXPECT_TRUE(printer.Texts().isEmpty()) << printer.Texts().join(' ').toStdString();
        });
        list->btnAddClick();
    }
    const QString printed = PdfPageTexts(pdf).join(QString());
    EXPECT_TRUE(printed.contains(QStringLiteral("王五"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("张三")));
    // One row inserted above plus one from btnPrintClick, which therefore saves before it prints;
    // btnSaveClick is never called here.
    EXPECT_EQ(fx::num("select count(*) from jxc_kdd"), 2);
}

TEST_F(WaybillTest, TheDefaultFormPlacesTheReceiverInMillimetresAndPrintsIt) {
    Db().exec(
        QStringLiteral("insert into jxc_kdd (kg_sn,kd_rq,kd_jjr,kd_sjr,kd_dest,kd_je) values "
                       "('01','2024-03-15','李四','张三','华北',12)"));
    // The report gets a pointer to this query, so it is declared first and outlives the report.
    db::Query row(&Db());
    // The inner join drops a waybill whose company is not in jxc_kdgs; '01' comes from SetUp.
    row.Open(QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn"));
    report::Report r;
    r.SetDefinition(DefaultWaybillTemplate());
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &row);
    const report::PreparedReport p = r.Prepare();
    ASSERT_EQ(p.pages.size(), 1u);
    EXPECT_EQ(p.pages.front().size, QSizeF(230, 127));
    bool placed = false;
    // The receiver is found by its exact text, so the check doesn't depend on the order of the
    // items.
    for (const report::PreparedItem& item : p.pages.front().items)
        if (item.text() == QStringLiteral("张三")) {
            EXPECT_EQ(item.rect.topLeft(), QPointF(120, 35));
            placed = true;
        }
    // Without this flag the loop would pass even if no item carried the name.
    EXPECT_TRUE(placed);
    const QString pdf = dir() + QStringLiteral("waybill.pdf");
    ASSERT_TRUE(r.ExportPdf(pdf));
    EXPECT_TRUE(PdfPageTexts(pdf).join(QString()).contains(QStringLiteral("张三")));
}

}  // namespace

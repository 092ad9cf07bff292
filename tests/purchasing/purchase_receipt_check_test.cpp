// Checking a pending purchase receipt through its confirmation, and printing a receipt.
#include "purchasing/purchase_receipt_check.h"

#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "platform/report/report.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "purchasing/register_purchasing_windows.h"
#include "support/pdf_text.h"
#include "support/pending_host.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using namespace fx;

namespace {

// Drives the check of a pending purchase receipt from the pending tab to the booked tables, then
// reads back what a printed receipt shows. A test saves a receipt with savePurchase, finds its id
// with headerOf and passes it to checkThroughDialog, whose fill callback acts as the operator in
// the confirmation. Results are read from the header, line, cash, ledger and stock tables by plain
// SQL. ParamXsjgts has to be set before the check, since it decides how a discount is stored. The
// print tests need copyTemplates first and ClosePrintLines after each export.
class PurchaseReceiptCheckTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        RegisterPurchasingWindows();
        addGoods("G1", "苹果");
        addGoods("G2", "香蕉");
        ParamXjyh = "True";
        host = std::make_unique<PendingHost>();
    }
    void TearDown() override {
        // The host goes first, while the window registry and the base fixture still stand; this
        // reverses the order of SetUp.
        host.reset();
        ClearWindowRegistry();
        PostingTest::TearDown();
    }
    // Queries the pending tab, selects the header and checks it through the confirmation.
    void checkThroughDialog(qint64 headerId, std::function<void(QDialog&)> fill) {
        host->tab->btnSearch2Click();
        ASSERT_TRUE(host->tab->cxGrid2->Locate("id", headerId));
        ScriptedUi ui;
        // The script is registered before the click because btnRChkClick runs the whole
        // confirmation: when it returns, fill has acted and the dialog is gone. This is why fill
        // can capture the test's locals by reference.
        ui.Drive("TF_Cgjh_Check", [&](QDialog& d) {
            EXPECT_EQ(F_Cgjh_Check, &d);
            fill(d);
        });
        host->tab->btnRChkClick();
        EXPECT_EQ(F_Cgjh_Check, nullptr) << "the confirmation is freed after use";
    }
    static qint64 headerOf(const QString& number, const QString& op = "admin") {
        // The operator is part of the key: two operators can hold documents under one number, and
        // the number alone could return the wrong row.
        return static_cast<qint64>(num("select id from jxc_jhd where j_sn=?1 and a_name=?2", {number, op}));
    }
    std::unique_ptr<PendingHost> host;
};

TEST_F(PurchaseReceiptCheckTest, SettledByThePaidAmountWithADiscountLine) {
    // 35 at 5 makes 175 due and 170 is paid. Settlement 0 takes the paid amount as final, so the
    // missing 5 becomes a discount, and with "1" here it is stored as a line of its own.
    ParamXsjgts = "1";
    const QString n =
        savePurchase("2024-03-10", {{"G1", 35, 5}}, {.paid = 170, .settlement = 0, .note = "到货"});
    checkThroughDialog(headerOf(n), [&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "单据审核确认");
        EXPECT_EQ(Text(&d, "tdjh"), n);
        EXPECT_EQ(Text(&d, "tghs"), "普通供货商");
        EXPECT_EQ(Text(&d, "trq"), "2024-03-10");
        EXPECT_EQ(Text(&d, "tck"), "主仓库");
        EXPECT_EQ(Text(&d, "taname"), "admin");
        EXPECT_EQ(Child<NumberEdit>(&d, "tsfje")->Value(), 170);
        EXPECT_EQ(Text(&d, "comJsfs"), "按实付款结算");
        EXPECT_EQ(Text(&d, "comYhzh"), "现金");
        EXPECT_EQ(Text(&d, "tnote"), "到货");
        EXPECT_TRUE(Child<QComboBox>(&d, "comYhzh")->isVisible());
        Screenshot(&d, "check_dialog");
        PressKey(&d, Qt::Key_F5);
    });
    // The header keeps the full 175.0 as due beside the discount of 5.0 and the paid 170.0; the
    // discount line below is 170 - 175 = -5.
    EXPECT_EQ(
        text("select j_status||','||j_checker||','||j_chkrq||','||j_yhje||','||j_yfje||','||j_sfje||','||"
             "j_jsfs||','||j_kmmc from jxc_jhd"),
        "1,admin,2024-03-15,5.0,175.0,170.0,0,现金");
    EXPECT_EQ(num("select jh_zje from jxc_jhsp where g_sn='00000000' and j_sn=?1", {n}), -5);
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh=?1", {n}), -170);
    // Unlike the header, the ledger takes the due amount after the discount, 175 - 5 = 170. With
    // 170 paid nothing remains, so the supplier's balance below stays 0.
    EXPECT_EQ(text("select k_yfje||','||k_sfje||','||k_ljje from jxc_ysyfk where gl_djh=?1", {n}),
              "170.0,170.0,0.0");
    EXPECT_EQ(num("select ghs_lwje from jxc_ghsxx where ghs_sn='100001'"), 0);
    EXPECT_TRUE(host->tab->cxGrid2->Rows().empty());
}

TEST_F(PurchaseReceiptCheckTest, SpreadOverTheLinesTheHeaderStoresWhatWasPaid) {
    // The other way to store a discount: no extra line, the lines themselves become cheaper. 20 at
    // 5 is 100 and 15 at 5 is 75, together 175; the missing 5 is split into 2.5 per line, giving
    // 97.5 and 72.5. The header's discount is then 0.0, as the reduction already sits in the
    // lines.
    ParamXsjgts = "0";
    const QString n =
        savePurchase("2024-03-10", {{"G1", 20, 5}, {"G2", 15, 5}}, {.paid = 170, .settlement = 0});
    checkThroughDialog(headerOf(n), [](QDialog& d) { Click(&d, "btnOK"); });
    EXPECT_EQ(text("select j_yhje||','||j_yfje||','||j_sfje||','||j_status from jxc_jhd"),
              "0.0,170.0,170.0,1");
    EXPECT_EQ(text("select group_concat(jh_zje) from (select jh_zje from jxc_jhsp order by id)"),
              "97.5,72.5");
    EXPECT_EQ(num("select count(*) from jxc_jhsp where g_sn='00000000'"), 0);
    EXPECT_EQ(text("select k_yfje||','||k_sfje from jxc_ysyfk where gl_djh=?1", {n}), "170.0,170.0");
}

TEST_F(PurchaseReceiptCheckTest, TheOperatorsChangesAreWhatIsChecked) {
    ParamXsjgts = "1";
    const QString n = savePurchase("2024-03-10", {{"G1", 35, 5}}, {.paid = 170, .settlement = 0});
    // The note has 153 characters: two, an apostrophe and 150 repeats. The apostrophe comes back
    // as ‘, and the cut at 100 leaves 97 of the repeats, since 2 + 1 + 97 = 100.
    const QString note = QString("备注'%1").arg(QString(150, QChar(u'长')));
    checkThroughDialog(headerOf(n), [&](QDialog& d) {
        // This settlement carries the rest over as debt: 175 due less 100 paid leaves 75 owed, so
        // no discount arises and no line with code 00000000 may appear.
        SetText(&d, "comJsfs", "余款记入应付帐");
        Child<NumberEdit>(&d, "tsfje")->SetValue(100);
        SetText(&d, "comYhzh", "工行帐号");
        SetText(&d, "tnote", note);
        Click(&d, "btnOK");
    });
    EXPECT_EQ(text("select j_jsfs||','||j_yhje||','||j_yfje||','||j_sfje||','||j_kmmc from jxc_jhd"),
              "1,0.0,175.0,100.0,工行帐号");
    // The remark passes the sanitiser and keeps its first 100 characters.
    EXPECT_EQ(text("select j_note from jxc_jhd"), QString("备注‘") + QString(97, QChar(u'长')));
    EXPECT_EQ(num("select count(*) from jxc_jhsp where g_sn='00000000'"), 0);
    EXPECT_EQ(text("select xj_je||','||xj_kmmc from jxc_xjyh where gl_djh=?1", {n}), "-100.0,工行帐号");
    EXPECT_EQ(text("select k_yfje||','||k_sfje from jxc_ysyfk where gl_djh=?1", {n}), "175.0,100.0");
}

TEST_F(PurchaseReceiptCheckTest, TheConfirmationChecksTheHeaderItShowsUnderItsNewNumber) {
    // Two operators saved under one number; "admin" keeps it, alice's document moves.
    const QString n = "CJ24031010001";
    savePurchase("2024-03-10", {{"G1", 35, 5}}, {.paid = 170, .settlement = 0, .number = n});
    savePurchase("2024-03-10", {{"G2", 8, 5}}, {.settlement = 0, .operatorName = "alice", .number = n});
    checkThroughDialog(headerOf(n, "alice"), [](QDialog& d) {
        EXPECT_EQ(Child<NumberEdit>(&d, "tsfje")->Value(), 40);
        Child<NumberEdit>(&d, "tsfje")->SetValue(30);
        Click(&d, "btnOK");
    });
    // Paying 30 of 40 gives a discount of 10. Admin holds the first number, so alice's document
    // takes the next one, and her cash and stock must be booked under it or they would attach to
    // admin's document.
    EXPECT_EQ(text("select j_sn||','||j_status||','||j_sfje||','||j_yhje from jxc_jhd where a_name='alice'"),
              "CJ24031010002,1,30.0,10.0");
    EXPECT_EQ(num("select xj_je from jxc_xjyh where gl_djh='CJ24031010002'"), -30);
    EXPECT_EQ(num("select sum(gl_sl) from jxc_goodslist where gl_djh='CJ24031010002' and g_sn='G2'"), 8);
    // The other operator's document is left as it was, pending under the number.
    EXPECT_EQ(text("select j_sn||','||j_status||','||j_sfje||','||j_yhje from jxc_jhd where a_name='admin'"),
              n + ",0,170.0,0.0");
    EXPECT_EQ(num("select count(*) from jxc_goodslist where gl_djh=?1", {n}), 0);
    EXPECT_EQ(host->tab->cxGrid2->RowCount(), 1);
}

TEST_F(PurchaseReceiptCheckTest, AStocktakeRefusalOrACancelLeavesTheDocumentPending) {
    const QString n = savePurchase("2024-03-10", {{"G1", 35, 5}});
    const qint64 id = headerOf(n);
    checkThroughDialog(id, [](QDialog& d) { PressKey(&d, Qt::Key_Escape); });
    EXPECT_EQ(num("select j_status from jxc_jhd"), 0);

    addStocktake("2024-03-09", {"G1"}, false);
    // The search lists the pending receipt again for the second attempt. No script for the
    // confirmation is registered this time, since the refusal has to come before it opens.
    host->tab->btnSearch2Click();
    ScriptedUi ui;
    host->tab->btnRChkClick();  // refused before the confirmation opens
    EXPECT_EQ(ui.LastText(),
              "还有未审核的库存盘点单，请先审核库存盘点单，\r\n\r\n在库存盘点单未审核之前不能审核任何单据！");
    EXPECT_EQ(num("select j_status from jxc_jhd"), 0);
    EXPECT_EQ(num("select count(*) from jxc_goodslist"), 0);
}

// The templates the build puts beside the programs, copied into the test's program folder.
void copyTemplates(const QString& programDir) {
    // QFile::copy does not create folders, so the path is made first. It also fails when the
    // target exists, so the folder has to be fresh. programDir must end in a separator, as the
    // names are simply appended.
    QDir().mkpath(programDir + "report");
    for (const char* name : {"cgjh.fr3", "cgjh2.fr3"})
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/../bin/report/" + name,
                                programDir + "report/" + name))
            << name;
}

TEST_F(PurchaseReceiptCheckTest, APrintedReceiptShowsTheDocumentItsPartiesAndItsMoney) {
    copyTemplates(dir());
    Db().exec("update jxc_company set c_name='鲜丰食品商行',c_tele='0571-88880000',c_address='文一路8号'");
    Db().exec(
        "update jxc_ghsxx set ghs_lxr='王经理',ghs_tele='13900001111',ghs_address='果品市场3号' where "
        "ghs_sn='100001'");
    Db().exec("update jxc_user set u_name='张三' where u_sn='100001'");
    LoadSystemParams();
    // Set after LoadSystemParams, so that the load cannot replace the value this test depends on.
    ParamXsjgts = "1";
    // 35 at 5 is 175 and 2 at 12.5 is 25, so 200 is due; with 190 paid the discount is 10. The
    // page has to show these amounts both in figures and in words.
    const QString n = savePurchase("2024-03-10", {{"G1", 35, 5}, {"G2", 2, 12.5}},
                                   {.paid = 190, .settlement = 0, .note = "冷链到货"});
    checkThroughDialog(headerOf(n), [](QDialog& d) { Click(&d, "btnOK"); });

    const QString pdf = dir() + "cgjh.pdf";
    {
        report::Report r;
        setPrinPara(r, PurchaseReceiptKind(), n, "2");
        ASSERT_TRUE(r.ExportPdf(pdf)) << r.ErrorString().toStdString();
        ClosePrintLines();
    }
    if (qgetenv("SCREENSHOTS") == "1") {  // to look at the printed receipt
        QDir().mkpath(SCREENS_DIR);
        QFile::remove(SCREENS_DIR "/cgjh.pdf");
        QFile::copy(pdf, SCREENS_DIR "/cgjh.pdf");
    }
    const QString page = PdfPageTexts(pdf).join("\n");
    const QStringList expected{"鲜丰食品商行",
                               "采购进货单",
                               "0571-88880000",
                               "文一路8号",  // own company
                               "普通供货商",
                               "王经理",
                               "13900001111",
                               "果品市场3号",  // supplier
                               "主仓库",
                               "2024-03-10",
                               n,  // warehouse, date, number
                               "苹果",
                               "香蕉",
                               "12.50",
                               "25.00",
                               "优惠商品",
                               "-10.00",  // lines
                               "190.00",  // their total
                               "应付金额：200.00",
                               "优惠金额：10.00",
                               "实付金额：190.00",
                               "贰佰元整",
                               "壹佰玖拾元整",
                               "张三",
                               "审核人：admin",
                               "2024-03-15",
                               "冷链到货"};
    for (const QString& e : expected)
        EXPECT_TRUE(page.contains(e)) << e.toStdString() << "\n" << page.toStdString();

    // Without the right to see costs the style without prices is printed.
    Db().exec("update jxc_role set qtcz='111111011' where r_sn='100001'");
    LoadSystemParams();
    ASSERT_EQ(PurchaseTemplate, "cgjh2.fr3");
    {
        report::Report r;
        setPrinPara(r, PurchaseReceiptKind(), n, "2");
        ASSERT_TRUE(r.ExportPdf(pdf));
        ClosePrintLines();
    }
    const QString plain = PdfPageTexts(pdf).join("\n");
    // Finding the goods name proves that the page has text at all; otherwise the two checks for
    // absent prices would also pass on an empty page.
    EXPECT_TRUE(plain.contains("苹果"));
    EXPECT_FALSE(plain.contains("12.50"));
    EXPECT_FALSE(plain.contains("贰佰元整"));
}

TEST_F(PurchaseReceiptCheckTest, TheEntryPrintTakesTheWindowsValues) {
    copyTemplates(dir());
    const QString n = "CJ24031510001";
    // Lines are stored but no header, as in an entry not yet saved. Partner, warehouse, handler
    // and money can therefore come only from the EntryPrintValues passed by pointer.
    Db().exec(
        "insert into jxc_jhsp (j_sn,g_sn,jh_sl,jh_dj,jh_taxdj,jh_dzl,jh_zje,a_name) values "
        "(?1,'G1',3,4,4,1,12,'admin')",
        {n});
    EntryPrintValues entry{.partner = "100001",
                           .partnerName = "普通供货商",
                           .warehouse = "主仓库",
                           .date = "2024-03-15",
                           .handler = "李四",
                           .due = 12,
                           .paid = 10};
    report::Report r;
    setPrinPara(r, PurchaseReceiptKind(), n, "1", &entry);
    // Report variables hold quoted text, so the quotes belong to the expected value. The due 12 is
    // given in figures and the paid 10 in words; the checker is an empty quoted string, as nobody
    // has checked the entry.
    EXPECT_EQ(r.Variable("xxyf"), "'12'");
    EXPECT_EQ(r.Variable("sf"), "'壹拾元整'");
    EXPECT_EQ(r.Variable("checker"), "''");
    const QString pdf = dir() + "entry.pdf";
    ASSERT_TRUE(r.ExportPdf(pdf));
    ClosePrintLines();
    const QString page = PdfPageTexts(pdf).join("\n");
    EXPECT_TRUE(page.contains(n));
    EXPECT_TRUE(page.contains("李四"));
    EXPECT_TRUE(page.contains("壹拾贰元整"));
    EXPECT_EQ(num("select count(*) from jxc_log where log_note='打印采购进货单'"), 1);
}

}  // namespace

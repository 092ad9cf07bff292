// "导入采购订单": the checked orders of the period found by number, supplier or warehouse,
// and the chosen one copied into the receipt being entered.
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "documents/query_page.h"
#include "purchase_test_support.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_order_import_form.h"
#include "support/posting_fixtures.h"
#include "support/ui_support.h"

#include <QCheckBox>
#include <QLabel>

namespace {

// The receipt being entered, numbered for 2024-03-15, the same day that the tests give to
// TestDocHost.
const QString kReceipt = QStringLiteral("CJ24031510001");

// Exercises the import dialog on orders that addOrder() writes straight to the tables. The search
// tests activate the form, set its filters and read the master grid through listed(). The import
// tests first create a TestDocHost in the place of the receipt window, let the form import, then
// compare the receipt's lines in jxc_jhsp with the header the host received. SetUp supplies the
// goods, suppliers, second warehouse and handler that the orders refer to.
class PurchaseOrderImportTest : public PostingTest {
protected:
    void SetUp() override {
        PostingTest::SetUp();
        // Without the goods receipt stage an import counts the lines as received, so jh_rksl
        // equals jh_sl. The double-click test sets "True" and expects 0 instead.
        ParamSprk = QStringLiteral("False");
        fx::addGoods(QStringLiteral("10000001"), QStringLiteral("苹果"));
        fx::addGoods(QStringLiteral("10000002"), QStringLiteral("香蕉"));
        fx::addSupplier(QStringLiteral("200001"), QStringLiteral("华联食品"));
        fx::addSupplier(QStringLiteral("200002"), QStringLiteral("北方粮油"));
        // The short codes are stored in capitals, and the search case "bfly" checks that the key
        // finds them regardless of case.
        Db().exec(QStringLiteral("update jxc_ghsxx set ghs_jm='HLSP' where ghs_sn='200001'"));
        Db().exec(QStringLiteral("update jxc_ghsxx set ghs_jm='BFLY' where ghs_sn='200002'"));
        fx::addWarehouse(QStringLiteral("100002"), QStringLiteral("二号库"));
        fx::addHandler(QStringLiteral("100002"), QStringLiteral("张三"));
    }

    // An order as the order form saves and checks it; its lines carry their own id in id2.
    static void addOrder(const QString& number, const QString& supplier, const QString& date, int status = 1,
                         bool imported = false, const QString& warehouse = QStringLiteral("100001")) {
        // The due 26 is the sum of the two lines, 6 and 20, and 20 of it is paid, so the import
        // test can tell the two amounts apart. The date is bound twice, as order date and as check
        // date, and "imported" goes into j_qk.
        Db().exec(
            QStringLiteral("insert into jxc_cgd (gl_djh,ghs_sn,ck_sn,j_jhrq,j_yfje,j_sfje,u_sn,j_note,a_name,"
                           "j_qk,j_status,j_checker,j_chkrq,j_jsfs,j_kmmc) values (?,?,?,?,26,20,'100002',"
                           "'按时送货','admin',?,?,'admin',?,1,'现金')"),
            {number, supplier, warehouse, date, imported ? 1 : 0, status, date});
        // 2 at 3 make 6 and 4 at 5 make 20. The second line has an empty jh_bz, which shows as an
        // empty field in the receipt line comparison. The number is bound once for each line.
        Db().exec(QStringLiteral(
                      "insert into jxc_cgsp (gl_djh,g_sn,jh_dj,jh_sl,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_zje,"
                      "jh_rksl,jh_zsl,jh_dzl,dw_name,g_sptm,jh_bz,t_scrq,a_name) values "
                      "(?,'10000001',3,2,6,0,3,0,6,0,2,1,'个','10000001','整箱','2024-03-01','admin'),"
                      "(?,'10000002',5,4,20,0,5,0,20,0,4,1,'个','10000002','','2024-03-02','admin')"),
                  {number, number});
        // A separate statement, because the ids are known only after the insert.
        Db().exec(QStringLiteral("update jxc_cgsp set id2=id where gl_djh=?"), {number});
    }

    // Keeps the grid's own order, so the expected lists check the sorting from newest to oldest
    // too.
    static QStringList listed(TF_Cgjh_ImportDD* form) {
        QStringList out;
        DataGrid* grid = form->Page()->MasterGrid(0);
        for (int row : grid->Rows()) out << grid->Text(row, QStringLiteral("gl_djh"));
        return out;
    }

    // Several operators can have lines under one receipt number, so the lines are read for one
    // operator at a time.
    static QStringList receiptLines(const QString& operatorName) {
        return RowTexts(
            QStringLiteral("select g_sn,jh_sl,jh_dj,jh_zje,jh_rksl,jh_zsl,jh_bz,gl_djh2,t_scrq from jxc_jhsp "
                           "where j_sn=? and a_name=? order by id"),
            {kReceipt, operatorName});
    }
};

TEST_F(PurchaseOrderImportTest, FindsCheckedOrdersOfThePeriodByNumberSupplierAndWarehouse) {
    // The orders differ in one point at a time: 03-13 is already imported, 03-14 is pending, 03-15
    // is in the second warehouse and 02-20 lies before the period. A wrong result therefore shows
    // which condition failed.
    addOrder(QStringLiteral("CD24031010001"), QStringLiteral("200001"), QStringLiteral("2024-03-10"));
    addOrder(QStringLiteral("CD24031210001"), QStringLiteral("200002"), QStringLiteral("2024-03-12"));
    addOrder(QStringLiteral("CD24031310001"), QStringLiteral("200001"), QStringLiteral("2024-03-13"), 1,
             true);
    addOrder(QStringLiteral("CD24031410001"), QStringLiteral("200002"), QStringLiteral("2024-03-14"), 0);
    addOrder(QStringLiteral("CD24031510001"), QStringLiteral("200002"), QStringLiteral("2024-03-15"), 1,
             false, QStringLiteral("100002"));
    addOrder(QStringLiteral("CD24022010001"), QStringLiteral("200001"), QStringLiteral("2024-02-20"));

    struct Case {
        const char* key;
        bool showImported;
        const char* warehouse;
        QStringList orders;
    };
    // The key is tried as part of a number (0312), of a supplier's name (华联), as a short code
    // (bfly) and as a supplier code (200001). Showing imported orders adds 03-13, while the
    // pending 03-14 appears in none of the lists.
    const Case cases[] = {
        {"", false, "-1", {"CD24031510001", "CD24031210001", "CD24031010001"}},
        {"0312", false, "-1", {"CD24031210001"}},
        {"华联", false, "-1", {"CD24031010001"}},
        {"bfly", false, "-1", {"CD24031510001", "CD24031210001"}},
        {"200001", false, "-1", {"CD24031010001"}},
        {"", true, "-1", {"CD24031510001", "CD24031310001", "CD24031210001", "CD24031010001"}},
        {"200001", true, "-1", {"CD24031310001", "CD24031010001"}},
        {"", false, "100002", {"CD24031510001"}},
        {"", false, "100001", {"CD24031210001", "CD24031010001"}},
    };
    // The filters start at all warehouses and the first of the month, which the two checks below
    // confirm before the cases change them.
    TF_Cgjh_ImportDD* form = Form(F_Cgjh_ImportDD);
    form->FormActivate();
    EXPECT_EQ(Text(form, QStringLiteral("comCk3")), QStringLiteral("所有仓库"));
    EXPECT_EQ(Text(form, QStringLiteral("tdate31")), QStringLiteral("2024-03-01"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.showImported ? " +imported " : " ") + c.warehouse);
        SetText(form, QStringLiteral("tKey3"), QString::fromUtf8(c.key));
        SetText(form, QStringLiteral("chkImported"),
                c.showImported ? QStringLiteral("1") : QStringLiteral("0"));
        SelectCode(form, QStringLiteral("comCk3"), QString::fromUtf8(c.warehouse));
        form->btnSearchClick();
        EXPECT_EQ(listed(form), c.orders);
    }

    // The whole time: last month's order too; the lines follow the order chosen.
    SetText(form, QStringLiteral("tKey3"), QString());
    SelectCode(form, QStringLiteral("comCk3"), QStringLiteral("-1"));
    Click(form, QStringLiteral("mnuAllTime"));
    // Newest first puts the February order at the end, which is also why the last row is the one
    // selected next.
    EXPECT_EQ(listed(form).last(), QStringLiteral("CD24022010001"));
    DataGrid* grid = form->Page()->MasterGrid(0);
    grid->SetCurrentRow(grid->Rows().back());
    // The label and the detail grid follow the current row without another search.
    EXPECT_EQ(Text(form, QStringLiteral("LMsg")), QStringLiteral("CD24022010001 主仓库"));
    EXPECT_EQ(form->Page()->DetailGrid(0)->RowCount(), 2);
    EXPECT_EQ(form->Page()->DetailGrid(0)->FooterText(QStringLiteral("g_sn")), QStringLiteral("记录数：2"));
}

TEST_F(PurchaseOrderImportTest, BoundOperatorsSeeOnlyTheirWarehouses) {
    // These globals and the warehouse's operator list are set before the form is activated, since
    // it fills its warehouse box then. The operator is bound to 100002 alone.
    ParamCgyh = QStringLiteral("1");
    CurRoleSn = QStringLiteral("100002");
    CurOperatorSn = QStringLiteral("100002");
    Db().exec(QStringLiteral("update jxc_ckxx set ck_asn='100002,' where ck_sn='100002'"));
    addOrder(QStringLiteral("CD24031210001"), QStringLiteral("200002"), QStringLiteral("2024-03-12"));
    addOrder(QStringLiteral("CD24031510001"), QStringLiteral("200002"), QStringLiteral("2024-03-15"), 1,
             false, QStringLiteral("100002"));
    TF_Cgjh_ImportDD* form = Form(F_Cgjh_ImportDD);
    form->FormActivate();
    auto* box = Child<CodedCombo>(form, QStringLiteral("comCk3"));
    // A single entry means that the choice of all warehouses is missing as well, so a bound
    // operator can't widen the search.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->CurrentCode(), QStringLiteral("100002"));
    EXPECT_EQ(listed(form), QStringList{QStringLiteral("CD24031510001")});
}

TEST_F(PurchaseOrderImportTest, ImportReplacesOnlyTheOperatorsOwnLinesAndFillsTheReceipt) {
    addOrder(QStringLiteral("CD24031210001"), QStringLiteral("200002"), QStringLiteral("2024-03-12"));
    // Two operators have lines under the same receipt number: admin's must be replaced by the
    // import and bob's must survive it.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'10000002',9,'admin'),"
                             "(?,'10000001',1,'bob')"),
              {kReceipt, kReceipt});
    // The host records what the import hands over: headersSet counts the calls, header keeps the
    // values and opened lists the documents opened again.
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgjh_ImportDD"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("导入采购订单"));
        EXPECT_EQ(Text(&d, QStringLiteral("LMsg")), QStringLiteral("CD24031210001 主仓库"));
        Screenshot(&d, QStringLiteral("purchase_order_import"));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_FALSE(d.isVisible());
    });
    // Returns once the driver has closed the dialog, so the checks below see the finished import.
    ShowModalForm(Form(F_Cgjh_ImportDD));

    EXPECT_TRUE(ui.Messages().empty());
    // Admin's earlier line of 9 is gone. Each new line carries the order number, and its received
    // quantity equals the ordered one.
    EXPECT_EQ(receiptLines(QStringLiteral("admin")),
              (QStringList{"10000001/2/3/6/2/2/整箱/CD24031210001/2024-03-01",
                           "10000002/4/5/20/4/4//CD24031210001/2024-03-02"}));
    // The empty fields show that nothing of the order was written into bob's line.
    EXPECT_EQ(receiptLines(QStringLiteral("bob")), QStringList{"10000001/1///////"});
    // Each line remembers the order line it came from.
    EXPECT_EQ(fx::num("select count(*) from jxc_jhsp a,jxc_cgsp b where a.id3=b.id and a.g_sn=b.g_sn and "
                      "a.gl_djh2=b.gl_djh"),
              2);
    EXPECT_EQ(ImportedOrderDjh, QStringLiteral("CD24031210001"));
    EXPECT_EQ(CurGhsSn, QStringLiteral("200002"));
    // An ASSERT, because the header fields mean nothing unless the header was set exactly once.
    ASSERT_EQ(host.headersSet, 1);
    EXPECT_EQ(host.header.partyCode, QStringLiteral("200002"));
    EXPECT_EQ(host.header.partyName, QStringLiteral("北方粮油"));
    EXPECT_EQ(host.header.due, 26);
    EXPECT_EQ(host.header.paid, 20);
    EXPECT_EQ(host.header.note, QStringLiteral("按时送货"));
    EXPECT_EQ(host.header.settleMode, 1);
    EXPECT_EQ(host.header.external, QStringLiteral("CD24031210001"));
    // Warehouse, handler and account arrive as names, although the order stores the first two as
    // codes.
    EXPECT_EQ(host.header.warehouseName, QStringLiteral("主仓库"));
    EXPECT_EQ(host.header.handlerName, QStringLiteral("张三"));
    EXPECT_EQ(host.header.accountName, QStringLiteral("现金"));
    // The receipt is opened again once after the import, under its own number.
    EXPECT_EQ(host.opened, QStringList{kReceipt});
}

TEST_F(PurchaseOrderImportTest, WithTheGoodsReceiptStageADoubleClickImportsTheLinesUnreceived) {
    ParamSprk = QStringLiteral("True");
    addOrder(QStringLiteral("CD24031210001"), QStringLiteral("200002"), QStringLiteral("2024-03-12"));
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    TF_Cgjh_ImportDD* form = Form(F_Cgjh_ImportDD);
    form->FormActivate();
    // Emitting the grid's signal stands in for the mouse. OK is never clicked, so the lines can
    // come only from the double click.
    emit form->Page()->MasterGrid(0)->RowDoubleClicked(0);
    // Both lines keep the ordered quantity but count as not yet received.
    EXPECT_EQ(RowTexts(QStringLiteral("select jh_sl,jh_rksl from jxc_jhsp order by id")),
              (QStringList{"2/0", "4/0"}));
}

TEST_F(PurchaseOrderImportTest, NothingHappensWithoutAnOrderListed) {
    TestDocHost host(PurchaseReceiptKind(), kReceipt, QDate(2024, 3, 15));
    // An import would replace this line, so its survival shows that OK stopped before touching the
    // receipt.
    Db().exec(QStringLiteral("insert into jxc_jhsp (j_sn,g_sn,jh_sl,a_name) values (?,'10000002',9,'admin')"),
              {kReceipt});
    TF_Cgjh_ImportDD* form = Form(F_Cgjh_ImportDD);
    form->FormActivate();
    form->btnOKClick();
    EXPECT_EQ(fx::num("select count(*) from jxc_jhsp"), 1);
    EXPECT_EQ(host.headersSet, 0);
    EXPECT_TRUE(ImportedOrderDjh.isEmpty());
}

}  // namespace

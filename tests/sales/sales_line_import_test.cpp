// The Excel line imports of the sale and the sales order: columns found by the template's
// captions (or at the dialog's positions under a foreign heading), each row's verdict, and
// whole lines written into the document.
#include "platform/excel/workbook_reader.h"
#include "platform/excel/workbook_writer.h"
#include "sales/sale_kinds.h"
#include "sales/sales_line_import_form.h"
#include "sales/sales_order_kinds.h"
#include "sales_order_fixture.h"
#include "support/test_doc_host.h"

namespace {

// Both numbers carry the day the hosts below are given: 240315 after the prefix for 2024-03-15,
// then a running number from 10001. Lines imported for the sale land in jxc_lsxssp, those for the
// order in jxc_xssp.
const QString kSale = QStringLiteral("XS24031510001");
const QString kOrder = QStringLiteral("XD24031510001");

class SalesLineImportTest : public SalesOrderTest {
protected:
    // With both parameters at 1, amounts come out at one decimal: 1.37 * 7 = 9.59 is staged as
    // 9.6. N gets a goods record but no purchase, which is what the order import later refuses it
    // for.
    void SetUp() override {
        SalesOrderTest::SetUp();
        ParamZjews = QStringLiteral("1");
        ParamJews = QStringLiteral("1");
        fx::addGoods(QStringLiteral("N"), QStringLiteral("无库存"));
    }
    // Each call writes the same lines.xlsx, so a workbook has to be read before the next one is
    // built.
    QString workbook(const QStringList& captions, const QList<QVariantList>& rows) {
        const QString path = dir() + QStringLiteral("lines.xlsx");
        excel::WriteWorkbook(path, {{QStringLiteral("Sheet1"), captions, rows, {}, {}}});
        return path;
    }
    QString templateBook(const QList<QVariantList>& rows) {
        return workbook(SalesImportTemplateCaptions(), rows);
    }
    // Gives each staged row as verdict:note in the order read. In this table ts_dzl holds the
    // verdict, not a discount: 0 and 1 are imported, 2 is refused. The joined text is split at
    // spaces, so a note containing a space would break into two entries.
    static QStringList staged(const QString& table) {
        return RowsText(QStringLiteral("select cast(ts_dzl as integer)||':'||ts_note from %1 order by id")
                            .arg(table))
            .split(QLatin1Char(' '));
    }
};

// Cells run code, name, price, discount, quantity, remark. The third row's name does not match its
// code, which is only a warning (1), so it is written along with the first; the unknown code and
// the quantity "abc" are refused. That makes 2 written and 2 failed out of 4.
TEST_F(SalesLineImportTest, SaleRowsAreJudgedAndTheGoodOnesWrittenAsWholeLines) {
    TestDocHost host(SaleKind(), kSale, QDate(2024, 3, 15));
    host.warehouse = fx::kWarehouse;
    TF_Spxs_Import* form = Form(F_Spxs_Import);
    form->show();  // each showing starts over
    ASSERT_TRUE(form->ReadWorkbook(templateBook({
        {QStringLiteral("A"), QStringLiteral("商品A"), 1.37, QVariant(), 7, QVariant()},
        {QStringLiteral("ZZ"), QStringLiteral("商品ZZ"), 2, QVariant(), 1, QVariant()},
        {QStringLiteral("B"), QStringLiteral("别名"), 8, QVariant(), 2, QVariant()},
        {QStringLiteral("A"), QStringLiteral("商品A"), 1, QVariant(), QStringLiteral("abc"), QVariant()},
    })));
    EXPECT_EQ(staged(QStringLiteral("jxc_tempspxf")),
              (QStringList{QStringLiteral("0:可顺利导入"), QStringLiteral("2:商品不存在"),
                           QStringLiteral("1:商品名称和编号不一致"), QStringLiteral("2:数量格式不正确")}));
    EXPECT_DOUBLE_EQ(Num("select ts_zje from jxc_tempspxf where g_sn='A' and ts_sl=7"), 9.6);
    form->btnNextClick();
    Screenshot(form, QStringLiteral("sale_line_import"));
    ScriptedUi ui;
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共4条记录\r\n\r\n成功导入2条\r\n\r\n失败2条"));
    // The cost is not in the workbook: it comes from the stock of A, as does the batch date
    // 2024-01-10. Seven pieces at 4 give the total cost 28, beside the sales amount 9.6.
    const double costA = Num("select ls_cbj from jxc_lsxssp where g_sn='A'");
    EXPECT_DOUBLE_EQ(costA, 4);
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select dw_name,ls_zsl,g_zhxs,ls_dzl,ls_zje,ls_je,ls_tax,ls_taxje,ls_lsj,ls_cksl,"
                  "ls_zcb,t_scrq,t_zp from jxc_lsxssp where g_sn='A'")),
              QStringLiteral("个/7/1/1/9.6/9.6/0/0/12/7/28/2024-01-10/"));
    EXPECT_EQ(Num("select count(*) from jxc_lsxssp"), 2);
    // The import empties the staging table, refused rows included, so nothing is left to be
    // imported twice.
    EXPECT_EQ(Num("select count(*) from jxc_tempspxf"), 0);
    // A new showing counts nothing read before it.
    ASSERT_TRUE(form->ReadWorkbook(
        templateBook({{QStringLiteral("A"), QStringLiteral("商品A"), 1, QVariant(), 1, QVariant()}})));
    // Activation drops the row read just before, and the import then reports an empty template
    // instead of writing it.
    form->FormActivate();
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("模板中没有数据，不能进行导入操作！"));
    // A second workbook counts only its own rows.
    form->FormActivate();
    // The quantity 0 is refused. The totals must read 1, 0 and 1; counters carried over from the
    // first workbook would give 5 records.
    ASSERT_TRUE(form->ReadWorkbook(
        templateBook({{QStringLiteral("A"), QStringLiteral("商品A"), 1, QVariant(), 0, QVariant()}})));
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共1条记录\r\n\r\n成功导入0条\r\n\r\n失败1条"));
}

// None of these headings is a template caption, so cells are taken by position: first, second,
// sixth and eighth. The 99s sit in the unread cells and would show up in the result if a position
// were off; 2.5 * 4 gives 10.
TEST_F(SalesLineImportTest, AForeignHeadingIsReadAtTheDialogsPositions) {
    TestDocHost host(SaleKind(), kSale, QDate(2024, 3, 15));
    host.warehouse = fx::kWarehouse;
    TF_Spxs_Import* form = Form(F_Spxs_Import);
    form->FormActivate();
    // Code, name, three unread cells, the price, one more, the quantity.
    ASSERT_TRUE(form->ReadWorkbook(
        workbook({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("x"), QStringLiteral("x"),
                  QStringLiteral("x"), QStringLiteral("价"), QStringLiteral("x"), QStringLiteral("量")},
                 {{QStringLiteral("A"), QStringLiteral("商品A"), 99, 99, 99, 2.5, 99, 4}})));
    EXPECT_EQ(RowsText(QStringLiteral("select ts_dj,ts_sl,ts_zje,ts_dzl from jxc_tempspxf")),
              QStringLiteral("2.5/4/10/0"));
}

// The discount "九折" is no number and counts as 1, so A costs 10 * 2 = 20, while B gives 8 * 0.9 *
// 3 = 21.6. The fourth row lacks a price and has quantity 0: the price is judged first, so its
// note names the price.
TEST_F(SalesLineImportTest, OrderRowsKeepDiscountAndRemarkAndNeedAStockRowInTheWarehouse) {
    TestDocHost host(SalesOrderKind(), kOrder, QDate(2024, 3, 15));
    host.warehouse = fx::kWarehouse;
    ParamSpck = QStringLiteral("1");  // orders issue their whole quantity whatever the switch
    TF_Spdd_Import* form = Form(F_Spdd_Import);
    form->show();
    ASSERT_TRUE(form->ReadWorkbook(templateBook({
        {QStringLiteral("B"), QStringLiteral("B"), 8, 0.9, 3, QStringLiteral("加急")},
        {QStringLiteral("A"), QStringLiteral("商品A"), 10, QStringLiteral("九折"), 2, QVariant()},
        {QStringLiteral("N"), QStringLiteral("无库存"), 1, 1, 1, QVariant()},
        {QStringLiteral("A"), QStringLiteral("商品A"), QVariant(), 1, 0, QVariant()},
        {QStringLiteral("A"), QStringLiteral("商品A"), QStringLiteral("x"), 1, 1, QVariant()},
    })));
    EXPECT_EQ(staged(QStringLiteral("jxc_tempspxf2")),
              (QStringList{QStringLiteral("0:可顺利导入"), QStringLiteral("0:可顺利导入"),
                           QStringLiteral("2:商品不存在"), QStringLiteral("2:单价不能为空"),
                           QStringLiteral("2:单价格式不正确")}));
    form->btnNextClick();
    Screenshot(form, QStringLiteral("sales_order_line_import"));
    ScriptedUi ui;
    form->btnImportClick();
    EXPECT_EQ(ui.LastText(), QStringLiteral("导入完毕\r\n\r\n共5条记录\r\n\r\n成功导入2条\r\n\r\n失败3条"));
    EXPECT_EQ(RowsText(QStringLiteral(
                  "select g_sn,ls_dzl,ls_zje,ls_cksl,ls_zsl,ls_bz,ls_cbj from jxc_xssp order by id")),
              QStringLiteral("B/0.9/21.6/3/3/加急/5 A/1/20/2/2//4"));
}

// When the variable is set, the template is written to that folder first; the comparison reads the
// copy in the source tree either way. That copy must hold one sheet with the caption row alone,
// which the import form accepts as a readable workbook with zero rows.
TEST_F(SalesLineImportTest, TheShippedTemplateIsTheWrittenOne) {
    const QByteArray folder = qgetenv("IMPORT_TEMPLATES_DIR");
    if (!folder.isEmpty()) WriteSalesImportTemplate(QString::fromLocal8Bit(folder));
    const QString shipped =
        QString::fromUtf8(SOURCE_DIR) + QStringLiteral("/resources/模板文件/") + kSalesImportTemplate;
    const QList<excel::Sheet> sheets = excel::ReadWorkbook(shipped);
    ASSERT_EQ(sheets.size(), 1);
    ASSERT_EQ(sheets[0].rows.size(), 1);
    QStringList read;
    for (const QVariant& v : sheets[0].rows[0]) read << v.toString();
    EXPECT_EQ(read, SalesImportTemplateCaptions());
    TestDocHost host(SaleKind(), kSale, QDate(2024, 3, 15));
    EXPECT_TRUE(Form(F_Spxs_Import)->ReadWorkbook(shipped));
    EXPECT_EQ(F_Spxs_Import->RowsRead(), 0);
}

}  // namespace

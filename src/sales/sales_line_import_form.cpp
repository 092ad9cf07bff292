/*
 * Sets up the line imports of the sale and of the sales order and writes the template workbook
 * they share. Both forms take their layout from salesImportLayout(), where the flag chooses the
 * staging table, the columns read and the order's extra conditions; LineImportForm does the import
 * itself.
 */
#include "sales/sales_line_import_form.h"

#include "platform/excel/workbook_writer.h"

#include <QDir>

TF_Spxs_Import* F_Spxs_Import = nullptr;
TF_Spdd_Import* F_Spdd_Import = nullptr;

namespace {

LineImportLayout salesImportLayout(bool order) {
    LineImportLayout l;
    l.byCaptions = true;
    l.wholeSaleLines = true;
    l.templateFile = kSalesImportTemplate;
    if (order) {
        // Counted from zero, these positions agree with SalesImportTemplateCaptions(): 2 is the
        // price, 3 the discount rate, 4 the quantity and 5 the remark. Keep the two in step.
        l.stagingTable = QStringLiteral("jxc_tempspxf2");
        l.priceColumn = 2;
        l.discountColumn = 3;
        l.qtyColumn = 4;
        l.remarkColumn = 5;
        l.goodsInWarehouse = true;
        l.receivesAll = true;
        l.columnsText = QStringLiteral("读取模板中的商品编号、商品名称、单价、打折率、数量、备注");
    } else {
        l.stagingTable = QStringLiteral("jxc_tempspxf");
        l.priceColumn = 5;
        l.qtyColumn = 7;
        l.columnsText = QStringLiteral("读取模板中的商品编号、商品名称、单价、数量");
    }
    return l;
}

}  // namespace

// The order matters beyond the captions: redCaptions in WriteSalesImportTemplate() is matched by
// position, so its flags at 0, 2 and 4 mark code, price and quantity.
QStringList SalesImportTemplateCaptions() {
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单价"),
            QStringLiteral("打折率"),   QStringLiteral("数量"),     QStringLiteral("备注")};
}

void WriteSalesImportTemplate(const QString& folder) {
    QDir().mkpath(folder);
    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.captions = SalesImportTemplateCaptions();
    for (int i = 0; i < sheet.captions.size(); ++i) sheet.columnWidths << 14;
    // The code, the price and the quantity cannot be done without.
    sheet.redCaptions = {true, false, true, false, true, false};
    excel::WriteWorkbook(QDir(folder).filePath(kSalesImportTemplate), {sheet});
}

TF_Spxs_Import::TF_Spxs_Import()
    : LineImportForm(QStringLiteral("TF_Spxs_Import"), QStringLiteral("销售单数据导入"),
                     salesImportLayout(false)) {}

TF_Spdd_Import::TF_Spdd_Import()
    : LineImportForm(QStringLiteral("TF_Spdd_Import"), QStringLiteral("销售订单数据导入"),
                     salesImportLayout(true)) {}

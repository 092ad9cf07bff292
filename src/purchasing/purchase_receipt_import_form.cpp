/*
 * Sets up the shared line import for purchase receipts through one layout of staging table,
 * columns and template.
 */
#include "purchasing/purchase_receipt_import_form.h"

#include "purchasing/purchase_import_template.h"

TF_Cgjh_Import* F_Cgjh_Import = nullptr;

namespace {

LineImportLayout receiptLayout() {
    LineImportLayout l;
    l.stagingTable = QStringLiteral("jxc_tempspxf");
    // Column indexes count from zero: 4, 5 and 6 are the workbook's columns 5, 6 and 7.
    l.dateColumn = 4;
    l.priceColumn = 5;
    l.qtyColumn = 6;
    l.columnsText = QStringLiteral(
        "读取模板的第1、2、5、6、7列：商品编号、商品名称、生产日期（格式为2024-01-31）、进货单价、进货数量");
    l.templateFile = kPurchaseImportTemplate;
    return l;
}

}  // namespace

TF_Cgjh_Import::TF_Cgjh_Import()
    : LineImportForm(QStringLiteral("TF_Cgjh_Import"), QStringLiteral("采购单据导入"), receiptLayout()) {}

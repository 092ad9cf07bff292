/*
 * Configures the shared workbook import for purchase order lines, giving the staging table, the
 * column positions and the template.
 */
#include "purchasing/purchase_order_line_import_form.h"

#include "purchasing/purchase_import_template.h"

TF_Cgd_Import* F_Cgd_Import = nullptr;

namespace {

LineImportLayout orderLayout() {
    LineImportLayout l;
    l.stagingTable = QStringLiteral("jxc_tempspxf2");
    // Positions count from zero: 2 is the third column, the price, in the list shown to the user.
    l.priceColumn = 2;
    l.qtyColumn = 3;
    l.remarkColumn = 4;
    l.stagesUnit = true;
    l.clearsStaging = true;
    l.columnsText = QStringLiteral("读取模板的第1至5列：商品编号、商品名称、订货单价、订货数量、备注");
    l.templateFile = kPurchaseImportTemplate;
    return l;
}

}  // namespace

TF_Cgd_Import::TF_Cgd_Import()
    : LineImportForm(QStringLiteral("TF_Cgd_Import"), QStringLiteral("采购单据导入"), orderLayout()) {}

/*
 * Writes the empty import workbook: one sheet of captions, with column widths and red marks
 * matched to them by position.
 */
#include "purchasing/purchase_import_template.h"

#include "platform/excel/workbook_writer.h"

#include <QDir>

QStringList PurchaseImportTemplateCaptions() {
    return {QStringLiteral("商品编号"), QStringLiteral("商品名称"),          QStringLiteral("订货单价"),
            QStringLiteral("订货数量"), QStringLiteral("生产日期/订货备注"), QStringLiteral("进货单价"),
            QStringLiteral("进货数量")};
}

// One flag for each caption, in the same order; a caption added or moved needs its flag moved too.
QList<bool> PurchaseImportTemplateRequired() {
    // The code, both quantities and the receipt's production date.
    return {true, false, false, true, true, false, true};
}

void WritePurchaseImportTemplate(const QString& folder) {
    QDir().mkpath(folder);
    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.captions = PurchaseImportTemplateCaptions();
    for (int i = 0; i < sheet.captions.size(); ++i) sheet.columnWidths << 14;
    // Index 4 is the fifth and longest caption.
    sheet.columnWidths[4] = 20;
    sheet.redCaptions = PurchaseImportTemplateRequired();
    excel::WriteWorkbook(QDir(folder).filePath(kPurchaseImportTemplate), {sheet});
}

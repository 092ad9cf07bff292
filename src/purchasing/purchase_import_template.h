#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The workbook both purchase line imports offer, 模板文件/采购进货单模板.xlsx. One sheet
// serves both: the receipt reads columns 1, 2, 5, 6 and 7 (code, name, production date,
// price, quantity), the order columns 1 to 5 (code, name, price, quantity, remark).
// Captions in red are the inputs an import cannot do without.
inline const QString kPurchaseImportTemplate = QStringLiteral("采购进货单模板.xlsx");

QStringList PurchaseImportTemplateCaptions();
QList<bool> PurchaseImportTemplateRequired();

// Writes the template into the folder (created when missing).
void WritePurchaseImportTemplate(const QString& folder);

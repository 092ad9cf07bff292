#pragma once

#include "documents/line_import.h"

#include <QStringList>

// The workbook both sales line imports offer, 模板文件/商品销售单模板.xlsx: code, name, unit
// price, discount rate, quantity and remark. Both imports find the columns by these captions.
inline const QString kSalesImportTemplate = QStringLiteral("商品销售单模板.xlsx");
QStringList SalesImportTemplateCaptions();
// Writes the template into the folder (created when missing).
void WriteSalesImportTemplate(const QString& folder);

// "销售单数据导入" of the sale: code, name, price and quantity; whole sale lines at rate 1.
class TF_Spxs_Import : public LineImportForm {
    Q_OBJECT
public:
    TF_Spxs_Import();
};

extern TF_Spxs_Import* F_Spxs_Import;

// "销售订单数据导入" of the sales order: also the discount rate and a remark; only goods
// kept in the order's warehouse.
class TF_Spdd_Import : public LineImportForm {
    Q_OBJECT
public:
    TF_Spdd_Import();
};

extern TF_Spdd_Import* F_Spdd_Import;

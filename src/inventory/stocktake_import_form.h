#pragma once

#include "inventory/staged_import_form.h"

class QLabel;

// The workbook the stocktake import offers, 模板文件/库存盘点模板.xlsx: counted quantity and
// goods code, both in red.
inline const QString kStocktakeImportTemplate = QStringLiteral("库存盘点模板.xlsx");
void WriteStocktakeImportTemplate(const QString& folder);

// "盘点数据导入": counted quantities read from a workbook (column 1 the quantity, column 2 the
// goods code) as lines of the stocktake being entered, each counting the goods as a whole in
// the warehouse (no batch) against its physical stock at the warehouse cost.
class TF_Kcpd_Import : public StagedImportForm {
    Q_OBJECT
public:
    TF_Kcpd_Import();

    // Step 1 again, naming the warehouse whose goods may be imported.
    void btnPriorClick() override;

    QLabel* LabelCK;

protected:
    void OpenRows() override;
    int StageRows(const ImportSheet& sheet, int* rows) override;
    void WriteLines(const QString& number) override;
};

extern TF_Kcpd_Import* F_Kcpd_Import;

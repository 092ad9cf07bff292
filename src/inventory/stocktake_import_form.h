#pragma once

#include "common/ui/two_step_import_form.h"
#include "platform/db/query.h"

// The workbook the stocktake import offers, 模板文件/库存盘点模板.xlsx: counted quantity and
// goods code, both in red.
inline const QString kStocktakeImportTemplate = QStringLiteral("库存盘点模板.xlsx");
void WriteStocktakeImportTemplate(const QString& folder);

// "盘点数据导入": counted quantities read from a workbook (column 1 the quantity, column 2 the
// goods code) as lines of the stocktake being entered, each counting the goods as a whole in
// the warehouse (no batch) against its physical stock at the warehouse cost.
class TF_Kcpd_Import : public TwoStepImportForm {
    Q_OBJECT
public:
    TF_Kcpd_Import();

    void FormClose() override;
    void btnOpenClick() override;
    void btnPriorClick() override;
    void btnImportClick() override;
    // Stages the rows of a workbook; false (and the message shown) when it cannot be read.
    bool ReadWorkbook(const QString& path);

    int RowsRead() const { return rowsRead_; }
    int RowsFailed() const { return failed_; }

    db::Query Q_JhImport;

protected:
    void OpenRows() override;

private:
    int rowsRead_ = 0;
    int failed_ = 0;
};

extern TF_Kcpd_Import* F_Kcpd_Import;

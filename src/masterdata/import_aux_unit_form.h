#pragma once

#include "common/ui/two_step_import_form.h"
#include "platform/db/query.h"

#include <vector>

// "商品辅助单位数据导入": auxiliary units of goods that exist, read by position from the
// template's five columns (code, name, unit, factor, barcode), checked and marked row by row
// in the operator's scratch rows, then the correct ones copied with the goods' prices times
// the factor.
class TF_Spxxgl_ImportFzdw : public TwoStepImportForm {
    Q_OBJECT
public:
    TF_Spxxgl_ImportFzdw();

    void FormClose() override;

    // "打开文件(F2)": stages and checks every workbook row.
    void btnOpenClick() override;
    // "导入(F5)".
    void btnImportClick() override;

protected:
    void OpenRows() override;

private:
    db::Query rows_;
    int total_ = 0;
    std::vector<int> failedRows_;
};

extern TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw;

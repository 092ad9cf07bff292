#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <vector>

class DataGrid;
class QPushButton;
class QStackedWidget;

// "商品辅助单位数据导入": auxiliary units of goods that exist, read by position from the
// template's five columns (code, name, unit, factor, barcode), checked and marked row by row
// in the operator's scratch rows, then the correct ones copied with the goods' prices times
// the factor.
class TF_Spxxgl_ImportFzdw : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_ImportFzdw();

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override { btnImportClick(); }
    void KeyF2() override { btnOpenClick(); }

    // "打开文件(F2)": stages and checks every workbook row.
    void btnOpenClick();
    // "下一步(&N)": the checked rows.
    void btnNextClick();
    // "上一步(&P)".
    void btnPriorClick();
    // "导入(F5)".
    void btnImportClick();

private:
    QStackedWidget* pages_;
    QPushButton* btnNext_;
    DataGrid* grid_;
    db::Query rows_;
    int total_ = 0;
    std::vector<int> failedRows_;
};

extern TF_Spxxgl_ImportFzdw* F_Spxxgl_ImportFzdw;

#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QLineEdit;

// "复制客户资料到供货商信息": makes a supplier of the chosen customer.
class TF_Ghsgl_Copy : public FormBase {
    Q_OBJECT
public:
    TF_Ghsgl_Copy();
    void FormActivate() override;
    void FormClose() override;
    // "确定(F5)", F5 and a double click.
    void saveValue();

private:
    DataGrid* grid_;
    QLineEdit* key_;
};

extern TF_Ghsgl_Copy* F_Ghsgl_Copy;

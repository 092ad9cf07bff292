#pragma once

#include "common/ui/form_base.h"

class DataGrid;

// "客户类型": the customer levels (the price levels of the sales documents); picks one for
// the customer dialog that opened it and renames them.
class TF_Khgl_Type : public FormBase {
    Q_OBJECT
public:
    TF_Khgl_Type();
    void FormActivate() override;
    void FormClose() override;

    void btnModiClick();
    // "确定" and a double click: the current level goes to the calling customer dialog.
    void btnOKClick();

private:
    DataGrid* grid_;
};

extern TF_Khgl_Type* F_Khgl_Type;

#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QLineEdit;
class QPushButton;

// The supplier list that drops down under the advanced search's supplier box: the active
// suppliers (only those of the operator's warehouses when suppliers are bound), filtered as
// typed; the chosen supplier's name goes into the supplier box.
class TF_Cgth_Zdth_Search_GhsSele : public FormBase {
    Q_OBJECT
public:
    TF_Cgth_Zdth_Search_GhsSele();

    void FormActivate() override;
    void FormClose() override;

    void tkeyChange();
    // "确定(F5)", a double click: the supplier's name into the supplier box.
    void btnOKClick();
    // "修改(F9)": the supplier of the current row.
    void btnModiClick();

    QLineEdit* tkey;
    DataGrid* cxGrid;
    QPushButton* btnOK;
    QPushButton* btnModi;
    QPushButton* btnExit;
};

extern TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele;

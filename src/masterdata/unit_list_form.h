#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class QPushButton;

// "单位管理": the unit names of jxc_dw (Q_Dw). Opened from a goods dialog (CallerTag
// "spxxgl_add" or "spxxgl_modi"), whose unit list it refills and sets to the chosen unit;
// from the auxiliary-unit dialog ("spxxgl_dw") it writes back nothing.
class TF_Dwgl : public FormBase {
    Q_OBJECT
public:
    TF_Dwgl();

    void FormActivate() override;
    void FormClose() override;
    void btnAddClick();
    void btnDelClick();
    void btnOKClick();

    // Refills the calling goods dialog's unit list and chooses the unit there.
    static void WriteBack(const QString& unit);

    DataGrid* cxGrid;
    QPushButton* btnAdd;
    QPushButton* btnDel;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

extern TF_Dwgl* F_Dwgl;

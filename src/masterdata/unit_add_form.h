#pragma once

#include "common/ui/form_base.h"

class QLineEdit;
class QPushButton;

// "增加单位": a new unit name for jxc_dw, chosen at once in the calling goods dialog.
class TF_Dwgl_Add : public FormBase {
    Q_OBJECT
public:
    TF_Dwgl_Add();

    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* dw_name;
    QPushButton* btnSave;
    QPushButton* btnExit;
};

extern TF_Dwgl_Add* F_Dwgl_Add;

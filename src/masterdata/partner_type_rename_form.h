#pragma once

#include "common/ui/form_base.h"

class QLineEdit;

// "客户类型修改": gives the current customer level a new name.
class TF_Khgl_Type_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Khgl_Type_Sele();
    void FormActivate() override;
    void btnSaveClick();

private:
    QLineEdit* name_;
    QString old_;
};

extern TF_Khgl_Type_Sele* F_Khgl_Type_Sele;

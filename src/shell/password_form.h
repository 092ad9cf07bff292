/*
 * Declares the dialog for changing one's own password; FormActivate prepares the fields, and
 * btnOKClick checks them before anything is stored.
 */
#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "修改密码": the logged-in operator changes his own password.
class TF_PwdModi : public FormBase {
    Q_OBJECT
public:
    TF_PwdModi();

    void FormActivate() override;
    void btnOKClick();

    QLabel* lAdmin;
    QLineEdit* tOldPwd;
    QLineEdit* tnewpwd;
    QLineEdit* tnewpwd2;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

extern TF_PwdModi* F_PwdModi;

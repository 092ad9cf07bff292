#pragma once

#include "common/ui/form_base.h"

class QLineEdit;
class QPushButton;

// "选择会员": the member of the sale by card, telephone or mobile number and password; an
// empty number removes the member. The till's lines are repriced on confirmation.
class TF_Posxs_SeleHy : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_SeleHy();
    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* tbh;
    QLineEdit* tpwd;
    QPushButton* btnSave;
    QPushButton* btnExit;
};

extern TF_Posxs_SeleHy* F_Posxs_SeleHy;

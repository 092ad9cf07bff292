#pragma once

#include "common/ui/form_base.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "客显设置": the port stored for the customer display (jxc_poskx), with a test that sends
// an amount to the display on the chosen port.
class TF_Posxs_Kx : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Kx();
    void FormActivate() override;
    void btnSaveClick();
    // Sends the field's amount to the display on the chosen port.
    void btnTestClick(QLineEdit* amount);

    QComboBox* comPort;
    QLineEdit* tdj;
    QLineEdit* tzj;
    QLineEdit* tsk;
    QLineEdit* tzl;
    QPushButton* btnSave;
    QPushButton* btnExit;
};

// "系统小数位数设置": the till's checkout decimals (cs_posfkws).
class TF_Posxs_Xsws : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Xsws();
    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* tws;
    QPushButton* btnSave;
    QPushButton* btnExit;
};

extern TF_Posxs_Kx* F_Posxs_Kx;
extern TF_Posxs_Xsws* F_Posxs_Xsws;

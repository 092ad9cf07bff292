#pragma once

#include "common/ui/form_base.h"

class QFrame;
class QPushButton;
class QRadioButton;

// "软件数据清理(系统初始化)": clears the business data by hand, or hands over to the wizard.
class TF_Sjql : public FormBase {
    Q_OBJECT
public:
    explicit TF_Sjql(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnOkClick();
    void btnOK2Click();
    void btnExitClick();
    // The copy made before clearing, when the operator wants one; false when it failed.
    bool backup();

    QFrame* panel1;
    QRadioButton* rManual;
    QRadioButton* rGuide;
    QPushButton* btnOk;
    QFrame* panel2;
    QRadioButton* rKeep;
    QRadioButton* rAll;
    QPushButton* btnOK2;
    QPushButton* btnExit;
};

extern TF_Sjql* F_Sjql;

#pragma once

#include "common/ui/form_base.h"
#include "members/member_credit.h"

class MemberPicker;
class NumberEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "储值续费": tops up one member (code in DialogMode), paid through the charge window.
class TF_Hyxf : public FormBase {
    Q_OBJECT
public:
    TF_Hyxf();

    void FormActivate() override;
    void btnSaveClick();

    QLabel* lblHybh;
    QLabel* lblHyname;
    QLabel* lblYe;
    QLabel* lblHyyh;
    NumberEdit* tJe;
    NumberEdit* tSjje;
    QLineEdit* tNote;
    QCheckBox* chkPrint;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString member_;
    MemberScheme scheme_;
    double balance_ = 0;
};

// "批量续费": tops up every ticked member by one amount, paid in cash.
class TF_Hyxf_pl : public FormBase {
    Q_OBJECT
public:
    TF_Hyxf_pl();

    void FormActivate() override;
    void FormClose() override;
    void btnOKClick();
    void chkAllClick();
    // Ticks or unticks a row of the list (hy_chk is kept in the member's row).
    void ToggleTick(int row);

    MemberPicker* picker;
    QCheckBox* chkAll;
    NumberEdit* tJe;
    NumberEdit* tSjje;
    QLineEdit* tNote;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

extern TF_Hyxf* F_Hyxf;
extern TF_Hyxf_pl* F_Hyxf_pl;

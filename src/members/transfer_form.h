#pragma once

#include "common/ui/form_base.h"

class MemberPicker;
class NumberEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// "输入密码": the source member's password before a balance transfer.
class TF_Hygl_Zz : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Zz();

    void FormActivate() override;
    void btnOKClick();

    QLabel* lblHybh;
    QLabel* lblHyname;
    QLineEdit* tMm;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    QString member_;
};

// "会员转账": moves stored value from the register's current member to another member.
class TF_Hygl_Zz2 : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Zz2();

    void FormActivate() override;
    void FormClose() override;
    void btnOKClick();
    void btnQueryClick();
    // Takes the picker's current row as the target.
    void takeRow();

    QLabel* lblHybh;
    QLabel* lblHyname;
    QLabel* lblYe;
    QLabel* lblZje;
    QLineEdit* tZrkh;
    QPushButton* btnQuery;
    QLabel* lblHybh2;
    QLabel* lblHyname2;
    QLabel* lblYe2;
    QLabel* lblZje2;
    QRadioButton* rbAll;
    QRadioButton* rbPart;
    NumberEdit* tJe;
    QWidget* pnlPicker;
    MemberPicker* picker;
    QPushButton* btnPickOK;
    QPushButton* btnPickExit;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    QString source_;
    QString sourceCard_;
    QString sourceName_;
    QString sourceMobile_;
    double balance_ = 0;
    QString target_;
};

extern TF_Hygl_Zz* F_Hygl_Zz;
extern TF_Hygl_Zz2* F_Hygl_Zz2;

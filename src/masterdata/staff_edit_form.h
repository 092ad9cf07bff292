#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The add and modify dialogs of a staff member: one dialog, two modes. Both work on the
// shared staff list Q_User (the staff window's or the handler picker's) and reopen it.
class StaffEditForm : public FormBase {
    Q_OBJECT
public:
    StaffEditForm(const QString& name, const QString& caption, bool modify);

    void FormActivate() override;
    // "确定(F5)".
    void btnOKClick();

private:
    void modeChanged();

    bool modify_;
    qint64 id_ = 0;
    QString code_;
    QString storedCk_, storedCkName_;
    QLineEdit* name_;
    QLineEdit* duty_;
    NumberEdit* rate_;
    QComboBox* mode_;
    NumberEdit* threshold_;
    QLineEdit* tele_;
    QLineEdit* address_;
    QLineEdit* note_;
    QCheckBox* cg_;
    QCheckBox* xs_;
    QCheckBox* kc_;
    QCheckBox* jy_;
    QLabel* ckLabel_;
    CodedCombo* ck_;
};

class TF_User_Add : public StaffEditForm {
    Q_OBJECT
public:
    TF_User_Add() : StaffEditForm(QStringLiteral("TF_User_Add"), QStringLiteral("增加员工"), false) {}
};

class TF_User_Modi : public StaffEditForm {
    Q_OBJECT
public:
    TF_User_Modi() : StaffEditForm(QStringLiteral("TF_User_Modi"), QStringLiteral("修改员工"), true) {}
};

extern TF_User_Add* F_User_Add;
extern TF_User_Modi* F_User_Modi;

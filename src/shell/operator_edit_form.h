#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Appends a jxc_admin row (the caller draws the code and holds the transaction).
void InsertOperator(const QString& sn, const QString& name, const QString& roleSn, const QString& password,
                    double rounding);

// The operator dialog: name, password twice, role and the largest amount the operator may
// drop as rounding at the till. TF_Admin_Add and TF_Admin_Modi are its two modes.
class OperatorEditForm : public FormBase {
    Q_OBJECT
public:
    OperatorEditForm(const QString& name, const QString& caption, bool modify);

    void FormActivate() override;
    void btnOKClick();

    QGroupBox* GroupBox1;
    QLineEdit* tname;
    QLineEdit* tpwd;
    QLineEdit* tpwd1;
    CodedCombo* comRole;
    NumberEdit* tzreoje;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    // Modify: the jxc_admin id of the operator, set by the list before showing.
    qint64 operatorId = 0;

private:
    bool save();
    const bool modify_;
};

class TF_Admin_Add : public OperatorEditForm {
    Q_OBJECT
public:
    TF_Admin_Add();
};

class TF_Admin_Modi : public OperatorEditForm {
    Q_OBJECT
public:
    TF_Admin_Modi();
};

extern TF_Admin_Add* F_Admin_Add;
extern TF_Admin_Modi* F_Admin_Modi;

#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// Settles one outstanding document given in SelectedKey: a sale or customer return
// (customers), a purchase receipt or purchase return (suppliers). FormParam8 holds the
// amount afterwards when something was saved.
class SettleDocumentForm : public FormBase {
    Q_OBJECT
public:
    SettleDocumentForm(const QString& name, bool customer);

    void FormActivate() override;
    void chkQkClick();
    void btnSaveClick();

    QLabel* gldjh;
    QLabel* kh_name;
    QLabel* kh_ye;
    QDateEdit* dateCg;
    NumberEdit* tyfje;
    NumberEdit* tsfje;
    NumberEdit* thkje;
    NumberEdit* tje;
    CodedCombo* comUser;
    CodedCombo* comYhzh;
    QLineEdit* tnote;
    QCheckBox* chkQk;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    double proposed() const;

    bool customer_;
    QString number_;
    QString party_;
    double discount_ = 0;
};

class TF_Yskgl_Sk : public SettleDocumentForm {
    Q_OBJECT
public:
    TF_Yskgl_Sk();
};
class TF_Yfkgl_Fk : public SettleDocumentForm {
    Q_OBJECT
public:
    TF_Yfkgl_Fk();
};

extern TF_Yskgl_Sk* F_Yskgl_Sk;
extern TF_Yfkgl_Fk* F_Yfkgl_Fk;

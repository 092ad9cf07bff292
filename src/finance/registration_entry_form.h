#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RegistrationListForm;
struct RegistrationKind;

// Adds or modifies one registration of a kind; DialogMode "add" or "modi" tells which, and a
// successful add leaves the new number in DialogMode.
class RegistrationEntryForm : public FormBase {
    Q_OBJECT
public:
    explicit RegistrationEntryForm(const RegistrationKind& kind);
    const RegistrationKind& Kind() const { return kind_; }
    // The list window whose party and current row the dialog works on.
    void SetList(RegistrationListForm* list) { list_ = list; }
    bool PrintAfterSave() const;

    void FormActivate() override;
    void dateCgChange();
    void btnOKClick();

    QLabel* kh_name;
    QLabel* kh_ye;
    QLabel* gldjh;
    QDateEdit* dateCg;
    NumberEdit* tgsj;
    CodedCombo* comUser;
    CodedCombo* comYhzh = nullptr;  // collections and payments
    QLineEdit* tnote;
    QCheckBox* chkDy;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    const RegistrationKind& kind_;
    RegistrationListForm* list_ = nullptr;
    bool adding_ = true;
    QString number_;
};

class TF_Yskdj_Sele : public RegistrationEntryForm {
    Q_OBJECT
public:
    TF_Yskdj_Sele();
};
class TF_Yfkdj_Sele : public RegistrationEntryForm {
    Q_OBJECT
public:
    TF_Yfkdj_Sele();
};
class TF_Ysksk_Sele : public RegistrationEntryForm {
    Q_OBJECT
public:
    TF_Ysksk_Sele();
};
class TF_Yfkfk_Sele : public RegistrationEntryForm {
    Q_OBJECT
public:
    TF_Yfkfk_Sele();
};

extern TF_Yskdj_Sele* F_Yskdj_Sele;
extern TF_Yfkdj_Sele* F_Yfkdj_Sele;
extern TF_Ysksk_Sele* F_Ysksk_Sele;
extern TF_Yfkfk_Sele* F_Yfkfk_Sele;

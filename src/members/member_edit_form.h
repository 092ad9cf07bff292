#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class PictureField;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The member record editor: "增加会员信息" creates a member, with an opening deposit taken
// through the charge window and booked with it; "修改会员信息" edits the member current in
// the register's list. One class, two modes.
class MemberEditForm : public FormBase {
    Q_OBJECT
public:
    MemberEditForm(const QString& name, bool adding);

    void FormActivate() override;
    void btnSaveClick();
    // The level that holds the points when the card upgrades by points (refusal when none).
    void checkLevel();

    bool Adding() const { return adding_; }
    QString MemberSn() const { return code_; }

    QLineEdit* tHybh;
    QLineEdit* tHyname;
    QLineEdit* tMm;
    QLineEdit* tMm2;
    QSpinBox* tJf;
    NumberEdit* tCzje;
    QCheckBox* chkStatus;
    QCheckBox* chkSj;
    QCheckBox* chkQx;
    QDateEdit* dtDqrq;
    CodedCombo* cbHyyh;
    CodedCombo* cbHyfl;
    QComboBox* cbSex;
    QDateEdit* dtSr;
    QLineEdit* tMobile;
    QLineEdit* tTele;
    QLineEdit* tZjlx;
    QLineEdit* tZjhm;
    QLineEdit* tEmail;
    QLineEdit* tDwzy;
    QLineEdit* tAddress;
    QLineEdit* tQtxx;
    QLineEdit* tNote;
    QDateEdit* dtJrrq;
    PictureField* pic;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    void add();
    void modify();
    QString levelFor(int points) const;

    const bool adding_;
    bool filling_ = false;
    QString code_;
};

class TF_Hygl_Add : public MemberEditForm {
    Q_OBJECT
public:
    TF_Hygl_Add() : MemberEditForm(QStringLiteral("TF_Hygl_Add"), true) {}
};

class TF_Hygl_Modi : public MemberEditForm {
    Q_OBJECT
public:
    TF_Hygl_Modi() : MemberEditForm(QStringLiteral("TF_Hygl_Modi"), false) {}
};

extern TF_Hygl_Add* F_Hygl_Add;
extern TF_Hygl_Modi* F_Hygl_Modi;

// The credit receipt (report/hyxf.fr3) of an XF number, printed without a dialog.
void PrintCreditReceipt(const QString& number, int copies);
// The same, previewed (the register's "查看单据").
void PreviewCreditReceipt(const QString& number);

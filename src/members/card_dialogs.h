#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// A LIKE condition's pattern "%text%" with its wildcards escaped, quoted, with its escape clause.
QString LikeContains(const QString& text);

// The register's current member (hy_sn of Q_Hyxx's current row), "" when none.
QString RegisterMember();

// "会员换卡": a new card number and password for the register's current member.
class TF_Hygl_Hk : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Hk();
    void FormActivate() override;
    void btnOKClick();

    QLabel* lblInfo;
    QLineEdit* tNewKh;
    QLineEdit* tOldMm;
    QLineEdit* tNewMm;
    QLineEdit* tNewMm2;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    QString member_;
};

// "修改会员密码".
class TF_Hygl_Pwd : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Pwd();
    void FormActivate() override;
    void btnOKClick();

    QLabel* lblInfo;
    QLineEdit* tMm;
    QLineEdit* tMm2;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    QString member_;
};

// Adds to or takes from one member figure: the points (with the level following) or the
// accumulated spending. One dialog, two figures.
class MemberAdjustForm : public FormBase {
    Q_OBJECT
public:
    MemberAdjustForm(const QString& name, bool points);
    void FormActivate() override;
    void btnOKClick();

    QLabel* lblInfo;
    NumberEdit* tAdd;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    const bool points_;
    QString member_;
    QString card_;
    QString memberName_;
    QString shown_;
};

class TF_Hygl_Jf : public MemberAdjustForm {
    Q_OBJECT
public:
    TF_Hygl_Jf() : MemberAdjustForm(QStringLiteral("TF_Hygl_Jf"), true) {}
};

class TF_Hygl_Je : public MemberAdjustForm {
    Q_OBJECT
public:
    TF_Hygl_Je() : MemberAdjustForm(QStringLiteral("TF_Hygl_Je"), false) {}
};

// "导出手机号": a text file (GBK) of card number, name and mobile per member.
class TF_Hygl_Mobile : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Mobile();
    void FormActivate() override;
    void btnOKClick();

    QRadioButton* rbAll;
    QRadioButton* rbJf;
    QRadioButton* rbNoJf;
    QRadioButton* rbBirthday;
    QSpinBox* tJf;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

// "高级查询": extra criteria for the register's member search.
class TF_Hygl_Gjcx : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Gjcx();
    void FormActivate() override;
    void btnOKClick();
    // The ticked criteria as conditions on the member list's alias "a".
    QString Criteria() const;

    QCheckBox* chkHyyh;
    CodedCombo* cbHyyh;
    QCheckBox* chkJf;
    QComboBox* cbJfOp;
    NumberEdit* tJf;
    QCheckBox* chkZje;
    QComboBox* cbZjeOp;
    NumberEdit* tZje;
    QCheckBox* chkZhje;
    QComboBox* cbZhjeOp;
    NumberEdit* tZhje;
    QCheckBox* chkSr;
    QDateEdit* dtSr1;
    QDateEdit* dtSr2;
    QCheckBox* chkJrrq;
    QDateEdit* dtJr1;
    QDateEdit* dtJr2;
    QCheckBox* chkDqrq;
    QDateEdit* dtDq1;
    QDateEdit* dtDq2;
    QCheckBox* chkZjhm;
    QLineEdit* tZjhm;
    QCheckBox* chkAddress;
    QLineEdit* tAddress;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

extern TF_Hygl_Hk* F_Hygl_Hk;
extern TF_Hygl_Pwd* F_Hygl_Pwd;
extern TF_Hygl_Jf* F_Hygl_Jf;
extern TF_Hygl_Je* F_Hygl_Je;
extern TF_Hygl_Mobile* F_Hygl_Mobile;
extern TF_Hygl_Gjcx* F_Hygl_Gjcx;

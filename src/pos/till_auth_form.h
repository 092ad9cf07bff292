#pragma once

#include "common/ui/form_base.h"

#include <QString>

class NumberEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The operator who authorised the current till operation; empty when nobody did. The till
// clears it before asking and after the guarded window has closed.
extern QString AuthOperatorName;

// "柜长授权": a supervisor's name and password before a return or a cash movement. The
// authoriser's role is the administrator's or holds the right the operation needs.
class TF_Posxs_Login : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Login();
    // The right the authoriser must hold (jxc_role column and position), set with the caption.
    void SetGuard(const QString& column, int position);
    void FormActivate() override;
    void btnSaveClick();

    QComboBox* comUser;
    QLineEdit* tpwd;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString column_;
    int position_ = 0;
};

// "入款" and "出款": one cash movement of the till drawer (jxc_crk), recorded with the
// cashier and the supervisor who authorised it.
class TillCashMoveForm : public FormBase {
    Q_OBJECT
public:
    // in: cash in ("RK", 'r'), else cash out ("CK", 'c').
    TillCashMoveForm(const QString& className, bool in);
    void FormActivate() override;
    void btnSaveClick();

    QLabel* lblSyy;
    QLabel* lblDjh;
    NumberEdit* tje;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    QString prefix() const;
    bool in_;
};

class TF_Posxs_Rk : public TillCashMoveForm {
    Q_OBJECT
public:
    TF_Posxs_Rk() : TillCashMoveForm(QStringLiteral("TF_Posxs_Rk"), true) {}
};

class TF_Posxs_Ck : public TillCashMoveForm {
    Q_OBJECT
public:
    TF_Posxs_Ck() : TillCashMoveForm(QStringLiteral("TF_Posxs_Ck"), false) {}
};

extern TF_Posxs_Login* F_Posxs_Login;
extern TF_Posxs_Rk* F_Posxs_Rk;
extern TF_Posxs_Ck* F_Posxs_Ck;

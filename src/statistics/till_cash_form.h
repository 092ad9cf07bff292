#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QLabel;
class QLineEdit;
class StatPage;

// "POS 出入款管理": the till's cash put in and taken out, per period and cashier; the back
// office records a movement for a cashier through TF_Posxs_Crk_Add.
class TF_Posxs_Crk : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Crk();

    void FormActivate() override;
    void FormClose() override;

    // "入款" ("r") and "出款" ("c").
    void AddMovement(const QString& kind);

    StatPage* Page() const { return page_; }
    CodedCombo* comSyy;

private:
    StatPage* page_;
};

// The movement dialog: the kind in DocKind ("r" in, "c" out), the number, the cashier and the
// amount; "确定(F5)" writes the movement stamped with the moment, as the till does.
class TF_Posxs_Crk_Add : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Crk_Add();

    void FormActivate() override;
    void btnOKClick();

    QLabel* lblCaption;
    QLineEdit* tDjh;
    CodedCombo* comSyy;
    NumberEdit* tJe;

private:
    QString kind_;
};

extern TF_Posxs_Crk* F_Posxs_Crk;
extern TF_Posxs_Crk_Add* F_Posxs_Crk_Add;

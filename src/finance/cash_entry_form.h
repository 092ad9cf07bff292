#pragma once

#include "common/ui/form_base.h"
#include "platform/report/report.h"

class CodedCombo;
class NumberEdit;
class QDateEdit;
class QLineEdit;
class QPushButton;

// What tells the deposit from the withdrawal.
struct CashEntryKind {
    QString className;    // "TF_Xjyh_Jk"
    QString caption;      // "进款"
    QString prefix;       // "XJ"
    QString kindText;     // xj_dlx: "现金银行收款"
    int sign = 1;         // xj_je = sign × amount
    QString accountLabel; // "进款账户："
    QString amountLabel;  // "进款金额："
    QString hint;         // the line under the fields
    QString direction;    // "(进款)": fymc of the voucher after the account
};

// The deposit and withdrawal dialogs: a new pending entry ("add") or the ledger's focused
// pending entry ("modi"), and the voucher of the values typed.
class CashEntryForm : public FormBase {
    Q_OBJECT
public:
    explicit CashEntryForm(const CashEntryKind& kind);

    void FormActivate() override;
    void btnOKClick();
    void btnPrinClick();

    const report::Report& voucher() const { return voucher_; }

private:
    const CashEntryKind& kind_;
    CodedCombo* comYhzh_;
    CodedCombo* comUser_;
    NumberEdit* tfyje_;
    QLineEdit* tnote_;
    QDateEdit* dateCg_;
    QPushButton* btnPrin_;
    QString mode_;
    qint64 id_ = 0;
    report::Report voucher_;
};

class TF_Xjyh_Jk : public CashEntryForm {
    Q_OBJECT
public:
    TF_Xjyh_Jk();
};

class TF_Xjyh_Ck : public CashEntryForm {
    Q_OBJECT
public:
    TF_Xjyh_Ck();
};

// "转账": money from one account into another, two pending rows under one number.
class TF_Xjyh_Zz : public FormBase {
    Q_OBJECT
public:
    TF_Xjyh_Zz();

    void FormActivate() override;
    void btnOKClick();

private:
    CodedCombo* comYhzh_;
    CodedCombo* comYhzh1_;
    CodedCombo* comUser_;
    NumberEdit* tfyje_;
    QLineEdit* tnote_;
    QDateEdit* dateCg_;
};

extern TF_Xjyh_Jk* F_Xjyh_Jk;
extern TF_Xjyh_Ck* F_Xjyh_Ck;
extern TF_Xjyh_Zz* F_Xjyh_Zz;

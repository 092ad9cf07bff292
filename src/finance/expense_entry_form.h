#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QDateEdit;
class QLineEdit;
class QPushButton;

// What tells the expense dialog from the income dialog.
struct ExpenseEntryKind {
    QString className;   // "TF_Fyjsr_Add"
    QString caption;     // "费用信息"
    QString prefix;      // "FY"
    int sign = -1;       // fy_je = sign × amount
    QString word;        // fy_sc: "费用"
    QString flag;        // fy_flag: "1"
    int direction = 0;   // fy_fx of the types listed
    QString typeLabel;   // "费用名称："
    QString accountLabel;
    QString amountLabel;
    QString missingType;  // "请选择费用类型！"
    QString typeTag;      // CallerTag of the type list: "add"
    QString deptTag;      // CallerTag of the department list: "fyjsr_add"
};

// The expense and income dialogs: a new pending item ("fy_add") or the ledger's focused
// pending item ("fy_modi"); 打印(F4) saves and has the ledger print the voucher.
class ExpenseEntryForm : public FormBase {
    Q_OBJECT
public:
    explicit ExpenseEntryForm(const ExpenseEntryKind& kind);

    void FormActivate() override;
    // True when the item was saved.
    bool btnOKClick();
    void btnPrinClick();
    void btnTypeClick();
    // Fills the type box with the kind's types and selects the first.
    void refillTypes();

    const ExpenseEntryKind& kind() const { return kind_; }

private:
    void departmentChosen();
    void fillDepartments();
    const ExpenseEntryKind& kind_;
    CodedCombo* comFy_;
    CodedCombo* comDept_;
    CodedCombo* comYhzh_;
    CodedCombo* comUser_;
    NumberEdit* tfyje_;
    QLineEdit* tnote_;
    QDateEdit* dateCg_;
    QPushButton* btnPrin_;
    QString mode_;
    qint64 id_ = 0;
    bool filling_ = false;
};

class TF_Fyjsr_Add : public ExpenseEntryForm {
    Q_OBJECT
public:
    TF_Fyjsr_Add();
};

class TF_Fyjsr_Add1 : public ExpenseEntryForm {
    Q_OBJECT
public:
    TF_Fyjsr_Add1();
};

extern TF_Fyjsr_Add* F_Fyjsr_Add;
extern TF_Fyjsr_Add1* F_Fyjsr_Add1;

#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QueryPage;
class SupplierBox;

// "进货发票管理": the purchase invoice register. The management tab lists the rows waiting to
// be checked (manual CP entries are added, changed and deleted there); the statistics tab the
// checked register with each supplier's opening balance, where invoices received are
// registered against receipts, rows are excluded and the balances recalculated.
class TF_Fpcg : public FormBase {
    Q_OBJECT
public:
    enum { ManagementTab = 0, StatisticsTab = 1 };
    enum { DetailView = 0, SummaryView = 1 };

    TF_Fpcg();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    void Search(int tab);
    void btnAddClick();     // 增加
    void btnModiClick();    // 修改
    void btnDelClick();     // 删除
    void btn_CheckClick();  // 审核全部
    void N_CheckClick();    // 单据审核
    void btnChaKanClick();  // 查看单据
    void btn_XgjjClick();   // 发票登记
    void btn_UnChkClick();  // 排除单据
    void btn_CxjsClick();   // 重新计算
    void printStatistics();

    QueryPage* Page(int tab) const { return pages_[tab]; }
    SupplierBox* Supplier(int tab) const { return suppliers_[tab]; }
    // The chosen supplier of the tab's box; false (after "请选择供货商！") for a typed text.
    bool SupplierOf(int tab, QString& code, bool tell);

    QTabWidget* cxPage;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btn_Check;
    QPushButton* btnChaKan;
    QPushButton* btn_Xgjj;
    QPushButton* btn_UnChk;
    QPushButton* btn_Cxjs;

private:
    QueryPage* buildTab(int tab);
    // The statistics or management list's current row id, 0 when none.
    qint64 currentId(int tab) const;
    QString currentText(int tab, const QString& field) const;

    QueryPage* pages_[2] = {};
    SupplierBox* suppliers_[2] = {};
};

extern TF_Fpcg* F_Fpcg;

// The controls both invoice dialogs show: supplier, number and amount due as labels (and
// the purchase date where the dialog has it), the invoice's date, handler, number, amount
// and remark as fields, and the two buttons.
class InvoiceDialogBase : public FormBase {
    Q_OBJECT
public:
    void KeyF5() override { btnOKClick(); }
    virtual void btnOKClick() = 0;

    QLabel* lghs;
    QLabel* ldjh;
    QLabel* lyfje;
    QLabel* lcgrq = nullptr;
    QDateEdit* tdate;
    CodedCombo* comUser;
    QLineEdit* tfpno;
    NumberEdit* tje;
    QLineEdit* tnote;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    InvoiceDialogBase(const QString& name, const QString& caption, bool purchaseDate);
    // The chosen handler's code, or "" after telling the operator none is chosen.
    QString chosenHandler();
};

// "进货发票设置 ": a manual invoice entry (DialogMode "add" or "modi").
class TF_Fpcg_Sele : public InvoiceDialogBase {
    Q_OBJECT
public:
    TF_Fpcg_Sele();
    void FormActivate() override;
    void btnOKClick() override;

private:
    QString supplier_;
    qint64 id_ = 0;
};

extern TF_Fpcg_Sele* F_Fpcg_Sele;

// "重新计算发票数据": the register recalculated from the statistics tab's start date.
class TF_Fpcg_Js : public FormBase {
    Q_OBJECT
public:
    TF_Fpcg_Js();
    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLabel* ldate;
    QLabel* lghs;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

extern TF_Fpcg_Js* F_Fpcg_Js;

// "采购发票设置": the invoice received against the selected receipt row.
class TF_Fpcg_Sele2 : public InvoiceDialogBase {
    Q_OBJECT
public:
    TF_Fpcg_Sele2();
    void FormActivate() override;
    void btnOKClick() override;

private:
    qint64 id_ = 0;
};

extern TF_Fpcg_Sele2* F_Fpcg_Sele2;

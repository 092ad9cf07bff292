#pragma once

#include "common/ui/form_base.h"
#include "documents/invoice_register_ops.h"
#include "documents/party_box.h"

#include <functional>

class CodedCombo;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QueryPage;

// The names, captions and texts that tell the purchase invoice register from the sales one.
struct InvoiceRegisterSide {
    const InvoiceParty* data = nullptr;
    DocParty party;  // the partner boxes' list
    PartyBoxNames boxNames;
    // A name typed but not taken from the panel stands for the one active partner of exactly
    // that name.
    bool resolveTypedName = false;
    QString className;          // "TF_Fpcg"
    QString caption;            // "进货发票管理"
    QString tabCaptions[2];     // "进货发票管理", "进货发票统计"
    QString boxNamesOfTabs[2];  // the partner boxes: "tkey21", "tkey"
    QString docPrefix;          // the documents whose invoice is registered: "CJ", "XS"
    QString registerOnly;       // "只能登记采购单的发票信息！"
    int checkRight = 14;        // wlzk position of 审核全部
    std::function<void(const QString& number, QWidget* parent)> preview;
    QString detailTemplate, summaryTemplate;  // "fpcgmxb.fr3", "fpcghzb.fr3"
    QString statisticsTitle;                  // "进货发票统计"
    QString waitingDetailTitle, waitingSummaryTitle;
    // The dialogs: class names and captions.
    QString entryClass, entryCaption, entryAddTitle, entryModifyTitle;
    QString registrationClass, registrationCaption, documentDateCaption;
    QString recalcClass, recalcHint, recalcDateName, recalcPartyName;
    // The dialogs' controls: partner, number, amount due, date, amount.
    QString dlgParty, dlgNumber, dlgDue, dlgDate, dlgAmount, dlgDocDate;
    QString numberCaption;  // "单据号：", "单据编号："
    std::function<FormBase*()> entryDialog, registrationDialog, recalcDialog;
};

// The invoice register of one side. The management tab lists the rows waiting to be checked
// (manual entries are added, changed and deleted there); the statistics tab the checked
// register with each partner's opening balance, where invoices are registered against
// documents, rows are excluded and the balances recalculated.
class InvoiceRegisterForm : public FormBase {
    Q_OBJECT
public:
    enum { ManagementTab = 0, StatisticsTab = 1 };
    enum { DetailView = 0, SummaryView = 1 };

    explicit InvoiceRegisterForm(const InvoiceRegisterSide& side);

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

    const InvoiceRegisterSide& Side() const { return side_; }
    QueryPage* Page(int tab) const { return pages_[tab]; }
    PartyBox* Party(int tab) const { return parties_[tab]; }
    PartyBox* Supplier(int tab) const { return parties_[tab]; }
    // The chosen partner of the tab's box; false (after "请选择…！") for a typed text.
    bool PartyOf(int tab, QString& code, bool tell);
    bool SupplierOf(int tab, QString& code, bool tell) { return PartyOf(tab, code, tell); }

    QTabWidget* cxPage;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btn_Check;
    QPushButton* btnChaKan;
    QPushButton* btn_Xgjj;
    QPushButton* btn_UnChk;
    QPushButton* btn_Cxjs;

    // The register the dialogs work for: the one that opened them last.
    static InvoiceRegisterForm* Active();

private:
    QueryPage* buildTab(int tab);
    // The statistics or management list's current row id, 0 when none.
    qint64 currentId(int tab) const;
    QString currentText(int tab, const QString& field) const;

    InvoiceRegisterSide side_;
    QueryPage* pages_[2] = {};
    PartyBox* parties_[2] = {};
};

// The controls both invoice dialogs show: partner, number and amount due as labels (and the
// document's date where the dialog has it), the invoice's date, handler, number, amount and
// remark as fields, and the two buttons.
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
    InvoiceDialogBase(const InvoiceRegisterSide& side, const QString& name, const QString& caption,
                      bool documentDate);
    // The chosen handler's code, or "" after telling the operator none is chosen.
    QString chosenHandler();

    InvoiceRegisterSide side_;
};

// A manual invoice entry (DialogMode "add" or "modi").
class InvoiceEntryDialog : public InvoiceDialogBase {
    Q_OBJECT
public:
    explicit InvoiceEntryDialog(const InvoiceRegisterSide& side);
    void FormActivate() override;
    void btnOKClick() override;

private:
    QString party_;
    qint64 id_ = 0;
};

// "重新计算发票数据": the register recalculated from the statistics tab's start date.
class InvoiceRecalcDialog : public FormBase {
    Q_OBJECT
public:
    explicit InvoiceRecalcDialog(const InvoiceRegisterSide& side);
    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLabel* ldate;
    QLabel* lghs;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    InvoiceRegisterSide side_;
};

// The invoice against the selected document row.
class InvoiceRegistrationDialog : public InvoiceDialogBase {
    Q_OBJECT
public:
    explicit InvoiceRegistrationDialog(const InvoiceRegisterSide& side);
    void FormActivate() override;
    void btnOKClick() override;

private:
    qint64 id_ = 0;
};

#pragma once

#include "finance/party_picker.h"
#include "platform/db/query.h"

class CodedCombo;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QToolButton;
struct PartySide;

// What the receivable and payable ledgers differ in.
struct LedgerKind {
    const PartySide* side;
    QString name;           // TF_Yskgl
    QString caption;        // 应收款管理
    QString recalcClass;    // TF_Yskgl_Js
    QString settleClass;    // TF_Yskgl_Sk
    QString opening, due, settled, closing;  // 期初应收, 本期应收, 本期已收, 期末应收
    QString zeroCaption, allCaption;
    QString settleButton, settleMenu;        // 销售收款, 单据收款(&Z)
    QString detailOnly, wrongKind, nothingOwed;
    QString layoutName;     // yskgl
    QString detailTemplate, detailDataSet, summaryTemplate, summaryDataSet;
    QString note;           // what a negative closing balance means
    QStringList lineKinds;  // XS XT XH / CJ CT
    QStringList settleKinds;  // XS XT / CJ CT
};
const LedgerKind& ReceivableLedgerKind();
const LedgerKind& PayableLedgerKind();

// The receivable (payable) ledger: per party the opening balance, the period's rows with
// their running balance, or one summary row per party; the lines of the selected document,
// its print, settling it, and the recalculation of the running balances.
class PartyLedgerForm : public PartyPickerForm {
    Q_OBJECT
public:
    explicit PartyLedgerForm(const LedgerKind& kind);
    const LedgerKind& Kind() const { return kind_; }

    void FormActivate() override;
    void FormClose() override;

    void btnSearch1Click() override;
    void rMxbClick();
    void rHzbClick();
    void setDjxxList();
    void btn_ChaKanClick();
    void btn_FukuanClick();
    void btn_CxjsClick();
    void btn_PrinClick();
    void btn_ExportClick();
    QMenu* PopupMenu();
    bool DetailView() const;

    db::Query Q_Ysk;
    db::Query Q_Yskhz;
    db::Query Q_Jhsp2;
    QLineEdit* keyBox;
    CodedCombo* comUser;
    QPushButton* btnSearch1;
    QRadioButton* rMxb;
    QRadioButton* rHzb;
    QCheckBox* chkZero;
    QCheckBox* chkAll;
    QWidget* detailPanel;
    QWidget* summaryPanel;
    DataGrid* cxGrid1View;
    DataGrid* cxGrid2View;
    QLabel* djxx;
    DataGrid* cxGrid3View;
    QPushButton* btn_ChaKan;
    QPushButton* btn_Fukuan;
    QPushButton* btn_Cxjs;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;
    QMenu* PopupMenu1;
    QAction* btnRSk;
    QAction* btnRDybj;

private:
    QString currentNumber() const;
    const LedgerKind& kind_;
    bool activating_ = false;
};

class TF_Yskgl : public PartyLedgerForm {
    Q_OBJECT
public:
    TF_Yskgl();
};
class TF_Yfkgl : public PartyLedgerForm {
    Q_OBJECT
public:
    TF_Yfkgl();
};
extern TF_Yskgl* F_Yskgl;
extern TF_Yfkgl* F_Yfkgl;

// Recomputes the running balances of the ledger window's party (or of every party, inactive
// ones too) from the window's start date; sets DialogMode to "1" when it did.
class LedgerRecalcForm : public FormBase {
    Q_OBJECT
public:
    LedgerRecalcForm(const QString& name, bool customer);
    void FormActivate() override;
    void btnSaveClick();

    QLabel* ghsname;
    QLabel* ksrq;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    PartyLedgerForm* ledger() const;
    bool customer_;
};

class TF_Yskgl_Js : public LedgerRecalcForm {
    Q_OBJECT
public:
    TF_Yskgl_Js();
};
class TF_Yfkgl_Js : public LedgerRecalcForm {
    Q_OBJECT
public:
    TF_Yfkgl_Js();
};
extern TF_Yskgl_Js* F_Yskgl_Js;
extern TF_Yfkgl_Js* F_Yfkgl_Js;

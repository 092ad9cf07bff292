#pragma once

#include "common/ui/form_base.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "platform/db/query.h"

class CodedCombo;
class DataGrid;
class NumberEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
class PendingTab;
struct EntryPrintValues;

// The provisional number of a kind's document as drawn for a date: from the header table, or
// from the line table when another operator already holds lines under it.
QString DrawEntryNumber(const DocWindowKind& kind, const QDate& date);
// A document date after today is asked about first; No puts the edit back to `lastDate` and
// gives false. With `answer` ("0" ask, "1" declined, "2" accepted) a window asks once until it
// sets "0" again.
bool AcceptEntryDate(QDateEdit* edit, const QString& lastDate, QString* answer = nullptr);
// The refusal when the operator's entry lines under the number belong to a saved document
// already (his own header, or a checked one whose posting took them); "" when they may move.
QString EntryLinesHeldRefusal(const DocWindowKind& kind, const QString& number);
// The operator's unsaved lines under `old` move to the number drawn for `date`, in one
// transaction. False (the operator told why) when that fails: the lines stay under `old`.
bool RenumberEntryLines(const DocWindowKind& kind, const QString& old, const QDate& date, QString* number);
// This run gives the number up unless the operator's lines stand under it.
void ReleaseUnusedEntryNumber(const DocWindowKind& kind, const QString& number);

// The document window of the purchasing, sales and stock documents: the entry tab, where a
// document is entered line by line under a provisional number and saved, and the pending
// tab, where saved documents wait to be checked. Everything that differs between kinds
// comes from the kind's descriptor; a window of a kind is a thin subclass naming itself.
class DocumentForm : public FormBase, public DocHost {
    Q_OBJECT
public:
    explicit DocumentForm(const DocWindowKind& kind);
    ~DocumentForm() override;

    // ---- FormBase
    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyF2() override;
    void KeyF9() override;
    void KeyEsc() override;

    // ---- DocHost
    const DocWindowKind& Kind() const override { return *kind_; }
    QWidget* HostWidget() override { return this; }
    QString EntryNumber() const override;
    QString ClaimEntryNumber() override;
    QDate EntryDate() const override;
    QString EntryWarehouse() const override;
    QString EntryParty() const override { return partyCode_; }
    db::Query& EntryLines() override { return Q_Lines; }
    void OpenEntryLines(const QString& number) override { openGridViewData(number); }
    void EntryLinesChanged() override;
    void SetEntryHeader(const EntryHeaderValues& values) override;
    db::Query& PendingHeaders() override;
    db::Query& PendingLines() override;
    void UpdatePendingAmounts() override;

    // ---- the entry tab
    // Virtual: a window whose entry tab switches kinds returns to its first one here.
    virtual void initTab();
    void openGridViewData(const QString& number);
    void dateCgChange();
    // Virtual: a kind that totals other figures than the amount shows its own.
    virtual void updateBottomJe();
    // Supplier (customer) box and panel.
    void tghsKeyUp();
    void ghsFilter(const QString& text);
    void tkeyChange();
    void btnSeleGhsClick();
    void btnGhsOKClick();
    void btnGhsAddClick();
    void btnGhsModiClick();
    void btnGhsExitClick();
    // Lines.
    void btnAddOldClick();
    void btnAddNewClick();
    void btnModiClick();
    void btnDelClick();
    // Enter in the barcode field.
    virtual void tSptmKeyDown();
    // Aids.
    void btnUserClick();
    void btnDjbzClick();
    void tsfjeEnter();
    void btnHtClick();
    void btnImportClick();
    void btnExportClick();
    void btnCgdImportClick();
    void btnPrin_WClick();
    void btnPrin_XClick();
    // Save (F5).
    void btnOKClick();

    // The provisional number as drawn for a date: from the header table, or from the line
    // table when another operator already holds lines under it.
    QString DrawNumber(const QDate& date) const;
    // What the entry tab shows of the document, for printing it unsaved.
    EntryPrintValues EntryValues() const;

    // ---- controls (named as the system names them)
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2 = nullptr;  // the pending tab
    QWidget* cxTab3 = nullptr;  // the checked documents' query, where the kind has one
    QLabel* jsn;
    QLineEdit* tghs;
    QToolButton* btnSeleGhs;
    CodedCombo* comCk;
    CodedCombo* comCk2 = nullptr;  // the in warehouse of a kind with two
    QDateEdit* dateCg;
    DataGrid* cxGrid;
    NumberEdit* tyfje;
    NumberEdit* tsfje;
    QComboBox* comJsfs;
    CodedCombo* comUser;
    QToolButton* btnUser;
    QLabel* lsn2;
    QLineEdit* tsn2;
    QLineEdit* tnote;
    QToolButton* btnDjbz;
    QLabel* lfpno;
    QLineEdit* tfpno;
    NumberEdit* tfpje;
    QLabel* lyf;
    NumberEdit* tyf;
    QLabel* lbzf;
    NumberEdit* tbzf;
    QCheckBox* chkYf;
    QWidget* RzPanel_Yhzh;
    CodedCombo* comYhzh;
    QCheckBox* chkZj;
    QLabel* LHtMsg;
    QLabel* lyfje;
    QLabel* lsfje;
    // Partner panel.
    QWidget* RzPanelGhs;
    QLineEdit* tkey;
    DataGrid* ghsGrid;
    QPushButton* btnGhsOK;
    QPushButton* btnGhsAdd;
    QPushButton* btnGhsModi;
    QPushButton* btnGhsExit;
    // Barcode panel.
    QWidget* RzPanel_Tm;
    QLineEdit* tSptm;
    QAction* mnuOneBarcode;   // 同一条码不能重复添加商品(&Y)
    QAction* mnuOpenEditor;   // 添加完商品后打开修改窗口(&Z)
    QAction* mnuTmPanel;      // 隐藏条码输入面板(&Z) / 显示条码输入面板(&Z)
    // Buttons.
    QPushButton* btnAddOld;
    QPushButton* btnAddNew;
    QPushButton* btnImport;
    QAction* mnuImportExcel;
    QAction* mnuExportExcel;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrin;
    QAction* btnPrin_W;
    QAction* btnPrin_X;
    QPushButton* btnHt;
    QPushButton* btnCgdImport;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QMenu* gridMenu;
    QAction* mnuGridPrint;

    // The entry lines (Q_Jhsp).
    db::Query Q_Lines;
    // The pending documents and the selected one's lines: the window's own, since the
    // windows of other kinds, kept open for the run, list other columns.
    db::Query Q_Shdj;
    db::Query Q_Shsp;

signals:
    // Lines of a kind that takes stock fix the warehouse (and the kind) while they exist.
    void entryKindFixed(bool fixed);

protected:
    // The kind of the document being entered, for windows whose entry tab switches between
    // kinds (loss and overflow); the tables, prefix and captions follow it.
    void SetEntryKind(const DocWindowKind& kind);
    // The price a scanned goods item enters with, in the unit of the barcode (an empty unit
    // row: the main unit). The purchase kinds take the goods' price column by parameter.
    virtual double ScanPrice(const QString& goods, bool auxUnit, const QString& unit);
    // Writes kind-specific columns of the new header row (the save's transaction is open).
    virtual void AfterHeaderAppended(const QString& number, qint64 headerId);
    // A command of the kind's own in the entry tab's command row, after the family's.
    void AddEntryCommand(QPushButton* button);
    // A control of the kind's own at the head of the entry tab's header row.
    void AddEntryHeaderControl(QWidget* widget);
    // The line buttons shown for the entry lines there are.
    void showLineButtons();

private:
    // Shows a provisional number drawn for the entry date and held by this run, and gives up
    // the one shown before when it has no lines.
    void drawHeldNumber();
    void buildEntryTab();
    void resetEntryDate();
    QString entryDateText() const;
    void buildPartnerPanel(QWidget* parent);
    void buildBarcodePanel(QWidget* parent);
    void applyRightsAndColumns();
    void showPartnerPanel(bool show);
    // A key goes to the pending tab when it is shown and takes it, else to the open partner
    // panel, else to the entry.
    template <class Panel, class Entry>
    void routeKey(int key, Panel onPanel, Entry onEntry);
    // A key's command on the entry tab, done only while that tab is shown.
    void onEntryTab(void (DocumentForm::*command)());
    void hideAccountPanel();
    // After a scan: the new line shown and current, the totals, the editor where asked for.
    void showScannedLine();
    // After a print the window skips one activation; true when this is the one.
    bool skipsActivation();
    void printEntry(bool preview);
    bool saveDocument();
    void selectByText(QComboBox* box, const QString& text);
    bool handlersFollowParty() const;
    void fillHandlers();

    const DocWindowKind* kind_;
    QLabel* lParty_ = nullptr;
    QLabel* lWarehouse_ = nullptr;
    QLabel* lDate_ = nullptr;
    PendingTab* pendingTab_ = nullptr;
    QHBoxLayout* entryCommands_ = nullptr;
    QHBoxLayout* entryTop_ = nullptr;
    QString partyCode_;
    // The contract attached to the document being entered; FormParam6 only hands it over.
    QString contract_;
    QString lastDate_;     // the last accepted document date
    QString skipNext_ = QStringLiteral("0");  // skip the activation after a print
    bool closingSave_ = false;
};

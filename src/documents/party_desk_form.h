#pragma once

#include "common/ui/form_base.h"
#include "documents/party_box.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

#include <array>
#include <functional>
#include <utility>

class DataGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QWidget;

// The names of a desk and the objectNames it gives its details, figures, lists and the two buttons to the
// partner list and accounts: the desks keep the names their windows have always had.
struct PartyDeskNames {
    const char* window;  // the class name: "TF_GhsZhgl"
    // The partner box's panel, list and buttons: "RzPanel_Ghs1", "cxGrid2Ghs", "btnGhsOK", "btnGhsExit".
    const char* boxPanel;
    const char* boxGrid;
    const char* boxOk;
    const char* boxExit;
    const char* name;  // "lghsname"
    const char* contact;
    const char* tele;
    const char* address;
    const char* due;  // "wfyf"
    const char* paid;
    const char* owed;
    const char* docsGrid;  // "cxGrid1"
    const char* linesGrid;
    const char* contactsGrid;
    const char* listButton;  // "btnGhsgl"
    const char* accountsButton;
};

// The windows a desk opens: the partner list, its accounts and the contact record dialogs.
struct PartyDeskWindows {
    const char* list;  // "TF_Ghsgl"
    const char* accounts;
    const char* contactAdd;
    const char* contactModify;
};

// A kind of checked document the desk lists: the sales or receipts, then the returns.
struct PartyDeskDocs {
    QString table;   // "jxc_jhd"
    QString number;  // its number column: "j_sn"
    QString prefix;  // of its due, paid and status columns: "j" for j_yfje, j_sfje, j_status
    QString label;   // the type shown: "进货单"
};

// The columns and tables a desk reads by its side.
struct PartyDeskColumns {
    const char* type;           // the documents' type column: "zflx"
    const char* ledgerType;     // the running ledger's k_type: "ghs", "kh"
    const char* note;           // the partner's remark: "ghs_note"
    const char* contactsTable;  // "jxc_ghslx"
};

// The captions of the three figures, the documents' group and the first tab.
struct PartyDeskCaptions {
    QString due;   // "我方应付："
    QString paid;  // "我方实付："
    QString owed;  // "我方欠款："
    QString docsGroup;
    QString docsTab;  // "供货商供货情况"
};

// What tells the supplier desk from the customer desk: the partner (whose caption, "供货商",
// names it in the window's captions), the names, the documents with their lines, the ledger
// and the contact records.
struct PartyDeskSide {
    DocParty party;
    PartyDeskNames names;
    PartyDeskCaptions captions;
    // The partner's checked documents, sales or receipts before returns.
    std::array<PartyDeskDocs, 2> documents;
    PartyDeskColumns columns;
    // The lines of one document (g_sn, g_name, dw_name, dj, sl, je, tax, taxdj, taxje, zje).
    std::function<QString(const QString& number)> linesSql;
    std::function<void(const QString& number, QWidget* parent)> preview;
    // The lines' columns shown only with the price right, and whether the tax columns show.
    QStringList priceColumns;
    std::function<bool()> priceRight;
    std::function<bool()> taxColumns;
    // The contact records' query.
    std::function<db::Query&()> contactsQuery;
    PartyDeskWindows windows;

    // "供货商管理": the window's caption and that of the button to the partner list.
    QString caption() const;
};

// One partner at a glance: its details, the sums of its checked documents and the balance of
// its running ledger, those documents with their lines, its remark and the log of contacts
// with it. The partner list, the partner's accounts and the contact dialogs open from here.
class PartyDeskForm : public FormBase {
    Q_OBJECT
public:
    explicit PartyDeskForm(const PartyDeskSide& side);

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyEsc() override;

    // 确定(F5) in the panel: the partner is taken and its documents listed.
    void TakeParty();
    void searchDocuments();
    void showLines();
    void btnChaKanClick();    // 查看单据(&Z)
    void btnSaveNoteClick();  // 保存
    void openContacts();
    void btnLxAddClick();     // 增加
    void btnLxModiClick();    // 修改
    void btnLxDelClick();     // 删除
    void btnListClick();      // 供货商管理 / 客户管理
    void btnAccountsClick();  // 供货商账务 / 客户账务

    const PartyDeskSide& Side() const { return side_; }
    // Every checked document of the partner, sales or receipts before returns; binding is the
    // operator's warehouse condition on alias d.
    db::UnitedList documentsList(const QString& code, const QString& binding) const;
    // How the list is read in parts: the key rows from the documents alone.
    db::DeferredRead documentsReading(const QString& code, const QString& binding) const;
    // The amounts due and paid over that list once its key rows are read (each document once).
    static std::pair<double, double> documentsSums(const db::Query& list);

    PartyBox* tkey;
    QPushButton* btnSearch;
    QPushButton* btnList;
    QPushButton* btnAccounts;
    QLabel* lname;
    QLabel* llxr;
    QLabel* ltele;
    QLabel* laddress;
    QLabel* ldue;
    QLabel* lpaid;
    QLabel* lowed;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* docs;   // documents
    DataGrid* lines;  // their lines
    QPlainTextEdit* tnote;
    QPushButton* btnSaveNote;
    DataGrid* contacts;  // contact records
    QPushButton* btnLxAdd;
    QPushButton* btnLxModi;
    QPushButton* btnLxDel;

    db::Query Q_Docs;
    db::Query Q_Lines;

private:
    // The figures above the list: its sums once the list has read its last portion.
    void showDocumentsSums();

    PartyDeskSide side_;
    QString name_;
    QTimer* sumsWait_;
};

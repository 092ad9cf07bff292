#pragma once

#include "common/ui/form_base.h"
#include "documents/party_box.h"
#include "platform/db/query.h"

#include <functional>

class DataGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// What tells the supplier desk from the customer desk: names, captions, the documents with
// their lines, the ledger, the contact records and the windows opened from it.
struct PartyDeskSide {
    QString className;  // "TF_GhsZhgl"
    QString caption;    // "供货商管理"
    DocParty party;
    PartyBoxNames boxNames;
    QString searchCaption;  // "输入供货商名称或编号："
    QString infoCaption;    // "供货商信息"
    // The four details and three figures: objectName and caption each.
    QString nameLabel, nameCaption;
    QString contactLabel;
    QString teleLabel;
    QString addressLabel, addressCaption;
    QString dueLabel, dueCaption;
    QString paidLabel, paidCaption;
    QString owedLabel, owedCaption;
    // The documents and their lines.
    QString docsGroup;    // "采购/退货/付款记录"
    QString tab1Caption;  // "供货商供货情况"
    QString docsGrid, linesGrid, contactsGrid;
    QString dueColumnCaption, paidColumnCaption;  // "应付金额", "实付金额"
    QString typeField;                            // "zflx"
    // Every checked document of the partner (djh, yfje, sfje, the type, u_name, ck_name), sales
    // or receipts before returns; binding is the operator's warehouse condition on alias d.
    std::function<QString(const QString& code, const QString& binding)> documentsSql;
    // The lines of one document (g_sn, g_name, dw_name, dj, sl, je, tax, taxdj, taxje, zje).
    std::function<QString(const QString& number)> linesSql;
    std::function<void(const QString& number, QWidget* parent)> preview;
    QString ledgerType;  // the running ledger's k_type: "ghs", "kh"
    // The lines' columns shown only with the price right, and whether the tax columns show.
    QStringList priceColumns;
    std::function<bool()> priceRight;
    std::function<bool()> taxColumns;
    // The remark and the contact records.
    QString noteColumn;     // "ghs_note"
    QString contactsTable;  // "jxc_ghslx"
    std::function<db::Query&()> contactsQuery;
    QString contactAddWindow, contactModifyWindow;
    // The partner list and the accounts, with their buttons.
    QString listButton, listButtonCaption, listWindow;
    QString accountsButton, accountsButtonCaption, accountsWindow;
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
    PartyDeskSide side_;
    QString name_;
};

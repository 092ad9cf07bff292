#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class SupplierBox;

// "供货商管理": one supplier at a glance. Its details, what we owe it (the sums of its checked
// receipts and returns, and the balance of its payable ledger), those documents with their
// lines, its remark and the log of contacts with it. The supplier list, the supplier
// accounts and the contact dialogs open from here.
class TF_GhsZhgl : public FormBase {
    Q_OBJECT
public:
    TF_GhsZhgl();

    void FormActivate() override;
    void FormClose() override;
    void KeyF5() override;
    void KeyEsc() override;

    // 确定(F5) in the panel: the supplier is taken and its documents listed.
    void TakeSupplier();
    void searchDocuments();
    void showLines();
    void btnChaKanClick();    // 查看单据(&Z)
    void btnSaveNoteClick();  // 保存
    void openContacts();
    void btnLxAddClick();   // 增加
    void btnLxModiClick();  // 修改
    void btnLxDelClick();   // 删除
    void btnGhsglClick();   // 供货商管理
    void btnGhszwClick();   // 供货商账务

    SupplierBox* tkey;
    QPushButton* btnSearch;
    QPushButton* btnGhsgl;
    QPushButton* btnGhszw;
    QLabel* lghsname;
    QLabel* llxr;
    QLabel* ltele;
    QLabel* laddress;
    QLabel* wfyf;
    QLabel* wfsf;
    QLabel* wfqk;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGrid1;  // documents
    DataGrid* cxGrid2;  // their lines
    QPlainTextEdit* tnote;
    QPushButton* btnSaveNote;
    DataGrid* cxGrid3;  // contacts
    QPushButton* btnLxAdd;
    QPushButton* btnLxModi;
    QPushButton* btnLxDel;

    db::Query Q_Ghszh1;
    db::Query Q_Ghszh2;

private:
    QString name_;
};

extern TF_GhsZhgl* F_GhsZhgl;

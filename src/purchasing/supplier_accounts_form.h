#pragma once

#include "documents/goods_key_dialog.h"
#include "documents/party_accounts_form.h"

#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QueryPage;
class SupplierBox;
struct QueryFilter;
namespace db {
class Query;
struct PartedList;
}

// The statements of the supplier accounts, also read by the benchmarks.
// Tab 1 "单据表": the checked receipts and returns of the period, of one supplier (its code)
// or of all (""); filter "" every document, "CJ", "CT", "qk" owing, "yh" with a discount.
QString SupplierDocumentsSql(const QueryFilter& f, const QString& supplier, const QString& filter = {});
// Tab 1 "费用汇总表": per supplier and freight payer, the receipts that carried freight.
QString SupplierFreightSql(const QueryFilter& f, const QString& supplier);
// Tab 2: per goods item, and as ledger rows, what the suppliers the text names (made safe,
// matched by LIKE) supplied; goods "" is no goods filter.
QString SupplierGoodsSql(const QueryFilter& f, const QString& text, const QString& goods);
QString SupplierGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods);
// Tab 2's goods over most of the ledger, and as the page reads them (SupplierSalesList).
db::PartedList SupplierGoodsList(const QueryFilter& f, const QString& text, const QString& goods);
void OpenSupplierGoods(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods);
// Tab 3: per goods item, and as ledger rows, how the goods of those suppliers sold.
QString SupplierSalesSql(const QueryFilter& f, const QString& text, const QString& goods);
QString SupplierSalesRowsSql(const QueryFilter& f, const QString& text, const QString& goods);
// Tab 3's goods over most of the ledger: the list read in portions along the goods' codes.
db::PartedList SupplierSalesList(const QueryFilter& f, const QString& text, const QString& goods);
// Opens tab 3's goods as the page reads them: in portions over most of the ledger.
void OpenSupplierSales(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods);
// Every supplier's last payable balance up to the date, summed; or one supplier's.
double SupplierClosingBalance(const QString& supplier, const QString& date);

// "往来账务(供货商)": the supplier side of the current accounts, read-only. Tab 1 lists the
// checked purchase receipts and returns with their amounts and lines (or the freight summary),
// pays one through the payment window and prints the supplier statement; tab 2 what the
// suppliers supplied, per goods or as ledger rows; tab 3 how their goods sold.
class TF_WlzwGhs : public PartyAccountsForm {
    Q_OBJECT
public:
    TF_WlzwGhs();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    void btnSearch2Click();   // tab 1
    void btnSearch11Click();  // tab 2
    void btnSearch3Click();   // tab 3
    void btnChaKanClick();  // 查看单据
    void btnFkClick();      // 采购付款
    void btnPrintClick();   // 打印 on tab 1: the statement
    void btnGjcxClick();    // 高级查询 on tabs 2 and 3

    QueryPage* Page(int tab) const { return pages_[tab]; }
    SupplierBox* Supplier(int tab) const { return suppliers_[tab]; }

    QPushButton* btnFk;
    QPushButton* btnFilter;
    QMenu* PopupMenu_Filter;

private:
    void searchDocuments() override { btnSearch2Click(); }
    QueryPage* buildTab(int tab);
    void activeTabSearch();
    // The supplier of a tab's box; false (after "请选择供货商！") for a text not taken from the panel.
    bool supplierOf(int tab, QString& code, bool tell);

    QueryPage* pages_[3] = {};
    SupplierBox* suppliers_[3] = {};
};

extern TF_WlzwGhs* F_WlzwGhs;

// "供货商供货情况高级查询": the goods key of tabs 2 and 3.
class TF_WlzwGhs_GhsGh : public GoodsKeyDialog {
    Q_OBJECT
public:
    TF_WlzwGhs_GhsGh();
};

extern TF_WlzwGhs_GhsGh* F_WlzwGhs_GhsGh;

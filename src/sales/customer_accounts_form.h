#pragma once

#include "documents/goods_key_dialog.h"
#include "documents/party_accounts_form.h"

#include <QString>
#include <QVariant>

#include <vector>

class PartyBox;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QueryPage;
class StatChart;
struct PartyAccountsSide;
struct QueryFilter;
namespace db {
class Query;
struct PartedList;
}

// The statements of the customer accounts (customer_accounts_statements.cpp), also read by the
// benchmarks. customer "" is every customer; text is matched by LIKE (already made safe);
// goods "" is no goods filter.
// Page 1: the checked sales and returns ("" all, "XS", "XT", "qk" owed, "yh" discounted).
QString CustomerDocumentsSql(const QueryFilter& f, const QString& customer, const QString& filter = {});
// Page 1: per customer and freight payer, the checked sales that carried freight or packing.
QString CustomerFreightSql(const QueryFilter& f, const QString& customer);
// Page 2: goods totals, the rows of one goods item, the flow and the months.
QString CustomerGoodsSql(const QueryFilter& f, const QString& text, const QString& goods);
// The goods totals as the page reads them: over most of the ledger's days, in portions along the
// goods (CustomerGoodsList), else whole.
void OpenCustomerGoods(db::Query& q, const QueryFilter& f, const QString& text, const QString& goods);
db::PartedList CustomerGoodsList(const QueryFilter& f, const QString& text, const QString& goods);
QString CustomerGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods,
                             const QString& goodsCode);
QString CustomerFlowSql(const QueryFilter& f, const QString& text, const QString& goods);
QString CustomerMonthsSql(const QueryFilter& f, const QString& text);
// Page 6 by customer type or region (zone): the period's sums per group and customer (grp, the
// group's number in order; khtype; kh_name; the sums), the groups' names matched by LIKE ("" all).
QString CustomerGroupCustomersSql(const QueryFilter& f, bool zone, const QString& group);
// Those rows read once per refresh: the groups' totals and each group's customers are summed
// from them, so a refresh sums the period's sales once.
class CustomerGroupSums {
public:
    void Read(const QueryFilter& f, bool zone, const QString& group);
    // khtype and the sums, a row per group in the groups' order.
    void OpenGroups(db::Query& q) const;
    // kh_name and the sums of the customers of a group (a row of OpenGroups), by name.
    void OpenCustomers(db::Query& q, int group) const;

private:
    struct Group {
        int first = 0, end = 0;
    };
    std::vector<std::vector<QVariant>> rows_;
    std::vector<Group> groups_;
};
// Page 6: the customers whose last sale or return is more than `days` days before today,
// with their totals over all time; and one customer's rows, newest first.
QString InactiveCustomersSql(int days);
QString InactiveCustomerRowsSql(const QString& customer);

// "往来账务(客户)": the customer side of the current accounts, read-only. Page 1 lists the
// checked sales and returns with their amounts and lines (or the freight summary), takes a
// receipt against one and prints the customer statement; page 2 what customers bought, per
// goods, as ledger rows or by month; page 6 (customer_analysis_page.cpp) the consumption by
// customer type and region and the customers who stopped buying.
class TF_WlzwKh : public PartyAccountsForm {
    Q_OBJECT
public:
    enum { SummaryView = 0, FlowView = 1, ChartView = 2 };
    enum { TableView = 0, GraphView = 1 };

    TF_WlzwKh();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    void btnSearch1Click();  // page 1
    void btnSearch2Click();  // page 2
    void btnChaKanClick();   // 查看单据
    void btn_FukuanClick();  // 销售收款
    void btnPrint1Click();   // 打印 on page 1: the statement
    void btnPrint2Click();   // 打印 on page 2
    void btnGjcxClick();     // 高级查询 on page 2
    void chkKhAllClick();    // 查询全部客户
    void btnSearch61Click();
    void btnSearch62Click();
    void btnSearch63Click();

    QueryPage* Page1() const { return page1_; }
    QueryPage* Page2() const { return page2_; }
    QueryPage* Page6(int sub) const { return page6_[sub]; }
    PartyBox* Customer(int page) const { return page == 0 ? kh1_ : kh2_; }

    QTabWidget* cxPage6;
    QPushButton* btn_Fukuan;
    QPushButton* btn_GuoLv;
    QMenu* PopupMenu_Filter;
    QCheckBox* chkKhAll;
    QComboBox* comKhtype61;
    QComboBox* comZone;
    QSpinBox* tlsts;
    StatChart* DBChart_Tjh = nullptr;
    QComboBox* comNr = nullptr;
    StatChart* DBChart61 = nullptr;
    QComboBox* comNr61 = nullptr;
    StatChart* DBChart62 = nullptr;
    QComboBox* comNr62 = nullptr;

private:
    void searchDocuments() override { btnSearch1Click(); }
    QWidget* buildPage1();
    QWidget* buildPage2();
    QWidget* buildPage6();
    // The customer of page 1: "" for all (an empty box, "全部客户", "当前客户"); false when a
    // typed name is no customer (the panel then shows it).
    bool customerOf(QString& code, bool tell);
    // Page 2's customer text for LIKE.
    QString customerText() const;
    void drawMonths();
    void drawGroups(int sub);
    void applyColumns();

    QueryPage* page1_ = nullptr;
    QueryPage* page2_ = nullptr;
    QueryPage* page6_[3] = {};
    CustomerGroupSums groupSums_[2];  // of the tables by type and by region
    PartyBox* kh1_ = nullptr;
    PartyBox* kh2_ = nullptr;
};

extern TF_WlzwKh* F_WlzwKh;

// "客户消费情况高级查询": the goods filter of page 2.
class TF_WlzwKh_Cx : public GoodsKeyDialog {
    Q_OBJECT
public:
    TF_WlzwKh_Cx();
};

extern TF_WlzwKh_Cx* F_WlzwKh_Cx;

#pragma once

#include "documents/document_form.h"
#include "documents/query_page.h"

// The query tab of an order window (the third tab beside entry and pending): checked orders
// with their lines, or the lines of every order of the period; cancelling a check only marks
// the order pending again. What differs between kinds is data.
struct OrderQueryTabSetup {
    QString tabCaption;        // "采购订单查询"
    QString periodCaption;     // "开单日期："
    QString warehouseCaption;  // "仓库："
    QString keyCaption;        // "单据号/备注/供货商信息："
    QString uncheckName;       // the commands' objectNames
    QString viewName;
    QString exitName;
    RightRef uncheckRight;  // cggl 15
    // The tax and discount columns also need the price right.
    bool taxNeedsPriceRight = false;
    // F2 on the query tab searches; otherwise it does nothing there.
    bool f2Searches = true;
};

class OrderDocumentForm : public DocumentForm {
    Q_OBJECT
public:
    // views: the order view first (the only one a check is cancelled on); a double click on
    // any of them shows the order.
    OrderDocumentForm(const DocWindowKind& kind, OrderQueryTabSetup setup, std::vector<QueryView> views);

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    QueryPage* Page() const { return page_; }

    QWidget* cxTab3;

protected:
    void searchOrders();
    void uncheckOrder();
    void viewOrder();
    // A kind's own column rules after the shared price, tax and discount ones.
    virtual void adjustQueryColumns() {}

    QPushButton* uncheckButton_;
    QPushButton* viewButton_;
    QPushButton* exitButton_;

private:
    void applyQueryColumns();

    OrderQueryTabSetup setup_;
    QueryPage* page_;
};

// The period (on the header's date column), warehouse and key conditions of an order query;
// header: the order header's alias. keyColumns: comma-separated columns the key is matched in.
QString OrderQueryConditions(const QueryFilter& f, const QString& header, const QString& dateColumn,
                             const QString& keyColumns);

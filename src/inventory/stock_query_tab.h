#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QPushButton;
class QueryPage;
struct QueryFilter;
struct DocWindowKind;

// The third tab of the stock document windows: the checked documents of a period as a
// document list with its lines, a summary per goods with the documents that hold the goods,
// and one row per line; the advanced query's filters, the cancel of a check (document list
// only), preview of a document, export and list print.
class StockQueryTab : public QWidget {
    Q_OBJECT
public:
    // kinds: the kinds the tab shows, the first by default (the loss-overflow tab chooses in
    // comType); filterClass: the advanced query dialog's class.
    StockQueryTab(const DocWindowKind& first, const DocWindowKind* second, const QString& filterClass,
                  QWidget* parent = nullptr);

    const DocWindowKind& CurrentKind() const;
    QueryPage* Page() const { return page_; }

    void btnSearchClick();  // 查询(F2)
    void btn_CxClick();     // 高级查询
    void btn_UnChkClick();  // 取消审核
    void btn_ChaKanClick(); // 查看单据

    QComboBox* comType = nullptr;
    QPushButton* btn_Cx;
    QPushButton* btn_UnChk;
    QPushButton* btn_ChaKan;

    // The advanced query's values: warehouse (out warehouse), in warehouse, handler; "" none.
    QString filterWarehouse, filterInWarehouse, filterHandler;
    // Only stocktake losses in the loss summary ("1"), else "0".
    QString filterStocktake = QStringLiteral("0");

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString kindWord() const;
    QString documents(const QueryFilter& f) const;
    QString currentNumber() const;

    const DocWindowKind& first_;
    const DocWindowKind* second_;
    QString filterClass_;
    QueryPage* page_;
};

// "取消审核" acts with its button enabled and on the documents table (view 0) only; says so
// on another table.
bool StockUncheckAllowed(const QPushButton* button, const QueryPage* page);

QWidget* NewTransferQueryTab(QWidget* parent);
QWidget* NewLossOverflowQueryTab(QWidget* parent);

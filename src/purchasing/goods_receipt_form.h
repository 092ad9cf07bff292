#pragma once

#include "documents/document_form.h"

class QPushButton;
class QueryPage;
class QWidget;

// The goods receipt window "商品入库": goods arriving against the open lines of checked
// purchase receipts are entered and saved (the entry tab), checked on the pending tab, listed
// and their checks cancelled on "入库查询", and the purchase receipts still waiting for goods
// are received whole or closed for good on "待入库单据查询".
class TF_Cgrk : public DocumentForm {
    Q_OBJECT
public:
    enum { DocumentView = 0, SummaryView = 1, DetailView = 2 };

    TF_Cgrk();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    // ---- "入库查询"
    void btnSearch3Click();
    void btnChaKan3Click();     // 查看单据
    void btnUnCheckClick();     // 取消审核
    void btnUnCheckAllClick();  // 全部取消

    // ---- "待入库单据查询"
    void btnSearch4Click();
    void btn_Zdrk4Click();  // 整单入库
    void btn_QxckClick();   // 取消入库

    QueryPage* QueryTab() const { return query_; }
    QueryPage* OpenTab() const { return open_; }

    QWidget* cxTab3;
    QWidget* cxTab4;
    QPushButton* btnUnCheck;
    QPushButton* btnUnCheckAll;
    QPushButton* btn_Zdrk4;
    QPushButton* btn_Qxck;

private:
    void buildQueryTab();
    void buildOpenTab();
    QString currentNumber(int view) const;

    QueryPage* query_ = nullptr;
    QueryPage* open_ = nullptr;
};

extern TF_Cgrk* F_Cgrk;

#pragma once

#include "documents/document_form.h"

class QPushButton;
class QueryPage;
class QWidget;

// The goods issue window "商品出库": goods leaving the warehouse against the open lines of
// checked sales are entered and saved (the entry tab), checked on the pending tab, listed and
// their checks cancelled on "出库查询", and the sales still waiting for their goods to leave
// are issued whole or closed for good on "待出库单据查询".
class TF_Spck : public DocumentForm {
    Q_OBJECT
public:
    enum { DocumentView = 0, SummaryView = 1, DetailView = 2 };

    TF_Spck();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    // ---- "出库查询"
    void btnSearch3Click();
    void btn_Chakan3Click();   // 查看单据
    void btn_UnChkClick();     // 取消审核
    void btn_UnChkAllClick();  // 全部取消

    // ---- "待出库单据查询"
    void btnSearch4Click();
    void btn_Zdrk4Click();  // 整单出库
    void btn_QxckClick();   // 取消出库

    QueryPage* QueryTab() const { return query_; }
    QueryPage* WaitingTab() const { return waiting_; }

    QWidget* cxTab3;
    QWidget* cxTab4;
    QPushButton* btn_UnChk;
    QPushButton* btn_UnChkAll;
    QPushButton* btn_Zdrk4;
    QPushButton* btn_Qxck;

private:
    void buildQueryTab();
    void buildWaitingTab();
    QString currentNumber(int view) const;

    QueryPage* query_ = nullptr;
    QueryPage* waiting_ = nullptr;
};

extern TF_Spck* F_Spck;

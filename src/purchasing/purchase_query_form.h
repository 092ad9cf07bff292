#pragma once

#include "documents/document_query_form.h"

class QAction;
class QMenu;
class QPushButton;

// "进退货查询": the checked purchase receipts and returns as documents with their posted lines
// ("单据表"), per-goods totals with the goods' rows ("汇总表") and the posted rows
// ("明细表"). From here checks are cancelled (one or all listed), a receipt is returned whole,
// a document is paid, viewed and its contract shown, and the lists are printed and exported.
// Opened by the return window with DialogMode "cgth" it is in pick mode: a whole return hands
// the receipt over (ZdthDjh) and closes.
class TF_Jthcx : public DocumentQueryForm {
    Q_OBJECT
public:
    enum View { DocumentView = 0, SummaryView = 1, DetailView = 2 };

    TF_Jthcx();

    void FormActivate() override;
    void FormClose() override;

    // "查询(F2)".
    void btnSearch2Click();
    // "数据过滤": "" all, "cj" receipts, "ct" returns, "qk" documents with an amount owed.
    void SetTypeFilter(const QString& filter);
    QString TypeFilter() const { return filterKind_; }
    // "高级查询".
    void btnAdvSearchClick();
    // "查看单据", a double click.
    void btnChaKanClick();
    // "取消审核", popup "取消审核(&W)".
    void btnUnCheckClick();
    // "全部取消".
    void btnUnCheckAllClick();
    // "整单退货", popups "整单退货(&X)" and "退货(&Z)".
    void btnZdthClick();
    // "采购付款", popup "单据付款(&Y)".
    void btnFkClick();
    // Popup "查看合同(&Z)".
    void N_HtClick();

    // The advanced search's filters, kept until the next advanced search.
    QString AdvancedWarehouse() const { return advWarehouse_; }
    QString AdvancedOperator() const { return advOperator_; }
    QString AdvancedClass() const { return advClass_; }

    // ---- controls (objectName = the name)
    QPushButton* btnFilter;
    QMenu* FilterMenu;
    QAction* mnuAllDocs;
    QAction* mnuCj;
    QAction* mnuCt;
    QAction* mnuQk;
    QPushButton* btnAdvSearch;
    QPushButton* btnChaKan;
    QPushButton* btnUnCheck;
    QPushButton* btnUnCheckAll;
    QPushButton* btnZdth;
    QPushButton* btnFk;
    QPushButton* btnExit;
    QMenu* PopupMenu1;  // the document list
    QAction* N_UnCheck;
    QAction* N_Zdth;
    QAction* N_Fk;
    QAction* N_Ht;
    QMenu* PopupMenu2;  // the document's lines
    QAction* N_Th;

private:
    void applyRightsAndColumns();
};

extern TF_Jthcx* F_Jthcx;

#pragma once

#include "documents/document_form.h"
#include "documents/query_page.h"
#include "posting/doc_kinds.h"

#include <functional>

class QPushButton;
class QWidget;

// What a tied kind's window shows on the two tabs beside its entry and pending tabs: the
// checked documents (单据表, 汇总表, 明细表) and the source documents still waiting for goods.
// The views carry the kind's own names, columns, statements and prints; the form adds the
// grids, captions, detail statements and commands both kinds share.
struct TiedFormTabs {
    // ---- the checked documents' tab ("入库查询")
    QString queryCaption;
    QString queryKeyName;     // "tKey3"
    QString queryKeyCaption;  // "供货商/单据号："
    // The documents' statement is the family's; the summary and detail bring their own.
    QueryView documents, summary, detail;
    QString viewName;        // "查看单据": "btnChaKan3"
    QString uncheckName;     // "取消审核": "btnUnCheck"
    QString uncheckAllName;  // "全部取消": "btnUnCheckAll"
    QString exitName3;       // "btnExit3"
    RightRef cancelRight;    // cggl 12: both cancel commands

    // ---- the waiting source documents' tab ("待入库单据查询")
    QString waitingCaption;
    QString waitingKeyCaption;
    QueryView waiting;          // name, caption, query names and columns
    QString cancelRestCaption;  // "取消入库"
    QString exitName4;          // "btnExit4"
    QString sourceNote;         // the source header's note: "j_note"
    QString sourceDate;         // the source header's date: "j_jhrq"
    // The waiting list's and lines' price columns, shown only with priceRight.
    const bool* priceRight = nullptr;
    QStringList priceColumns, linePriceColumns;
    QString cancelRestQuestion;
    std::function<QString(const QString& source)> cancelRest;
};

// The window of a tied kind (DocWindowKind::tied): the family's entry and pending tabs plus
// the query tab of its checked documents and the tab of the source documents waiting for goods.
class TiedDocumentForm : public DocumentForm {
    Q_OBJECT
public:
    enum { DocumentView = 0, SummaryView = 1, DetailView = 2 };

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    void btnSearch3Click();
    void btnSearch4Click();
    void btn_Zdrk4Click();  // the whole source document as the entry's lines
    void btn_QxckClick();   // the source document's open rest cancelled

    QueryPage* QueryTab() const { return query_; }

    QWidget* cxTab3 = nullptr;
    QWidget* cxTab4 = nullptr;
    QPushButton* btn_Zdrk4 = nullptr;
    QPushButton* btn_Qxck = nullptr;

protected:
    explicit TiedDocumentForm(const DocWindowKind& kind);

    // Builds both tabs; the constructor of the kind's window calls it once.
    void BuildTiedTabs(TiedFormTabs tabs);

    void ViewCurrentDocument();     // 查看单据
    void UncheckCurrentDocument();  // 取消审核
    void UncheckListedDocuments();  // 全部取消

    QueryPage* WaitingPage() const { return waiting_; }
    QPushButton* UncheckButton() const { return uncheck_; }
    QPushButton* UncheckAllButton() const { return uncheckAll_; }

private:
    void buildQueryTab();
    void buildWaitingTab();
    QString currentNumber(int view) const;

    const DocWindowKind& tiedKind_;
    TiedFormTabs tabs_;
    QueryPage* query_ = nullptr;
    QueryPage* waiting_ = nullptr;
    QPushButton* uncheck_ = nullptr;
    QPushButton* uncheckAll_ = nullptr;
};

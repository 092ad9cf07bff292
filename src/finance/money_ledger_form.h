#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"
#include "posting/doc_kinds.h"

class QMenu;
class QPushButton;
class QTabWidget;

// The two-page shape of the money ledgers (cash and bank, expenses and income): a page of
// pending entries and a statistics page of checked ones as a detail list or a summary,
// each a query page with its period, filters, export and template print.
struct MoneyLedgerKind {
    QString className;     // "TF_Xjyh"
    QString caption;       // "现金银行"
    QString pendingTab;    // "现金银行"
    QString statsTab;      // "现金银行统计"
    QueryGrid pending;     // the pending list: Q_Xjyh2
    QueryGrid detail;      // the checked rows: 明细表
    QueryGrid summary;     // per account or type: 汇总表
    // Print templates of report/, their data set being the name without ".fr3".
    QString pendingTemplate;
    QString detailTemplate;
    QString summaryTemplate;
    // Layout names of the pending and detail lists; "" without the layout item.
    QString pendingLayout;
    QString detailLayout;
    QString keyHint1;  // the key boxes' hint; "" hides the key boxes
    RightRef checkRight;
};

class MoneyLedgerForm : public FormBase {
    Q_OBJECT
public:
    explicit MoneyLedgerForm(const MoneyLedgerKind& kind);

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    enum StatsView { DetailView = 0, SummaryView = 1 };

    QueryPage* pendingPage() const { return pending_; }
    QueryPage* statsPage() const { return stats_; }
    QTabWidget* tabs() const { return tabs_; }
    db::Query& pendingQuery() { return pending_->MasterQuery(0); }
    db::Query& detailQuery() { return stats_->MasterQuery(DetailView); }
    db::Query& summaryQuery() { return stats_->MasterQuery(SummaryView); }
    bool detailShown() const { return stats_->CurrentView() == DetailView; }
    // The focused row's column in the pending or detail list ("" when none).
    QString pendingCurrent(const QString& field) const;
    QString detailCurrent(const QString& field) const;

    // Reopen the pending list, or the statistics list that is showing.
    void btnSearch1Click();
    void btnSearch2Click();
    void ShowPendingPage();
    void ShowStatsPage();

protected:
    // The statements of the three lists.
    virtual QString pendingStatement(const QueryFilter& f) const = 0;
    virtual QString detailStatement(const QueryFilter& f) const = 0;
    virtual QString summaryStatement(const QueryFilter& f) const = 0;
    // The window's boxes refilled on activation.
    virtual void refillFilters() {}
    // The check of the pending list's pop-up item and the un-check of the detail list's.
    virtual void checkFocused() = 0;
    virtual void uncheckFocused() = 0;
    // The voucher of the focused row of a list.
    void printTemplate(const QString& file, db::Query& q, QueryPage* page);

    // The buttons and pop-up items the check right enables.
    QList<QWidget*> checkButtons;
    const MoneyLedgerKind& kind_;

private:
    void buildMenus();
    QueryPage* pending_;
    QueryPage* stats_;
    QTabWidget* tabs_;
    QMenu* pendingMenu_;
    QMenu* detailMenu_;
    QAction* checkItem_;
    QAction* uncheckItem_;
    bool activating_ = false;
};

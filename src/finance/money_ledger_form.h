#pragma once

#include "common/ui/form_base.h"
#include "documents/query_page.h"
#include "platform/db/parted_list.h"
#include "posting/doc_kinds.h"

#include <optional>

class CodedCombo;
class QMenu;
class QPushButton;
class QTabWidget;

// The two-page shape of the money ledgers (cash and bank, expenses and income): a page of
// pending entries and a statistics page of checked ones as a detail list or a summary,
// each a query page with its period, filters, export and template print.
struct MoneyLedgerKind {
    QString className;  // "TF_Xjyh"
    // "现金银行": also the pending page's tab, and with "统计" the statistics page's.
    QString caption;
    QueryGrid pending;     // the pending list: Q_Xjyh2
    QueryGrid detail;      // the checked rows: 明细表
    QueryGrid summary;     // per account or type: 汇总表
    // The stem of the print templates of report/ ("xjyh": xjyhdsh.fr3 for the pending list,
    // xjyhmxb.fr3 for the detail, xjyhhzb.fr3 for the summary), their data set being the name
    // without ".fr3".
    QString templateStem;
    // Layout names of the pending and detail lists; "" without the layout item.
    QString pendingLayout;
    QString detailLayout;
    QString keyHint1;  // the key boxes' hint; "" hides the key boxes
    RightRef checkRight;
};

// A list of the money ledgers, its rows counted under its first column.
QueryGrid LedgerGrid(const QString& gridName, const QString& queryName, std::vector<QueryColumn> columns);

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
    // The detail list read in parts, as detailStatement gives it; none: read whole.
    virtual std::optional<db::PartedList> detailList(const QueryFilter&) const { return std::nullopt; }
    // The window's boxes refilled on activation.
    virtual void refillFilters() {}
    // The check of the pending list's pop-up item and the un-check of the detail list's.
    virtual void checkFocused() = 0;
    virtual void uncheckFocused() = 0;
    // The voucher of the focused row of a list.
    void printTemplate(const QString& file, db::Query& q, QueryPage* page);
    // A page's commands, each its button, then "退出" named exitName; the commands that check
    // or un-check follow the check right.
    struct Command {
        QString name;
        QString caption;
        std::function<void()> run;
        bool checks = false;
    };
    void addCommands(QueryPage* page, std::initializer_list<Command> commands, const QString& exitName);
    // The boxes refilled from a coded table, each at its first entry ("全部…").
    void refillBoxes(std::initializer_list<CodedCombo*> boxes, const QString& table,
                     const QString& nameColumn, const QString& all, const QString& codeColumn);
    // A choice box by its name among the page's filters, after its caption.
    CodedCombo* addFilterBox(QueryPage* page, const QString& caption, const QString& name, int minWidth);
    // Whether the pending list, or the detail list showing, has rows to act on.
    bool pendingChosen();
    bool detailChosen();
    // Deletes, when the operator confirms, the focused pending entry's rows of `table` still
    // unchecked in checkColumn: a row checked meanwhile stays with its balance.
    void deletePending(const QString& table, const QString& checkColumn);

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

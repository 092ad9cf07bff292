/*
 * Builds a ledger window with two tabs from a MoneyLedgerKind: a list of pending entries, and
 * statistics with a detail and a summary view. The kind supplies captions, grids, layout keys,
 * template names and the right to check; the pages ask for their statements through callbacks when
 * they search. Changing the tab, F2 and activation all lead to a search of the page in front.
 * While activation runs, activating_ holds back the search that the tab change would start, so
 * that it runs once at the end.
 */
#include "finance/money_ledger_form.h"

#include "common/data_module.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "platform/report/report.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Fills what the three views have in common; the constructor adds printing and special opening to
// the view after it is in the vector.
QueryView listView(const QString& name, const QString& caption, const QueryGrid& grid,
                   std::function<QString(const QueryFilter&)> statement) {
    QueryView v;
    v.name = name;
    v.caption = caption;
    v.master = grid;
    v.statement = std::move(statement);
    return v;
}

// Gives empty text when the query is closed or no row is current, which a caller cannot tell from
// an empty field.
QString currentText(QueryPage* page, int view, const QString& field) {
    DataGrid* g = page->MasterGrid(view);
    db::Query& q = page->MasterQuery(view);
    if (!q.Active() || g->RowCount() == 0 || g->CurrentRow() < 0) return {};
    return g->CurrentText(field);
}

}  // namespace

QueryGrid LedgerGrid(const QString& gridName, const QString& queryName, std::vector<QueryColumn> columns) {
    QueryGrid g;
    g.gridName = gridName;
    g.queryName = queryName;
    // Must come before the move below, which leaves columns without dependable content. The list
    // must have at least one column, as front() on an empty vector is undefined.
    g.countField = columns.front().field;
    g.columns = std::move(columns);
    return g;
}

MoneyLedgerForm::MoneyLedgerForm(const MoneyLedgerKind& kind)
    : FormBase(kind.className, kind.caption), kind_(kind) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(tabs_);

    QueryPageOptions o1;
    o1.fromName = QStringLiteral("tdate11");
    o1.toName = QStringLiteral("tdate12");
    o1.periodCaption = QStringLiteral("日期：");
    o1.keyName = QStringLiteral("tKey1");
    std::vector<QueryView> v1;
    v1.push_back(listView(QStringLiteral("pnlPending"), kind.caption, kind.pending,
                          [this](const QueryFilter& f) { return pendingStatement(f); }));
    // The callbacks run long after the constructor, so they read the member kind_ and not the
    // parameter.
    v1.back().customPrint = [this] {
        printTemplate(kind_.templateStem + QStringLiteral("dsh.fr3"), pendingQuery(), pending_);
    };
    pending_ = new QueryPage(o1, std::move(v1), tabs_);
    pending_->setObjectName(QStringLiteral("cxTab1"));
    pending_->SearchButton()->setObjectName(QStringLiteral("btnSearch1"));
    pending_->ExportButton()->setObjectName(QStringLiteral("btn_Export0"));
    pending_->PrintButton()->setObjectName(QStringLiteral("btn_Prin"));
    tabs_->addTab(pending_, kind.caption);

    // Copied to share the period caption; the object names are replaced so that the fields of the
    // two pages can be told apart.
    QueryPageOptions o2 = o1;
    o2.fromName = QStringLiteral("tdate21");
    o2.toName = QStringLiteral("tdate22");
    o2.keyName = QStringLiteral("tKey2");
    std::vector<QueryView> v2;
    v2.push_back(listView(QStringLiteral("rMxb"), QStringLiteral("明细表"), kind.detail,
                          [this](const QueryFilter& f) { return detailStatement(f); }));
    v2.back().customPrint = [this] {
        printTemplate(kind_.templateStem + QStringLiteral("mxb.fr3"), detailQuery(), stats_);
    };
    // When detailList() gives a parted list, its own SQL and read settings open the query;
    // otherwise the plain detail statement does.
    v2.back().openMaster = [this](db::Query& q, const QueryFilter& f) {
        if (const std::optional<db::PartedList> l = detailList(f)) {
            q.SetSql(l->Sql(), l->Read());
            q.Open();
        } else {
            OpenQuery(q, detailStatement(f));
        }
    };
    v2.push_back(listView(QStringLiteral("rHzb"), QStringLiteral("汇总表"), kind.summary,
                          [this](const QueryFilter& f) { return summaryStatement(f); }));
    v2.back().customPrint = [this] {
        printTemplate(kind_.templateStem + QStringLiteral("hzb.fr3"), summaryQuery(), stats_);
    };
    stats_ = new QueryPage(o2, std::move(v2), tabs_);
    stats_->setObjectName(QStringLiteral("cxTab2"));
    stats_->SearchButton()->setObjectName(QStringLiteral("btnSearch2"));
    stats_->ExportButton()->setObjectName(QStringLiteral("btn_Export"));
    stats_->PrintButton()->setObjectName(QStringLiteral("btn_Prin2"));
    tabs_->addTab(stats_, kind.caption + QStringLiteral("统计"));

    for (QueryPage* p : {pending_, stats_}) {
        p->KeyEdit()->setPlaceholderText(kind.keyHint1);
        p->KeyEdit()->setToolTip(kind.keyHint1);
        // A kind without a hint has no key search, so the box is hidden on both pages.
        p->KeyEdit()->setVisible(!kind.keyHint1.isEmpty());
    }
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // FormActivate switches the tab itself, before the filters are refilled; a search at that
        // moment would be too early.
        if (activating_) return;
        if (index == 0)
            btnSearch1Click();
        else
            btnSearch2Click();
    });
    // Comes after both pages are built, because the menus are attached to their grids.
    buildMenus();
    resize(1320, 640);
}

void MoneyLedgerForm::buildMenus() {
    pendingMenu_ = new QMenu(this);
    checkItem_ = pendingMenu_->addAction(QStringLiteral("审核(&Z)"));
    checkItem_->setObjectName(QStringLiteral("btnRChk"));
    connect(checkItem_, &QAction::triggered, this, [this] { checkFocused(); });
    detailMenu_ = new QMenu(this);
    uncheckItem_ = detailMenu_->addAction(QStringLiteral("取消审核(&Z)"));
    uncheckItem_->setObjectName(QStringLiteral("btnRUnChk"));
    connect(uncheckItem_, &QAction::triggered, this, [this] { uncheckFocused(); });
    // An empty key means the grid has no stored layout: no menu item here, and no loading in
    // FormActivate.
    if (!kind_.pendingLayout.isEmpty())
        AddGridLayoutAction(pendingMenu_, kind_.pendingLayout, pending_->MasterGrid(0));
    if (!kind_.detailLayout.isEmpty())
        AddGridLayoutAction(detailMenu_, kind_.detailLayout, stats_->MasterGrid(DetailView));
    // The menus only over a list with rows.
    auto attach = [](DataGrid* grid, QMenu* menu) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [grid, menu](const QPoint& pos) {
            // The rows are counted at each click, so the menu follows the latest search. The
            // position is relative to the grid and has to be mapped to the screen.
            if (grid->RowCount() > 0) menu->popup(grid->mapToGlobal(pos));
        });
    };
    attach(pending_->MasterGrid(0), pendingMenu_);
    attach(stats_->MasterGrid(DetailView), detailMenu_);
}

// Resets both pages, opens the statistics tab, restores the layouts, refills the filters and
// applies the right to check, and only then searches. The right is read again at every activation.
void MoneyLedgerForm::FormActivate() {
    activating_ = true;
    pending_->Reset();
    stats_->Reset();
    tabs_->setCurrentIndex(1);
    if (!kind_.pendingLayout.isEmpty()) LoadGridLayout(kind_.pendingLayout, pending_->MasterGrid(0));
    if (!kind_.detailLayout.isEmpty()) LoadGridLayout(kind_.detailLayout, stats_->MasterGrid(DetailView));
    refillFilters();
    const bool mayCheck = HasRight(kind_.checkRight.module, kind_.checkRight.position);
    // Covers the buttons that addCommands() has collected, so commands must be added before the
    // form is activated.
    for (QWidget* w : checkButtons) w->setEnabled(mayCheck);
    checkItem_->setEnabled(mayCheck);
    uncheckItem_->setEnabled(mayCheck);
    activating_ = false;
    // Called directly because the tab signal cannot be relied on: coming from tab 0 it fires but
    // is held back, and with tab 1 already in front it does not fire at all.
    btnSearch2Click();
}

void MoneyLedgerForm::FormClose() {
    pending_->CloseQueries();
    stats_->CloseQueries();
}

void MoneyLedgerForm::KeyF2() {
    if (tabs_->currentIndex() == 0)
        btnSearch1Click();
    else
        btnSearch2Click();
}

void MoneyLedgerForm::btnSearch1Click() {
    pending_->Search();
}

void MoneyLedgerForm::btnSearch2Click() {
    stats_->Search();
}

// The search follows from the tab change. If the tab is already in front, no signal comes and the
// list is not read again.
void MoneyLedgerForm::ShowPendingPage() {
    tabs_->setCurrentIndex(0);
}

void MoneyLedgerForm::ShowStatsPage() {
    tabs_->setCurrentIndex(1);
}

QString MoneyLedgerForm::pendingCurrent(const QString& field) const {
    return currentText(pending_, 0, field);
}

QString MoneyLedgerForm::detailCurrent(const QString& field) const {
    return currentText(stats_, DetailView, field);
}

void MoneyLedgerForm::printTemplate(const QString& file, db::Query& q, QueryPage* page) {
    // Nothing is printed before a search or when it found no rows.
    if (!q.Active() || q.IsEmpty()) return;
    const QueryFilter f = page->Filter();
    report::Report r;
    r.Load(report::TemplatePath(file));
    r.SetVariable(QStringLiteral("date1"), SqlQuote(f.fromText));
    r.SetVariable(QStringLiteral("date2"), SqlQuote(f.toText));
    // The data set is named after the template: a stem "abc" with "mxb.fr3" gives "abcmxb", the
    // name under which the template must refer to it. The copy is needed because remove() changes
    // the string in place.
    r.AddDataSet(QString(file).remove(QStringLiteral(".fr3")), &q);
    r.Preview(this, kind_.caption);
}

void MoneyLedgerForm::addCommands(QueryPage* page, std::initializer_list<Command> commands,
                                  const QString& exitName) {
    for (const Command& c : commands) {
        QPushButton* b = page->AddCommand(c.name, c.caption, c.run);
        // Remembered so that FormActivate can switch the button by the right to check.
        if (c.checks) checkButtons << b;
    }
    // Added after the loop, so the exit button follows the commands given in this call.
    page->AddCommand(exitName, QStringLiteral("退出"), [this] { close(); });
}

void MoneyLedgerForm::refillBoxes(std::initializer_list<CodedCombo*> boxes, const QString& table,
                                  const QString& nameColumn, const QString& all, const QString& codeColumn) {
    for (CodedCombo* c : boxes) {
        FillCodedCombo(c, table, nameColumn, all, QStringLiteral("id"), codeColumn);
        // Every refill goes back to the first entry, so a choice made earlier does not survive
        // activation.
        c->setCurrentIndex(0);
    }
}

// The box gets no entries here; refillBoxes() is the helper that fills it.
CodedCombo* MoneyLedgerForm::addFilterBox(QueryPage* page, const QString& caption, const QString& name,
                                          int minWidth) {
    auto* c = new CodedCombo(this);
    c->setObjectName(name);
    c->setMinimumWidth(minWidth);
    page->AddFilter(new QLabel(caption, this));
    page->AddFilter(c);
    return c;
}

bool MoneyLedgerForm::pendingChosen() {
    return pendingQuery().Active() && !pendingQuery().IsEmpty();
}

// Stricter than pendingChosen(): detailShown() must hold too, so a current row in the detail query
// is not enough by itself.
bool MoneyLedgerForm::detailChosen() {
    return detailShown() && detailQuery().Active() && !detailQuery().IsEmpty();
}

// Deletes the pending entry by its gl_djh, provided it has not been checked. Table and column are
// put into the text because SQL cannot bind identifiers, so they must be fixed names from the
// code; the number is bound.
void MoneyLedgerForm::deletePending(const QString& table, const QString& checkColumn) {
    // Read before the question is shown, so the answer applies to the row that was current when
    // the command was given.
    const QString number = pendingCurrent(QStringLiteral("gl_djh"));
    if (!MsgAsk(QStringLiteral("您确定要删除该信息吗！"))) return;
    db::Transaction tx(Db());
    // The check state is tested again in the database, as the list may be out of date: a row with
    // '0' goes, a row set to '1' since the search stays. A null state stays as well, because
    // null<>'1' is not true in SQL.
    Db().exec(QStringLiteral("delete from %1 where gl_djh=?1 and %2<>'1'").arg(table, checkColumn), {number});
    tx.commit();
    // Reads the list again after the commit; an entry that was kept simply does not disappear,
    // without a message.
    btnSearch1Click();
}

/*
 * Builds a search page from a description: a filter row, one or more views with a master grid and
 * optional detail lists, and a command row. Search packs the filter widgets into a QueryFilter and
 * opens the current view's master query with it; LoadDetail then fills the chosen detail list from
 * the master's current row, and does so again when the row changes. Reset restores defaults and
 * formats without searching. The flags resetting_ and openingMaster_ hold back searches and detail
 * reads that widget signals would otherwise start.
 */
#include "documents/query_page.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/flow_layout.h"
#include "common/ui/form_base.h"
#include "documents/doc_window_kind.h"

#include <QAction>
#include <QButtonGroup>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QDateEdit* newDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Never narrower than its date with the drop-down, whatever the skin's padding: a fixed
    // minimum width would take the place of that and cut the date off.
    d->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    return d;
}

// The parent widget owns the grid, but the query is only pointed to: it must outlive the grid,
// which the destructor of QueryPage sees to.
DataGrid* newGrid(QWidget* parent, const QueryGrid& def, db::Query* q) {
    auto* g = new DataGrid(parent);
    g->setObjectName(def.gridName);
    for (const QueryColumn& c : def.columns) g->AddColumn(c.field, c.caption, c.width);
    g->SetQuery(q);
    return g;
}

}  // namespace

// An empty key gives '%%', which matches any text that is not null, so a statement can use it
// without testing for an empty key.
QString QueryFilter::likeKey() const {
    return SqlQuote(QLatin1Char('%') + key + QLatin1Char('%'));
}

// Returns a condition that begins with "and", so it must follow an existing one. The end of the
// last day is added because a record made at 14:05 on that day would be later than the bare date
// and fall out.
QString QueryFilter::period(const QString& column) const {
    return QStringLiteral(" and %1>=%2 and %1<=%3")
        .arg(column, SqlQuote(fromText), SqlQuote(toText + QStringLiteral(" 23:59:59")));
}

// Creates the widgets the options ask for and the queries behind the views, but runs no search.
// dateBasis_, warehouse_, partner_ and sort_ exist only if their option is set, so other methods
// test them before use.
QueryPage::QueryPage(const QueryPageOptions& options, std::vector<QueryView> views, QWidget* parent)
    : QWidget(parent), options_(options) {
    setObjectName(QStringLiteral("QueryPage"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);

    filterRow_ = new FlowLayout;
    auto* periodLabel = new QLabel(options_.periodCaption, this);
    filterRow_->addWidget(periodLabel);
    from_ = newDateEdit(this, options_.fromName);
    to_ = newDateEdit(this, options_.toName);
    filterRow_->addWidget(from_);
    filterRow_->addWidget(new QLabel(QStringLiteral("至"), this));
    filterRow_->addWidget(to_);
    btnPeriod_ = new QToolButton(this);
    btnPeriod_->setObjectName(QStringLiteral("btnPeriod"));
    btnPeriod_->setArrowType(Qt::DownArrow);
    filterRow_->addWidget(btnPeriod_);
    QMenu* periods = AttachPeriodMenu(
        btnPeriod_, from_, to_, [this] { Search(); }, options_.recentMonths);
    if (options_.allTimeFrom.isValid()) {
        if (auto* all = periods->findChild<QAction*>(QStringLiteral("mnuAllTime"))) {
            // The menu's own handler for this entry is taken off first; otherwise both would run
            // and the dates could be set twice. The replacement runs from the page's own first day
            // to today.
            QObject::disconnect(all, &QAction::triggered, nullptr, nullptr);
            connect(all, &QAction::triggered, this, [this] {
                from_->setDate(options_.allTimeFrom);
                to_->setDate(Today());
                Search();
            });
        }
    }
    if (!options_.period) {
        // Hidden, not left out: Reset, Filter and btnPrintClick still use both date boxes on a
        // page without a period.
        for (QWidget* w : std::initializer_list<QWidget*>{periodLabel, from_, to_, btnPeriod_}) w->hide();
        // No member keeps this label, so it is found by its place just before to_. This must run
        // while nothing has been inserted between them.
        filterRow_->itemAt(filterRow_->indexOf(to_) - 1)->widget()->hide();  // "至"
    }
    if (!options_.dateBases.isEmpty()) {
        dateBasis_ = new QComboBox(this);
        dateBasis_->setObjectName(options_.dateBasisName);
        dateBasis_->addItems(options_.dateBases);
        filterRow_->addWidget(dateBasis_);
        // Connected after addItems, because filling an empty combo selects its first entry and
        // would start a search before the page is complete.
        connect(dateBasis_, &QComboBox::currentIndexChanged, this, [this] {
            if (options_.searchOnComboChange && !resetting_) Search();
        });
    }
    if (!options_.warehouseName.isEmpty()) {
        filterRow_->addSpacing(8);
        filterRow_->addWidget(new QLabel(options_.warehouseCaption, this));
        warehouse_ = new CodedCombo(this);
        warehouse_->setObjectName(options_.warehouseName);
        warehouse_->setMinimumWidth(110);
        filterRow_->addWidget(warehouse_);
        // This combo is filled later by Reset, which changes its index; resetting_ keeps that from
        // searching.
        connect(warehouse_, &QComboBox::currentIndexChanged, this, [this] {
            if (options_.searchOnComboChange && !resetting_) Search();
        });
    }
    if (options_.partner) {
        filterRow_->addSpacing(8);
        filterRow_->addWidget(new QLabel(options_.partner->caption + QStringLiteral("："), this));
        partner_ = new CodedCombo(this);
        partner_->setObjectName(options_.partnerName);
        partner_->setMinimumWidth(140);
        filterRow_->addWidget(partner_);
        connect(partner_, &QComboBox::currentIndexChanged, this, [this] {
            if (options_.searchOnComboChange && !resetting_) Search();
        });
    }
    filterRow_->addSpacing(8);
    if (!options_.keyCaption.isEmpty()) filterRow_->addWidget(new QLabel(options_.keyCaption, this));
    key_ = new QLineEdit(this);
    key_->setObjectName(options_.keyName);
    key_->setMinimumWidth(140);
    SetNameFieldFilter(key_);
    connect(key_, &QLineEdit::returnPressed, this, &QueryPage::Search);
    filterRow_->addWidget(key_, 1);
    if (!options_.sortOrders.isEmpty()) {
        sort_ = new QComboBox(this);
        sort_->setObjectName(options_.sortName);
        sort_->addItems(options_.sortOrders);
        filterRow_->addWidget(sort_);
        connect(sort_, &QComboBox::currentIndexChanged, this, [this] {
            if (options_.searchOnComboChange && !resetting_) Search();
        });
    }
    // The place where AddFilter inserts: after the page's own filters, before the stretch and the
    // search button.
    filterEnd_ = filterRow_->count();
    // Takes the room the key box leaves when a window hides it, so no filter is stretched.
    filterRow_->addStretch(0);
    btnSearch_ = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    connect(btnSearch_, &QPushButton::clicked, this, &QueryPage::Search);
    filterRow_->addWidget(btnSearch_);
    lay->addLayout(filterRow_);

    stack_ = new QStackedWidget(this);
    // The vector gets its final size before the loop, as buildPanel works on a reference to an
    // element. Signal handlers made there hold the view's index instead.
    views_.resize(views.size());
    for (size_t i = 0; i < views.size(); ++i) {
        ViewState& v = views_[i];
        // The definition is moved out of the parameter, so from here on it must be read from
        // views_.
        v.def = std::move(views[i]);
        stack_->addWidget(buildPanel(v, int(i)));
    }
    body_ = new QHBoxLayout;
    body_->addWidget(stack_, 1);
    lay->addLayout(body_, 1);

    commandRow_ = new QHBoxLayout;
    // A single view needs no choice, and viewChoice_ stays null. The button ids are the view
    // indexes, which viewChosen relies on.
    if (views_.size() > 1) {
        viewChoice_ = new QButtonGroup(this);
        for (size_t i = 0; i < views_.size(); ++i) {
            auto* r = new QRadioButton(views_[i].def.caption, this);
            r->setObjectName(views_[i].def.name);
            viewChoice_->addButton(r, int(i));
            commandRow_->addWidget(r);
        }
        viewChoice_->button(0)->setChecked(true);
        // idClicked answers to clicks and not to setChecked, so SetCurrentView can mark a button
        // without setting off a search.
        connect(viewChoice_, &QButtonGroup::idClicked, this, &QueryPage::viewChosen);
    }
    commandRow_->addStretch(1);
    // AddLeadingCommand inserts here, between the stretch and the export button, while AddCommand
    // appends at the end of the row.
    leadingEnd_ = commandRow_->count();
    btnExport_ = NewButton(this, QStringLiteral("btnExport"), QStringLiteral("导出"));
    connect(btnExport_, &QPushButton::clicked, this, &QueryPage::btnExportClick);
    exportMenu_ = new QMenu(btnExport_);
    // Both entries start without a text; updateCommands sets the captions of the view that is
    // shown.
    exportList_ = exportMenu_->addAction(QString());
    exportList_->setObjectName(QStringLiteral("mnuExportList"));
    connect(exportList_, &QAction::triggered, this,
            [this] { views_[CurrentView()].masterGrid->ExportToExcel(); });
    exportLines_ = exportMenu_->addAction(QString());
    exportLines_->setObjectName(QStringLiteral("mnuExportLines"));
    connect(exportLines_, &QAction::triggered, this, &QueryPage::exportLines);
    // Each list only when it has rows.
    connect(exportMenu_, &QMenu::aboutToShow, this, [this] {
        const ViewState& v = views_[CurrentView()];
        exportList_->setEnabled(v.masterGrid->RowCount() > 0);
        const DetailState* d = v.current();
        exportLines_->setEnabled(d && d->query->Active() && d->grid->RowCount() > 0);
    });
    commandRow_->addWidget(btnExport_);
    btnPrint_ = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    connect(btnPrint_, &QPushButton::clicked, this, &QueryPage::btnPrintClick);
    commandRow_->addWidget(btnPrint_);
    lay->addLayout(commandRow_);
    updateCommands();
}

// The queries are members and would be destroyed before the base class deletes its child widgets,
// leaving the grids with pointers to dead queries. Deleting the panels here turns that order
// round.
QueryPage::~QueryPage() {
    // The grids listen to the queries: let them go first.
    for (ViewState& v : views_) {
        delete v.panel;
        v.panel = nullptr;
    }
}

// Creates one view's query and grid, which stay empty until a search. A view without details fills
// the panel with its list; one with details gets a splitter with the list above and the lines
// below.
QWidget* QueryPage::buildPanel(ViewState& v, int index) {
    auto* panel = new QWidget(stack_);
    panel->setObjectName(v.def.name.isEmpty() ? QStringLiteral("pnlView%1").arg(index)
                                              : v.def.name + QStringLiteral("Panel"));
    v.panel = panel;
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    v.master = std::make_unique<db::Query>(&Db(), v.def.master.queryName);
    v.masterGrid = newGrid(panel, v.def.master, v.master.get());
    if (v.def.detail.gridName.isEmpty() && v.def.detailChoices.empty()) {
        lay->addWidget(v.masterGrid, 1);
        if (v.def.extraWidget) lay->addWidget(v.def.extraWidget(panel), 1);
        // A hidden list still has its query and grid, so the extra widget can show the same rows
        // in another form.
        v.masterGrid->setVisible(!v.def.listHidden);
    } else {
        auto* split = new QSplitter(Qt::Vertical, panel);
        split->addWidget(v.masterGrid);
        buildLower(v, index, split);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
        lay->addWidget(split, 1);
        // Row changes in a view that is not shown, or while Search is opening the master, load
        // nothing; Search reads the lines itself afterwards.
        connect(v.masterGrid, &DataGrid::CurrentRowChanged, this, [this, index] {
            if (CurrentView() == index && !openingMaster_) LoadDetail();
        });
    }
    connect(v.masterGrid, &DataGrid::RowDoubleClicked, this, [this, index] {
        if (views_[index].def.masterDoubleClicked) views_[index].def.masterDoubleClicked();
    });
    return panel;
}

// Builds the part below the master list. A view with one plain detail is turned into a single
// choice first, so the rest of the class deals only with v.details.
void QueryPage::buildLower(ViewState& v, int index, QSplitter* split) {
    std::vector<QueryDetailChoice> choices = v.def.detailChoices;
    if (choices.empty()) {
        QueryDetailChoice only;
        only.detail = v.def.detail;
        only.detailStatement = v.def.detailStatement;
        only.openDetail = v.def.openDetail;
        only.detailDoubleClicked = v.def.detailDoubleClicked;
        choices.push_back(std::move(only));
    }
    v.lower = new QWidget(split);
    auto* lowerLay = new QVBoxLayout(v.lower);
    lowerLay->setContentsMargins(0, 0, 0, 0);
    // The caption line: the row's caption, the choices, the window's own buttons.
    auto* bar = new QWidget(v.lower);
    v.detailBar = new QHBoxLayout(bar);
    v.detailBar->setContentsMargins(0, 0, 0, 0);
    v.detailLabel = new QLabel(bar);
    v.detailLabel->setObjectName(v.def.detailLabelName);
    v.detailBar->addWidget(v.detailLabel, 1);
    lowerLay->addWidget(bar);
    // With one choice there is neither stack nor button group, and the grid lies directly in the
    // lower panel. Later code therefore tests both pointers.
    if (choices.size() > 1) {
        v.detailChoiceGroup = new QButtonGroup(this);
        v.detailStack = new QStackedWidget(v.lower);
        lowerLay->addWidget(v.detailStack, 1);
    }
    for (size_t c = 0; c < choices.size(); ++c) {
        DetailState d;
        d.def = std::move(choices[c]);
        QWidget* host = v.lower;
        QBoxLayout* hostLay = lowerLay;
        if (v.detailStack) {
            host = new QWidget(v.detailStack);
            hostLay = new QVBoxLayout(host);
            hostLay->setContentsMargins(0, 0, 0, 0);
            v.detailStack->addWidget(host);
            auto* r = new QRadioButton(d.def.caption, bar);
            r->setObjectName(d.def.name);
            v.detailChoiceGroup->addButton(r, int(c));
            v.detailBar->addWidget(r);
        }
        // The query is held by pointer, so its address, which the grid keeps, stays the same when
        // d is moved into the vector below.
        d.query = std::make_unique<db::Query>(&Db(), d.def.detail.queryName);
        d.grid = newGrid(host, d.def.detail, d.query.get());
        hostLay->addWidget(d.grid, 1);
        if (d.def.extraWidget) hostLay->addWidget(d.def.extraWidget(host), 1);
        d.grid->setVisible(!d.def.listHidden);
        // Captures the two indexes and not d, which is a local that is moved away at the end of
        // this round.
        connect(d.grid, &DataGrid::RowDoubleClicked, this, [this, index, c] {
            const auto& fn = views_[index].details[c].def.detailDoubleClicked;
            if (fn) fn();
        });
        v.details.push_back(std::move(d));
    }
    if (v.detailChoiceGroup) {
        v.detailChoiceGroup->button(0)->setChecked(true);
        connect(v.detailChoiceGroup, &QButtonGroup::idClicked, this,
                [this, index](int choice) { SetDetailChoice(index, choice); });
    }
    split->addWidget(v.lower);
}

// Sets number formats and footer for one grid. The footer is cleared first, because each Reset
// comes through here and would otherwise add to what is already there.
void QueryPage::applyFormats(const QueryGrid& def, DataGrid* grid) {
    if (!grid) return;
    grid->ClearFooter();
    // With a label field the prefix stands under one column and the count under another; without
    // it the prefix and the count share the count column.
    if (!def.countField.isEmpty() && !def.countLabelField.isEmpty()) {
        grid->SetFooterText(def.countLabelField, def.countPrefix);
        grid->SetFooterCount(def.countField);
    } else if (!def.countField.isEmpty()) {
        grid->SetFooterCount(def.countField, def.countPrefix);
    }
    for (const QueryColumn& c : def.columns) {
        switch (c.kind) {
            case QueryColumnKind::Amount:
                SetAmountColumnFormat(grid, c.field);
                if (c.sum) SetAmountSummaryFormat(grid, c.field);
                break;
            case QueryColumnKind::Qty:
                SetQtyColumnFormat(grid, c.field);
                if (c.sum) SetQtySummaryFormat(grid, c.field);
                break;
            case QueryColumnKind::Text:
                if (c.sum) grid->SetFooterSum(c.field);
                break;
        }
    }
}

// Puts filters, formats and choices back to their starting state and shows the first view. It does
// not search, and the rows already loaded stay until Search or CloseQueries.
void QueryPage::Reset() {
    resetting_ = true;
    const DatePeriod p = PresetPeriod(options_.initialPeriod, Today());
    from_->setDate(p.from);
    to_->setDate(p.to);
    key_->clear();
    if (dateBasis_) dateBasis_->setCurrentIndex(0);
    if (sort_) sort_->setCurrentIndex(0);
    if (warehouse_)
        FillWarehouseCombo(
            warehouse_, options_.warehouseBound ? options_.warehouseBound() : OperatorWarehouseRuleApplies());
    if (partner_) {
        const DocParty& party = *options_.partner;
        // Filled anew at each reset, so partners added or forbidden since then are taken into
        // account.
        FillCodedComboWhere2(partner_, party.table, party.name, QStringLiteral("所有") + party.caption,
                             QStringLiteral("where ") + party.forbidden + QStringLiteral("=0"),
                             QStringLiteral("id"), party.code);
        partner_->setCurrentIndex(0);
    }
    for (ViewState& v : views_) {
        applyFormats(v.def.master, v.masterGrid);
        for (DetailState& d : v.details) applyFormats(d.def.detail, d.grid);
        // The choice is set directly and not through SetDetailChoice, as no lines are to be loaded
        // here.
        v.detailChoice = 0;
        if (v.detailStack) v.detailStack->setCurrentIndex(0);
        if (v.detailChoiceGroup) v.detailChoiceGroup->button(0)->setChecked(true);
    }
    SetCurrentView(0);
    // Cleared only after the last widget has been set; any earlier, a combo change could still
    // start a search.
    resetting_ = false;
}

// Takes a copy of the filter widgets as they stand now. A combo the page lacks, or one with
// nothing selected, gives index 0 for date basis and sort order, so statements can use the value
// without a test.
QueryFilter QueryPage::Filter() const {
    QueryFilter f;
    f.from = from_->date();
    f.to = to_->date();
    f.fromText = f.from.toString(QStringLiteral("yyyy-MM-dd"));
    f.toText = f.to.toString(QStringLiteral("yyyy-MM-dd"));
    f.dateBasis = dateBasis_ ? std::max(0, dateBasis_->currentIndex()) : 0;
    f.sortOrder = sort_ ? std::max(0, sort_->currentIndex()) : 0;
    f.key = SafeSqlText(key_->text().trimmed());
    // A bound operator without a warehouse has none to choose: he sees nothing, not everything.
    f.warehouse = warehouse_ ? warehouse_->CurrentCode() : QStringLiteral("-1");
    // Partner differs from warehouse here: a partner combo with nothing selected gives "-1", the
    // same as a page without one.
    f.partner = partner_ && partner_->currentIndex() >= 0 ? partner_->CurrentCode() : QStringLiteral("-1");
    return f;
}

// Reads the current view's master list with the present filter, then the lines of its first row.
// The other views keep what they had; viewChosen searches again when one of them is opened.
void QueryPage::Search() {
    if (views_.empty()) return;
    ViewState& v = views_[CurrentView()];
    {
        // The first row's lines are read once, below, not also as the new list shows its row.
        const QScopedValueRollback<bool> opening(openingMaster_, true);
        // A view can fill its master query itself, for instance when one statement is not enough.
        // The query is closed first so that it starts empty.
        if (v.def.openMaster) {
            v.master->Close();
            v.def.openMaster(*v.master, Filter());
        } else {
            OpenQuery(*v.master, v.def.statement(Filter()));
        }
    }
    // Stands outside the block above, so openingMaster_ has its old value again and later row
    // changes load their lines as usual.
    LoadDetail();
    if (!v.def.listHidden) v.masterGrid->setFocus();
    updateCommands();
    // Runs when master and lines are both loaded, and before listeners of Searched hear of it.
    if (v.def.afterSearch) v.def.afterSearch();
    emit Searched();
}

// Fills the chosen detail list from the master's current row. A view without details returns at
// once.
void QueryPage::LoadDetail() {
    if (views_.empty()) return;
    ViewState& v = views_[CurrentView()];
    DetailState* d = v.current();
    if (!d) return;
    // The other choices would show another row's lines: they wait until chosen.
    for (DetailState& other : v.details)
        if (&other != d) other.query->Close();
    // Without a current master row the lines and their caption are emptied, so nothing is left of
    // the row shown before.
    if (!v.master->Active() || v.masterGrid->RowCount() == 0 || v.master->RecNo() == 0) {
        d->query->Close();
        v.detailLabel->clear();
    } else {
        if (d->def.openDetail) {
            d->query->Close();
            d->def.openDetail(*d->query, *v.master);
        } else {
            OpenQuery(*d->query, d->def.detailStatement(*v.master));
        }
        v.detailLabel->setText(v.def.detailCaption ? v.def.detailCaption(*v.master) : QString());
    }
    // Called after emptying as well as after loading, so a window that shows something drawn from
    // the lines can clear it too.
    if (d->def.afterLoad) d->def.afterLoad();
}

void QueryPage::CloseQueries() {
    for (ViewState& v : views_) {
        v.master->Close();
        for (DetailState& d : v.details) d.query->Close();
        // Views without a lower part have no label.
        if (v.detailLabel) v.detailLabel->clear();
    }
}

int QueryPage::DetailChoiceCount(int view) const {
    return int(views_.at(view).details.size());
}

int QueryPage::DetailChoice(int view) const {
    return views_.at(view).detailChoice;
}

// Shows another detail list of a view. A choice out of range is ignored, but a wrong view index
// throws from at().
void QueryPage::SetDetailChoice(int view, int choice) {
    ViewState& v = views_.at(view);
    if (choice < 0 || choice >= int(v.details.size())) return;
    v.detailChoice = choice;
    if (v.detailStack) v.detailStack->setCurrentIndex(choice);
    if (v.detailChoiceGroup) v.detailChoiceGroup->button(choice)->setChecked(true);
    // LoadDetail closed this list while another was chosen, so it is read now. In a view that is
    // not shown, or during a reset, the next Search does it.
    if (view == CurrentView() && !resetting_) LoadDetail();
}

DataGrid* QueryPage::DetailGrid(int view, int choice) const {
    const ViewState& v = views_.at(view);
    return choice >= 0 && choice < int(v.details.size()) ? v.details[choice].grid : nullptr;
}

// Null for a view built without a detail part.
QWidget* QueryPage::DetailPanel(int view) const {
    return views_.at(view).lower;
}

int QueryPage::CurrentView() const {
    // An empty stack reports -1. The 0 returned then is no valid view, so callers that index
    // views_ by it test for an empty vector first.
    return stack_->currentIndex() < 0 ? 0 : stack_->currentIndex();
}

// Only switches the page, its button and the commands; the rows are those last loaded in that
// view. An index out of range changes nothing.
void QueryPage::SetCurrentView(int view) {
    if (view < 0 || view >= ViewCount()) return;
    stack_->setCurrentIndex(view);
    if (viewChoice_) viewChoice_->button(view)->setChecked(true);
    updateCommands();
}

// Searches after each switch, because the filters may have changed while the view was hidden.
void QueryPage::viewChosen(int view) {
    SetCurrentView(view);
    Search();
}

// Fits the print and export buttons to the current view, so it must run after each change of view.
void QueryPage::updateCommands() {
    if (views_.empty()) return;
    const ViewState& v = views_[CurrentView()];
    btnPrint_->setVisible(!v.def.print.title.isEmpty() || bool(v.def.customPrint));
    // A view that exports nothing (a chart) shows so rather than leave a dead button.
    btnExport_->setEnabled(!v.def.noExport);
    // The menu is offered only if the view has a detail list and a caption for exporting it.
    // Without the menu a click goes straight to btnExportClick.
    const bool both = v.current() && !v.def.detailExportCaption.isEmpty();
    btnExport_->setMenu(both ? exportMenu_ : nullptr);
    if (both) {
        exportList_->setText(v.def.exportCaption);
        exportLines_->setText(v.def.detailExportCaption);
    }
}

DataGrid* QueryPage::MasterGrid(int view) const {
    return views_.at(view).masterGrid;
}

DataGrid* QueryPage::DetailGrid(int view) const {
    const DetailState* d = views_.at(view).current();
    return d ? d->grid : nullptr;
}

db::Query& QueryPage::MasterQuery(int view) {
    return *views_.at(view).master;
}

// Valid only for a view with a detail list, as there is nothing to refer to otherwise. DetailGrid
// returns null in that case and can be asked first.
db::Query& QueryPage::DetailQuery(int view) {
    return *views_.at(view).current()->query;
}

void QueryPage::AddFilter(QWidget* widget) {
    widget->setParent(this);
    // The index moves on with each call, so added filters stand in the order they were added.
    filterRow_->insertWidget(filterEnd_++, widget);
}

QPushButton* QueryPage::AddCommand(const QString& name, const QString& caption, std::function<void()> fn) {
    QPushButton* b = NewButton(this, name, caption);
    // The function is called without a test, so it must not be empty.
    connect(b, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
    commandRow_->addWidget(b);
    return b;
}

QPushButton* QueryPage::AddLeadingCommand(const QString& name, const QString& caption,
                                          std::function<void()> fn) {
    QPushButton* b = NewButton(this, name, caption);
    connect(b, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
    commandRow_->insertWidget(leadingEnd_++, b);
    return b;
}

QPushButton* QueryPage::AddDetailCommand(int view, const QString& name, const QString& caption,
                                         std::function<void()> fn) {
    ViewState& v = views_.at(view);
    // A view without a lower part has no line for buttons; the caller gets null and must allow for
    // it.
    if (!v.detailBar) return nullptr;
    QPushButton* b = NewButton(v.detailLabel->parentWidget(), name, caption);
    connect(b, &QPushButton::clicked, this, [fn = std::move(fn)] { fn(); });
    v.detailBar->addWidget(b);
    return b;
}

void QueryPage::SetSidePanel(QWidget* widget) {
    widget->setParent(this);
    // Position 0 puts the panel to the left of the views, and a later one to the left of an
    // earlier one.
    body_->insertWidget(0, widget);
}

// Gives the lower part of each view that has one a fixed height. With panelHeight 200 and
// gridHeight 170 the caption line gets 30 pixels; in a splitter 600 high with a handle of 5 the
// list above gets 395.
void QueryPage::SetDetailHeight(int panelHeight, int gridHeight) {
    for (ViewState& v : views_) {
        if (!v.lower) continue;
        auto* split = qobject_cast<QSplitter*>(v.lower->parentWidget());
        if (!split) continue;
        v.lower->layout()->setSpacing(0);
        v.detailLabel->parentWidget()->setFixedHeight(std::max(0, panelHeight - gridHeight));
        // The list above takes every change of the page's height; the lines keep theirs.
        split->setStretchFactor(0, 1);
        split->setStretchFactor(1, 0);
        const int room = split->height() - split->handleWidth();
        // In a splitter too low for the panel the list is asked for 1 pixel, since a size of zero
        // or less would fold it away.
        split->setSizes({std::max(room - panelHeight, 1), panelHeight});
    }
}

// The rule is kept and not just applied once: the event filter applies it again when the window is
// resized or shown.
void QueryPage::SetDetailHeightRule(const DetailHeightRule& rule) {
    rule_ = rule;
    heightRule_ = true;
    applyHeightRule();
}

void QueryPage::applyHeightRule() {
    if (!heightRule_) return;
    // The window may only now be the one the page lives in.
    if (window() != ruleWindow_) {
        // The old window is let go before the new one is watched, or its resizing would go on
        // calling this page.
        if (ruleWindow_) ruleWindow_->removeEventFilter(this);
        ruleWindow_ = window();
        ruleWindow_->installEventFilter(this);
    }
    const int panel = rule_.PanelHeight(ruleWindow_->height());
    // For a panel of 220 with a captionRoom of 30 the grid gets 190, and SetDetailHeight works the
    // 30 back out for the caption line.
    SetDetailHeight(panel, panel - rule_.captionRoom);
}

// Only listens: the event is passed on to the base class, so the window still handles its own
// resizing.
bool QueryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ruleWindow_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        applyHeightRule();
    return QWidget::eventFilter(watched, event);
}

void QueryPage::btnExportClick() {
    if (views_.empty() || views_[CurrentView()].def.noExport) return;
    // With lines to offer as well the button carries the menu instead.
    if (!btnExport_->menu()) views_[CurrentView()].masterGrid->ExportToExcel();
}

void QueryPage::exportLines() {
    DetailState* d = views_[CurrentView()].current();
    // Lines that were never loaded, or were closed for want of a master row, export nothing.
    if (d && d->query->Active()) d->grid->ExportToExcel();
}

// A view's own print function comes before the list report; a view with neither prints nothing.
void QueryPage::btnPrintClick() {
    if (views_.empty()) return;
    ViewState& v = views_[CurrentView()];
    if (v.def.customPrint) {
        v.def.customPrint();
        return;
    }
    if (v.def.print.title.isEmpty()) return;
    // Works on a copy, so the title and period set below do not stay in the view's definition. The
    // fixed title must be set even where printTitle supplies the real one, since an empty one
    // returns above.
    ListReport list = v.def.print;
    if (v.def.printTitle) list.title = v.def.printTitle();
    list.from = from_->date();
    list.to = to_->date();
    PreviewGridList(v.masterGrid, list, window());
}

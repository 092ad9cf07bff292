/*
 * Shows a query's rows as a table with sorting, filters, groups, a movable column layout and a
 * strip of totals. Two row numberings meet here: the model's ordered lists query rows in display
 * order and rowToView leads from a query row to its line, so a row means a query row unless it is
 * called a view row. The query reports to queryChanged, which patches the model while its order is
 * simple and otherwise goes through rebuild. A focus move travels the other way, to the query's
 * cursor, with syncing_ holding off the echo. Long lists arrive in portions through scheduleMore.
 */
#include "common/ui/data_grid.h"

#include "common/ui/data_grid_model.h"
#include "common/ui/messages.h"

#include <QDate>
#include <QHeaderView>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>

// The summary strip under the rows, its cells under the columns they sum.
class GridFooter : public QWidget {
public:
    explicit GridFooter(DataGrid* grid) : QWidget(grid), grid_(grid) { setObjectName(QStringLiteral("GridFooter")); }

protected:
    // Draws the column lines first and the texts after them, because a text that runs over its
    // neighbours has to wipe the lines it crosses.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const GridModel* m = grid_->model_;
        const QHeaderView* h = grid_->horizontalHeader();
        // Header positions count from the viewport's left edge. The shift turns them into the
        // strip's own coordinates, so cells stay under their columns wherever the strip is placed.
        const int dx = grid_->viewport()->geometry().left() - geometry().left();
        auto cellOf = [&](int c) { return QRect(h->sectionViewportPosition(c) + dx, 1, h->sectionSize(c), height() - 1); };
        p.setPen(palette().color(QPalette::Mid));
        for (int c = 0; c < m->columnCount(); ++c)
            if (!h->isSectionHidden(c)) p.drawLine(cellOf(c).right(), 1, cellOf(c).right(), height() - 1);
        // Walks the columns as they stand on the screen, not by logical index: after the operator
        // moves a column, the cell a long text may run into is the one visibly to its right.
        for (int v = 0; v < h->count(); ++v) {
            const int c = h->logicalIndex(v);
            if (c < 0 || c >= m->columnCount() || h->isSectionHidden(c)) continue;
            const QString text = m->footerText(m->cols[c].field);
            if (text.isEmpty()) continue;
            // Counts and sums align right like figures, a fixed text aligns left. A field with
            // footer text but no entry of its own counts as text too.
            const auto it = m->footer.find(m->cols[c].field);
            bool number = it != m->footer.end() && it->second.kind != FooterKind::Text;
            // A text wider than its column ("记录数：10000" under a narrow code) runs on over the
            // empty cells after it, read from its start, rather than losing its first characters.
            QRect cell = cellOf(c);
            // The 8 is the padding taken off again below, 4 on each side. A text of 90 px needs
            // 98: under a 40 px column followed by empty ones of 30 and 40 px the cell grows to
            // 70, then 110, and stops. A neighbour with a text of its own ends the growth earlier,
            // and the text is then elided.
            const int need = p.fontMetrics().horizontalAdvance(text) + 8;
            if (need > cell.width()) {
                for (int w = v + 1; w < h->count() && cell.width() < need; ++w) {
                    const int n = h->logicalIndex(w);
                    if (n < 0 || n >= m->columnCount() || h->isSectionHidden(n)) continue;
                    if (!m->footerText(m->cols[n].field).isEmpty()) break;
                    cell.setRight(cellOf(n).right());
                }
                // Wipes the column lines inside the joined cell but spares its outer edges: the
                // inset leaves the line at its right end standing.
                p.fillRect(cell.adjusted(1, 1, -1, 0), palette().color(QPalette::Button));
                number = false;
            }
            p.setPen(palette().color(QPalette::ButtonText));
            const QRect inner = cell.adjusted(4, 0, -4, 0);
            p.drawText(inner, Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft),
                       p.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
        }
    }

private:
    DataGrid* grid_;
};

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), footer_(new GridFooter(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(SingleSelection);
    setEditTriggers(NoEditTriggers);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSortIndicatorShown(false);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    footer_->hide();

    connect(h, &QHeaderView::sectionClicked, this, &DataGrid::onHeaderClicked);
    connect(h, &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    // Records a width only when the operator drags. Resizes by the grid itself run under fitting_,
    // and a section being hidden reports size 0, which would otherwise erase the width the column
    // needs when it is shown again.
    connect(h, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (!fitting_ && size > 0 && logical < int(model_->cols.size())) model_->cols[logical].width = size;
        footer_->update();
    });
    connect(h, &QHeaderView::sectionMoved, footer_, qOverload<>(&QWidget::update));
    // Carries the focus to the query's cursor. A line without a query row, such as a group band,
    // gives a negative number and moves nothing. RecNo counts from 1 and grid rows from 0, so row
    // 4 is record 5.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& cur) {
        if (syncing_) return;
        const int row = model_->queryRow(cur.row());
        if (row < 0) return;
        if (q_ && q_->state() == db::Query::State::Browse && q_->RecNo() - 1 != row) {
            // SetRecNo makes the query report back to its listeners. The flag lets queryChanged
            // ignore that report, so the grid does not set its focus again from inside its own
            // focus change.
            syncing_ = true;
            q_->SetRecNo(row + 1);
            syncing_ = false;
        }
        // Emitted after the cursor has moved, so a listener that reads the query's current record
        // in the Browse state finds the focused row there.
        emit CurrentRowChanged(row);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        const int row = model_->queryRow(i.row());
        if (row >= 0) emit RowDoubleClicked(row);
    });
}

// The query holds a plain pointer to its listener, so the grid has to take itself off before it
// goes.
DataGrid::~DataGrid() {
    if (q_) q_->removeListener(this);
}

// ---------------------------------------------------------------- data

void DataGrid::SetQuery(db::Query* q) {
    // Setting the same query again is no refresh: it returns without a rebuild. For a new one, q_
    // and the model's q change together, as both are read during rebuild.
    if (q_ == q) return;
    if (q_) q_->removeListener(this);
    q_ = q;
    model_->q = q;
    model_->rowsChanged();
    if (q_) q_->addListener(this);
    rebuild(false);
}

// Chooses the cheapest update that keeps the rows right. The model hears of changed rows before
// the syncing_ test, so a change that arrives while the grid moves the cursor still reaches it. A
// change that passes that test ends by asking for the next portion, except TotalsKnown, which only
// repaints the footer.
void DataGrid::queryChanged(db::Query*, db::QueryChange change, int row) {
    if (change != db::QueryChange::CursorMoved && change != db::QueryChange::TotalsKnown) model_->rowsChanged();
    if (syncing_) return;
    switch (change) {
        case db::QueryChange::Reset:
            rebuild(false);
            break;
        case db::QueryChange::RowInserted:
            // Only a row at the very end can be appended as it stands. With 5 rows, an insert at
            // index 5 makes the count 6 and 5 == 6 - 1 holds; an insert at index 2 shifts the
            // numbers of the rows after it, so the list is rebuilt.
            if (model_->simpleOrder() && row == q_->RecordCount() - 1) {
                model_->appendRow(row);
                updateFooter();
            } else {
                rebuild(false);
            }
            afterRebuild(row);
            break;
        case db::QueryChange::RowRemoved:
            if (model_->simpleOrder()) {
                model_->removeRow(row);
                updateFooter();
            } else {
                rebuild(false);
            }
            // After a removal the query has already chosen its next record. The grid follows it
            // rather than looking for the removed row.
            afterRebuild(q_->RecNo() - 1);
            break;
        case db::QueryChange::RowChanged:
            // An edited value can make a row pass or fail a filter, so a filtered grid is rebuilt
            // even when its order is simple.
            if (model_->simpleOrder() && !IsFiltered()) {
                model_->rowChanged(row);
                updateFooter();
            } else {
                rebuild();
            }
            break;
        case db::QueryChange::CursorMoved:
            if (row != CurrentRow()) SetCurrentRow(row);
            break;
        case db::QueryChange::RowsAppended:
            if (model_->simpleOrder()) {
                // Taken before the append: fitStamps measures the first row alone, so it has work
                // to do just once, when the first rows arrive.
                const bool first = model_->ordered.empty();
                model_->appendRows(row);
                if (first) fitStamps();
                updateFooter();
                footer_->update();
            } else {
                rebuild();
            }
            // A list that was empty had nothing to focus. Later portions leave the operator's
            // focus where it is.
            if (CurrentRow() < 0) afterRebuild(-1);
            break;
        case db::QueryChange::TotalsKnown:
            footer_->update();
            return;
        case db::QueryChange::Destroyed:
            // Both pointers are cleared before the rebuild, which would otherwise read from a
            // query that is going away. There is no removeListener here, and the destructor skips
            // it too once q_ is null.
            q_ = nullptr;
            model_->q = nullptr;
            rebuild(false);
            break;
    }
    scheduleMore();
}

// A list read in portions reads on between the events while its window is open, on a page
// shown or not. A closed window's list waits for it to open again: read on, it would slow
// every window the user opens after it (a long list's rest on the server comes by itself, on a
// connection of its own, and costs the window's thread only its rows' appending). Several grids may show one list (a goods picker on
// each page of a window): one portion per turn of the events, whichever grid reads it. Each
// grid reading its own, a window of five pages read five portions before it painted.
void DataGrid::scheduleMore() {
    // Rows that come by themselves tell the grid when they have.
    if (!q_ || !q_->Incomplete() || q_->Waiting() || moreScheduled_) return;
    // One pending turn per grid is enough: the flag turns further requests away until the timer
    // has fired, however many changes arrive meanwhile.
    moreScheduled_ = true;
    const db::Query* list = q_;
    const int rows = q_->RecordCount();
    QTimer::singleShot(0, this, [this, list, rows] {
        moreScheduled_ = false;
        if (!q_ || !q_->Incomplete() || q_->Waiting()) return;
        // Two grids show one list of 100 rows and both have a turn pending. The first reads it to
        // 200; the second finds 200 instead of 100, reads nothing and waits for another turn with
        // the new count.
        if (q_ == list && q_->RecordCount() != rows) {
            // Another grid of the list read on since: the next turn.
            scheduleMore();
            return;
        }
        QWidget* w = window();
        // No new turn is set while the window is hidden; eventFilter starts the reading again when
        // it shows. The filter moves along if the grid has been put into another window since.
        if (!w->isVisible()) {
            if (waitingWindow_ != w) {
                if (waitingWindow_) waitingWindow_->removeEventFilter(this);
                waitingWindow_ = w;
                w->installEventFilter(this);
            }
            return;
        }
        q_->ReadMore();
        // Read to its end: the footer and the group bands now show their figures.
        if (!q_->Incomplete()) {
            footer_->update();
            viewport()->update();
        }
        // A portion may end without a row (the NULLs of the order come next).
        scheduleMore();
    });
}

// Answers one Show and then takes the filter off; scheduleMore puts it on again if the window is
// hidden at a later turn. The event goes on to the base class, so the window still gets it.
bool DataGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == waitingWindow_ && e->type() == QEvent::Show) {
        waitingWindow_->removeEventFilter(this);
        waitingWindow_ = nullptr;
        scheduleMore();
    }
    return QTableView::eventFilter(watched, e);
}

// Recomputes the rows; the header keeps the operator's column order and widths, and
// the focused row stays focused unless the query brought new rows.
void DataGrid::rebuild(bool keepCurrent) {
    // Read before the reset, because a model reset drops the view's current index. It is kept as a
    // query row, since the line it stands on may change with the sort, filter or groups.
    const int keep = keepCurrent ? CurrentRow() : -1;
    QHeaderView* h = horizontalHeader();
    const QByteArray state = h->saveState();
    model_->beginReset();
    model_->rebuild();
    model_->endReset();
    QStringList fields;
    for (const GridColumn& c : model_->cols) fields << c.field;
    // The saved state knows sections by number, not by field, so it fits only the same fields in
    // the same sequence. With another set, order and widths come from the model's columns instead.
    if (!fields.isEmpty() && fields == headerFields_)
        h->restoreState(state);
    else
        applyColumnStates();
    headerFields_ = fields;
    // Set after restoreState, which brings back the sort arrow as it was before this rebuild and
    // would undo a new sort's mark.
    const int sc = model_->column(model_->sortField);
    h->setSortIndicatorShown(sc >= 0);
    if (sc >= 0) h->setSortIndicator(sc, model_->sortOrder);
    if (autoWidth_) fitColumns();
    fitStamps();
    updateFooter();
    afterRebuild(keep);
}

// Focuses the row (or the first row) and brings the query's cursor to it.
void DataGrid::afterRebuild(int keepRow) {
    int row = keepRow;
    // A row that is gone, filtered out or folded away cannot keep the focus; the first row in
    // display order takes its place.
    if (row < 0 || row >= int(model_->rowToView.size()) || model_->rowToView[row] < 0)
        row = model_->ordered.empty() ? -1 : model_->ordered.front();
    // Stopping here matters: SetCurrentRow opens a collapsed group to reach its row, so calling it
    // would unfold what the operator has just folded.
    if (row < 0 || model_->rowToView[row] < 0) {
        // Nothing shown (or the first group collapsed): no focused row.
        return;
    }
    SetCurrentRow(row);
}

// Puts the header in the model's state: order, widths, hidden columns. Used when the set of fields
// has changed and the header's own state no longer fits.
void DataGrid::applyColumnStates() {
    QHeaderView* h = horizontalHeader();
    for (int i = 0; i < int(model_->cols.size()); ++i) {
        GridColumn& c = model_->cols[i];
        // Going from left to right, each move settles one position and leaves the ones before it
        // alone.
        if (h->visualIndex(i) != i) h->moveSection(h->visualIndex(i), i);
        // A column without a width gets one from its caption, at least 60 px: a caption of 30 px
        // gives 60, one of 50 px gives 74. The result is stored in the column, since fitting_
        // keeps the resize handler from doing so.
        const int w = c.width > 0 ? c.width : std::max(60, fontMetrics().horizontalAdvance(c.caption) + 24);
        fitting_ = true;
        h->resizeSection(i, w);
        fitting_ = false;
        if (c.width <= 0) c.width = w;
        setColumnHidden(i, !(c.visible && c.allowed));
    }
    fitCaptions();
}

// Asks the style for the width of a header section with this caption, so the style's own margins
// are counted. The height passed in does not matter, as only the width is used. An empty caption
// gives 0 and so never widens a column.
int DataGrid::captionWidth(int column) const {
    const QHeaderView* h = horizontalHeader();
    const QString caption = model_->cols[column].caption;
    if (caption.isEmpty()) return 0;
    QStyleOptionHeader opt;
    opt.initFrom(h);
    opt.section = column;
    opt.text = caption;
    opt.orientation = Qt::Horizontal;
    opt.fontMetrics = h->fontMetrics();
    return h->style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(h->fontMetrics().horizontalAdvance(caption), 10), h)
        .width();
}

// A column never shows its caption cut off ("最低提成毛", "0.20 r"): it widens to the caption.
void DataGrid::fitCaptions() {
    QHeaderView* h = horizontalHeader();
    // The former value is put back at the end instead of false, so a caller that is fitting itself
    // stays marked as such. The widening is not recorded as the column's width.
    const bool wasFitting = fitting_;
    fitting_ = true;
    for (int i = 0; i < int(model_->cols.size()) && i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const int need = captionWidth(i);
        if (h->sectionSize(i) < need) h->resizeSection(i, need);
    }
    fitting_ = wasFitting;
}

// Widens columns that show a date or a time stamp, judged by the first row's text alone:
// "2024-01-05", "2024-01-05 09:30" and "2024-01-05 09:30:15" match. It never narrows a column.
// With automatic widths it stays out, as the columns then share the viewport.
void DataGrid::fitStamps() {
    if (autoWidth_ || model_->ordered.empty()) return;
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}( \\d{2}:\\d{2}(:\\d{2})?)?$"));
    QHeaderView* h = horizontalHeader();
    const int row = model_->ordered.front();
    const bool wasFitting = fitting_;
    fitting_ = true;
    for (int i = 0; i < int(model_->cols.size()) && i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const QString text = model_->displayText(row, model_->cols[i]);
        // The length test is a cheap way past short texts: the shortest stamp has 10 characters.
        if (text.size() < 10 || !stamp.match(text).hasMatch()) continue;
        const int need = fontMetrics().horizontalAdvance(text) + 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 12;
        if (h->sectionSize(i) < need) h->resizeSection(i, need);
    }
    fitting_ = wasFitting;
}

void DataGrid::changeEvent(QEvent* e) {
    QTableView::changeEvent(e);
    // A skin or font changes the caption's room.
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) fitCaptions();
}

// Shares the viewport among the shown columns in proportion to their recorded widths, which act as
// weights and are left unchanged. Hidden columns take no share. Before the grid has a width there
// is nothing to share and it returns.
void DataGrid::fitColumns() {
    if (!autoWidth_) return;
    QHeaderView* h = horizontalHeader();
    double total = 0;
    for (int i = 0; i < int(model_->cols.size()); ++i)
        if (!h->isSectionHidden(i)) total += std::max(1, model_->cols[i].width);
    const int avail = viewport()->width();
    if (total <= 0 || avail <= 0) return;
    fitting_ = true;
    int used = 0, last = -1;
    for (int i = 0; i < int(model_->cols.size()); ++i) {
        if (h->isSectionHidden(i)) continue;
        // Rounding down leaves a few pixels, which go to the last column. Three columns of 100 in
        // a viewport of 500 get 166 each, 498 together, and the last becomes 168. The minimum of
        // 20 can push the sum past the viewport; then nothing is added.
        const int w = std::max(20, int(std::max(1, model_->cols[i].width) * avail / total));
        h->resizeSection(i, w);
        used += w;
        last = i;
    }
    if (last >= 0 && used < avail) h->resizeSection(last, h->sectionSize(last) + avail - used);
    fitting_ = false;
    // Captions come after the sharing and may widen columns again, so the total can exceed the
    // viewport and the grid scrolls sideways.
    fitCaptions();
}

// Shows or hides the strip and gives it room. To be called after a change to the rows or the
// footer entries. The visibility is set before the placing, because placeFooter leaves a hidden
// strip alone.
void DataGrid::updateFooter() {
    const bool show = !model_->footer.empty();
    // A list still reading asks the whole list's figures of its query at once, where the
    // footer shows the whole list's.
    if (show && model_->counting()) {
        bool figures = false;
        // The query is asked for totals only if some footer entry shows a figure of the whole
        // list; a footer of fixed texts costs it nothing.
        for (const auto& [field, f] : model_->footer) figures = figures || model_->wholeListFigure(f, field);
        if (figures) q_->AskTotals(model_->wholeListSums());
    }
    const int fh = show ? fontMetrics().height() + 8 : 0;
    footer_->setVisible(show);
    if (viewportMargins().bottom() != fh) {
        updateGeometries();  // reserves the footer's strip above the horizontal scroll bar
    } else {
        placeFooter();
    }
}

// The footer sits in a strip reserved below the viewport, so the horizontal scroll bar
// stays below it instead of covering it.
void DataGrid::updateGeometries() {
    QTableView::updateGeometries();  // resets the viewport margins for the headers
    const int fh = model_->footer.empty() ? 0 : fontMetrics().height() + 8;
    // Starts from the margins the base class has just set and changes only the bottom, so the room
    // for the two headers stays.
    QMargins m = viewportMargins();
    if (m.bottom() != fh) {
        m.setBottom(fh);
        setViewportMargins(m);
    }
    placeFooter();
}

void DataGrid::placeFooter() {
    // Placed while the grid is still hidden too (laid out before its window or panel shows):
    // showing it brings no resize, and a footer left where it was made covers the headers.
    if (footer_->isHidden()) return;
    const QRect vp = viewport()->geometry();
    // QRect's bottom is the last pixel inside: a viewport from y 24 with height 300 ends at 323,
    // and the strip starts at 324.
    footer_->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), viewportMargins().bottom());
    footer_->raise();
    footer_->update();
}

// ---------------------------------------------------------------- columns

int DataGrid::fieldColumn(const QString& field) const {
    return model_->column(field);
}

// Gives the field's column in the query, which is not the grid's column number from fieldColumn. A
// missing field throws here, while the column setters quietly ignore a field the grid lacks.
int DataGrid::queryColumn(const QString& field) const {
    const int c = model_->queryCol(field);
    if (c < 0)
        throw db::DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(q_ ? q_->name() : objectName(), field));
    return c;
}

void DataGrid::AddColumn(const QString& field, const QString& caption, int width) {
    // The first declared column drops the columns the grid held until then; later calls add to the
    // declared ones.
    if (!model_->declared) model_->cols.clear();
    model_->declared = true;
    GridColumn c;
    c.field = field;
    c.caption = caption;
    c.width = width;
    model_->cols.push_back(c);
    rebuild();
}

bool DataGrid::HasColumn(const QString& field) const {
    return fieldColumn(field) >= 0;
}

void DataGrid::SetColumnField(const QString& field, const QString& newField) {
    const int c = fieldColumn(field);
    // A name that already has a column is refused, since columns are found by field and two with
    // one name could not be told apart.
    if (c < 0 || field == newField || fieldColumn(newField) >= 0) return;
    model_->cols[c].field = newField;
    // The footer entry is stored by field, so it moves with the column. The sums are then worked
    // out anew for the new field.
    if (auto it = model_->footer.find(field); it != model_->footer.end()) {
        model_->footer[newField] = it->second;
        model_->footer.erase(field);
    }
    model_->invalidateFooter();
    rebuild(true);
}

void DataGrid::SetColumnNumberText(const QString& field, std::function<QString(double)> text) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].numberText = std::move(text);
    viewport()->update();
}

void DataGrid::SetColumnCaption(const QString& field, const QString& caption) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].caption = caption;
    emit model_->headerDataChanged(Qt::Horizontal, c, c);
}

QString DataGrid::ColumnCaption(const QString& field) const {
    const int c = fieldColumn(field);
    return c < 0 ? QString() : model_->cols[c].caption;
}

void DataGrid::SetColumnFormat(const QString& field, const QString& pattern) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].format = pattern;
    viewport()->update();
    footer_->update();
}

QString DataGrid::ColumnFormat(const QString& field) const {
    const int c = fieldColumn(field);
    return c < 0 ? QString() : model_->cols[c].format;
}

// A column shows only when it is both visible, the operator's choice, and allowed, the program's.
// Each setter changes its own flag and combines it with the other, so showing a column that is not
// allowed leaves it hidden until it is.
void DataGrid::SetColumnVisible(const QString& field, bool visible) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].visible = visible;
    setColumnHidden(c, !(visible && model_->cols[c].allowed));
    if (autoWidth_) fitColumns();
    fitCaptions();
    footer_->update();
}

// Tells what is on the screen, both flags taken together, not the visible flag alone.
bool DataGrid::ColumnVisible(const QString& field) const {
    const int c = fieldColumn(field);
    return c >= 0 && !isColumnHidden(c);
}

void DataGrid::SetColumnAllowed(const QString& field, bool allowed) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].allowed = allowed;
    setColumnHidden(c, !(allowed && model_->cols[c].visible));
    if (autoWidth_) fitColumns();
    fitCaptions();
    footer_->update();
}

void DataGrid::SetCommaListColumn(const QString& field) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].commaList = true;
    viewport()->update();
}

void DataGrid::SetColumnWidth(const QString& field, int width) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    // With automatic widths this number is only the column's weight, and fitColumns works out the
    // real size from it.
    model_->cols[c].width = width;
    horizontalHeader()->resizeSection(c, width);
    if (autoWidth_) fitColumns();
    fitCaptions();
}

int DataGrid::ColumnWidth(const QString& field) const {
    const int c = fieldColumn(field);
    if (c < 0) return 0;
    // The header gives 0 for a hidden section, so the recorded width answers instead.
    return isColumnHidden(c) ? model_->cols[c].width : horizontalHeader()->sectionSize(c);
}

void DataGrid::SetColumnAlignment(const QString& field, Qt::Alignment alignment) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].align = alignment;
    viewport()->update();
}

void DataGrid::SetColumnColor(const QString& field, const QColor& color) {
    const int c = fieldColumn(field);
    if (c < 0) return;
    model_->cols[c].color = color;
    viewport()->update();
}

// Fields in the order on the screen, from left to right, after any moves by the operator.
QStringList DataGrid::VisibleColumns() const {
    QStringList out;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l)) out << model_->cols[l].field;
    }
    return out;
}

void DataGrid::SetRowNumbers(bool on) {
    verticalHeader()->setVisible(on);
}

void DataGrid::SetAutoColumnWidth(bool on) {
    if (autoWidth_ == on) return;
    autoWidth_ = on;
    if (on) {
        fitColumns();
    } else {
        // The widths shown become the operator's own.
        for (int i = 0; i < int(model_->cols.size()); ++i)
            if (!isColumnHidden(i)) model_->cols[i].width = horizontalHeader()->sectionSize(i);
    }
}

// ---------------------------------------------------------------- colours

void DataGrid::SetCellColor(std::function<QColor(int, const QString&)> rule) {
    model_->cellColor = std::move(rule);
    // A colour rule changes neither rows nor widths, so painting again is enough and no rebuild is
    // needed.
    viewport()->update();
}

void DataGrid::SetRedRows(std::function<bool(int)> isRed) {
    model_->redRow = std::move(isRed);
    viewport()->update();
}

// ---------------------------------------------------------------- rows

int DataGrid::RowCount() const {
    // Counts rows that pass the filters, those in collapsed groups included. Of a list still being
    // read it counts what has arrived; Rows reads the rest first.
    return int(model_->ordered.size());
}

std::vector<int> DataGrid::Rows() const {
    completeRows();
    return model_->ordered;
}

void DataGrid::completeRows() const {
    if (q_ && q_->Incomplete()) q_->ReadAll();
}

const QVariant& DataGrid::Cell(int row, const QString& field) const {
    return q_->Cell(row, queryColumn(field));
}

QString DataGrid::Text(int row, const QString& field) const {
    return q_->CellText(row, queryColumn(field));
}

QString DataGrid::DisplayText(int row, const QString& field) const {
    const int c = fieldColumn(field);
    // A field without a grid column falls back on the query's plain text, without the column's
    // format. If the query lacks it as well, queryColumn throws.
    if (c < 0) return Text(row, field);
    return model_->displayText(row, model_->cols[c]);
}

int DataGrid::CurrentRow() const {
    return model_->queryRow(currentIndex().row());
}

// Takes a query row and ignores a number out of range. Moving the view's current index fires the
// handler set up in the constructor, and that brings the query's cursor along.
void DataGrid::SetCurrentRow(int row) {
    if (row < 0 || row >= int(model_->rowToView.size())) return;
    if (model_->rowToView[row] < 0 && !model_->groups.empty()) {
        // In a collapsed group: open it.
        for (const GridModel::Group& g : model_->groups) {
            if (!g.collapsed) continue;
            for (int i = g.first; i < g.first + g.count; ++i)
                if (model_->ordered[i] == row) {
                    model_->collapsed.erase(g.key);
                    rebuild();
                    break;
                }
        }
    }
    const int v = model_->rowToView[row];
    if (v < 0) return;
    int col = 0;
    const QHeaderView* h = horizontalHeader();
    // Takes the leftmost shown column, since column 0 may be hidden or moved away and scrollTo
    // would then aim at the wrong place.
    for (int vi = 0; vi < h->count(); ++vi)
        if (!h->isSectionHidden(h->logicalIndex(vi))) {
            col = h->logicalIndex(vi);
            break;
        }
    const QModelIndex idx = model_->index(v, col);
    selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(idx);
}

QString DataGrid::CurrentText(const QString& field) const {
    const int row = CurrentRow();
    return row < 0 ? QString() : Text(row, field);
}

// Compares texts without regard to case and takes the first match in display order. Rows filtered
// out or not read yet are not searched. The field is looked up once, before the loop, so an
// unknown one throws even in an empty grid.
bool DataGrid::Locate(const QString& field, const QVariant& value) {
    const int qc = queryColumn(field);
    const QString want = db::ValueToText(value);
    for (int row : model_->ordered) {
        if (q_->CellText(row, qc).compare(want, Qt::CaseInsensitive) == 0) {
            // The loop has to end with this call: it may rebuild the very list being walked.
            SetCurrentRow(row);
            return true;
        }
    }
    return false;
}

void DataGrid::SetMultiSelect(bool on) {
    setSelectionMode(on ? ExtendedSelection : SingleSelection);
}

// Group bands among the selected lines are left out. With nothing selected the focused row stands
// in, so the result is empty only when there is no focused row either.
std::vector<int> DataGrid::SelectedRows() const {
    std::vector<int> out;
    for (const QModelIndex& i : selectionModel()->selectedRows()) {
        const int row = model_->queryRow(i.row());
        if (row >= 0) out.push_back(row);
    }
    if (out.empty() && CurrentRow() >= 0) out.push_back(CurrentRow());
    return out;
}

void DataGrid::SelectRows(const std::vector<int>& rows) {
    QItemSelection sel;
    for (int row : rows) {
        // Turns query rows into lines; rows out of range or not shown are passed over. The old
        // selection is replaced, but the focus does not move.
        const int v = row >= 0 && row < int(model_->rowToView.size()) ? model_->rowToView[row] : -1;
        if (v >= 0) sel.select(model_->index(v, 0), model_->index(v, model_->columnCount() - 1));
    }
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool DataGrid::IsGroupRow(int viewRow) const {
    return model_->isGroup(viewRow);
}

// ---------------------------------------------------------------- filters

void DataGrid::SetQuickFilter(const QString& text, const QStringList& fields) {
    SetQuickFilter(QStringList{text}, fields);
}

void DataGrid::SetQuickFilter(const QStringList& texts, const QStringList& fields) {
    model_->quick.clear();
    for (const QString& text : texts)
        if (!text.isEmpty())
            for (const QString& f : fields) model_->quick.push_back({f, GridCondition::Contains, text});
    rebuild();
    emit FilterChanged();
}

void DataGrid::SetSearchFilter(const std::vector<GridCondition>& conditions) {
    model_->search = conditions;
    rebuild();
    emit FilterChanged();
}

void DataGrid::SetAnyFilter(const std::vector<GridCondition>& conditions) {
    // Uses the same list as the quick filter, so whichever of the two is set last replaces the
    // other. The search filter is kept apart and stays.
    model_->quick = conditions;
    rebuild();
    emit FilterChanged();
}

void DataGrid::ClearFilter() {
    // Without a filter there is no rebuild and no signal, so calling it freely costs nothing.
    if (!IsFiltered()) return;
    model_->quick.clear();
    model_->search.clear();
    rebuild();
    emit FilterChanged();
}

bool DataGrid::IsFiltered() const {
    return !model_->quick.empty() || !model_->search.empty();
}

// ---------------------------------------------------------------- sort and groups

void DataGrid::SortBy(const QString& field, Qt::SortOrder order) {
    model_->sortField = field;
    model_->sortOrder = order;
    rebuild();
    emit SortChanged(field, order);
}

void DataGrid::SetQueryOrder(bool on) {
    model_->queryOrder = on;
    rebuild();
}

bool DataGrid::QueryOrder() const {
    return model_->queryOrder;
}

void DataGrid::ClearSort() {
    if (model_->sortField.isEmpty()) return;
    model_->sortField.clear();
    rebuild();
    emit SortChanged(QString(), Qt::AscendingOrder);
}

QString DataGrid::SortField() const {
    return model_->sortField;
}

Qt::SortOrder DataGrid::SortOrder() const {
    return model_->sortOrder;
}

// The first click on a column sorts it ascending, the second descending, the third ascending
// again. A click on another column starts with ascending.
void DataGrid::onHeaderClicked(int section) {
    if (section < 0 || section >= int(model_->cols.size())) return;
    const QString field = model_->cols[section].field;
    const bool same = field.compare(model_->sortField, Qt::CaseInsensitive) == 0;
    SortBy(field, same && model_->sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// An empty field takes the grouping away. The collapsed keys are values of the former field, so
// they are forgotten with it.
void DataGrid::GroupBy(const QString& field) {
    model_->groupField = field;
    model_->collapsed.clear();
    rebuild();
}

QString DataGrid::GroupField() const {
    return model_->groupField;
}

int DataGrid::GroupCount() const {
    return int(model_->groups.size());
}

void DataGrid::ExpandAll() {
    model_->collapsed.clear();
    rebuild();
}

void DataGrid::CollapseAll() {
    // What is folded is remembered by key, not in the groups themselves, because rebuild makes the
    // groups anew.
    for (const GridModel::Group& g : model_->groups) model_->collapsed.insert(g.key);
    rebuild();
}

// ---------------------------------------------------------------- footer

void DataGrid::SetFooterCount(const QString& field, const QString& prefix) {
    model_->footer[field] = {FooterKind::Count, prefix, {}};
    updateFooter();
}

void DataGrid::SetFooterListCount(const QString& field, const QString& prefix) {
    model_->footer[field] = {FooterKind::ListCount, prefix, {}};
    updateFooter();
}

void DataGrid::SetFooterSum(const QString& field, const QString& pattern) {
    model_->footer[field] = {FooterKind::Sum, {}, pattern};
    model_->invalidateFooter();
    updateFooter();
}

void DataGrid::SetFooterSumRows(const QString& field, std::function<bool(int row)> counts) {
    // This only says which rows a sum counts. It makes no footer entry, so the field needs
    // SetFooterSum as well to show its figure.
    model_->sumRows[field] = std::move(counts);
    model_->invalidateFooter();
    updateFooter();
}

void DataGrid::SetFooterText(const QString& field, const QString& text) {
    model_->footer[field] = {FooterKind::Text, text, {}};
    updateFooter();
}

void DataGrid::ClearFooter() {
    model_->footer.clear();
    updateFooter();
}

QString DataGrid::FooterText(const QString& field) const {
    return model_->footerText(field);
}

double DataGrid::FooterSum(const QString& field) const {
    // The rest of the list is read first, so the sum does not stop at the portions that happened
    // to arrive.
    completeRows();
    return model_->sum(field);
}

// ---------------------------------------------------------------- export

bool DataGrid::ExportToExcel() {
    if (RowCount() == 0) return false;
    // Proposes the window's caption and today's date as the name.
    QString proposed = window() ? window()->windowTitle().trimmed() : QString();
    // Takes out the characters that Windows forbids in file names: a window called "A/B: list"
    // proposes "AB list" followed by the date.
    proposed.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    proposed += QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".xlsx");
    QString path = AskSaveFileName(QStringLiteral("导出到Excel"), QStringLiteral("Excel 文件 (*.xlsx)"), proposed);
    if (path.isEmpty()) return false;
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) path += QStringLiteral(".xlsx");
    QString error;
    if (!ExportXlsx(path, &error)) {
        MsgError(QStringLiteral("导出Excel文件失败：") + error);
        return false;
    }
    MsgInfo(QStringLiteral("导出成功！"));
    return true;
}

// ---------------------------------------------------------------- layout

std::vector<GridColumnLayout> DataGrid::ColumnLayout() const {
    std::vector<GridColumnLayout> out;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const GridColumn& c = model_->cols[l];
        // Saves the operator's own visible flag, not whether the column is on the screen. A column
        // hidden only because it is not allowed is therefore not saved as switched off.
        out.push_back({c.field, h->isSectionHidden(l) ? c.width : h->sectionSize(l), c.visible});
    }
    return out;
}

void DataGrid::ApplyColumnLayout(const std::vector<GridColumnLayout>& layout) {
    QHeaderView* h = horizontalHeader();
    int target = 0;
    for (const GridColumnLayout& e : layout) {
        const int c = fieldColumn(e.field);
        // A saved field the grid no longer has is skipped without using up a position. Columns
        // missing from the layout end up after the listed ones: with A, B, C on the screen, a
        // layout of C, A gives C, A, B.
        if (c < 0) continue;
        GridColumn& col = model_->cols[c];
        h->moveSection(h->visualIndex(c), target++);
        if (e.width > 0) {
            // Stored by hand, as fitting_ mutes the handler that records widths. A saved width of
            // 0 or less leaves the present one.
            col.width = e.width;
            fitting_ = true;
            h->resizeSection(c, e.width);
            fitting_ = false;
        }
        col.visible = e.visible;
        setColumnHidden(c, !(col.visible && col.allowed));
    }
    if (autoWidth_) fitColumns();
    fitCaptions();
    footer_->update();
}

// ---------------------------------------------------------------- painting and keys

void DataGrid::paintEvent(QPaintEvent* e) {
    QTableView::paintEvent(e);
    if (model_->groups.empty()) return;
    // Group bands run across the whole width, whatever the columns.
    QPainter p(viewport());
    const int first = std::max(0, rowAt(0));
    int last = rowAt(viewport()->height() - 1);
    // rowAt gives -1 when the rows end above the viewport's lower edge; the last row is then the
    // end.
    if (last < 0) last = model_->rowCount() - 1;
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    for (int r = first; r <= last; ++r) {
        if (!model_->isGroup(r)) continue;
        const QRect band(0, rowViewportPosition(r), viewport()->width(), rowHeight(r));
        p.fillRect(band, palette().color(QPalette::Button));
        if (currentIndex().row() == r) p.fillRect(band, palette().color(QPalette::Highlight).lighter(170));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, model_->groupBandText(r));
    }
}

void DataGrid::mousePressEvent(QMouseEvent* e) {
    const QModelIndex i = indexAt(e->position().toPoint());
    if (i.isValid() && model_->isGroup(i.row()) && e->button() == Qt::LeftButton) {
        // A copy, since the rebuild replaces the groups the key came from.
        const QString key = model_->groupAt(i.row()).key;
        // erase returns how many keys it removed: 0 means the group was open, so it is folded now.
        // The press is not passed on, so a click on a band neither selects nor focuses it.
        if (!model_->collapsed.erase(key)) model_->collapsed.insert(key);
        rebuild();
        return;
    }
    QTableView::mousePressEvent(e);
}

void DataGrid::keyPressEvent(QKeyEvent* e) {
    const int r = currentIndex().row();
    if (model_->isGroup(r) &&
        (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Space)) {
        const QString key = model_->groupAt(r).key;
        // Left folds, Right unfolds and Space switches between the two. On a line that is no band
        // these keys keep their usual meaning.
        const bool collapse =
            e->key() == Qt::Key_Left || (e->key() == Qt::Key_Space && !model_->collapsed.count(key));
        if (collapse)
            model_->collapsed.insert(key);
        else
            model_->collapsed.erase(key);
        rebuild();
        // The rebuild moves the focus to an ordinary row if it can, and the band's line may have
        // changed. It is found again by its key, so that the next key press works on the same
        // group.
        for (int v = 0; v < model_->rowCount(); ++v)
            if (model_->isGroup(v) && model_->groupAt(v).key == key) setCurrentIndex(model_->index(v, 0));
        return;
    }
    QTableView::keyPressEvent(e);
}

void DataGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // Sharing comes first, then the footer, which is placed by the viewport's new geometry.
    if (autoWidth_) fitColumns();
    updateFooter();
}

void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The strip lies outside the viewport and does not scroll with it, so it is painted again at
    // the new offset. Scrolling up or down does not affect it.
    if (dx) footer_->update();
}

void DataGrid::showHeaderMenu(const QPoint& pos) {
    // The menu is also a child of the grid; the pointer deletes it right after use, so that menus
    // do not pile up until the grid goes.
    std::unique_ptr<QMenu> menu(CreateHeaderMenu(horizontalHeader()->logicalIndexAt(pos)));
    menu->exec(horizontalHeader()->mapToGlobal(pos));
}

// Builds the menu without showing it; the caller owns it. The column is a logical index, and a
// negative one, from a click beside the columns, leaves out grouping by column. Each command has
// an object name, so code can find it without relying on its text.
QMenu* DataGrid::CreateHeaderMenu(int column) {
    auto* menu = new QMenu(this);
    auto add = [menu](const QString& name, const QString& text) {
        QAction* a = menu->addAction(text);
        a->setObjectName(name);
        return a;
    };
    if (column >= 0 && column < int(model_->cols.size())) {
        const QString field = model_->cols[column].field;
        connect(add(QStringLiteral("groupBy"), QStringLiteral("按此列分组(&G)")), &QAction::triggered, this,
                [this, field] { GroupBy(field); });
    }
    if (!model_->groupField.isEmpty()) {
        connect(add(QStringLiteral("ungroup"), QStringLiteral("取消分组(&U)")), &QAction::triggered, this,
                [this] { GroupBy(QString()); });
        connect(add(QStringLiteral("expandAll"), QStringLiteral("全部展开")), &QAction::triggered, this,
                &DataGrid::ExpandAll);
        connect(add(QStringLiteral("collapseAll"), QStringLiteral("全部折叠")), &QAction::triggered, this,
                &DataGrid::CollapseAll);
    }
    if (!model_->sortField.isEmpty())
        connect(add(QStringLiteral("unsort"), QStringLiteral("取消排序")), &QAction::triggered, this,
                &DataGrid::ClearSort);
    menu->addSeparator();
    QMenu* cols = menu->addMenu(QStringLiteral("显示列"));
    for (const GridColumn& c : model_->cols) {
        // Columns that are not allowed are not offered, as ticking them would show nothing.
        if (!c.allowed) continue;
        QAction* a = cols->addAction(c.caption);
        a->setObjectName(QStringLiteral("show_") + c.field);
        a->setCheckable(true);
        // Ticked before the connection is made, so that filling the menu does not itself switch
        // columns.
        a->setChecked(c.visible);
        // The field is copied for the handler, because the reference into the model's columns may
        // not outlive a later change to them.
        const QString field = c.field;
        connect(a, &QAction::toggled, this, [this, field](bool on) { SetColumnVisible(field, on); });
    }
    menu->addSeparator();
    connect(add(QStringLiteral("export"), QStringLiteral("导出到Excel(&E)")), &QAction::triggered, this,
            &DataGrid::ExportToExcel);
    return menu;
}

#pragma once

#include "platform/db/query.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QPointer>
#include <QTableView>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class GridModel;
class QMenu;
class GridFooter;

// One condition of a grid filter, on a field of the query (shown or not).
// Texts compare without regard to case; Less … GreaterEqual compare numbers as numbers.
struct GridCondition {
    enum Op { Contains, Like, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    QString field;
    Op op = Contains;
    QVariant value;  // Like: a pattern with % and _
};

// A column as a layout stores it.
struct GridColumnLayout {
    QString field;
    int width = 0;
    bool visible = true;
};

// The list of every window: a table over the rows of a Query, read where the query
// keeps them (nothing is copied), with captions and number formats, a filter over the
// loaded rows, sorting, grouping by a column, summary footers, row and cell colours,
// multi-select, columns hidden by rights, layouts and Excel export.
//
// Rows are named by their index in the query's rows (q.Cell(row, col)); columns by
// field name. The query's cursor follows the focused row, so a form reads the row the
// operator chose with q.FieldByName(...). The grid follows the query by itself when it
// is reopened, when a row is appended, posted or deleted, and when Locate moves it.
class DataGrid : public QTableView, private db::QueryListener {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- data
    void SetQuery(db::Query* q);
    db::Query* Query() const { return q_; }

    // ---- columns
    // Shows the field under the caption, after the columns added before. Once a column
    // is added only the added columns show; with none, every field shows under its name.
    void AddColumn(const QString& field, const QString& caption, int width = 0);
    bool HasColumn(const QString& field) const;
    // The column shows another field, its caption, width, format and footer kept (one window
    // entering documents of two kinds whose fields are named apart).
    void SetColumnField(const QString& field, const QString& newField);
    void SetColumnCaption(const QString& field, const QString& caption);
    QString ColumnCaption(const QString& field) const;
    // A float pattern ("￥,0.00;-￥,0.00", "#0.00;-#.00") for the column's numbers.
    void SetColumnFormat(const QString& field, const QString& pattern);
    QString ColumnFormat(const QString& field) const;
    // The column's numbers written by a rule of their own (a format per row) instead of a pattern.
    void SetColumnNumberText(const QString& field, std::function<QString(double)> text);
    void SetColumnVisible(const QString& field, bool visible);
    bool ColumnVisible(const QString& field) const;
    // A column the operator may not see (prices without the right): never shown,
    // exported or summed, whatever a layout or the column menu says.
    void SetColumnAllowed(const QString& field, bool allowed);
    void SetColumnWidth(const QString& field, int width);
    int ColumnWidth(const QString& field) const;
    void SetColumnAlignment(const QString& field, Qt::Alignment alignment);
    void SetColumnColor(const QString& field, const QColor& color);
    // A column holding a list with a comma after each entry ("admin,小李,"): shown
    // without the last comma.
    void SetCommaListColumn(const QString& field);
    // The shown columns, left to right.
    QStringList VisibleColumns() const;
    // Columns fill the width of the list in proportion to their widths.
    void SetAutoColumnWidth(bool on);
    // Numbers the shown rows from 1 in a row header.
    void SetRowNumbers(bool on);
    bool AutoColumnWidth() const { return autoWidth_; }

    // ---- colours
    // The text colour of a cell (an invalid colour: the usual one).
    void SetCellColor(std::function<QColor(int row, const QString& field)> rule);
    // The red-row style: rows for which the test holds are drawn in red.
    void SetRedRows(std::function<bool(int row)> isRed);

    // ---- rows
    int RowCount() const;           // rows that pass the filter
    std::vector<int> Rows() const;  // those rows in the order shown (groups expanded), all read
    const QVariant& Cell(int row, const QString& field) const;  // the query's own value
    QString Text(int row, const QString& field) const;          // as the query reads it
    QString DisplayText(int row, const QString& field) const;   // as the grid shows it
    int CurrentRow() const;                                     // -1 when none
    void SetCurrentRow(int row);
    QString CurrentText(const QString& field) const;
    // Focuses the first shown row whose field reads the value (case ignored).
    bool Locate(const QString& field, const QVariant& value);
    void SetMultiSelect(bool on);
    // The selected rows in the order they were selected (the focused row when none is).
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);

    // ---- filters
    // The quick search: rows where any of the fields contains the text; empty shows all.
    void SetQuickFilter(const QString& text, const QStringList& fields);
    // The same with several forms of the text, any of which may match.
    void SetQuickFilter(const QStringList& texts, const QStringList& fields);
    // A search dialog's filter: rows meeting every condition.
    void SetSearchFilter(const std::vector<GridCondition>& conditions);
    // A search dialog's filter of the "any" kind: rows meeting at least one condition
    // (each may have its own field and value); it takes the quick search's place.
    void SetAnyFilter(const std::vector<GridCondition>& conditions);
    void ClearFilter();
    bool IsFiltered() const;

    // ---- sort and groups
    void SortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    // The rows keep the query's own order: sorting (a header click, SortBy, ClearSort) only
    // marks the column and tells SortChanged, on which the owner reads the query again in
    // that order (lists too long to sort on every click).
    void SetQueryOrder(bool on);
    bool QueryOrder() const;
    void ClearSort();
    QString SortField() const;
    Qt::SortOrder SortOrder() const;
    // Groups the rows by a field ("" ungroups); groups are in ascending order of the field.
    void GroupBy(const QString& field);
    QString GroupField() const;
    int GroupCount() const;
    void ExpandAll();
    void CollapseAll();

    // ---- footer
    void SetFooterCount(const QString& field, const QString& prefix = {});
    // The number of rows of the whole list, also those a filter hides.
    void SetFooterListCount(const QString& field, const QString& prefix = {});
    // The sum of the field's shown rows, in the pattern (empty: the column's own).
    void SetFooterSum(const QString& field, const QString& pattern = {});
    // Only the shown rows (query row numbers) for which the rule holds count in the field's sum.
    void SetFooterSumRows(const QString& field, std::function<bool(int row)> counts);
    void SetFooterText(const QString& field, const QString& text);
    void ClearFooter();
    QString FooterText(const QString& field) const;
    double FooterSum(const QString& field) const;

    // ---- export
    // Writes the rows that pass the filter, in the order shown, with the shown columns,
    // their captions and formats and the footer, as an .xlsx workbook.
    bool ExportXlsx(const QString& path, QString* error = nullptr) const;
    // Asks for a file name and exports; false when the list is empty or the operator cancels.
    bool ExportToExcel();

    // ---- layout (column order, widths, visibility)
    std::vector<GridColumnLayout> ColumnLayout() const;
    void ApplyColumnLayout(const std::vector<GridColumnLayout>& layout);

    // The pop-up menu of the column headers (group by the column, ungroup, show or hide
    // columns, export), for a column; the caller owns it.
    QMenu* CreateHeaderMenu(int column);

    // The model row shown at a view row is a group band (for painting and tests).
    bool IsGroupRow(int viewRow) const;

signals:
    void CurrentRowChanged(int row);
    void RowDoubleClicked(int row);
    void FilterChanged();
    void SortChanged(const QString& field, Qt::SortOrder order);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void queryChanged(db::Query* q, db::QueryChange change, int row) override;
    void rebuild(bool keepCurrent = true);
    void afterRebuild(int keepRow);
    void applyColumnStates();
    void fitColumns();
    // The narrowest a column may be: its caption whole, in the header's font and style.
    int captionWidth(int column) const;
    void fitCaptions();
    // A column of dates or times widens to show the first row's value whole.
    void fitStamps();
    void updateFooter();
    void placeFooter();
    // A list read in portions reads its rest first.
    void completeRows() const;
    // The next portion of a list read in portions, between the events.
    void scheduleMore();
    void onHeaderClicked(int section);
    void showHeaderMenu(const QPoint& pos);
    int fieldColumn(const QString& field) const;  // model column or -1
    int queryColumn(const QString& field) const;  // throws when the query lacks it

    friend class GridFooter;
    db::Query* q_ = nullptr;
    QStringList headerFields_;  // the columns the header sections stand for
    GridModel* model_;
    GridFooter* footer_;
    bool autoWidth_ = false;
    bool syncing_ = false;
    bool fitting_ = false;
    bool moreScheduled_ = false;
    QPointer<QWidget> waitingWindow_;  // closed with the list unread; reading on when it opens
};

#pragma once

// The table model behind DataGrid (not for use elsewhere): it reads the query's rows
// where the query keeps them and keeps only row numbers of its own.

#include "common/ui/data_grid.h"

#include <QAbstractTableModel>
#include <QRegularExpression>

#include <map>
#include <set>

struct GridColumn {
    QString field;
    QString caption;
    QString format;
    int width = 0;
    bool visible = true;
    bool allowed = true;
    Qt::Alignment align;
    QColor color;
    bool commaList = false;  // "admin,小李," shown as "admin,小李"
    std::function<QString(double)> numberText;  // numbers by a rule of their own
    int qcol = -1;  // the query's column, -1 when the query lacks the field
};

enum class FooterKind { Count, ListCount, Sum, Text };

struct FooterItem {
    FooterKind kind = FooterKind::Text;
    QString text;  // prefix of a count, or the text
    QString pattern;
};

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(QObject* parent) : QAbstractTableModel(parent) {}

    // ---- state set by DataGrid
    db::Query* q = nullptr;
    std::vector<GridColumn> cols;
    bool declared = false;              // columns were added: the query's other fields do not show
    std::vector<GridCondition> quick;   // "or" group
    std::vector<GridCondition> search;  // "and" group
    QString sortField;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool queryOrder = false;  // sortField only marks the column: the query is read in that order
    QString groupField;
    std::set<QString> collapsed;
    std::map<QString, FooterItem> footer;
    std::map<QString, std::function<bool(int)>> sumRows;  // rows a footer sum counts (all when unset)
    std::function<QColor(int, const QString&)> cellColor;
    std::function<bool(int)> redRow;

    // ---- the rows, by query row number
    struct Group {
        QString key;
        int first = 0;  // index into ordered
        int count = 0;
        bool collapsed = false;
    };
    std::vector<int> ordered;  // rows passing the filter, in the order shown
    std::vector<int> display;  // view rows: a query row, or -(group + 1) for a group band
    std::vector<Group> groups;
    std::vector<int> rowToView;  // query row -> view row, -1 when not shown

    // Recomputes columns, filter, order and groups from the query (inside a model reset).
    void rebuild();
    // The query's rows changed: the next rebuild filters them all again.
    void rowsChanged() { narrowable_ = false; }
    // A row appended to the query at its end, when neither sorted nor grouped.
    void appendRow(int row);
    // The rows of a list read in portions from `first` on, when neither sorted nor grouped:
    // the footer's sums go on from where they were.
    void appendRows(int first);
    // A row removed from the query, when neither sorted nor grouped.
    void removeRow(int row);
    void rowChanged(int row);
    bool simpleOrder() const { return (sortField.isEmpty() || queryOrder) && groupField.isEmpty(); }

    bool isGroup(int viewRow) const {
        return viewRow >= 0 && viewRow < int(display.size()) && display[viewRow] < 0;
    }
    int queryRow(int viewRow) const {
        return viewRow >= 0 && viewRow < int(display.size()) ? display[viewRow] : -1;
    }
    const Group& groupAt(int viewRow) const { return groups[-display[viewRow] - 1]; }
    QString groupBandText(int viewRow) const;
    int column(const QString& field) const;    // model column of a field, -1 when none
    int queryCol(const QString& field) const;  // the query's column of a field, -1 when none
    QString displayText(int row, const GridColumn& c) const;
    double sum(const QString& field) const;
    double sumOver(const QString& field, int first, int count) const;
    QString footerText(const QString& field) const;
    // The list is still reading its rows: counts and sums wait for the last of them, or for the
    // whole list's figures from the query's aggregate where the footer shows the whole list.
    bool counting() const;
    // Whether the footer's figure of the field is the whole list's while it is still read: no
    // filter over the loaded rows, no grouping, no rule picking the rows a sum counts.
    bool wholeListFigure(const FooterItem& f, const QString& field) const;
    // The query's columns whose whole sums the footer shows while the list is read.
    QStringList wholeListSums() const;
    static const QString kCountingText;
    void invalidateFooter() { sums_.clear(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    struct Compiled {
        int qcol = -1;
        GridCondition::Op op = GridCondition::Contains;
        QString text;
        double number = 0;
        bool numeric = false;
        QRegularExpression re;
    };
    std::vector<Compiled> compile(const std::vector<GridCondition>& conds) const;
    bool matches(int row, const Compiled& c) const;
    bool passes(int row) const;
    void indexRows();
    void sortRows(int qcol, bool descending);

    // Whether every row passing `now` passed `before` too (a search typed further).
    static bool narrows(const std::vector<Compiled>& now, const std::vector<Compiled>& before);
    static bool sameConditions(const std::vector<Compiled>& a, const std::vector<Compiled>& b);

    std::vector<Compiled> quickC_, searchC_;
    // The rows passing the filter in the query's order, and whether the query's rows are still
    // the ones they were taken from: a narrower filter then looks at these rows only.
    std::vector<int> passing_;
    bool narrowable_ = false;
    mutable std::map<QString, double> sums_;
};

bool IsNumberValue(const QVariant& v);

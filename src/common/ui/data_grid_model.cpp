/*
 * Decides which rows of a query a grid shows, in what order and with what text, and serves them to
 * a Qt table view by reading the cells in place. rebuild() turns the filter, sort and group
 * settings into lists of row numbers: passing_ (filtered), ordered (sorted) and display (with
 * group bands), and rowToView is the way back from a query row to its view row. The append, remove
 * and change methods patch those lists for one edit and send the matching model signals, while
 * rebuild() sends none itself. Footer and band texts are figured from ordered, or from the query's
 * own totals while the list is still being read.
 */
#include "common/ui/data_grid_model.h"

#include "platform/sys/format_float.h"

#include <QBrush>
#include <algorithm>

// Only these three types are treated as numbers when comparing, sorting, summing, formatting and
// aligning. Other types, bool and float among them, go through their text, and an invalid value is
// not a number.
bool IsNumberValue(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
            return true;
        default:
            return false;
    }
}

namespace {

// "a%b_" → ^a.*b.$
QRegularExpression likePattern(const QString& like) {
    // The anchors make the pattern cover the whole text, since hasMatch() alone would accept a hit
    // in the middle. Other characters are escaped: 1.5% matches 1.50 but not 1x5.
    QString re = QStringLiteral("^");
    for (QChar c : like) {
        if (c == QLatin1Char('%'))
            re += QStringLiteral(".*");
        else if (c == QLatin1Char('_'))
            re += QLatin1Char('.');
        else
            re += QRegularExpression::escape(QString(c));
    }
    re += QLatin1Char('$');
    // The dot has to match line breaks too, or % would stop at the first line of a cell that holds
    // several.
    return QRegularExpression(re, QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption |
                                      QRegularExpression::UseUnicodePropertiesOption);
}

}  // namespace

// The result is a position in cols, not a column of the query; for that see queryCol().
int GridModel::column(const QString& field) const {
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A negative result covers no query, a closed one and an unknown field alike, so callers test for
// >= 0 before they read a cell.
int GridModel::queryCol(const QString& field) const {
    return q && q->Active() ? q->FieldIndex(field) : -1;
}

// Resolves field names and parses values once, so that matches() need not do it for each row. The
// result holds column numbers of the query as it is open now, which is why rebuild() compiles
// again every time.
std::vector<GridModel::Compiled> GridModel::compile(const std::vector<GridCondition>& conds) const {
    std::vector<Compiled> out;
    for (const GridCondition& g : conds) {
        Compiled c;
        c.qcol = queryCol(g.field);
        c.op = g.op;
        c.text = db::ValueToText(g.value);
        bool ok = false;
        // A typed text such as "12.5" also counts as a number. When the text doesn't parse, ok
        // stays false and number is not used.
        c.number = IsNumberValue(g.value) ? g.value.toDouble() : c.text.toDouble(&ok);
        c.numeric = IsNumberValue(g.value) || ok;
        if (g.op == GridCondition::Like) c.re = likePattern(c.text);
        out.push_back(std::move(c));
    }
    return out;
}

// A condition on a field the query lacks is tested against an empty text, so Equal to "x" fails
// there and NotEqual passes.
bool GridModel::matches(int row, const Compiled& c) const {
    static const QVariant kNull;
    const QVariant& v = c.qcol >= 0 ? q->Cell(row, c.qcol) : kNull;
    const QString text = c.qcol >= 0 ? q->CellText(row, c.qcol) : QString();
    switch (c.op) {
        case GridCondition::Contains:
            return text.contains(c.text, Qt::CaseInsensitive);
        case GridCondition::Like:
            return c.re.match(text).hasMatch();
        case GridCondition::Equal:
        case GridCondition::NotEqual: {
            // Numbers are compared only when the cell itself holds one: the value "1.50" equals a
            // numeric 1.5, but not a text cell "1.5".
            const bool eq = (c.numeric && IsNumberValue(v)) ? v.toDouble() == c.number
                                                            : text.compare(c.text, Qt::CaseInsensitive) == 0;
            return c.op == GridCondition::Equal ? eq : !eq;
        }
        default: {
            int cmp;
            // Text cells are read as numbers here, unlike for Equal: for "> 10" the text "9" gives
            // 9 < 10 and fails, though as text it would sort after "10". A text that is no number
            // fails every ordering test. An empty cell goes to the text comparison, where it comes
            // before any non-empty value.
            if (c.numeric && (IsNumberValue(v) || !text.isEmpty())) {
                bool ok = true;
                const double x = IsNumberValue(v) ? v.toDouble() : text.toDouble(&ok);
                if (!ok) return false;
                cmp = x < c.number ? -1 : (x > c.number ? 1 : 0);
            } else {
                cmp = text.compare(c.text, Qt::CaseInsensitive);
            }
            switch (c.op) {
                case GridCondition::Less:
                    return cmp < 0;
                case GridCondition::LessEqual:
                    return cmp <= 0;
                case GridCondition::Greater:
                    return cmp > 0;
                default:
                    return cmp >= 0;
            }
        }
    }
}

// The pattern needs no comparison of its own, as it is built from op and text. The order of the
// conditions counts.
bool GridModel::sameConditions(const std::vector<Compiled>& a, const std::vector<Compiled>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].qcol != b[i].qcol || a[i].op != b[i].op || a[i].text != b[i].text) return false;
    return true;
}

// Tells whether every row passing now must have passed before. Conditions are paired by position:
// going from "ab" to "abc" in the same column narrows, since a text with "abc" also has "ab".
// Going back to "ab", or changing the number of conditions, does not, and all rows are tested
// again.
bool GridModel::narrows(const std::vector<Compiled>& now, const std::vector<Compiled>& before) {
    // No condition before: every row passed.
    if (before.empty()) return true;
    if (now.size() != before.size()) return false;
    for (size_t i = 0; i < now.size(); ++i) {
        const Compiled& a = now[i];
        const Compiled& b = before[i];
        if (a.qcol != b.qcol || a.op != GridCondition::Contains || b.op != GridCondition::Contains ||
            !a.text.contains(b.text, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

// Search conditions must all hold, and of the quick ones at least one. With no quick conditions
// the search alone decides, because an empty "any" would otherwise reject every row.
bool GridModel::passes(int row) const {
    for (const Compiled& c : searchC_)
        if (!matches(row, c)) return false;
    if (quickC_.empty()) return true;
    for (const Compiled& c : quickC_)
        if (matches(row, c)) return true;
    return false;
}

void GridModel::rebuild() {
    // Columns: the added ones, or every field of the query.
    if (!declared) {
        // Built aside because column() still looks up the old cols in this loop. A field that was
        // already there keeps its caption, width and other settings, and a new one takes its name
        // as caption.
        std::vector<GridColumn> auto_;
        const int n = q && q->Active() ? q->FieldCount() : 0;
        for (int i = 0; i < n; ++i) {
            const int old = column(q->FieldName(i));
            GridColumn c = old >= 0 ? cols[old] : GridColumn{};
            c.field = q->FieldName(i);
            if (old < 0) c.caption = c.field;
            auto_.push_back(c);
        }
        cols = std::move(auto_);
    }
    for (GridColumn& c : cols) c.qcol = queryCol(c.field);
    std::vector<Compiled> quickNow = compile(quick);
    // Both new sets must be compared with the old ones before they replace them below, and must be
    // in place before passes() runs, as it reads quickC_ and searchC_.
    std::vector<Compiled> searchNow = compile(search);
    // Typing on into a search only narrows what passed before: those rows are enough.
    const bool narrower =
        narrowable_ && sameConditions(searchNow, searchC_) && narrows(quickNow, quickC_);
    quickC_ = std::move(quickNow);
    searchC_ = std::move(searchNow);

    const int n = q && q->Active() ? q->RecordCount() : 0;
    std::vector<int> passing;
    if (narrower) {
        passing.reserve(passing_.size());
        for (int r : passing_)
            if (passes(r)) passing.push_back(r);
    } else {
        passing.reserve(n);
        for (int r = 0; r < n; ++r)
            if (passes(r)) passing.push_back(r);
    }
    passing_ = std::move(passing);
    narrowable_ = q && q->Active();
    // Sorting works on a copy, so passing_ stays in the query's order for the next narrowing, and
    // a rebuild without a sort field shows that order again.
    ordered = passing_;

    if (const int sc = queryCol(sortField); sc >= 0 && !queryOrder)
        sortRows(sc, sortOrder == Qt::DescendingOrder);

    groups.clear();
    if (const int gc = queryCol(groupField); gc >= 0) {
        // Grouping sorts a second time, by the group field. The sort is stable, so inside each
        // group the rows keep the order of the first sort.
        sortRows(gc, false);
        for (int i = 0; i < int(ordered.size()); ++i) {
            const QString key = q->CellText(ordered[i], gc);
            // Equal keys are now next to each other, so a change of text starts a new group. Case
            // is ignored: "Abc" and "ABC" share one group, named by whichever comes first.
            if (groups.empty() || groups.back().key.compare(key, Qt::CaseInsensitive) != 0) {
                Group g;
                g.key = key;
                g.first = i;
                g.collapsed = collapsed.count(key) > 0;
                groups.push_back(g);
            }
            ++groups.back().count;
        }
    }
    indexRows();
}

// Stable sort of the shown rows by one column, on keys taken out once: empty values
// first, numbers as numbers, texts without regard to case.
void GridModel::sortRows(int qcol, bool descending) {
    struct Key {
        int rank;  // 0 empty, 1 number, 2 text
        double number;
        QString text;
    };
    // Indexed by query row, not by position in ordered, so the size is the query's full row count
    // even when a filter leaves few rows to fill in.
    std::vector<Key> keys(q->RecordCount());
    bool allNumbers = true;
    for (int row : ordered) {
        const QVariant& v = q->Cell(row, qcol);
        Key& k = keys[row];
        if (!v.isValid() || v.isNull()) {
            k.rank = 0;
        } else if (IsNumberValue(v)) {
            k.rank = 1;
            k.number = v.toDouble();
        } else {
            k.rank = 2;
            k.text = db::ValueToText(v).toCaseFolded();
            allNumbers = false;
        }
    }
    // A column of numbers and texts mixed compares all as texts.
    if (!allNumbers)
        for (int row : ordered)
            if (keys[row].rank == 1) keys[row] = {2, 0, db::ValueToText(q->Cell(row, qcol)).toCaseFolded()};
    std::stable_sort(ordered.begin(), ordered.end(), [&](int a, int b) {
        const Key& x = keys[a];
        const Key& y = keys[b];
        int c;
        if (x.rank != y.rank)
            c = x.rank < y.rank ? -1 : 1;
        else if (x.rank == 1)
            c = x.number < y.number ? -1 : (x.number > y.number ? 1 : 0);
        else
            c = x.text.compare(y.text);
        // Descending reverses the test rather than the finished list, so equal rows still keep
        // their former order. Empty values then come last.
        return descending ? c > 0 : c < 0;
    });
}

// Must run after each change to ordered, groups or a collapsed flag, as display and rowToView are
// built from them and the cached sums are dropped here.
void GridModel::indexRows() {
    display.clear();
    if (groups.empty()) {
        display = ordered;
    } else {
        display.reserve(ordered.size() + groups.size());
        for (int g = 0; g < int(groups.size()); ++g) {
            // A band is stored as a negative number, shifted by one because 0 is a real row: group
            // 0 is -1, group 1 is -2. With groups of 2 and 1 rows and the first collapsed, display
            // is -1, -2, ordered[2].
            display.push_back(-(g + 1));
            if (groups[g].collapsed) continue;
            for (int i = 0; i < groups[g].count; ++i) display.push_back(ordered[groups[g].first + i]);
        }
    }
    const int n = q && q->Active() ? q->RecordCount() : 0;
    // Rows hidden by the filter or in a collapsed group keep -1, which the edit methods take as
    // "not on screen".
    rowToView.assign(n, -1);
    for (int v = 0; v < int(display.size()); ++v)
        if (display[v] >= 0) rowToView[display[v]] = v;
    sums_.clear();
}

// The query must already hold the row. It goes to the bottom whatever the sort, and finds its
// sorted place at the next rebuild().
void GridModel::appendRow(int row) {
    rowToView.resize(q->RecordCount(), -1);
    sums_.clear();
    if (!passes(row)) return;
    const int v = int(display.size());
    beginInsertRows({}, v, v);
    ordered.push_back(row);
    display.push_back(row);
    rowToView[row] = v;
    endInsertRows();
}

// Takes the rows from first to the query's end, once they are loaded. Like appendRow() it adds
// them at the bottom without sorting.
void GridModel::appendRows(int first) {
    const int n = q->RecordCount();
    rowToView.resize(n, -1);
    std::vector<int> fresh;
    for (int r = first; r < n; ++r)
        if (passes(r)) fresh.push_back(r);
    // The footer's sums go on portion by portion while the footer still says it is counting:
    // summed only once the last row is in, a million rows held the window still at that step.
    for (const auto& [field, f] : footer)
        if (f.kind == FooterKind::Sum && !sums_.count(field)) sums_[field] = sumOver(field, 0, int(ordered.size()));
    for (auto& [field, total] : sums_) {
        const int qc = queryCol(field);
        if (qc < 0) continue;
        const auto rule = sumRows.find(field);
        for (int r : fresh) {
            if (rule != sumRows.end() && rule->second && !rule->second(r)) continue;
            const QVariant& v = q->Cell(r, qc);
            if (IsNumberValue(v))
                total += v.toDouble();
            else if (v.typeId() == QMetaType::QString)
                total += v.toString().toDouble();
        }
    }
    // Qt's insert range includes its last row, so an empty portion has no valid range and must
    // leave here.
    if (fresh.empty()) return;
    int v = int(display.size());
    beginInsertRows({}, v, v + int(fresh.size()) - 1);
    for (int r : fresh) {
        passing_.push_back(r);
        ordered.push_back(r);
        display.push_back(r);
        rowToView[r] = v++;
    }
    endInsertRows();
}

// The view position is looked up before the lists change, because rowToView still speaks of the
// old numbering.
void GridModel::removeRow(int row) {
    sums_.clear();
    const int v = row < int(rowToView.size()) ? rowToView[row] : -1;
    if (v >= 0) beginRemoveRows({}, v, v);
    // Rows after the removed one move down by one in the query, so their stored numbers must
    // follow: removing row 2 turns 4, 2, 0 into 3, 0. This is needed even when the removed row was
    // hidden.
    auto shift = [row](std::vector<int>& rows) {
        std::erase(rows, row);
        for (int& r : rows)
            if (r > row) --r;
    };
    shift(ordered);
    shift(display);
    rowToView.assign(q->RecordCount(), -1);
    for (int i = 0; i < int(display.size()); ++i) rowToView[display[i]] = i;
    if (v >= 0) endRemoveRows();
}

// Only repaints the row and drops the sums. The filter, sort and groups are not applied again, so
// the row stays where it is until the next rebuild().
void GridModel::rowChanged(int row) {
    sums_.clear();
    const int v = row < int(rowToView.size()) ? rowToView[row] : -1;
    if (v >= 0) emit dataChanged(index(v, 0), index(v, columnCount() - 1));
}

QString GridModel::displayText(int row, const GridColumn& c) const {
    if (c.qcol < 0) return {};
    const QVariant& v = q->Cell(row, c.qcol);
    // The column's own rule wins over its pattern, and both apply to numbers only; anything else
    // is shown as the query's text.
    if (c.numberText && IsNumberValue(v)) return c.numberText(v.toDouble());
    if (!c.format.isEmpty() && IsNumberValue(v)) return sys::FormatFloat(c.format, v.toDouble());
    QString text = q->CellText(row, c.qcol);
    if (c.commaList && text.endsWith(QLatin1Char(','))) text.chop(1);
    return text;
}

// first and count are positions in ordered, not query rows, so a group passes its own first and
// count. Text cells add the number they read as, and 0 when they are none. A rule in sumRows may
// leave rows out.
double GridModel::sumOver(const QString& field, int first, int count) const {
    const int qc = queryCol(field);
    if (qc < 0) return 0;
    const auto rule = sumRows.find(field);
    double s = 0;
    for (int i = first; i < first + count; ++i) {
        if (rule != sumRows.end() && rule->second && !rule->second(ordered[i])) continue;
        const QVariant& v = q->Cell(ordered[i], qc);
        if (IsNumberValue(v))
            s += v.toDouble();
        else if (v.typeId() == QMetaType::QString)
            s += v.toString().toDouble();
    }
    return s;
}

// The cached figure stays until sums_ is cleared, so a changed rule in sumRows has no effect on a
// sum already taken before that.
double GridModel::sum(const QString& field) const {
    auto it = sums_.find(field);
    if (it != sums_.end()) return it->second;
    const double s = sumOver(field, 0, int(ordered.size()));
    sums_[field] = s;
    return s;
}

const QString GridModel::kCountingText = QStringLiteral("统计中…");

bool GridModel::counting() const {
    return q && q->Incomplete();
}

// Tells whether a footer figure covers every row of the list, so that the query's totals can stand
// in for it while rows are still being read. A filter, grouping or a rule for the sum rules that
// out, as those totals know nothing of them. ListCount ignores filters by definition.
bool GridModel::wholeListFigure(const FooterItem& f, const QString& field) const {
    switch (f.kind) {
        case FooterKind::ListCount:
            return true;
        case FooterKind::Count:
            return quick.empty() && search.empty() && groupField.isEmpty();
        case FooterKind::Sum:
            return quick.empty() && search.empty() && groupField.isEmpty() && !sumRows.count(field) &&
                   queryCol(field) >= 0;
        case FooterKind::Text:
            break;
    }
    return false;
}

// The fields whose totals footerText() can take from the query. Names are given as the query
// spells them, the same way footerText() asks for them. Columns the operator may not see are left
// out.
QStringList GridModel::wholeListSums() const {
    QStringList out;
    for (const auto& [field, f] : footer) {
        const int c = column(field);
        if (f.kind != FooterKind::Sum || (c >= 0 && !cols[c].allowed) || !wholeListFigure(f, field)) continue;
        out << q->FieldName(queryCol(field));
    }
    return out;
}

QString GridModel::footerText(const QString& field) const {
    auto it = footer.find(field);
    if (it == footer.end()) return {};
    const FooterItem& f = it->second;
    const int c = column(field);
    if (c >= 0 && !cols[c].allowed) return {};
    const QString pattern = !f.pattern.isEmpty() ? f.pattern : (c >= 0 ? cols[c].format : QString());
    // A list still reading shows no count or sum of part of it: a figure a user reads, prints
    // or writes down is the whole list's or none. The whole list's come from the query's
    // aggregate where the footer is of every row.
    if (f.kind != FooterKind::Text && counting()) {
        // If the totals aren't known yet, or the query has none for this field, control falls
        // through to the counting text.
        double total = 0;
        if (wholeListFigure(f, field) && q->TotalsKnown()) {
            if (f.kind != FooterKind::Sum) return f.text + QString::number(q->TotalCount());
            if (q->TotalSum(q->FieldName(queryCol(field)), &total)) return f.text + sys::FormatFloat(pattern, total);
        }
        return f.text + kCountingText;
    }
    switch (f.kind) {
        case FooterKind::Text:
            return f.text;
        case FooterKind::Count:
            // Counts ordered rather than display, so bands don't count and the rows of collapsed
            // groups do.
            return f.text + QString::number(ordered.size());
        case FooterKind::ListCount:
            return f.text + QString::number(q && q->Active() ? q->RecordCount() : 0);
        case FooterKind::Sum:
            return f.text + sys::FormatFloat(pattern, sum(field));
    }
    return {};
}

QString GridModel::groupBandText(int viewRow) const {
    const Group& g = groupAt(viewRow);
    const int c = column(groupField);
    const QString caption = c >= 0 ? cols[c].caption : groupField;
    // While rows are still arriving the group's count and sums would be partial, so the band shows
    // the counting text, as the footer does.
    if (counting())
        return QStringLiteral("%1 %2：%3    %4")
            .arg(g.collapsed ? QStringLiteral("▶") : QStringLiteral("▼"), caption,
                 g.key.isEmpty() ? QStringLiteral("(空)") : g.key, kCountingText);
    QString text = QStringLiteral("%1 %2：%3    记录数：%4")
                       .arg(g.collapsed ? QStringLiteral("▶") : QStringLiteral("▼"), caption,
                            g.key.isEmpty() ? QStringLiteral("(空)") : g.key)
                       .arg(g.count);
    // Each summed footer column is repeated for this group's rows alone. These sums are not cached
    // and are added up again at every call.
    for (const auto& [field, f] : footer) {
        const int fc = column(field);
        if (f.kind != FooterKind::Sum || (fc >= 0 && !cols[fc].allowed)) continue;
        const QString pattern = !f.pattern.isEmpty() ? f.pattern : (fc >= 0 ? cols[fc].format : QString());
        text += QStringLiteral("    %1：%2")
                    .arg(fc >= 0 ? cols[fc].caption : field,
                         sys::FormatFloat(pattern, sumOver(field, g.first, g.count)));
    }
    return text;
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(display.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cols.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(display.size())) return {};
    const int row = display[index.row()];
    if (row < 0) {
        // Group bands are painted by the grid; their whole text shows on hovering, cut or not.
        return role == Qt::ToolTipRole ? QVariant(groupBandText(index.row())) : QVariant();
    }
    const GridColumn& c = cols[index.column()];
    switch (role) {
        case Qt::DisplayRole:
            // Bit columns show a check box through CheckStateRole below; returning text as well
            // would draw "True" or "False" beside it.
            if (c.qcol >= 0 && q->IsBitColumn(c.qcol)) return {};
            return displayText(row, c);
        case Qt::CheckStateRole:
            if (c.qcol >= 0 && q->IsBitColumn(c.qcol))
                return q->CellText(row, c.qcol) == QLatin1String("True") ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole: {
            // A set alignment wins; otherwise it goes by the cell's value, so one column may mix
            // right-aligned numbers with left-aligned texts.
            if (c.align) return int(c.align);
            const bool number = c.qcol >= 0 && IsNumberValue(q->Cell(row, c.qcol));
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        case Qt::ForegroundRole: {
            // First match wins: the cell rule, then the red rows, then the column's colour. An
            // invalid colour from the cell rule passes on to the next, and an empty result leaves
            // the view's usual colour.
            if (cellColor) {
                const QColor col = cellColor(row, c.field);
                if (col.isValid()) return QBrush(col);
            }
            if (redRow && redRow(row)) return QBrush(QColor(Qt::red));
            if (c.color.isValid()) return QBrush(c.color);
            return {};
        }
        default:
            return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= int(cols.size())) return {};
    if (role == Qt::DisplayRole) return cols[section].caption;
    return {};
}

// Bands stay enabled but can't be selected, so they don't enter the selection. Check boxes are
// display only, as no cell is marked user-checkable.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (isGroup(index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

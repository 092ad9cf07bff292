#include "platform/db/query.h"

#include "platform/db/functions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <cmath>

namespace db {

// ---------------------------------------------------------------- Field

QString Field::FieldName() const { return q_->FieldName(col_); }

QVariant Field::Value() const { return q_->currentValue(col_); }

bool Field::IsNull() const {
    const QVariant& v = q_->currentValue(col_);
    return !v.isValid() || v.isNull();
}

QString Field::AsString() const { return ValueToText(q_->currentValue(col_), q_->IsBitColumn(col_)); }

double Field::AsFloat() const {
    const QVariant& v = q_->currentValue(col_);
    if (!v.isValid() || v.isNull()) return 0;
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return v.toDouble();
        default: {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) return 0;
            bool ok = false;
            double d = t.toDouble(&ok);
            if (!ok) {
                if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return -1;
                if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
                throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
            }
            return d;
        }
    }
}

qint64 Field::AsLargeInt() const {
    const QVariant& v = q_->currentValue(col_);
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
    return static_cast<qint64>(std::llround(AsFloat()));
}

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

bool Field::AsBoolean() const {
    const QVariant& v = q_->currentValue(col_);
    if (!v.isValid() || v.isNull()) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        return !(t.isEmpty() || t == QLatin1String("0") ||
                 t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    return v.toDouble() != 0;
}

void Field::SetValue(const QVariant& v) { q_->setCurrentValue(col_, v); }
void Field::SetAsString(const QString& v) { q_->setCurrentValue(col_, QVariant(v)); }
void Field::SetAsFloat(double v) { q_->setCurrentValue(col_, QVariant(v)); }
void Field::SetAsInteger(qint64 v) { q_->setCurrentValue(col_, QVariant(v)); }
void Field::SetAsBoolean(bool v) { q_->setCurrentValue(col_, QVariant(static_cast<qint64>(v ? 1 : 0))); }
void Field::Clear() { q_->setCurrentValue(col_, QVariant()); }

// ---------------------------------------------------------------- Query

Query::Query(Database* db, const QString& name) : db_(db), name_(name) {}

Query::~Query() { notify(QueryChange::Destroyed); }

void Query::addListener(QueryListener* l) { listeners_.list.push_back(l); }

void Query::removeListener(QueryListener* l) { std::erase(listeners_.list, l); }

void Query::notify(QueryChange change, int row) {
    if (listeners_.list.empty()) return;
    const std::vector<QueryListener*> ls = listeners_.list;  // a listener may remove itself
    for (QueryListener* l : ls) l->queryChanged(this, change, row);
}

void Query::SetSql(const QString& sql) {
    Close();
    sql_ = sql;
    hasParts_ = false;
    partsSql_ = {};
}

void Query::SetSql(const QString& sql, const DeferredRead& parts) {
    Close();
    sql_ = sql;
    hasParts_ = true;
    partsSql_ = parts;
}

void Query::Open(const QString& sql) {
    SetSql(sql);
    Open();
}

namespace {

// A column of a result into the query's lists; the base table is the one table every column
// comes from (singleTable turns false when they come from several, or one from none).
struct ColumnLists {
    std::vector<QString>& names;
    std::vector<QString>& declTypes;
    std::vector<bool>& isBit;
    QString& baseTable;
    bool singleTable = true;

    void add(const QString& name, const QString& declType, const QString& table) {
        names.push_back(name);
        declTypes.push_back(declType);
        isBit.push_back(declType.trimmed().compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0);
        if (table.isEmpty() || (!baseTable.isEmpty() && table.compare(baseTable, Qt::CaseInsensitive) != 0))
            singleTable = false;
        else if (baseTable.isEmpty())
            baseTable = table;
    }
    // The base table, once every column is in.
    void finish() {
        if (!singleTable) baseTable.clear();
    }
};

}  // namespace

void Query::Open() {
    if (Active()) Close();
    if (!db_) throw DbError(QStringLiteral("查询 %1 没有连接").arg(name_));
    if (hasParts_) {
        openDeferred();
        return;
    }
    Statement st(*db_, sql_);
    // The first step comes before the column information: a kept statement learns of a
    // schema change only when it runs.
    bool more;
    try {
        more = st.step();
    } catch (...) {
        rows_.clear();
        notify(QueryChange::Reset);
        throw;
    }

    const int n = st.columnCount();
    names_.clear();
    hasLastField_ = false;
    declTypes_.clear();
    isBit_.clear();
    baseTable_.clear();
    ColumnLists columns{names_, declTypes_, isBit_, baseTable_};
    for (int i = 0; i < n; ++i) columns.add(st.columnName(i), st.declType(i), st.tableName(i));
    columns.finish();

    rows_.clear();
    try {
        for (; more; more = st.step()) {
            std::vector<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) row.push_back(st.value(i));
            rows_.push_back(std::move(row));
        }
    } catch (...) {
        rows_.clear();
        notify(QueryChange::Reset);
        throw;
    }
    state_ = State::Browse;
    First();
    notify(QueryChange::Reset);
}

void Query::OpenRows(const QStringList& names, std::vector<std::vector<QVariant>> rows) {
    SetSql(QString());
    names_.assign(names.begin(), names.end());
    declTypes_.assign(names_.size(), QString());
    isBit_.assign(names_.size(), false);
    rows_.assign(std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    state_ = State::Browse;
    First();
    notify(QueryChange::Reset);
}

void Query::ExecSQL() {
    Close();
    if (!db_) throw DbError(QStringLiteral("查询 %1 没有连接").arg(name_));
    db_->exec(sql_);
}

void Query::Close() {
    const bool wasActive = state_ != State::Inactive;
    state_ = State::Inactive;
    rows_.clear();
    names_.clear();
    hasLastField_ = false;
    declTypes_.clear();
    isBit_.clear();
    baseTable_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    deferred_ = false;
    parts_.clear();
    colPart_.clear();
    colSlot_.clear();
    sourceCount_ = 1;
    sourceSlot_ = -1;
    keyCount_ = 0;
    keyValues_.clear();
    keyKept_.clear();
    orderCols_.clear();
    lastOrder_.clear();
    keysDone_ = true;
    nextPortion_ = 0;
    partsRead_.clear();
    if (wasActive) notify(QueryChange::Reset);
}

void Query::First() {
    cur_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    bof_ = true;
}

void Query::Next() {
    // Past the last row read of a list read in portions: its next rows.
    while (Incomplete() && cur_ >= static_cast<int>(rows_.size()) - 1 && ReadMore()) {
    }
    if (rows_.empty() || cur_ >= static_cast<int>(rows_.size()) - 1) {
        eof_ = true;
        return;
    }
    ++cur_;
    bof_ = false;
}

void Query::Prior() {
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    --cur_;
    eof_ = false;
}

void Query::Last() {
    readAllKeys();
    cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = rows_.empty();
}

void Query::SetRecNo(int recNo) {
    while (Incomplete() && recNo > RecordCount() && ReadMore()) {
    }
    if (rows_.empty()) return;
    cur_ = std::clamp(recNo - 1, 0, static_cast<int>(rows_.size()) - 1);
    eof_ = bof_ = false;
    notify(QueryChange::CursorMoved, cur_);
}

bool Query::Locate(const QString& field, const QVariant& value) {
    const int col = FieldIndex(field);
    if (col < 0) throw DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(name_, field));
    readAllKeys();
    const QString want = ValueToText(value);
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        if (ValueToText(Cell(r, col), isBit_[col]).compare(want, Qt::CaseInsensitive) == 0) {
            cur_ = r;
            eof_ = bof_ = false;
            notify(QueryChange::CursorMoved, cur_);
            return true;
        }
    }
    return false;
}

int Query::FieldIndex(const QString& name) const {
    if (hasLastField_ && name == lastField_) return lastFieldIndex_;
    int found = -1;
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            found = i;
            break;
        }
    }
    lastField_ = name;
    lastFieldIndex_ = found;
    hasLastField_ = true;
    return found;
}

Field Query::FieldByName(const QString& name) {
    const int col = FieldIndex(name);
    if (col < 0) throw DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(name_.isEmpty() ? QStringLiteral("Query") : name_, name));
    return Field(this, col);
}

QString Query::CellText(int row, int col) const {
    return ValueToText(Cell(row, col), isBit_[col]);
}

const std::deque<std::vector<QVariant>>& Query::Rows() const {
    ReadAll();
    return rows_;
}

void Query::requireRow() const {
    if (!Active()) throw DbError(QStringLiteral("%1: 数据集未打开").arg(name_));
    if (cur_ < 0 || cur_ >= static_cast<int>(rows_.size()))
        throw DbError(QStringLiteral("%1: 没有当前记录").arg(name_));
}

void Query::requireEditing() const {
    if (state_ != State::Insert && state_ != State::Edit)
        throw DbError(QStringLiteral("%1: 数据集不在编辑或插入状态").arg(name_));
}

static const QVariant kNull;

const QVariant& Query::currentValue(int col) const {
    if (!Active() || cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) {
        if (Active() && col >= 0 && col < FieldCount()) return kNull;  // empty set reads as NULL
        requireRow();
    }
    if (col < 0 || col >= FieldCount()) throw std::out_of_range("Query::currentValue");
    return Cell(cur_, col);
}

QVariant Query::coerce(int col, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return QVariant();
    if (isBit_[col]) {
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            return QVariant(static_cast<qint64>(
                (t.isEmpty() || t == QLatin1String("0") || t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                    ? 0
                    : 1));
        }
        return QVariant(static_cast<qint64>(v.toDouble() != 0 ? 1 : 0));
    }
    if (v.typeId() == QMetaType::Bool) return QVariant(static_cast<qint64>(v.toBool() ? 1 : 0));
    if (v.typeId() == QMetaType::Int) return QVariant(v.toLongLong());
    const QString d = declTypes_[col].toLower();
    if (v.typeId() == QMetaType::QString && !d.isEmpty()) {
        // Numeric columns take numeric text as a number, as the original fields did.
        if (d.startsWith(QLatin1String("real")) || d.startsWith(QLatin1String("numeric")) ||
            d.startsWith(QLatin1String("double")) || d.startsWith(QLatin1String("float"))) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) return QVariant();
            bool ok = false;
            double x = t.toDouble(&ok);
            if (!ok) throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
            return QVariant(x);
        }
        if (d.startsWith(QLatin1String("int"))) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty()) return QVariant();
            bool ok = false;
            qint64 x = t.toLongLong(&ok);
            if (!ok) {
                double f = t.toDouble(&ok);
                if (!ok) throw DbError(QStringLiteral("'%1' is not a valid integer value").arg(t));
                x = static_cast<qint64>(std::llround(f));
            }
            return QVariant(x);
        }
    }
    if (v.typeId() != QMetaType::QString && (d.contains(QLatin1String("char")) || d == QLatin1String("text"))) {
        return QVariant(ValueToText(v));
    }
    if (v.typeId() == QMetaType::Double && d.startsWith(QLatin1String("int")))
        return QVariant(static_cast<qint64>(std::llround(v.toDouble())));
    return v;
}

void Query::setCurrentValue(int col, const QVariant& v) {
    requireEditing();
    rows_[cur_].at(col) = coerce(col, v);
    modified_.at(col) = true;
}

void Query::Append() {
    if (!Active()) throw DbError(QStringLiteral("%1: 数据集未打开").arg(name_));
    ReadAll();
    if (state_ == State::Insert || state_ == State::Edit) Post();
    rows_.emplace_back(names_.size());
    cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = bof_ = false;
    modified_.assign(names_.size(), false);
    state_ = State::Insert;
    notify(QueryChange::RowInserted, cur_);
}

void Query::Edit() {
    requireRow();
    ReadAll();
    if (state_ == State::Edit || state_ == State::Insert) return;
    saved_ = rows_[cur_];
    modified_.assign(names_.size(), false);
    state_ = State::Edit;
}

void Query::Cancel() {
    if (state_ == State::Insert) {
        const int removed = cur_;
        rows_.erase(rows_.begin() + cur_);
        Last();
        state_ = State::Browse;
        notify(QueryChange::RowRemoved, removed);
    } else if (state_ == State::Edit) {
        rows_[cur_] = saved_;
        state_ = State::Browse;
        notify(QueryChange::RowChanged, cur_);
    }
}

void Query::Post() {
    if (state_ != State::Insert && state_ != State::Edit) return;
    if (baseTable_.isEmpty()) throw DbError(QStringLiteral("%1: 该数据集不能更新").arg(name_), sql_);
    const int idCol = FieldIndex(QStringLiteral("id"));
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < FieldCount(); ++i) {
        if (!modified_[i] || i == idCol) continue;
        cols << QLatin1Char('[') + names_[i] + QLatin1Char(']');
        vals << rows_[cur_][i];
    }
    if (state_ == State::Insert) {
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("insert into [%1] default values").arg(baseTable_);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("insert into [%1] (%2) values (%3)")
                      .arg(baseTable_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        db_->exec(sql, vals);
        if (idCol >= 0) rows_[cur_][idCol] = QVariant(db_->lastInsertRowId());
    } else {
        if (idCol < 0) throw DbError(QStringLiteral("%1: 没有 id 列，不能更新").arg(name_), sql_);
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols) sets << c + QStringLiteral("=?");
            vals << saved_[idCol];
            db_->exec(QStringLiteral("update [%1] set %2 where id=?").arg(baseTable_, sets.join(QLatin1Char(','))),
                      vals);
        }
    }
    state_ = State::Browse;
    notify(QueryChange::RowChanged, cur_);
}

void Query::Delete() {
    requireRow();
    ReadAll();
    if (state_ == State::Insert) {
        Cancel();
        return;
    }
    if (baseTable_.isEmpty()) throw DbError(QStringLiteral("%1: 该数据集不能删除").arg(name_), sql_);
    const int idCol = FieldIndex(QStringLiteral("id"));
    if (idCol < 0) throw DbError(QStringLiteral("%1: 没有 id 列，不能删除").arg(name_), sql_);
    db_->exec(QStringLiteral("delete from [%1] where id=?").arg(baseTable_), {rows_[cur_][idCol]});
    const int removed = cur_;
    rows_.erase(rows_.begin() + cur_);
    state_ = State::Browse;
    if (cur_ >= static_cast<int>(rows_.size())) {
        cur_ = static_cast<int>(rows_.size()) - 1;
        eof_ = rows_.empty();
    }
    notify(QueryChange::RowRemoved, removed);
}

// ---------------------------------------------------------------- a list read in parts

namespace {

// Rows read by id at a time; after the plan's number of such reads of a part the rest of it
// comes at once (a search or a sort goes over every row).
constexpr int kBlockRows = 200;

}  // namespace

namespace {

// Whether the NULLs of an order term come after its values: the embedded engine sorts NULL
// first, the server last; a descending term turns either round.
bool nullsAfter(bool server, bool descending) {
    return server != descending;
}

QString grouped(const DeferredRead& plan) {
    return plan.keyGroup.isEmpty() ? QString() : QStringLiteral(" group by ") + plan.keyGroup;
}

// The key statement of a portion: the rows after the last one read (none read: from the first),
// in the list's order.
struct PortionSql {
    QString sql;
    QVariantList params;
};

class PortionBuilder {
public:
    PortionBuilder(const DeferredRead& plan, bool server) : plan_(plan), server_(server) {}

    // A limit below 0: the rest at once, in one statement.
    PortionSql build(const std::vector<QVariant>* last, bool nullPhase, bool nullStarted, int limit) {
        PortionSql out;
        const bool seek = limit >= 0;
        // Each source's next rows along its own order, range by range; the engine merges the
        // few read.
        QStringList pieces;
        auto add = [&](const QStringList& ranges, const QString& head, const std::vector<bool>* fixed,
                       const QString& group, int source) {
            for (int k = 0; k < ranges.size(); ++k) {
                QString piece = head + ranges[k] + QLatin1Char('(') + plan_.keyWhere + QLatin1Char(')') + group;
                if (seek) piece += orderBy(fixed, false) + limited(limit);
                // Named by source, and by range after a source's first.
                const QString name = QLatin1Char('d') + QString::number(source) +
                                     (k ? QLatin1Char('r') + QString::number(k) : QString());
                pieces << QStringLiteral("select * from (") + piece + QStringLiteral(") ") + name;
            }
        };
        if (plan_.arms.empty()) {
            const QStringList r = ranges(last, nullPhase, nullStarted, nullptr, seek);
            if (r.size() == 1) {
                // One range: the statement itself.
                out.sql = plan_.keySql + r.front() + QLatin1Char('(') + plan_.keyWhere + QLatin1Char(')') +
                          grouped(plan_) + orderBy(nullptr, false) + limited(limit);
                out.params = std::move(params_);
                return out;
            }
            add(r, plan_.keySql, nullptr, grouped(plan_), 0);
        } else {
            for (size_t s = 0; s < plan_.arms.size(); ++s) {
                const DeferredRead::Arm& a = plan_.arms[s];
                add(ranges(last, nullPhase, nullStarted, &a.fixed, seek), a.sql, &a.fixed, QString(), int(s));
            }
        }
        out.sql = pieces.join(QStringLiteral(" union all ")) + orderBy(nullptr, true) + limited(limit);
        out.params = std::move(params_);
        return out;
    }

private:
    QString col(size_t i) const { return plan_.order[i].expr; }
    static bool fixedAt(const std::vector<bool>* fixed, size_t i) { return fixed && (*fixed)[i]; }

    // The conditions placing the rows after the last one read, each followed by " and ". `seek`
    // (a portion) on the server, or on the file for an order that turns direction: disjoint
    // ranges, each one the engine seeks to through the index of the order and walks in its
    // order; else one condition for the rest at once.
    QStringList ranges(const std::vector<QVariant>* last, bool nullPhase, bool nullStarted,
                       const std::vector<bool>* fixed, bool seek) {
        QStringList out;
        const QString and_ = QStringLiteral(" and ");
        if (nullPhase) {
            // The rows whose first value is NULL, after all the others.
            const QString nulls = col(0) + QStringLiteral(" is null");
            if (nullStarted && last && plan_.order.size() > 1) {
                if (!byRanges(seek)) return {nulls + and_ + after(*last, 1) + and_};
                seekAfter(*last, 1, {nulls}, fixed, false, &out);
            } else {
                out << nulls;
            }
        } else if (!last) {
            // Where NULLs come last they are read in a phase of their own.
            out << (seek && nullsAfter(server_, plan_.order.front().descending) ? col(0) + QStringLiteral(" is not null")
                                                                               : QString());
        } else if (!seek) {
            out << after(*last, 0);
        } else if (!byRanges(seek)) {
            // The embedded engine seeks by a row bound over the leading terms and filters the
            // rest of the way in the same walk: one statement, whose plan it keeps.
            QStringList where;
            const QString lead = leadBound(*last, fixed);
            if (!lead.isEmpty()) where << lead;
            if (nullsAfter(server_, plan_.order.front().descending)) where << col(0) + QStringLiteral(" is not null");
            where << after(*last, 0);
            out << where.join(and_);
        } else {
            seekAfter(*last, 0, {}, fixed, true, &out);
            if (out.isEmpty()) out << QStringLiteral("1=0");
        }
        for (QString& r : out)
            if (!r.isEmpty()) r += and_;
        return out;
    }

    // The order, without the terms a source holds at one value; `byColumns`: by the key
    // statement's columns, as a union of sources reads them.
    QString orderBy(const std::vector<bool>* fixed, bool byColumns) const {
        QStringList order;
        for (size_t i = 0; i < plan_.order.size(); ++i)
            if (!fixedAt(fixed, i)) {
                const DeferredRead::OrderTerm& t = plan_.order[i];
                order << (byColumns && !t.column.isEmpty() ? t.column : t.expr) +
                             (t.descending ? QStringLiteral(" desc") : QString());
            }
        return QStringLiteral(" order by ") + order.join(QLatin1Char(','));
    }
    static QString limited(int limit) {
        return limit < 0 ? QString() : QStringLiteral(" limit ") + QString::number(limit);
    }
    QString param(const QVariant& v) {
        params_ << v;
        return QStringLiteral("?%1").arg(params_.size());
    }
    static bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

    // The rows after the last one in the terms from i on, the terms before i equal to it.
    QString after(const std::vector<QVariant>& last, size_t i) {
        const DeferredRead::OrderTerm& t = plan_.order[i];
        const bool na = nullsAfter(server_, t.descending);
        const QString c = col(i);
        QString strict;
        if (isNull(last[i])) {
            strict = na ? QStringLiteral("1=0") : c + QStringLiteral(" is not null");
        } else {
            strict = c + (t.descending ? QStringLiteral("<") : QStringLiteral(">")) + param(last[i]);
            if (na) strict = QLatin1Char('(') + strict + QStringLiteral(" or ") + c + QStringLiteral(" is null)");
        }
        if (i + 1 == plan_.order.size()) return QLatin1Char('(') + strict + QLatin1Char(')');
        const QString equal = isNull(last[i]) ? c + QStringLiteral(" is null") : c + QLatin1Char('=') + param(last[i]);
        return QStringLiteral("(%1 or (%2 and %3))").arg(strict, equal, after(last, i + 1));
    }

    // The leading terms of one direction and of the leading table whose values in the last row
    // are not NULL, while no NULL of theirs can sort after that row, compared as a row.
    QString leadBound(const std::vector<QVariant>& last, const std::vector<bool>* fixed) {
        const bool desc = plan_.order.front().descending;
        const QString table = tableOf(col(0));
        QStringList cols, values;
        for (size_t i = 0; i < plan_.order.size(); ++i) {
            const DeferredRead::OrderTerm& t = plan_.order[i];
            if (t.descending != desc || isNull(last[i]) || fixedAt(fixed, i)) break;
            if (i > 0 && !table.isEmpty() && tableOf(col(i)) != table) break;
            if (i > 0 && nullsAfter(server_, t.descending) && !neverNull(i, true)) break;
            cols << col(i);
            values << param(last[i]);
        }
        if (cols.isEmpty()) return {};
        const QString op = desc ? QStringLiteral("<=") : QStringLiteral(">=");
        if (cols.size() == 1) return cols.front() + op + values.front();
        return QStringLiteral("(%1)%2(%3)").arg(cols.join(QLatin1Char(',')), op, values.join(QLatin1Char(',')));
    }

    // Whether a term's values are never NULL: the last (the unique id), and the leading table's
    // id while its rows are there (its first term not NULL).
    bool neverNull(size_t i, bool leadPresent) const {
        if (i + 1 == plan_.order.size()) return true;
        const QString table = tableOf(col(0));
        return leadPresent && !table.isEmpty() &&
               col(i).trimmed().compare(table + QStringLiteral(".id"), Qt::CaseInsensitive) == 0;
    }

    // The rows after the last one in the terms from i on, those before i held by `equal`, as
    // disjoint ranges. A run of terms of one direction and one table whose last values are not
    // NULL is compared as one row, which the engine seeks to through the index of the order;
    // a row comparison is unknown where a term is NULL, so the NULLs of a term of the run that
    // sort after its values are a range of their own (the terms before it equal to the last row),
    // and so are the rows equal over the run (the terms after it). The first term's NULLs
    // that come last are read in a phase of their own.
    // An index is one table's: a run keeps to the leading table, else the engine could seek by
    // none of it and would walk every row up to the last one read.
    void seekAfter(const std::vector<QVariant>& last, size_t i, QStringList equal, const std::vector<bool>* fixed,
                   bool leadPresent, QStringList* out) {
        const size_t n = plan_.order.size();
        if (i >= n) return;
        const DeferredRead::OrderTerm& t = plan_.order[i];
        const QString and_ = QStringLiteral(" and ");
        if (server_ && plan_.seekTerms > 0 && i >= plan_.seekTerms) {
            equal << after(last, i);
            *out << equal.join(and_);
            return;
        }
        if (isNull(last[i])) {
            if (!nullsAfter(server_, t.descending)) {
                QStringList e = equal;
                e << col(i) + QStringLiteral(" is not null");
                *out << e.join(and_);
            }
            equal << col(i) + QStringLiteral(" is null");
            seekAfter(last, i + 1, equal, fixed, leadPresent, out);
            return;
        }
        const QString table = tableOf(col(0));
        size_t k = i + 1;
        if (!fixedAt(fixed, i))
            while (k < n && !isNull(last[k]) && plan_.order[k].descending == t.descending && !fixedAt(fixed, k) &&
                   (table.isEmpty() || tableOf(col(k)) == table) && !(server_ && plan_.order[k].apart))
                ++k;
        QStringList cols, values;
        for (size_t j = i; j < k; ++j) {
            cols << col(j);
            values << param(last[j]);
        }
        const QString op = t.descending ? QStringLiteral("<") : QStringLiteral(">");
        {
            QStringList e = equal;
            if (server_ && !t.same.isEmpty())
                e << t.same + (t.descending ? QStringLiteral("<=") : QStringLiteral(">=")) + param(last[i]);
            // The run's first term bounded alone as well where the run's columns come from a
            // subquery, maybe of several tables: the planner could seek by no row bound. Not for
            // a table's own columns: the planner counts the bound twice, expects too few rows
            // and sorts instead of walking the index.
            if (cols.size() > 1 && derived(table)) e << cols.front() + (t.descending ? QStringLiteral("<=") : QStringLiteral(">=")) + values.front();
            e << (cols.size() == 1 ? cols.front() + op + values.front()
                                   : QStringLiteral("(%1)%2(%3)").arg(cols.join(QLatin1Char(',')), op,
                                                                      values.join(QLatin1Char(','))));
            *out << e.join(and_);
        }
        for (size_t j = std::max<size_t>(i, 1); j < k; ++j) {
            if (!nullsAfter(server_, plan_.order[j].descending) || neverNull(j, leadPresent)) continue;
            QStringList e = equal;
            for (size_t m = i; m < j; ++m) e << col(m) + QLatin1Char('=') + param(last[m]);
            e << col(j) + QStringLiteral(" is null");
            *out << e.join(and_);
        }
        if (k < n) {
            const qsizetype bound = params_.size(), ranges = out->size();
            for (size_t m = i; m < k; ++m) equal << col(m) + QLatin1Char('=') + param(last[m]);
            seekAfter(last, k, equal, fixed, leadPresent, out);
            // No rows after the last one in the later terms: their values bound for nothing would
            // leave a gap in the numbers of a portion of several sources, which the server refuses.
            if (out->size() == ranges) params_.resize(bound);
        }
    }

    // Whether a portion is read by disjoint ranges: always on the server; on the file where a
    // later order term runs the other way from the first, else the one statement would walk
    // every row of the first term's value at each portion (a hundred thousand goods of one rank),
    // and where a source holds the first term at one value (sources one after another): the one
    // statement had no bound to seek by and walked the source from its start at each portion.
    bool byRanges(bool seek) const {
        return seek && (server_ ||
                        std::any_of(plan_.order.begin(), plan_.order.end(),
                                    [this](const DeferredRead::OrderTerm& t) {
                                        return t.descending != plan_.order.front().descending;
                                    }) ||
                        std::any_of(plan_.arms.begin(), plan_.arms.end(),
                                    [](const DeferredRead::Arm& a) { return !a.fixed.empty() && a.fixed.front(); }));
    }

    // Whether an alias names a subquery's rows ("(select …) g") rather than a table's.
    bool derived(const QString& alias) const {
        if (alias.isEmpty()) return false;
        const QRegularExpression named(QStringLiteral("\\)\\s*(?:as\\s+)?%1\\b").arg(QRegularExpression::escape(alias)),
                                       QRegularExpression::CaseInsensitiveOption);
        return plan_.keySql.contains(named) ||
               std::any_of(plan_.arms.begin(), plan_.arms.end(),
                           [&named](const DeferredRead::Arm& a) { return a.sql.contains(named); });
    }

    // The table a term reads ("m" of "m.gc_sn"), "" for an expression.
    static QString tableOf(const QString& expr) {
        static const QRegularExpression column(QStringLiteral("^\\s*(\\w+)\\.\\w+\\s*$"));
        const QRegularExpressionMatch m = column.match(expr);
        return m.hasMatch() ? m.captured(1).toLower() : QString();
    }

    const DeferredRead& plan_;
    bool server_;
    QVariantList params_;
};

// The first portion: enough rows for any window's first sight of the list.
constexpr int kFirstPortion = 1000;

}  // namespace

int PortionPace::steady(int rows) {
    if (rows < 4) return std::max(rows, 1);
    int power = 1;
    while (power <= rows / 2) power *= 2;
    return rows >= power + power / 2 ? power + power / 2 : power;
}

// Each portion a point (rows, ms): the line through two of different sizes meets no rows at
// the part of its own, taken half into what was known (a slow portion among fast ones leaves
// it again in two or three portions). Portions of one size draw no line: the part of its own
// found last stays, and the part per row is what is left of the newest portion's time.
int PortionPace::next(int asked, int read, double ms) {
    const int fewest = std::min(kFewestRows, most_);
    if (read > 0 && ms > 0) {
        const double x = read, y = ms;
        if (lastRows_ > 0 && std::abs(x - lastRows_) > 0.2 * std::max(x, lastRows_)) {
            const double slope = (y - lastMs_) / (x - lastRows_);
            if (slope > 0) {
                const double own = std::clamp(y - slope * x, 0.0, 0.8 * y);
                fixed_ = lined_ ? (fixed_ + own) / 2 : own;
                lined_ = true;
            }
        }
        lastRows_ = x;
        lastMs_ = y;
        fixed_ = std::min(fixed_, 0.8 * y);
        perRow_ = (y - fixed_) / x;
    }
    if (perRow_ <= 0) return std::clamp(asked, fewest, most_);
    const double step = std::min(steps_.mostMs, std::max(4 * fixed_, steps_.rowsMs + fixed_));
    const double fit = (step - fixed_) / perRow_;
    double rows = asked;
    if (ms > step)
        rows = fit;  // slower than a step: fewer at once
    else if (read >= asked)
        // Faster: more, half as many again at most (the same rows cost two or three times as
        // much when their pages are not in memory, or another program has the processor).
        rows = std::min(1.5 * asked + 1, fit);
    // Never more rows than the newest portion's whole time a row allows within a step at most:
    // where the rows cost more further on, a smaller portion takes nearly as long as a larger
    // one before it, the line through the two finds a large part of its own and little per row,
    // and the next portion would hold the window beyond the most.
    if (read > 0 && ms > 0) rows = std::min(rows, steps_.mostMs * read / ms);
    return std::clamp(static_cast<int>(rows), fewest, most_);
}

void Query::openDeferred() {
    const DeferredRead& plan = partsSql_;
    if (plan.parts.size() > 8) throw DbError(QStringLiteral("%1: 分段读取最多 8 段").arg(name_), sql_);
    auto clearColumns = [this] {
        names_.clear();
        hasLastField_ = false;
        declTypes_.clear();
        isBit_.clear();
        baseTable_.clear();
        colPart_.clear();
        colSlot_.clear();
        parts_.clear();
    };
    auto fail = [this, &clearColumns] {
        rows_.clear();
        keyValues_.clear();
        keyKept_.clear();
        orderCols_.clear();
        keysDone_ = true;
        clearColumns();
        notify(QueryChange::Reset);
    };
    // Where each column comes from, as the statements name it.
    struct Source {
        QString name, declType, table;
        int part = -1;
        int place = 0;
    };
    std::vector<Source> sources;
    const bool portions = !plan.order.empty();
    sourceSlot_ = -1;
    sourceCount_ = 1;
    if (!plan.sourceColumn.isEmpty())
        for (int s : plan.partSources) sourceCount_ = std::max(sourceCount_, s + 1);
    keyValues_.clear();
    keyKept_.clear();
    orderCols_.clear();
    lastOrder_.clear();
    keysDone_ = true;
    nullPhase_ = nullStarted_ = false;
    int rowCount = 0;
    try {
        // The key statement's columns, from a statement reading no row when read in portions.
        const QString keyText = portions ? plan.keySql + QStringLiteral("1=0") + grouped(plan) : plan.keySql;
        Statement key(*db_, keyText);
        bool more = key.step();
        const int n = key.columnCount();
        for (int i = 0; i < n; ++i) {
            const QString name = key.columnName(i);
            const bool listed = std::any_of(plan.columns.begin(), plan.columns.end(), [&name](const QString& c) {
                return c.compare(name, Qt::CaseInsensitive) == 0;
            });
            const bool source =
                !plan.sourceColumn.isEmpty() && name.compare(plan.sourceColumn, Qt::CaseInsensitive) == 0;
            // Read for the order only: not kept.
            if (portions && i > 0 && !listed && !source) continue;
            if (source) sourceSlot_ = int(keyKept_.size());
            sources.push_back({name, key.declType(i), key.tableName(i), -1, int(keyKept_.size())});
            keyKept_.push_back(i);
        }
        keyCount_ = int(keyKept_.size());
        if (!plan.sourceColumn.isEmpty() && sourceSlot_ < 0)
            throw DbError(QStringLiteral("%1: 来源字段 '%2' 不存在").arg(name_, plan.sourceColumn), sql_);
        if (portions) {
            for (const DeferredRead::OrderTerm& t : plan.order) {
                int found = -1;
                for (int i = 0; i < n && found < 0; ++i)
                    if (key.columnName(i).compare(t.column, Qt::CaseInsensitive) == 0) found = i;
                if (found < 0) throw DbError(QStringLiteral("%1: 排序字段 '%2' 不存在").arg(name_, t.column), sql_);
                orderCols_.push_back(found);
            }
            keysDone_ = false;
        } else {
            for (; more; more = key.step()) {
                for (int i = 0; i < keyCount_; ++i) keyValues_.push_back(key.value(keyKept_[i]));
                ++rowCount;
            }
            if (!plan.programOrder.isEmpty()) {
                int slot = -1;
                for (int i = 0; i < keyCount_ && slot < 0; ++i)
                    if (sources[static_cast<size_t>(i)].name.compare(plan.programOrder, Qt::CaseInsensitive) == 0)
                        slot = i;
                if (slot < 0)
                    throw DbError(QStringLiteral("%1: 排序字段 '%2' 不存在").arg(name_, plan.programOrder), sql_);
                orderKeysInProgram(slot, plan.programOrderDescending, rowCount);
            }
        }
        // The parts' column information, from their statements reading no row.
        for (int p = 0; p < plan.parts.size(); ++p) {
            Statement part(*db_, plan.parts[p] + QStringLiteral("1=0"));
            part.step();
            for (int i = 1; i < part.columnCount(); ++i)
                sources.push_back({part.columnName(i), part.declType(i), part.tableName(i), p, i});
        }
    } catch (...) {
        fail();
        throw;
    }

    clearColumns();
    parts_.assign(plan.parts.size(), Part{});
    ColumnLists columns{names_, declTypes_, isBit_, baseTable_};
    for (const QString& name : plan.columns) {
        const int col = static_cast<int>(names_.size());
        // The column in the key statement, else in a part of each source.
        for (int source = 0; source < sourceCount_; ++source) {
            auto s = std::find_if(sources.begin(), sources.end(), [&](const Source& x) {
                return x.name.compare(name, Qt::CaseInsensitive) == 0 &&
                       (x.part < 0 || partSource(x.part) < 0 || partSource(x.part) == source);
            });
            if (s == sources.end()) {
                fail();
                throw DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(name_, name), sql_);
            }
            if (source == 0) columns.add(s->name, s->declType, s->table);
            colPart_.push_back(s->part);
            if (s->part < 0) {
                colSlot_.push_back(s->place);
            } else {
                Part& p = parts_[s->part];
                colSlot_.push_back(static_cast<int>(p.cols.size()));
                p.cols.push_back(col);
                p.places.push_back(s->place);
            }
        }
    }
    columns.finish();
    if (sourceCount_ > 1) {
        // Each source declares its columns its own way: they read as the whole statement's,
        // from it reading no row.
        try {
            Statement whole(*db_, QStringLiteral("select * from (") + sql_ + QStringLiteral(") w where 1=0"));
            whole.step();
            for (int i = 0; i < whole.columnCount(); ++i) {
                const int col = FieldIndex(whole.columnName(i));
                if (col < 0) continue;
                declTypes_[col] = whole.declType(i);
                isBit_[col] =
                    declTypes_[col].trimmed().compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0;
            }
        } catch (...) {
            fail();
            throw;
        }
    }

    rows_.clear();
    rows_.resize(rowCount);
    partsRead_.assign(rowCount, 0);
    for (Part& p : parts_) {
        p.blocks.resize((rowCount + kBlockRows - 1) / kBlockRows);
        // A part none of the columns needs is read already.
        p.done = p.cols.empty() || rowCount == 0;
    }
    deferred_ = true;
    if (portions) {
        try {
            const int first = std::min(kFirstPortion, std::max(1, plan.portion));
            pace_ = PortionPace(plan.portion, db_->isServer() ? PortionPace::kServerSteps : PortionPace::kFileSteps);
            QElapsedTimer clock;
            clock.start();
            const int read = readKeyPortion(first);
            nextPortion_ = pace_.next(first, read, clock.nsecsElapsed() / 1e6);
            // Where NULLs come last, a list of them alone has them for its first rows.
            while (rows_.empty() && !keysDone_) readKeyPortion(first);
        } catch (...) {
            fail();
            throw;
        }
    }
    state_ = State::Browse;
    First();
    notify(QueryChange::Reset);
}

// Orders the key rows by one of their columns, a number, as the engine orders it (NULL the
// least on the embedded engine, the greatest on the server), rows of equal values keeping their
// order.
void Query::orderKeysInProgram(int column, bool descending, int rowCount) {
    const bool nullsGreatest = db_->isServer();
    std::vector<double> value(static_cast<size_t>(rowCount));
    std::vector<quint8> isNull(static_cast<size_t>(rowCount));
    for (int r = 0; r < rowCount; ++r) {
        const QVariant& v = keyValues_[static_cast<size_t>(r) * keyCount_ + column];
        isNull[r] = v.isNull();
        value[r] = isNull[r] ? 0 : v.toDouble();
    }
    std::vector<int> order(static_cast<size_t>(rowCount));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (isNull[a] || isNull[b]) {
            if (isNull[a] == isNull[b]) return false;
            // a before b: a NULL first where NULL is the least ascending or the greatest descending.
            return (isNull[a] != 0) == (nullsGreatest == descending);
        }
        return descending ? value[a] > value[b] : value[a] < value[b];
    });
    ChunkedValues ordered;
    for (int r : order)
        for (int i = 0; i < keyCount_; ++i)
            ordered.push_back(std::move(keyValues_[static_cast<size_t>(r) * keyCount_ + i]));
    keyValues_ = std::move(ordered);
}

// Reads up to `limit` rows of the key statement after the last one read (below 0: the rest)
// and makes room for them; the number read.
int Query::readKeyPortion(int limit) const {
    if (keysDone_) return 0;
    const DeferredRead& plan = partsSql_;
    const size_t terms = orderCols_.size();
    const size_t start = keyValues_.size();
    // Several sources may tie in every term (a row a join repeats): one row more tells whether
    // the portion ends inside such a group, which then goes whole to the next portion.
    const bool ahead = !plan.arms.empty() && limit >= 0;
    // The order values of the rows read; else of a full portion's last row alone, the one the
    // next portion seeks after (a shorter portion ends the list or its phase, and the next one
    // seeks after none): read for every row, they took a good share of the reading.
    std::vector<QVariant> order;
    int n = 0, kept = 0;
    for (;;) {
        PortionBuilder builder(plan, db_->isServer());
        const PortionSql portion = builder.build(lastOrder_.empty() ? nullptr : &lastOrder_, nullPhase_,
                                                 nullStarted_, ahead ? limit + 1 : limit);
        keyValues_.resize(start);
        order.clear();
        n = 0;
        Statement st(*db_, portion.sql);
        st.keepPlan();
        st.bindAll(portion.params);
        while (st.step()) {
            for (int i = 0; i < keyCount_; ++i) keyValues_.push_back(st.value(keyKept_[i]));
            ++n;
            if (ahead || n == limit)
                for (size_t t = 0; t < terms; ++t) order.push_back(st.value(orderCols_[t]));
        }
        kept = n;
        if (!ahead || n <= limit) break;
        auto tied = [&order, terms](int a, int b) {
            return std::equal(order.begin() + a * terms, order.begin() + (a + 1) * terms, order.begin() + b * terms);
        };
        kept = limit;
        while (kept > 0 && tied(kept - 1, kept)) --kept;
        if (kept > 0) break;
        limit *= 2;  // one group fills the portion
    }
    keyValues_.resize(start + static_cast<size_t>(kept) * keyCount_);
    if (kept > 0) {
        const size_t at = ahead ? (kept - 1) * terms : 0;
        if (order.size() >= at + terms) lastOrder_.assign(order.begin() + at, order.begin() + at + terms);
        if (nullPhase_) nullStarted_ = true;
    }
    if (limit < 0) {
        keysDone_ = true;
    } else if (ahead ? n <= limit : n < limit) {
        // The first order term's NULLs come last on this engine in this direction: read them now.
        if (!nullPhase_ && nullsAfter(db_->isServer(), plan.order.front().descending)) {
            nullPhase_ = true;
            nullStarted_ = false;
        } else {
            keysDone_ = true;
        }
    }
    const int before = static_cast<int>(rows_.size());
    const int rowCount = before + kept;
    rows_.resize(rowCount);
    partsRead_.resize(rowCount, 0);
    for (Part& p : parts_) {
        p.blocks.resize((rowCount + kBlockRows - 1) / kBlockRows);
        // A block made while it was the last and short takes the rows after it too.
        if (before % kBlockRows != 0 && kept > 0) {
            std::vector<QVariant>& last = p.blocks[before / kBlockRows];
            const int first = before / kBlockRows * kBlockRows;
            if (!last.empty()) last.resize(static_cast<size_t>(std::min(kBlockRows, rowCount - first)) * p.cols.size());
        }
        if (kept > 0 && !p.cols.empty()) p.done = false;
    }
    return kept;
}

bool Query::ReadMore() {
    if (!Incomplete()) return false;
    const int first = RecordCount();
    const int most = std::max(1, partsSql_.portion);
    const int asked = nextPortion_ > 0 && nextPortion_ < most ? PortionPace::steady(nextPortion_) : most;
    QElapsedTimer clock;
    clock.start();
    const int read = readKeyPortion(asked);
    if (RecordCount() > first) {
        if (eof_ && cur_ < 0) First();
        notify(QueryChange::RowsAppended, first);
    }
    // Each portion seeks along the index of the order, so more of them cost little.
    nextPortion_ = pace_.next(asked, read, clock.nsecsElapsed() / 1e6);
    return Incomplete();
}

void Query::readAllKeys() const {
    if (!Incomplete()) return;
    const int first = RecordCount();
    // Several sources: the rest in one statement, merged by the engine.
    if (!partsSql_.arms.empty()) readKeyPortion(-1);
    while (!keysDone_) readKeyPortion(std::max(1, partsSql_.portion) * 4);
    if (RecordCount() > first) const_cast<Query*>(this)->notify(QueryChange::RowsAppended, first);
}

// A row's source (0 for a list of one): a source beyond the list's reads NULL.
int Query::rowSource(int row) const {
    if (sourceSlot_ < 0) return 0;
    const QVariant& v = keyValues_[static_cast<size_t>(row) * keyCount_ + sourceSlot_];
    if (v.isNull()) return -1;
    const qint64 s = v.toLongLong();
    return s >= 0 && s < sourceCount_ ? static_cast<int>(s) : -1;
}

int Query::partSource(int part) const {
    if (partsSql_.sourceColumn.isEmpty() || part >= static_cast<int>(partsSql_.partSources.size())) return -1;
    return partsSql_.partSources[part];
}

const QVariant& Query::deferredCell(int row, int col) const {
    const int source = rowSource(row);
    if (source < 0) {
        const int k = colPart_[static_cast<size_t>(col) * sourceCount_];
        return k < 0 ? keyValues_[static_cast<size_t>(row) * keyCount_ +
                                  colSlot_[static_cast<size_t>(col) * sourceCount_]]
                     : kNull;
    }
    const size_t at = static_cast<size_t>(col) * sourceCount_ + source;
    const int p = colPart_[at];
    if (p < 0) return keyValues_[static_cast<size_t>(row) * keyCount_ + colSlot_[at]];
    if (!(partsRead_[row] & (1u << p))) {
        const int rest = partsSql_.blockReadsBeforeRest;
        if (rest <= 0 || parts_[p].blockReads < rest)
            readBlock(p, row);
        else
            readRest(p);
    }
    return partRow(p, row)[colSlot_[at]];
}

// The row's values in its part's block, the block made when first needed.
QVariant* Query::partRow(int part, int row) const {
    Part& p = parts_[part];
    const int k = static_cast<int>(p.cols.size());
    std::vector<QVariant>& block = p.blocks[row / kBlockRows];
    if (block.empty()) {
        const int first = row / kBlockRows * kBlockRows;
        block.resize(static_cast<size_t>(std::min(kBlockRows, static_cast<int>(rows_.size()) - first)) * k);
    }
    return block.data() + static_cast<size_t>(row % kBlockRows) * k;
}

void Query::markRead(int part, int row) const {
    partsRead_[row] |= static_cast<quint8>(1u << part);
    Part& p = parts_[part];
    if (++p.rowsRead == static_cast<int>(rows_.size())) p.done = true;
}

namespace {

void fillFrom(QVariant* values, const std::vector<int>& places, const Statement& st) {
    for (size_t i = 0; i < places.size(); ++i) values[i] = st.value(places[i]);
}

}  // namespace

// An unread row after its part's statement: a copy of its id's row where the statement met the
// id fewer times than the key statement has it (a join the part does without repeats the row:
// its columns are the same in every copy); else NULL, the row gone from the database since.
void Query::copyMet(int part, int row, const QHash<qint64, int>& met) const {
    QVariant* values = partRow(part, row);
    const QVariant& id = keyValues_[static_cast<size_t>(row) * keyCount_];
    if (id.isNull()) return;
    const auto it = met.constFind(id.toLongLong());
    if (it == met.constEnd()) return;
    const QVariant* from = partRow(part, *it);
    std::copy(from, from + parts_[part].places.size(), values);
}

// The unread rows of the block around the row, by their ids: one statement of one text for
// every block (a short block repeats its last id).
void Query::readBlock(int part, int row) const {
    const quint8 bit = static_cast<quint8>(1u << part);
    const int first = row / kBlockRows * kBlockRows;
    const int end = std::min(first + kBlockRows, static_cast<int>(rows_.size()));
    std::vector<int> want;
    const int source = partSource(part);
    for (int r = first; r < end; ++r)
        if (!(partsRead_[r] & bit) && (source < 0 || rowSource(r) == source)) want.push_back(r);
    auto idOf = [this](int r) -> const QVariant& { return keyValues_[static_cast<size_t>(r) * keyCount_]; };
    QString marks = QStringLiteral("?");
    marks.reserve(2 * kBlockRows);
    for (int i = 1; i < kBlockRows; ++i) marks += QStringLiteral(",?");
    const QString id = partsSql_.partIds.value(part);
    Statement st(*db_, partsSql_.parts[part] + (id.isEmpty() ? partsSql_.idColumn : id) +
                           QStringLiteral(" in (") + marks + QLatin1Char(')'));
    st.keepPlan();
    for (int i = 0; i < kBlockRows; ++i) st.bind(i + 1, idOf(want[std::min<size_t>(i, want.size() - 1)]));
    const std::vector<int>& places = parts_[part].places;
    QHash<qint64, int> met;  // id: a row it filled
    while (st.step()) {
        const QVariant id = st.value(0);
        if (id.isNull()) continue;
        const qint64 n = id.toLongLong();
        for (int r : want) {
            if ((partsRead_[r] & bit) || idOf(r).isNull() || idOf(r).toLongLong() != n) continue;
            fillFrom(partRow(part, r), places, st);
            markRead(part, r);
            met.insert(n, r);
            break;
        }
    }
    for (int r : want) {
        if (partsRead_[r] & bit) continue;
        copyMet(part, r, met);
        markRead(part, r);
    }
    ++parts_[part].blockReads;
}

// The part's unread rows in one statement.
void Query::readRest(int part) const {
    const quint8 bit = static_cast<quint8>(1u << part);
    const int n = static_cast<int>(rows_.size());
    const int source = partSource(part);
    auto mine = [this, source](int r) { return source < 0 || rowSource(r) == source; };
    // Rows by id; rows of one id (a join may repeat it) take the statement's rows in turn.
    QHash<qint64, int> head;
    std::vector<int> next(n, -1);
    head.reserve(n);
    for (int r = n - 1; r >= 0; --r) {
        if ((partsRead_[r] & bit) || !mine(r)) continue;
        const QVariant& id = keyValues_[static_cast<size_t>(r) * keyCount_];
        if (id.isNull()) continue;
        auto it = head.find(id.toLongLong());
        if (it != head.end()) {
            next[r] = *it;
            *it = r;
        } else {
            head.insert(id.toLongLong(), r);
        }
    }
    const std::vector<int>& places = parts_[part].places;
    QHash<qint64, int> met;  // id: a row it filled
    if (!head.isEmpty()) {
        Statement st(*db_, partsSql_.parts[part] + QStringLiteral("1=1"));
        while (!head.isEmpty() && st.step()) {
            const QVariant id = st.value(0);
            if (id.isNull()) continue;
            auto it = head.find(id.toLongLong());
            if (it == head.end()) continue;
            const int r = *it;
            fillFrom(partRow(part, r), places, st);
            markRead(part, r);
            met.insert(it.key(), r);
            if (next[r] >= 0)
                *it = next[r];
            else
                head.erase(it);
        }
    }
    for (int r = 0; r < n; ++r) {
        if ((partsRead_[r] & bit) || !mine(r)) continue;
        copyMet(part, r, met);
        markRead(part, r);
    }
    parts_[part].done = true;
}

// Reads every part whole and makes the rows whole: from here on the query is as any other.
// The parts' values stay where they were read until Close.
void Query::ReadAll() const {
    if (!deferred_) return;
    readAllKeys();
    for (int p = 0; p < static_cast<int>(parts_.size()); ++p)
        if (!parts_[p].done) readRest(p);
    const int n = FieldCount();
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
        std::vector<QVariant>& row = rows_[r];
        row.reserve(n);
        for (int c = 0; c < n; ++c) row.push_back(deferredCell(r, c));
    }
    deferred_ = false;
}

}  // namespace db

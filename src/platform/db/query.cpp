/*
 * Holds a result in memory with a cursor over it and writes edited rows back to the one table its
 * columns come from. Open reads a plain statement whole into rows_; given a DeferredRead it first
 * lays out the list by its keys, and the other columns are fetched when a cell asks for them.
 * Until ReadAll runs, such values live in keyValues_ and in the blocks of parts_, so Append, Edit
 * and Delete call it before they touch rows_. A Field reads and writes the current row through the
 * query, and writing needs Append or Edit before it and Post or Cancel after it.
 */
#include "platform/db/query.h"

#include "platform/db/functions.h"
#include "platform/db/portion_builder.h"

#include <QHash>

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

// NULL and blank text read as 0, and stored numbers convert directly. Other text is trimmed and
// parsed, so " 2.5 " gives 2.5; text that is neither a number nor true or false throws DbError.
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
                // The word true gives -1, not 1, so a caller should test the result for being
                // non-zero.
                if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return -1;
                if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return 0;
                throw DbError(QStringLiteral("'%1' is not a valid floating point value").arg(t));
            }
            return d;
        }
    }
}

// Stored integers skip AsFloat, since a double cannot hold every integer above 2^53. Everything
// else is rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
// -3.
qint64 Field::AsLargeInt() const {
    const QVariant& v = q_->currentValue(col_);
    if (!v.isValid() || v.isNull()) return 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
    return static_cast<qint64>(std::llround(AsFloat()));
}

int Field::AsInteger() const { return static_cast<int>(AsLargeInt()); }

// Text is judged by its spelling and not parsed as a number: blank, "0" and "false" in any case
// are false, other text is true. NULL is false.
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

// The members are still alive while this body runs, so a listener can let go of its pointer to the
// query here.
Query::~Query() { notify(QueryChange::Destroyed); }

void Query::addListener(QueryListener* l) { listeners_.list.push_back(l); }

// Drops every entry equal to the pointer: a listener added twice is gone after one removal.
void Query::removeListener(QueryListener* l) { std::erase(listeners_.list, l); }

// The round goes over the list as it stood at the start: a listener added meanwhile hears the next
// change first, and one removed meanwhile by another is still called in this round.
void Query::notify(QueryChange change, int row) {
    if (listeners_.list.empty()) return;
    const std::vector<QueryListener*> ls = listeners_.list;  // a listener may remove itself
    for (QueryListener* l : ls) l->queryChanged(this, change, row);
}

// Forgets the parts of an earlier deferred read, so that the next Open takes the plain path.
void Query::SetSql(const QString& sql) {
    Close();
    sql_ = sql;
    hasParts_ = false;
    partsSql_ = {};
}

// The whole statement is kept beside the parts: errors quote it, and a list of several sources
// takes its column types from it.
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
    // These refer to the query's own members, which add fills directly. The lists and the base
    // table must be emptied beforehand, or columns of the former result would stay in front.
    std::vector<QString>& names;
    std::vector<QString>& declTypes;
    std::vector<bool>& isBit;
    QString& baseTable;
    bool singleTable = true;

    void add(const QString& name, const QString& declType, const QString& table) {
        names.push_back(name);
        declTypes.push_back(declType);
        isBit.push_back(declType.trimmed().compare(QLatin1String("bit"), Qt::CaseInsensitive) == 0);
        // Two columns of goods keep goods as the base table; a third from another table, or an
        // expression such as count(*) that comes from none, clears it in finish. Post and Delete
        // then refuse the result.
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

// Browse is entered after the last row has been read, so a statement failing halfway leaves no
// partial result: the rows are dropped, listeners get a Reset and the error goes on to the caller.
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
    // The answer FieldIndex remembers belongs to the names being replaced.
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

// Shows rows made by the program as an open result. Without declared types coerce goes by the type
// of the value alone, and without a base table Post refuses to write. Each row must bring one
// value for each name, in the same order; this is not checked here.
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

// Close leaves the text in sql_, so it can still be run here; the query itself stays closed
// afterwards.
void Query::ExecSQL() {
    Close();
    if (!db_) throw DbError(QStringLiteral("查询 %1 没有连接").arg(name_));
    db_->exec(sql_);
}

// Returns the result, the cursor and the deferred read to their closed state but keeps the text
// and its parts, so Open can run them again. Listeners are told last, and just when the query was
// open, so one that asks back finds it already closed.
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
    cursor_ = KeyCursor{};
    keysDone_ = true;
    nextPortion_ = 0;
    partsRead_.clear();
    totals_.reset();
    rest_.reset();
    stream_.read.reset();
    if (wasActive) notify(QueryChange::Reset);
}

// The first row counts as the beginning, so bof_ is set while cur_ is 0; Next clears it. An empty
// result is at both ends at once, with cur_ at -1.
void Query::First() {
    cur_ = rows_.empty() ? -1 : 0;
    eof_ = rows_.empty();
    bof_ = true;
}

// At the end the cursor stays on the last row and eof_ is set, so a loop of First, then Next until
// the end, visits each row once. With three rows the third Next leaves cur_ at 2 and sets eof_. No
// listener is told; SetRecNo and Locate do that.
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

// The mirror of Next: at the first row the cursor stays and bof_ is set.
void Query::Prior() {
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    --cur_;
    eof_ = false;
}

// Which row is the last is known once all keys are read, so a list in portions is read to its end
// here. The columns of the parts can still wait.
void Query::Last() {
    readAllKeys();
    cur_ = static_cast<int>(rows_.size()) - 1;
    eof_ = rows_.empty();
    bof_ = rows_.empty();
}

// Counts from 1 and clamps: in a list of 10 rows, 0 goes to the first and 15 to the last. Portions
// are read until the wanted row is there or no more come. An empty list is left alone and nobody
// is told.
void Query::SetRecNo(int recNo) {
    while (Incomplete() && recNo > RecordCount() && ReadMore()) {
    }
    if (rows_.empty()) return;
    cur_ = std::clamp(recNo - 1, 0, static_cast<int>(rows_.size()) - 1);
    eof_ = bof_ = false;
    notify(QueryChange::CursorMoved, cur_);
}

// Compares as text without regard to case and stops at the first match in list order. The keys are
// read to the end first, so a row of a later portion is found too. Without a match the cursor
// stays where it was.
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

// Remembers the last name asked and its answer, a miss included, so a loop asking one field row
// after row searches the names once. The remembered name must match exactly, while the search
// ignores case and takes the first of equal names. Code that changes names_ must clear
// hasLastField_, or an old index would be returned.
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

// The Field keeps the query and a column number but no row: after Next the same Field reads the
// new current row. Its number holds as long as the columns stay as they are.
Field Query::FieldByName(const QString& name) {
    const int col = FieldIndex(name);
    if (col < 0) throw DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(name_.isEmpty() ? QStringLiteral("Query") : name_, name));
    return Field(this, col);
}

QString Query::CellText(int row, int col) const {
    return ValueToText(Cell(row, col), isBit_[col]);
}

// Callers get the row vectors themselves, which are empty in a deferred list until ReadAll fills
// them.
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

// currentValue and deferredCell return references, so their NULL must outlive the call.
static const QVariant kNull;

// An open query without a current row gives NULL for an existing column, so fields over an empty
// list can be read without a test. A closed query throws from requireRow.
const QVariant& Query::currentValue(int col) const {
    if (!Active() || cur_ < 0 || cur_ >= static_cast<int>(rows_.size())) {
        if (Active() && col >= 0 && col < FieldCount()) return kNull;  // empty set reads as NULL
        requireRow();
    }
    if (col < 0 || col >= FieldCount()) throw std::out_of_range("Query::currentValue");
    return Cell(cur_, col);
}

// Turns a value set by the program into the form its column keeps: 0 or 1 for bit, a number for
// numeric text in a numeric column, 64 bits for a bool or an int. Text " 12.6 " set into an
// integer column fails as a whole number, parses as 12.6 and is kept as 13. Text that is no number
// throws before the row changes.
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
            // A numeric field emptied by the user becomes NULL, not 0.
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
            // Whole numbers are parsed without going through a double, so a long one keeps all its
            // digits; text that fails here is tried as a fraction.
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

// The column is marked even when the new value equals the old one, and Post writes the marked
// columns. If coerce throws, neither the value nor the mark changes.
void Query::setCurrentValue(int col, const QVariant& v) {
    requireEditing();
    rows_[cur_].at(col) = coerce(col, v);
    modified_.at(col) = true;
}

// The list is read whole first, as the new row must come after its true last row. A pending edit
// is posted before the row is made, so if that fails no row is added. The new row starts as NULLs
// with no column marked.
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

// The copy in saved_ serves Cancel and gives Post the id to update by. A second call while editing
// returns early, so the copy remains the row as it was before the first change.
void Query::Edit() {
    requireRow();
    ReadAll();
    if (state_ == State::Edit || state_ == State::Insert) return;
    saved_ = rows_[cur_];
    modified_.assign(names_.size(), false);
    state_ = State::Edit;
}

// Cancelling an insert takes the row out and puts the cursor on the last remaining row, not on the
// one it left in Append. Cancelling an edit puts the saved copy back.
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

// Writes the marked columns except id. Marking name and price in goods gives "update [goods] set
// [name]=?,[price]=? where id=?" with three values. The state changes after the statement has
// succeeded, so when it throws the row stays in editing and can be corrected, posted again or
// cancelled.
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
            // An insert with an empty column list is not valid SQL, so a row with nothing set
            // takes this form.
            sql = QStringLiteral("insert into [%1] default values").arg(baseTable_);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            sql = QStringLiteral("insert into [%1] (%2) values (%3)")
                      .arg(baseTable_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        db_->exec(sql, vals);
        // Without the new id in the row, a later Edit and Post or a Delete would not find it in
        // the table.
        if (idCol >= 0) rows_[cur_][idCol] = QVariant(db_->lastInsertRowId());
    } else {
        if (idCol < 0) throw DbError(QStringLiteral("%1: 没有 id 列，不能更新").arg(name_), sql_);
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols) sets << c + QStringLiteral("=?");
            // The id as it was before editing, so a change to the id cell cannot turn the update
            // to another row. It goes last, matching the mark in the where clause.
            vals << saved_[idCol];
            db_->exec(QStringLiteral("update [%1] set %2 where id=?").arg(baseTable_, sets.join(QLatin1Char(','))),
                      vals);
        }
    }
    state_ = State::Browse;
    notify(QueryChange::RowChanged, cur_);
}

// A row still being inserted is not in the table yet, so it is cancelled instead. Otherwise the
// database goes first: if it refuses, the list keeps the row.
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
    // The cursor keeps its number, which now belongs to the following row. Past the end it steps
    // back: deleting the last of three rows moves it from 2 to 1, and deleting the sole row gives
    // -1 with eof_ set.
    if (cur_ >= static_cast<int>(rows_.size())) {
        cur_ = static_cast<int>(rows_.size()) - 1;
        eof_ = rows_.empty();
    }
    notify(QueryChange::RowRemoved, removed);
}

// ---------------------------------------------------------------- a list read in parts

void Query::openDeferred() {
    const DeferredRead& plan = partsSql_;
    // partsRead_ holds one bit for each part in a quint8 per row, so a ninth part would have no
    // bit.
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
    // Shared by the failures below: ends the side reads and empties what was gathered before
    // listeners are told. The caller throws afterwards.
    auto fail = [this, &clearColumns] {
        rest_.reset();
        stream_.read.reset();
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
        // -1 is the key statement, and place is then the slot among its kept columns; for a part,
        // place is the column number in the part's statement.
        int part = -1;
        int place = 0;
    };
    std::vector<Source> sources;
    // With an order the keys come in portions, the first at the end of this method. Without one
    // they are read here, whole, or the first headRows of them while the rest is read aside.
    const bool portions = !plan.order.empty();
    sourceSlot_ = -1;
    sourceCount_ = 1;
    if (!plan.sourceColumn.isEmpty())
        for (int s : plan.partSources) sourceCount_ = std::max(sourceCount_, s + 1);
    keyValues_.clear();
    keyKept_.clear();
    orderCols_.clear();
    cursor_ = KeyCursor{};
    keysDone_ = true;
    int rowCount = 0;
    // Inside a transaction the list holds what it wrote, which no other connection sees.
    const bool head = !portions && plan.headRows > 0 && plan.programOrder.isEmpty() &&
                      db_->transactionDepth() == 0 && SideRead::Possible(db_->location());
    rest_.reset();
    stream_.read.reset();
    try {
        // The whole statement first, so that both run at once.
        if (head) startRest();
        // The key statement's columns, from a statement reading no row when read in portions.
        const QString keyText = portions ? plan.keySql + QStringLiteral("1=0") + keyGrouping(plan)
                                : head   ? plan.keySql + QStringLiteral(" limit %1").arg(plan.headRows)
                                         : plan.keySql;
        Statement key(*db_, keyText);
        bool more = key.step();
        const int n = key.columnCount();
        for (int i = 0; i < n; ++i) {
            const QString name = key.columnName(i);
            const bool listed = std::any_of(plan.columns.begin(), plan.columns.end(), [&name](const QString& c) {
                return c.compare(name, Qt::CaseInsensitive) == 0;
            });
            // The first column is kept whether listed or not: it is the row's id, by which the
            // parts are matched.
            const bool source =
                !plan.sourceColumn.isEmpty() && name.compare(plan.sourceColumn, Qt::CaseInsensitive) == 0;
            // Read for the order only: not kept.
            if (portions && i > 0 && !listed && !source) continue;
            if (source) sourceSlot_ = int(keyKept_.size());
            sources.push_back({name, key.declType(i), key.tableName(i), -1, int(keyKept_.size())});
            // Maps a slot to its column in the key statement. In portions, of id, rank and name
            // with just name listed, columns 0 and 2 are kept and name sits in slot 1.
            keyKept_.push_back(i);
        }
        keyCount_ = int(keyKept_.size());
        if (!plan.sourceColumn.isEmpty() && sourceSlot_ < 0)
            throw DbError(QStringLiteral("%1: 来源字段 '%2' 不存在").arg(name_, plan.sourceColumn), sql_);
        if (portions) {
            for (const DeferredRead::OrderTerm& t : plan.order) {
                // Looked up among all the statement's columns, not the kept ones, since a column
                // read for the order alone has no slot.
                int found = -1;
                for (int i = 0; i < n && found < 0; ++i)
                    if (key.columnName(i).compare(t.column, Qt::CaseInsensitive) == 0) found = i;
                if (found < 0) throw DbError(QStringLiteral("%1: 排序字段 '%2' 不存在").arg(name_, t.column), sql_);
                orderCols_.push_back(found);
            }
            keysDone_ = false;
        } else {
            for (; more; more = key.step()) {
                // Rows lie one after another in one flat store: slot i of row r is at r *
                // keyCount_ + i. With three kept columns, slot 1 of row 2 is value 7.
                for (int i = 0; i < keyCount_; ++i) keyValues_.push_back(key.value(keyKept_[i]));
                ++rowCount;
            }
            // Fewer rows than asked means the list has ended, so the whole statement running aside
            // is not needed.
            if (head && rowCount < plan.headRows) rest_.reset();
            if (rest_.pending) keysDone_ = false;
            if (!plan.programOrder.isEmpty()) {
                int slot = -1;
                for (int i = 0; i < keyCount_ && slot < 0; ++i)
                    if (sources[static_cast<size_t>(i)].name.compare(plan.programOrder, Qt::CaseInsensitive) == 0)
                        slot = i;
                if (slot < 0)
                    throw DbError(QStringLiteral("%1: 排序字段 '%2' 不存在").arg(name_, plan.programOrder), sql_);
                // Done before any part is read, while nothing but the keys depends on the numbers
                // of the rows.
                orderKeysInProgram(slot, plan.programOrderDescending, rowCount);
            }
        }
        // The parts' column information, from their statements reading no row.
        for (int p = 0; p < plan.parts.size(); ++p) {
            Statement part(*db_, plan.parts[p] + QStringLiteral("1=0"));
            part.step();
            // Column 0 of a part is the id it is matched by, not a value of the list.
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
            // The key statement's columns stand first in sources, so they win over a part's column
            // of the same name. A part without a source of its own serves them all.
            auto s = std::find_if(sources.begin(), sources.end(), [&](const Source& x) {
                return x.name.compare(name, Qt::CaseInsensitive) == 0 &&
                       (x.part < 0 || partSource(x.part) < 0 || partSource(x.part) == source);
            });
            if (s == sources.end()) {
                fail();
                throw DbError(QStringLiteral("%1: 字段 '%2' 不存在").arg(name_, name), sql_);
            }
            // The list has the column once, however many sources fill it, so it is named by the
            // first.
            if (source == 0) columns.add(s->name, s->declType, s->table);
            // colPart_ and colSlot_ have one entry per column and source: column 3 of source 1,
            // with two sources, is at 3 * 2 + 1 = 7.
            colPart_.push_back(s->part);
            if (s->part < 0) {
                colSlot_.push_back(s->place);
            } else {
                Part& p = parts_[s->part];
                // The column's place within a row of the part's block, while places keeps the
                // statement column it is filled from; cols and places grow together.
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
    // Empty rows that just give the count until ReadAll fills them.
    rows_.resize(rowCount);
    partsRead_.assign(rowCount, 0);
    for (Part& p : parts_) {
        // Rounded up, so a short last block counts: were a block 100 rows, 250 rows would take
        // (250 + 99) / 100 = 3. The blocks hold nothing until partRow makes them.
        p.blocks.resize((rowCount + kBlockRows - 1) / kBlockRows);
        // A part none of the columns needs is read already.
        p.done = p.cols.empty() || rowCount == 0;
    }
    deferred_ = true;
    if (portions) {
        try {
            readFirstPortion();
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
    // The column is taken out as numbers once, so that the sort need not convert a QVariant at
    // each comparison.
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
            // Two NULLs are equal, and a sort needs false for equals. On the embedded engine
            // ascending, both flags below are false, so the NULL goes first; on the server
            // ascending they differ and it goes last. Descending turns both round.
            if (isNull[a] == isNull[b]) return false;
            // a before b: a NULL first where NULL is the least ascending or the greatest descending.
            return (isNull[a] != 0) == (nullsGreatest == descending);
        }
        return descending ? value[a] > value[b] : value[a] < value[b];
    });
    ChunkedValues ordered;
    // A row's values move together, so its id stays with the rest of its keys.
    for (int r : order)
        for (int i = 0; i < keyCount_; ++i)
            ordered.push_back(std::move(keyValues_[static_cast<size_t>(r) * keyCount_ + i]));
    keyValues_ = std::move(ordered);
}

// A row's source (0 for a list of one): a source beyond the list's reads NULL.
int Query::rowSource(int row) const {
    if (sourceSlot_ < 0) return 0;
    const QVariant& v = keyValues_[static_cast<size_t>(row) * keyCount_ + sourceSlot_];
    if (v.isNull()) return -1;
    const qint64 s = v.toLongLong();
    return s >= 0 && s < sourceCount_ ? static_cast<int>(s) : -1;
}

// -1 means the part serves rows of every source.
int Query::partSource(int part) const {
    if (partsSql_.sourceColumn.isEmpty() || part >= static_cast<int>(partsSql_.partSources.size())) return -1;
    return partsSql_.partSources[part];
}

const QVariant& Query::deferredCell(int row, int col) const {
    const int source = rowSource(row);
    if (source < 0) {
        // A row of no known source can still show its key columns, found through the entry of
        // source 0; a part's column has nothing to read from.
        const int k = colPart_[static_cast<size_t>(col) * sourceCount_];
        return k < 0 ? keyValues_[static_cast<size_t>(row) * keyCount_ +
                                  colSlot_[static_cast<size_t>(col) * sourceCount_]]
                     : kNull;
    }
    const size_t at = static_cast<size_t>(col) * sourceCount_ + source;
    const int p = colPart_[at];
    if (p < 0) return keyValues_[static_cast<size_t>(row) * keyCount_ + colSlot_[at]];
    // The first look at an unread row fetches its whole block. Once a part has had
    // blockReadsBeforeRest such reads, the next miss reads all its remaining rows at once: with 3,
    // the fourth miss goes to readRest. With 0 or less it stays with blocks.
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
    // Each block is a vector of its own, so a pointer into one stays good while another is made;
    // copyMet holds two at a time.
    Part& p = parts_[part];
    const int k = static_cast<int>(p.cols.size());
    std::vector<QVariant>& block = p.blocks[row / kBlockRows];
    if (block.empty()) {
        const int first = row / kBlockRows * kBlockRows;
        block.resize(static_cast<size_t>(std::min(kBlockRows, static_cast<int>(rows_.size()) - first)) * k);
    }
    return block.data() + static_cast<size_t>(row % kBlockRows) * k;
}

// To be called once for a row and part, as rowsRead counts the calls; the callers test the bit
// first. Where a part serves one source of several, the count does not reach the whole list, and
// readRest sets done itself.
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
    // The caller must ask for an unread row of the part's source: that row is then in here, and
    // the binding below needs at least one.
    std::vector<int> want;
    const int source = partSource(part);
    for (int r = first; r < end; ++r)
        if (!(partsRead_[r] & bit) && (source < 0 || rowSource(r) == source)) want.push_back(r);
    auto idOf = [this](int r) -> const QVariant& { return keyValues_[static_cast<size_t>(r) * keyCount_]; };
    QString marks = QStringLiteral("?");
    marks.reserve(2 * kBlockRows);
    for (int i = 1; i < kBlockRows; ++i) marks += QStringLiteral(",?");
    // A part may name its own id column; otherwise the plan's common one is used.
    const QString id = partsSql_.partIds.value(part);
    Statement st(*db_, partsSql_.parts[part] + (id.isEmpty() ? partsSql_.idColumn : id) +
                           QStringLiteral(" in (") + marks + QLatin1Char(')'));
    st.keepPlan();
    // With three rows wanted, the third mark and those after it bind the third id. The repeats add
    // no rows to an "in" list.
    for (int i = 0; i < kBlockRows; ++i) st.bind(i + 1, idOf(want[std::min<size_t>(i, want.size() - 1)]));
    const std::vector<int>& places = parts_[part].places;
    QHash<qint64, int> met;  // id: a row it filled
    while (st.step()) {
        const QVariant id = st.value(0);
        if (id.isNull()) continue;
        const qint64 n = id.toLongLong();
        // One row of the statement fills one row of the list, then the loop stops: rows sharing an
        // id take the statement's rows in turn.
        for (int r : want) {
            if ((partsRead_[r] & bit) || idOf(r).isNull() || idOf(r).toLongLong() != n) continue;
            fillFrom(partRow(part, r), places, st);
            markRead(part, r);
            met.insert(n, r);
            break;
        }
    }
    // Rows the statement did not bring are marked read as well, or each look at them would send it
    // again.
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
    // Going backwards makes each chain run in list order. If rows 1 and 4 share id 7, row 4 enters
    // head first, then row 1 takes its place with next[1] = 4; the statement's first row of id 7
    // fills row 1, its second row 4.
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
        // Stops as soon as no row is waiting, without reading the statement to its end.
        while (!head.isEmpty() && st.step()) {
            const QVariant id = st.value(0);
            if (id.isNull()) continue;
            auto it = head.find(id.toLongLong());
            // The statement has no condition of the list, so it may bring ids the list does not
            // hold, or an id more often than the list does.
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
    // Set outright, since rows of other sources were passed over and markRead did not count them.
    parts_[part].done = true;
}

// Reads every part whole and makes the rows whole: from here on the query is as any other.
// The parts' values stay where they were read until Close.
void Query::ReadAll() const {
    if (!deferred_) return;
    // The keys come first: readRest works over the rows there are, and rows added later would be
    // missing from a part marked done.
    readAllKeys();
    // A part already done is skipped, and deferred_ falls at the very end: if a statement throws
    // here, the list stays deferred and a later call goes on with the parts still open.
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

// The key statement of a long list read in portions: the first one at opening, the next ones
// as the list asks for them, paced by the time they take.
#include "platform/db/parted_list.h"
#include "platform/db/pg_dialect.h"
#include "platform/db/portion_builder.h"
#include "platform/db/query.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

// The first portion: enough rows for any window's first sight of the list.
constexpr int kFirstPortion = 1000;
// The rows of a list's rest (DeferredRead::headRows) put in the list at a time.
constexpr int kRestSlice = 20000;

}  // namespace

void Query::readFirstPortion() {
    const DeferredRead& plan = partsSql_;
    const int first = std::min(kFirstPortion, std::max(1, plan.portion));
    pace_ = PortionPace(plan.portion, db_->isServer() ? PortionPace::kServerSteps : PortionPace::kFileSteps);
    QElapsedTimer clock;
    clock.start();
    const int read = readKeyPortion(first);
    nextPortion_ = pace_.next(first, read, clock.nsecsElapsed() / 1e6);
    // Where NULLs come last, a list of them alone has them for its first rows.
    while (rows_.empty() && !keysDone_) readKeyPortion(first);
    startStream();
}

// On the server the rest of a long list comes by itself; inside a transaction the list holds
// what it wrote, which no other connection sees.
void Query::startStream() {
    if (keysDone_ || stream_.read || partsSql_.streamAfter < 0 || RecordCount() < partsSql_.streamAfter ||
        !db_->isServer() || db_->transactionDepth() != 0 || !SideRead::Possible(db_->location()))
        return;
    stream_.read = std::make_unique<KeyStream>(db_->location(), partsSql_, KeyShape{keyKept_, orderCols_},
                                               cursor_, [this] { takeStream(); });
}

// The rows the stream read since, in the list; once it ended the list is whole, and once it
// failed the list reads on by itself from its last rows.
void Query::takeStream() const {
    if (!stream_.read) return;
    const int before = RecordCount();
    int rows = 0;
    for (KeyStream::Batch& b : stream_.read->take()) {
        for (QVariant& v : b.keys) keyValues_.push_back(std::move(v));
        rows += b.rows;
        cursor_ = std::move(b.after);
    }
    keysDone_ = cursor_.done;
    const bool over = keysDone_ || stream_.read->failed();
    if (over) stream_.read.reset();
    makeRoom(before, rows);
    if (rows > 0 || over) {
        Query* self = const_cast<Query*>(this);
        if (self->eof_ && self->cur_ < 0) self->First();
        self->notify(QueryChange::RowsAppended, before);
    }
}

// Reads up to `limit` rows of the key statement after the last one read (below 0: the rest)
// and makes room for them; the number read.
int Query::readKeyPortion(int limit) const {
    if (keysDone_) return 0;
    const int kept = ReadKeyRows(*db_, partsSql_, KeyShape{keyKept_, orderCols_}, cursor_, limit, keyValues_);
    keysDone_ = cursor_.done;
    makeRoom(static_cast<int>(rows_.size()), kept);
    return kept;
}

// Room for `kept` key rows read after the `before` ones.
void Query::makeRoom(int before, int kept) const {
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
}

void Query::startRest() {
    rest_.pending = true;
    rest_.read = std::make_unique<SideRead>(
        db_->location(), partsSql_.keySql, QVariantList{},
        [this](SideRead::Rows rows, const QString& error) { takeRest(std::move(rows), error); });
}

// The whole key statement's rows: the list's after its first rows, a slice at once as it reads
// on (all of them at once held the window a quarter of a second for 300,000 rows).
void Query::takeRest(SideRead::Rows rows, const QString& error) const {
    if (!rest_.pending) return;
    Query* self = const_cast<Query*>(this);
    if (!error.isEmpty()) {
        // The program's connection reads it when next asked: the grid asks at once.
        rest_.failed = true;
        self->notify(QueryChange::RowsAppended, RecordCount());
        return;
    }
    rest_.pending = false;
    // The same rows in the same order: the same ids. Their sums may differ in the last bits
    // (the engine adds a group's values in another order), so the first rows keep theirs.
    const int had = RecordCount();
    bool same = rows.size() >= static_cast<size_t>(had);
    for (int r = 0; r < had && same; ++r)
        same = rows[static_cast<size_t>(r)][static_cast<size_t>(keyKept_[0])] ==
               keyValues_[static_cast<size_t>(r) * keyCount_];
    rest_.rows = std::move(rows);
    if (same) {
        rest_.next = static_cast<size_t>(had);
        appendRest(kRestSlice);
        return;
    }
    // The shop changed between the two reads: the list is the whole statement's, its other
    // columns read again.
    keyValues_.clear();
    rest_.next = 0;
    const int n = takeRestKeys(-1);
    rows_.clear();
    rows_.resize(n);
    partsRead_.assign(n, 0);
    for (Part& p : parts_) {
        p.blocks.clear();
        p.blocks.resize((n + kBlockRows - 1) / kBlockRows);
        p.blockReads = p.rowsRead = 0;
        p.done = p.cols.empty() || n == 0;
    }
    self->cur_ = std::min(self->cur_, n - 1);
    self->eof_ = self->bof_ = n == 0;
    self->notify(QueryChange::Reset);
}

// Up to `limit` more key rows of the rest (below 0: all), each freed as it goes into the
// list's keys; the number of key rows then.
int Query::takeRestKeys(int limit) const {
    SideRead::Rows& rows = rest_.rows;
    const size_t end =
        limit < 0 ? rows.size() : std::min(rows.size(), rest_.next + static_cast<size_t>(limit));
    for (size_t r = rest_.next; r < end; ++r) {
        for (int i = 0; i < keyCount_; ++i)
            keyValues_.push_back(std::move(rows[r][static_cast<size_t>(keyKept_[i])]));
        std::vector<QVariant>().swap(rows[r]);
    }
    rest_.next = end;
    if (end == rows.size()) {
        SideRead::Rows().swap(rows);
        rest_.next = 0;
        keysDone_ = true;
    }
    return static_cast<int>(keyValues_.size() / std::max(1, keyCount_));
}

// Up to `limit` more rows of the rest in the list (below 0: all).
void Query::appendRest(int limit) const {
    const int before = RecordCount();
    const int after = takeRestKeys(limit);
    makeRoom(before, after - before);
    if (after > before) {
        Query* self = const_cast<Query*>(this);
        if (self->eof_ && self->cur_ < 0) self->First();
        self->notify(QueryChange::RowsAppended, before);
    }
}

// Waits for the rest of the list, or reads it here when its own connection failed.
void Query::waitRest() const {
    if (rest_.read && !rest_.failed) rest_.read->Wait();
    if (!rest_.pending) return;
    rest_.failed = false;
    takeRest(SideRead::ReadRows(*db_, partsSql_.keySql), {});
}

bool Query::ReadMore() {
    if (!Incomplete()) return false;
    if (stream_.read) {
        stream_.read->waitBatch();
        takeStream();
        return Incomplete();
    }
    if (rest_.pending) {
        waitRest();
        return Incomplete();
    }
    if (!rest_.rows.empty()) {
        appendRest(kRestSlice);
        return Incomplete();
    }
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
    startStream();
    return Incomplete();
}

void Query::readAllKeys() const {
    while (stream_.read) {
        stream_.read->waitBatch();
        takeStream();
    }
    if (rest_.pending) waitRest();
    if (!rest_.rows.empty()) appendRest(-1);
    if (!Incomplete()) return;
    const int first = RecordCount();
    // Several sources: the rest in one statement, merged by the engine.
    if (!partsSql_.arms.empty()) readKeyPortion(-1);
    while (!keysDone_) readKeyPortion(std::max(1, partsSql_.portion) * 4);
    if (RecordCount() > first) const_cast<Query*>(this)->notify(QueryChange::RowsAppended, first);
}

bool Query::AskTotals(const QStringList& columns) {
    // The rest of a list read whole comes sooner than an aggregate over it.
    if (!Incomplete() || rest_.pending || !SideRead::Possible(db_->location())) return false;
    QStringList wanted = totals_.columns;
    bool all = true;
    for (const QString& name : columns) {
        const int col = FieldIndex(name);
        // A column of every source's key statement, named plainly; the others' sums wait for
        // the rows.
        bool key = col >= 0;
        for (int source = 0; key && source < sourceCount_; ++source)
            key = colPart_[static_cast<size_t>(col) * sourceCount_ + source] < 0;
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!key || !plain.match(names_[col]).hasMatch()) {
            all = false;
            continue;
        }
        if (!wanted.contains(names_[col], Qt::CaseInsensitive)) wanted << names_[col];
    }
    if (totals_.read && wanted.size() == totals_.columns.size()) return all;
    totals_.reset();
    totals_.columns = wanted;
    QString sql = QStringLiteral("select count(*)");
    for (const QString& c : wanted) sql += QStringLiteral(",sum(w.") + c + QLatin1Char(')');
    sql += QStringLiteral(" from (") + totalsSelection(wanted) + QStringLiteral(") w");
    totals_.read = std::make_unique<SideRead>(
        db_->location(), sql, QVariantList{}, [this](SideRead::Rows rows, const QString& error) {
            // A failed aggregate leaves the figures to the rows: they show once all are read.
            if (!error.isEmpty() || rows.size() != 1 || !Incomplete()) return;
            const std::vector<QVariant>& r = rows.front();
            totals_.count = r.at(0).toLongLong();
            totals_.sums.clear();
            for (size_t i = 1; i < r.size(); ++i) totals_.sums.push_back(r[i].isNull() ? 0.0 : r[i].toDouble());
            totals_.known = true;
            notify(QueryChange::TotalsKnown);
        });
    return all;
}

namespace {

// The terms of a grouping ("a.x,substr(a.d,1,7)"), split at its top-level commas.
QStringList groupTerms(const QString& group) {
    QStringList out;
    int depth = 0, from = 0;
    bool quoted = false;
    for (int i = 0; i < group.size(); ++i) {
        const QChar c = group.at(i);
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')')) --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            out << group.mid(from, i - from).trimmed();
            from = i + 1;
        }
    }
    out << group.mid(from).trimmed();
    return out;
}

}  // namespace

QString Query::totalsSelection(const QStringList& wanted) const {
    const DeferredRead& plan = partsSql_;
    if (!db_->isServer() || plan.groupColumns.isEmpty() || !plan.arms.empty()) return listSelection(plan);
    // Every group once, by keys compared as bytes, with the sums asked: one value per group
    // whatever the case of its codes, so the count and sums are the list's own.
    const QStringList terms = groupTerms(plan.keyGroup);
    QStringList columns;
    for (const QString& name : wanted)
        for (const QString& c : plan.groupColumns) {
            if (PartedList::NameOf(c).compare(name, Qt::CaseInsensitive) != 0) continue;
            const QString expr = PartedList::ExprOf(c);
            // A term of the grouping is a value of the group; under the keys, one of its rows'.
            columns << (terms.contains(expr) ? QStringLiteral("min(%1) as %2").arg(expr, name) : c);
            break;
        }
    if (columns.size() != wanted.size()) return listSelection(plan);
    columns.prepend(QStringLiteral("1 as one_"));
    QStringList keys;
    // A date column has no letters, an id is a number: their bytes are their key.
    static const QRegularExpression column(QStringLiteral("^(\\w+\\.)?(\\w+)$"));
    for (const QString& t : terms) {
        const QRegularExpressionMatch m = column.match(t);
        const bool plain = m.hasMatch() && (DateTextColumn(m.captured(2)) ||
                                            m.captured(2).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0);
        keys << (plain ? t : db_->caseKey(t));
    }
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + plan.groupTables + QLatin1Char('(') +
           plan.keyWhere + QStringLiteral(") group by ") + keys.join(QLatin1Char(','));
}

bool Query::TotalSum(const QString& column, double* sum) const {
    if (!totals_.known) return false;
    const int col = FieldIndex(column);
    if (col < 0) return false;
    for (qsizetype i = 0; i < totals_.columns.size(); ++i)
        if (totals_.columns[i].compare(names_[col], Qt::CaseInsensitive) == 0 &&
            static_cast<size_t>(i) < totals_.sums.size()) {
            *sum = totals_.sums[static_cast<size_t>(i)];
            return true;
        }
    return false;
}

}  // namespace db

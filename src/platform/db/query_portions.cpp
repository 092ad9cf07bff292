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
        const PortionSql portion = buildPortion(plan, db_->isServer(), lastOrder_.empty() ? nullptr : &lastOrder_,
                                                nullPhase_, nullStarted_, ahead ? limit + 1 : limit);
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

bool Query::AskTotals(const QStringList& columns) {
    if (!Incomplete() || !SideRead::Possible(db_->location())) return false;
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

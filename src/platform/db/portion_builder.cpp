#include "platform/db/portion_builder.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace db {

QString keyGrouping(const DeferredRead& plan) {
    return plan.keyGroup.isEmpty() ? QString() : QStringLiteral(" group by ") + plan.keyGroup;
}

namespace {

class PortionBuilder {
public:
    PortionBuilder(const DeferredRead& plan, bool server) : plan_(plan), server_(server) {}

    // A limit below 0: the rest at once, in one statement; kRestOfPhase: a portion without one.
    PortionSql build(const std::vector<QVariant>* last, bool nullPhase, bool nullStarted, int limit) {
        PortionSql out;
        const bool seek = limit >= 0 || limit == kRestOfPhase;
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
                          keyGrouping(plan_) + orderBy(nullptr, false) + limited(limit);
                out.params = std::move(params_);
                return out;
            }
            add(r, plan_.keySql, nullptr, keyGrouping(plan_), 0);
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

}  // namespace

QString listSelection(const DeferredRead& plan) {
    const QString& where = plan.wholeKeyWhere.isEmpty() ? plan.keyWhere : plan.wholeKeyWhere;
    if (plan.arms.empty())
        return (plan.wholeKeySql.isEmpty() ? plan.keySql : plan.wholeKeySql) + QLatin1Char('(') + where +
               QLatin1Char(')') + keyGrouping(plan);
    if (!plan.wholeArmsSql.isEmpty()) return plan.wholeArmsSql + QLatin1Char('(') + where + QLatin1Char(')');
    QStringList pieces;
    for (size_t s = 0; s < plan.arms.size(); ++s)
        pieces << QStringLiteral("select * from (") +
                      (plan.arms[s].wholeSql.isEmpty() ? plan.arms[s].sql : plan.arms[s].wholeSql) +
                      QLatin1Char('(') + where + QStringLiteral(")) d") + QString::number(s);
    return pieces.join(QStringLiteral(" union all "));
}

PortionSql buildPortion(const DeferredRead& plan, bool server, const std::vector<QVariant>* last, bool nullPhase,
                        bool nullStarted, int limit) {
    return PortionBuilder(plan, server).build(last, nullPhase, nullStarted, limit);
}

}  // namespace db

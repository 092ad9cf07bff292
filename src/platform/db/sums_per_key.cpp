#include "platform/db/sums_per_key.h"

#include "platform/db/database.h"

namespace db {

namespace {

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// The end of the parenthesis opened at `open` (one past its close), quoted texts skipped; -1
// when it never closes. `oneArgument`: whether no comma stands at its own depth (min and max of
// two are no aggregates).
int closing(const QString& s, int open, bool* oneArgument) {
    int depth = 0;
    *oneArgument = true;
    for (int i = open; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'')) {
            for (++i; i < s.size() && s[i] != QLatin1Char('\''); ++i) {
            }
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            return i + 1;
        } else if (c == QLatin1Char(',') && depth == 1) {
            *oneArgument = false;
        }
    }
    return -1;
}

}  // namespace

SumsPerKey::SumsPerKey(const Database& db, QString rows, QString rowKey, QString listKey, QString alias)
    : server_(db.isServer()),
      rows_(std::move(rows)),
      rowKey_(std::move(rowKey)),
      listKey_(std::move(listKey)),
      alias_(std::move(alias)) {}

QString SumsPerKey::Value(const QString& expression) {
    if (!server_)
        return QStringLiteral("(select %1%2 where %3=%4)").arg(expression, rows_, rowKey_, listKey_);
    // Each aggregate a column of the joined look-up, the rest of the expression over its row.
    static const char* const kAggregates[] = {"sum", "count", "min", "max"};
    QString out;
    int i = 0;
    while (i < expression.size()) {
        const QChar c = expression[i];
        if (c == QLatin1Char('\'')) {
            const int end = expression.indexOf(QLatin1Char('\''), i + 1);
            const int to = end < 0 ? int(expression.size()) : end + 1;
            out += expression.mid(i, to - i);
            i = to;
            continue;
        }
        if (wordChar(c) && (i == 0 || !wordChar(expression[i - 1]))) {
            int w = i;
            while (w < expression.size() && wordChar(expression[w])) ++w;
            const QString word = expression.mid(i, w - i).toLower();
            int open = w;
            while (open < expression.size() && expression[open].isSpace()) ++open;
            bool aggregate = false;
            for (const char* a : kAggregates) aggregate = aggregate || word == QLatin1String(a);
            if (aggregate && open < expression.size() && expression[open] == QLatin1Char('(')) {
                bool oneArgument = true;
                const int end = closing(expression, open, &oneArgument);
                if (end > 0 && oneArgument) {
                    const QString call = word + expression.mid(open, end - open);
                    int k = aggregates_.indexOf(call);
                    if (k < 0) {
                        aggregates_ << call;
                        k = aggregates_.size() - 1;
                    }
                    out += QStringLiteral("%1.v%2").arg(alias_).arg(k + 1);
                    i = end;
                    continue;
                }
            }
            out += expression.mid(i, w - i);
            i = w;
            continue;
        }
        out += c;
        ++i;
    }
    return QLatin1Char('(') + out + QLatin1Char(')');
}

QString SumsPerKey::Join() const {
    if (!server_ || aggregates_.isEmpty()) return {};
    QStringList columns;
    for (int k = 0; k < aggregates_.size(); ++k)
        columns << aggregates_[k] + QStringLiteral(" as v%1").arg(k + 1);
    // No row where the key has no rows, as the file's condition has it.
    return QStringLiteral(" cross join lateral (select %1%2 where %3=%4 having count(*)>0) %5")
        .arg(columns.join(QLatin1Char(',')), rows_, rowKey_, listKey_, alias_);
}

QString SumsPerKey::Present() const {
    if (server_) return {};
    return QStringLiteral("exists (select 1%1 where %2=%3)").arg(rows_, rowKey_, listKey_);
}

RowPerKey::RowPerKey(const Database& db, QString lookUp, QString alias)
    : server_(db.isServer()), lookUp_(std::move(lookUp)), alias_(std::move(alias)) {}

QString RowPerKey::Value(const QString& column) {
    if (!server_) return QStringLiteral("(select %1%2)").arg(column, lookUp_);
    int k = columns_.indexOf(column);
    if (k < 0) {
        columns_ << column;
        k = columns_.size() - 1;
    }
    return QStringLiteral("%1.c%2").arg(alias_).arg(k + 1);
}

QString RowPerKey::Join() const {
    if (!server_) return {};
    QStringList columns{QStringLiteral("1 as c0")};
    for (int k = 0; k < columns_.size(); ++k) columns << columns_[k] + QStringLiteral(" as c%1").arg(k + 1);
    return QStringLiteral(" cross join lateral (select %1%2) %3")
        .arg(columns.join(QLatin1Char(',')), lookUp_, alias_);
}

QString RowPerKey::Present() const {
    if (server_) return {};
    return QStringLiteral("exists (select 1%1)").arg(lookUp_);
}

}  // namespace db

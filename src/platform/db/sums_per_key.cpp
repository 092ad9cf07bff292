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
    asked_ = true;
    if (!server_) return QLatin1Char('(') + expression + QLatin1Char(')');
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

QString SumsPerKey::Where(const QString& condition) {
    if (server_) return QStringLiteral(" and ") + condition;
    having_ << condition;
    return {};
}

QString SumsPerKey::Join() const {
    if (!asked_) return {};
    if (!server_) {
        // " from t k where c" joined as " inner join t k on key and c".
        QString rows = rows_.trimmed().mid(4).trimmed();
        QString also;
        const int where = rows.indexOf(QStringLiteral(" where "), 0, Qt::CaseInsensitive);
        if (where >= 0) {
            also = QStringLiteral(" and (") + rows.mid(where + 7) + QLatin1Char(')');
            rows = rows.left(where);
        }
        // The list's key bounded below by the least text, which takes no row away (a row without
        // a key has no rows): the engine then walks the key's index in the list's order, where
        // unbounded it sorted every group at each portion.
        return QStringLiteral(" inner join %1 on %2=%3 and %3>=''%4").arg(rows, rowKey_, listKey_, also);
    }
    QStringList columns;
    for (int k = 0; k < aggregates_.size(); ++k)
        columns << aggregates_[k] + QStringLiteral(" as v%1").arg(k + 1);
    // No row where the key has no rows, as the join on the file has it.
    return QStringLiteral(" cross join lateral (select %1%2 where %3=%4 having count(*)>0) %5")
        .arg(columns.join(QLatin1Char(',')), rows_, rowKey_, listKey_, alias_);
}

QString SumsPerKey::WholeJoin() const {
    if (!asked_ || !server_) return Join();
    QStringList columns{rowKey_ + QStringLiteral(" as k0")};
    for (int k = 0; k < aggregates_.size(); ++k)
        columns << aggregates_[k] + QStringLiteral(" as v%1").arg(k + 1);
    // Grouped by the key as the look-up compares it, so each group is the rows it would find.
    return QStringLiteral(" inner join (select %1%2 group by %3) %4 on %4.k0=%5")
        .arg(columns.join(QLatin1Char(',')), rows_, rowKey_, alias_, listKey_);
}

QString SumsPerKey::Group(const QString& listRow) const {
    if (server_ || !asked_) return {};
    if (having_.isEmpty()) return listRow;
    return listRow + QStringLiteral(" having ") + having_.join(QStringLiteral(" and "));
}

RowPerKey::RowPerKey(Database& db, QString rows, std::vector<std::pair<QString, QString>> keys, QString order,
                     QString alias)
    : db_(&db),
      rows_(std::move(rows)),
      order_(std::move(order)),
      alias_(std::move(alias)),
      keys_(std::move(keys)) {
    // " from t l where …": the table and its name in the look-up (the table's own without one).
    const QStringList words = rows_.simplified().split(QLatin1Char(' '));
    table_ = words.value(1);
    const QString next = words.value(2);
    static const QStringList kNoAlias{QStringLiteral("where"), QStringLiteral("order"),
                                      QStringLiteral("limit"), QStringLiteral("inner"),
                                      QStringLiteral("left"),  QStringLiteral("join")};
    lookUpAlias_ = next.isEmpty() || kNoAlias.contains(next.toLower()) ? table_ : next;
}

QString RowPerKey::lookUp() const {
    QString sql = rows_;
    for (const auto& [own, list] : keys_) sql += QStringLiteral(" and ") + own + QLatin1Char('=') + list;
    return sql + QStringLiteral(" order by ") + order_ + QStringLiteral(" limit 1");
}

QString RowPerKey::serverColumns() const {
    QStringList columns{QStringLiteral("1 as c0")};
    for (int k = 0; k < columns_.size(); ++k) columns << columns_[k] + QStringLiteral(" as c%1").arg(k + 1);
    return columns.join(QLatin1Char(','));
}

QString RowPerKey::Value(const QString& column) {
    if (!db_->isServer()) {
        // The look-up's column of the row joined by its id.
        const QString own = lookUpAlias_ + QLatin1Char('.');
        return alias_ + QLatin1Char('.') +
               (column.startsWith(own, Qt::CaseInsensitive) ? column.mid(own.size()) : column);
    }
    int k = columns_.indexOf(column);
    if (k < 0) {
        columns_ << column;
        k = columns_.size() - 1;
    }
    return QStringLiteral("%1.c%2").arg(alias_).arg(k + 1);
}

QString RowPerKey::Join() const {
    if (!db_->isServer())
        return QStringLiteral(" inner join %1 %2 on %2.id=(select %3.id%4)")
            .arg(table_, alias_, lookUpAlias_, lookUp());
    return QStringLiteral(" cross join lateral (select %1%2) %3").arg(serverColumns(), lookUp(), alias_);
}

QString RowPerKey::WholeJoin(const QString& only) const {
    if (!db_->isServer()) return Join();
    // Each key's first row in the order: the rows sorted by the codes' keys, compared as bytes.
    QStringList keys, columns, on;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const QString name = QStringLiteral("k%1").arg(k + 1);
        keys << name;
        columns << db_->caseKey(keys_[k].first) + QStringLiteral(" as ") + name;
        on << QStringLiteral("%1.%2=%3").arg(alias_, name, db_->caseKey(keys_[k].second));
    }
    columns << serverColumns();
    return QStringLiteral(" inner join (select distinct on (%1) %2%3%4 order by %1,%5) %6 on %7")
        .arg(keys.join(QLatin1Char(',')), columns.join(QLatin1Char(',')), rows_,
             only.isEmpty() ? QString() : QStringLiteral(" and ") + only, order_, alias_,
             on.join(QStringLiteral(" and ")));
}

QString JoinPerRow(const Database& db, const QString& table, const QString& alias, const QString& condition) {
    if (!db.isServer()) return QStringLiteral(" inner join %1 %2 on %3").arg(table, alias, condition);
    return QStringLiteral(" cross join lateral (select %2.* from %1 %2 where %3 offset 0) %2")
        .arg(table, alias, condition);
}

}  // namespace db

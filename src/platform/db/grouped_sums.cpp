#include "platform/db/grouped_sums.h"

#include "platform/db/database.h"
#include "platform/db/parted_list.h"

namespace db {

namespace {

// "expr as name" apart; a bare "a.col" names itself "col".
std::pair<QString, QString> exprAndName(const QString& column) {
    return {PartedList::ExprOf(column), PartedList::NameOf(column)};
}

// How the sums of the groups of exact keys merge into a group of case-blind ones.
QString mergedValue(const QString& value, const QString& name) {
    const QString fn = value.left(value.indexOf(QLatin1Char('('))).trimmed().toLower();
    if (fn == QLatin1String("sum") || fn == QLatin1String("count"))
        return QStringLiteral("sum(g.%1) as %1").arg(name);
    if (fn == QLatin1String("min") || fn == QLatin1String("max"))
        return QStringLiteral("%1(g.%2) as %2").arg(fn, name);
    throw DbError(QStringLiteral("分组合计：不能合并 '%1'").arg(value));
}

// The rows `fromWhere` (" from … where …") summed per exact text of the keys, each key shown
// case-blind again, so that a grouping by it merges the spellings.
QString exactGroups(const QStringList& keys, const QStringList& values, const QString& fromWhere) {
    QStringList columns, group;
    for (const QString& k : keys) {
        const auto [expr, name] = exprAndName(k);
        columns << expr + QStringLiteral("::text::citext as ") + name;
        group << expr + QStringLiteral("::text");
    }
    columns << values;
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + fromWhere +
           QStringLiteral(" group by ") + group.join(QLatin1Char(','));
}

}  // namespace

QString GroupedSums::Rows(const Database& db) const {
    if (filter.isEmpty()) return rows;
    return rows + QStringLiteral(" and ") + (db.isServer() ? FilterOnly(filter) : filter);
}

QString GroupedSums::Sql(const Database& db) const {
    QStringList columns, group;
    if (!db.isServer()) {
        for (const QString& k : keys) {
            const auto [expr, name] = exprAndName(k);
            columns << (expr == name || expr.endsWith(QLatin1Char('.') + name)
                            ? expr
                            : expr + QStringLiteral(" as ") + name);
            group << expr;
        }
        columns << values;
        return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + Rows(db) +
               QStringLiteral(" group by ") + group.join(QLatin1Char(','));
    }
    // The exact texts group cheaply; only the groups they make are merged case-blind.
    for (const QString& k : keys) {
        const QString name = exprAndName(k).second;
        columns << QStringLiteral("g.") + name;
        group << QStringLiteral("g.") + name;
    }
    for (const QString& v : values) {
        const auto [expr, name] = exprAndName(v);
        columns << mergedValue(expr, name);
    }
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from (") +
           exactGroups(keys, values, Rows(db)) + QStringLiteral(") g group by ") + group.join(QLatin1Char(','));
}

QString ExactGroups(const Database& db, const GroupedSums& sums) {
    return db.isServer() ? exactGroups(sums.keys, sums.values, sums.Rows(db)) : sums.Sql(db);
}

SummedAhead SumAhead(const Database& db, const QStringList& keys, const QStringList& values,
                     const QString& tables, const QString& where, const QString& alias) {
    if (!db.isServer()) return {tables, where};
    return {QStringLiteral(" from (") +
                exactGroups(keys, values, tables + QStringLiteral(" where ") + where) + QStringLiteral(") ") +
                alias,
            QStringLiteral("1=1")};
}

}  // namespace db

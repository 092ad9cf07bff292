#include "platform/db/grouped_sums.h"

#include "platform/db/database.h"
#include "platform/db/parted_list.h"

namespace db {

namespace {

// "expr as name" apart; a bare "a.col" names itself "col".
std::pair<QString, QString> exprAndName(const QString& column) {
    const int as = column.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    const QString expr = (as >= 0 ? column.left(as) : column).trimmed();
    return {expr, PartedList::NameOf(column)};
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

}  // namespace

QString GroupedSums::Sql(const Database& db) const {
    QStringList inner, innerGroup, outer, outerGroup;
    for (const QString& k : keys) {
        const auto [expr, name] = exprAndName(k);
        if (!db.isServer()) {
            inner << (expr == name || expr.endsWith(QLatin1Char('.') + name) ? expr : expr + QStringLiteral(" as ") + name);
            innerGroup << expr;
            continue;
        }
        // The exact text groups cheaply; the merge is over the few groups that makes.
        inner << expr + QStringLiteral("::text as ") + name;
        innerGroup << expr + QStringLiteral("::text");
        outer << QStringLiteral("g.%1::citext as %1").arg(name);
        outerGroup << QStringLiteral("g.%1::citext").arg(name);
    }
    inner << values;
    const QString grouped =
        QStringLiteral("select ") + inner.join(QLatin1Char(',')) + rows + QStringLiteral(" group by ") + innerGroup.join(QLatin1Char(','));
    if (!db.isServer()) return grouped;
    for (const QString& v : values) {
        const auto [expr, name] = exprAndName(v);
        outer << mergedValue(expr, name);
    }
    return QStringLiteral("select ") + outer.join(QLatin1Char(',')) + QStringLiteral(" from (") + grouped +
           QStringLiteral(") g group by ") + outerGroup.join(QLatin1Char(','));
}

SummedAhead SumAhead(const Database& db, const QStringList& keys, const QStringList& values, const QString& tables,
                     const QString& where, const QString& alias) {
    if (!db.isServer()) return {tables, where};
    QStringList columns, group;
    for (const QString& k : keys) {
        const auto [expr, name] = exprAndName(k);
        // Grouped as exact texts, shown case-blind again for the statement's grouping.
        columns << expr + QStringLiteral("::text::citext as ") + name;
        group << expr + QStringLiteral("::text");
    }
    columns << values;
    return {QStringLiteral(" from (select ") + columns.join(QLatin1Char(',')) + tables + QStringLiteral(" where ") +
                where + QStringLiteral(" group by ") + group.join(QLatin1Char(',')) + QStringLiteral(") ") + alias,
            QStringLiteral("1=1")};
}

}  // namespace db

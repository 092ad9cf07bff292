#include "platform/db/parted_list.h"

#include "platform/db/database.h"

#include <QDate>

#include <algorithm>

namespace db {

QString PartedList::NameOf(const QString& column) {
    const int as = column.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (as >= 0) return column.mid(as + 4).trimmed();
    return column.mid(column.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

QString PartedList::grouping() const {
    return group.isEmpty() ? QString() : QStringLiteral(" group by ") + group;
}

QString PartedList::Sql() const {
    QStringList terms;
    for (const Term& t : order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + tables + QStringLiteral(" where ") + where +
           grouping() + QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
}

DeferredRead PartedList::Read() const {
    auto column = [this](const QString& name) {
        for (const QString& c : columns)
            if (NameOf(c).compare(name, Qt::CaseInsensitive) == 0) return c;
        throw DbError(QStringLiteral("分段读取：字段 '%1' 不在列表中").arg(name));
    };
    DeferredRead r;
    QStringList keyColumns{(groupId.isEmpty() ? id : groupId) + QStringLiteral(" as id")};
    for (const QString& k : key)
        if (k.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) keyColumns << column(k);
    if (portions) {
        // The order's values under names of their own: read for the order only.
        for (size_t i = 0; i < order.size(); ++i) {
            const QString name = QStringLiteral("o_%1").arg(i + 1);
            keyColumns << order[i].expr + QStringLiteral(" as ") + name;
            r.order.push_back({order[i].expr, name, order[i].descending});
        }
        r.keySql = QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + tables + QStringLiteral(" where ");
        r.keyWhere = where;
        r.keyGroup = group;
        // A glance at a few rows reads them by blocks, never a part of the whole table.
        r.blockReadsBeforeRest = 0;
    } else {
        QStringList terms;
        for (const Term& t : order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
        r.keySql = QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + tables + QStringLiteral(" where ") +
                   where + grouping() + QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
    }
    std::vector<Part> all = parts;
    if (!rowPart.isEmpty()) {
        QStringList taken = key;
        taken << QStringLiteral("id");
        for (const Part& p : parts) taken << p.names;
        Part rest{rowPart, {}};
        for (const QString& c : columns)
            if (!taken.contains(NameOf(c), Qt::CaseInsensitive)) rest.names << NameOf(c);
        if (!rest.names.isEmpty()) all.push_back(rest);
    }
    for (const Part& p : all) {
        QStringList read{id};
        for (const QString& n : p.names) read << column(n);
        r.parts << QStringLiteral("select ") + read.join(QLatin1Char(',')) + p.from;
    }
    r.idColumn = id;
    for (const QString& c : columns) r.columns << NameOf(c);
    return r;
}

QString UnitedList::Sql() const {
    QStringList arms;
    for (const Source& s : sources)
        arms << QStringLiteral("select ") + s.columns.join(QLatin1Char(',')) + s.tables +
                    QStringLiteral(" where ") + s.where;
    return QStringLiteral("select * from (") +
           arms.join(distinct ? QStringLiteral(" union ") : QStringLiteral(" union all ")) +
           QStringLiteral(") ") + alias + outer;
}

DeferredRead UnitedList::Read() const {
    if (sources.empty()) throw DbError(QStringLiteral("分段读取：没有来源"));
    DeferredRead r;
    r.sourceColumn = QStringLiteral("row_source");
    QStringList arms;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        auto column = [&s](const QString& name) {
            for (const QString& c : s.columns)
                if (PartedList::NameOf(c).compare(name, Qt::CaseInsensitive) == 0) return c;
            throw DbError(QStringLiteral("分段读取：字段 '%1' 不在列表中").arg(name));
        };
        // The id under a name of its own: the list may show an id column of its own.
        QStringList keyColumns{s.id + QStringLiteral(" as row_id"),
                               QString::number(i) + QStringLiteral(" as row_source")};
        for (const QString& k : key) keyColumns << column(k);
        arms << QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + s.tables +
                    QStringLiteral(" where ") + s.where;
        // The rest of the source's columns, by its ids, from rows its conditions still take.
        const QString rowId = s.rowId.isEmpty() ? s.id : s.rowId;
        QStringList rest{rowId};
        for (const QString& c : s.columns)
            if (!key.contains(PartedList::NameOf(c), Qt::CaseInsensitive)) rest << c;
        r.parts << QStringLiteral("select ") + rest.join(QLatin1Char(',')) +
                       (s.rowPart.isEmpty()
                            ? s.tables + QStringLiteral(" where ") + s.where + QStringLiteral(" and ")
                            : s.rowPart);
        r.partSources.push_back(static_cast<int>(i));
        r.partIds << rowId;
    }
    // Rows the list's order leaves tied (a number used twice) keep one order however often read.
    const bool ordered = outer.contains(QStringLiteral(" order by "), Qt::CaseInsensitive);
    r.keySql = QStringLiteral("select * from (") +
               arms.join(distinct ? QStringLiteral(" union ") : QStringLiteral(" union all ")) +
               QStringLiteral(") ") + alias + outer +
               (ordered ? QStringLiteral(",row_source,row_id") : QString());
    r.idColumn = r.partIds.front();
    for (const QString& c : sources.front().columns) r.columns << PartedList::NameOf(c);
    return r;
}

QString FilterOnly(const QString& condition) {
    return QStringLiteral("(case when %1 then 1 end)=1").arg(condition);
}

bool WideRange(Database& db, const QString& table, const QString& column, const QString& from, const QString& to) {
    // The two ends apart: each is one step along the column's index.
    const QString first = ValueToText(db.scalar(QStringLiteral("select min(%1) from %2").arg(column, table)));
    const QString last = ValueToText(db.scalar(QStringLiteral("select max(%1) from %2").arg(column, table)));
    const QDate lo = QDate::fromString(first.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate hi = QDate::fromString(last.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate a = QDate::fromString(from.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(to.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!lo.isValid() || !hi.isValid() || !a.isValid() || !b.isValid()) return false;
    const qint64 span = lo.daysTo(hi) + 1;
    const qint64 taken = std::max(a, lo).daysTo(std::min(b, hi)) + 1;
    return taken * 2 >= span;
}

}  // namespace db

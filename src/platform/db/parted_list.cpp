/*
 * Builds the SQL of a long list from one description: Sql writes a single statement for the
 * columns at once, and Read fills a DeferredRead whose key statement brings ids, key columns and
 * order, and whose parts bring the remaining columns by id. PartedList covers one set of tables;
 * UnitedList unites several sources and tells their rows apart by source number and id. In both,
 * Read either leaves the key statement open after its conditions, for portions, or writes it
 * complete with its order. The free functions shape conditions for such lists and judge whether a
 * date range is wide; WideRange alone runs queries.
 */
#include "platform/db/parted_list.h"

#include "platform/db/database.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace db {

// The last " as " counts, so "cast(a.x as int) as n" gives "n"; "a.g_sn" gives "g_sn", and a
// column with neither mark is its own name.
QString PartedList::NameOf(const QString& column) {
    const int as = column.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    if (as >= 0) return column.mid(as + 4).trimmed();
    return column.mid(column.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

// Cuts at the same " as " as NameOf, so the two halves of a column always fit together.
QString PartedList::ExprOf(const QString& column) {
    const int as = column.lastIndexOf(QStringLiteral(" as "), -1, Qt::CaseInsensitive);
    return (as >= 0 ? column.left(as) : column).trimmed();
}

QString PartedList::grouping() const {
    return group.isEmpty() ? QString() : QStringLiteral(" group by ") + group;
}

// Needs at least one order term, since " order by " is written whatever `order` holds.
QString PartedList::Sql() const {
    QStringList terms;
    for (const Term& t : order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
    return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + whole() + QStringLiteral(" where ") +
           wholeConditions() + grouping() + QStringLiteral(" order by ") + terms.join(QLatin1Char(','));
}

QString PartedList::whole() const {
    return wholeTables.isEmpty() ? tables : wholeTables;
}

// With `where` "w", sources "k=1" and "k=2" and no wholeSource this gives "w and (k=1 or k=2)";
// the brackets keep the "or" from escaping the list's other conditions.
QString PartedList::wholeConditions() const {
    return (wholeWhere.isEmpty() ? where : wholeWhere) +
           (wholeSource.isEmpty() ? anySource() : QStringLiteral(" and (") + wholeSource + QLatin1Char(')'));
}

QString PartedList::anySource() const {
    if (sources.isEmpty()) return {};
    return QStringLiteral(" and (") + sources.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

DeferredRead PartedList::Read() const {
    // Finds a column by its name in any case and returns its full text, alias included, so that
    // key statement and parts select the very expression Sql does. An unknown name throws here,
    // before anything reaches the database.
    auto column = [this](const QString& name) {
        for (const QString& c : columns)
            if (NameOf(c).compare(name, Qt::CaseInsensitive) == 0) return c;
        throw DbError(QStringLiteral("分段读取：字段 '%1' 不在列表中").arg(name));
    };
    DeferredRead r;
    // A grouped list has no single row id, so groupId stands in under the name id. A key column
    // named id is passed over below, as the statement would otherwise carry that name twice.
    QStringList keyColumns{(groupId.isEmpty() ? id : groupId) + QStringLiteral(" as id")};
    for (const QString& k : key)
        if (k.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) keyColumns << column(k);
    if (portions) {
        // The order's values under names of their own: read for the order only.
        for (size_t i = 0; i < order.size(); ++i) {
            // Numbered from 1: an order of a.gl_kdrq, a.id adds "a.gl_kdrq as o_1" and "a.id as
            // o_2", which can't clash with the list's own names while no column is called o_ and a
            // number.
            const QString name = QStringLiteral("o_%1").arg(i + 1);
            keyColumns << order[i].expr + QStringLiteral(" as ") + name;
            r.order.push_back({order[i].expr, name, order[i].descending, order[i].same});
        }
        // Ends in "where " with the conditions kept apart in keyWhere, so that a portion's own
        // condition can be added to them.
        r.keySql = QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + tables + QStringLiteral(" where ");
        const QString wholeKey =
            QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + whole() + QStringLiteral(" where ");
        if (!wholeTables.isEmpty()) r.wholeKeySql = wholeKey;
        r.keyWhere = where;
        r.wholeKeyWhere = wholeWhere;
        r.keyGroup = group;
        // A grouped list hands over its select columns and tables separately as well, the tables
        // being the whole joins.
        if (!group.isEmpty()) {
            r.groupColumns = keyColumns;
            r.groupTables = whole() + QStringLiteral(" where ");
        }
        if (!sources.isEmpty()) {
            if (!group.isEmpty()) throw DbError(QStringLiteral("分段读取：分组的列表不分来源"));
            for (qsizetype i = 0; i < sources.size(); ++i) {
                // Each source's condition goes in brackets and ends in "and ", ready for the
                // conditions that follow. No order term is marked fixed, as a source here is a
                // bare condition and nothing tells which terms it holds constant.
                DeferredRead::Arm a{r.keySql + QLatin1Char('(') + sources[i] + QStringLiteral(") and "),
                                    std::vector<bool>(order.size(), false)};
                if (!wholeTables.isEmpty())
                    a.wholeSql = wholeKey + QLatin1Char('(') + sources[i] + QStringLiteral(") and ");
                r.arms.push_back(std::move(a));
            }
            // Must come after the loop, which puts each arm's condition behind the unrestricted
            // keySql.
            r.keySql = r.arms.front().sql;
            if (!wholeSource.isEmpty())
                r.wholeArmsSql = wholeKey + QLatin1Char('(') + wholeSource + QStringLiteral(") and ");
        }
        // A glance at a few rows reads them by blocks, never a part of the whole table.
        r.blockReadsBeforeRest = 0;
    } else {
        QStringList terms;
        for (const Term& t : order) terms << t.expr + (t.descending ? QStringLiteral(" desc") : QString());
        // The first term's expression must match a list column's to the letter, and that column
        // must be in `key`, because the program can order only by a value the key statement
        // brought. With "sum(a.x) as total" and a first term "sum(a.x)", programOrder becomes
        // "total" and the SQL orders by the later terms.
        if (firstTermInProgram && !order.empty()) {
            QString name;
            for (const QString& c : columns)
                if (ExprOf(c) == order.front().expr) name = NameOf(c);
            if (name.isEmpty() || !key.contains(name, Qt::CaseInsensitive))
                throw DbError(QStringLiteral("分段读取：排序字段 '%1' 不在列表中").arg(order.front().expr));
            r.programOrder = name;
            r.programOrderDescending = order.front().descending;
            terms.removeFirst();
        } else {
            r.headRows = headRows;
        }
        // Complete as it stands: whole joins, sources as one condition, grouping and order. The
        // order clause is left out when its single term went to the program.
        r.keySql =
            QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + whole() +
            QStringLiteral(" where ") + wholeConditions() + grouping() +
            (terms.isEmpty() ? QString() : QStringLiteral(" order by ") + terms.join(QLatin1Char(',')));
    }
    std::vector<Part> all = parts;
    // Gathers what neither the key columns nor a named part reads, so a column added to the list
    // is read without further change. One named id is left out, since the key statement already
    // gives that name.
    if (!rowPart.isEmpty()) {
        QStringList taken = key;
        taken << QStringLiteral("id");
        for (const Part& p : parts) taken << p.names;
        Part rest{rowPart, {}};
        for (const QString& c : columns)
            if (!taken.contains(NameOf(c), Qt::CaseInsensitive)) rest.names << NameOf(c);
        if (!rest.names.isEmpty()) all.push_back(rest);
    }
    // Each part selects the row id first and then its columns, and stays open at the end of `from`
    // for the id condition. It uses `id` even for a grouped list, whose groupId is the id of one
    // real row.
    for (const Part& p : all) {
        QStringList read{id};
        for (const QString& n : p.names) read << column(n);
        r.parts << QStringLiteral("select ") + read.join(QLatin1Char(',')) + p.from;
    }
    r.idColumn = id;
    for (const QString& c : columns) r.columns << NameOf(c);
    return r;
}

// `outer` follows the alias directly, so it must begin with a space.
QString UnitedList::Sql() const {
    QStringList arms;
    for (const Source& s : sources)
        arms << QStringLiteral("select ") + s.columns.join(QLatin1Char(',')) + s.tables +
                    QStringLiteral(" where ") + s.where;
    return QStringLiteral("select * from (") +
           arms.join(distinct ? QStringLiteral(" union ") : QStringLiteral(" union all ")) +
           QStringLiteral(") ") + alias + outer;
}

namespace {

// A column of a source that is one value throughout it: a quoted text or a number.
bool constantColumn(const QString& column) {
    // Takes 'it''s' and -12.5 but not null, 1e3 or a column name; a constant in another form
    // merely counts as varying.
    static const QRegularExpression literal(QStringLiteral("^('([^']|'')*'|-?[0-9]+(\\.[0-9]+)?)$"));
    return literal.match(PartedList::ExprOf(column)).hasMatch();
}

}  // namespace

DeferredRead UnitedList::Read() const {
    if (sources.empty()) throw DbError(QStringLiteral("分段读取：没有来源"));
    DeferredRead r;
    r.sourceColumn = QStringLiteral("row_source");
    // The outer conditions and order apart: a portion is placed by the order.
    const int at = outer.lastIndexOf(QStringLiteral(" order by "), -1, Qt::CaseInsensitive);
    const bool ordered = at >= 0;
    QString filter = ordered ? outer.left(at).trimmed() : QString();
    // Portions need an order to be placed by, so without one the list is read whole.
    bool inPortions = portions && ordered;
    // " where 1=1 order by rq desc" leaves the filter "1=1". Text before the order that doesn't
    // start with "where " can't be joined to a portion's conditions, so it too sends the list to
    // whole reading.
    if (filter.startsWith(QStringLiteral("where "), Qt::CaseInsensitive))
        filter = filter.mid(6);
    else if (!filter.isEmpty())
        inPortions = false;
    std::vector<DeferredRead::OrderTerm> terms;
    QStringList keyNames = key;
    if (inPortions) {
        // Splits at every comma, so the order's terms must be plain column names, not calls with
        // several arguments.
        for (const QString& t : outer.mid(at + 10).split(QLatin1Char(','))) {
            const QStringList words = t.simplified().split(QLatin1Char(' '));
            const bool down =
                words.size() > 1 && words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            const auto keyed = std::find_if(orderKeys.begin(), orderKeys.end(), [&words](const auto& k) {
                return k.first.compare(words[0], Qt::CaseInsensitive) == 0;
            });
            // A term with a key of its own is compared through its o_ column, which each arm
            // selects below; the others use the list's column itself.
            terms.push_back({words[0], keyed == orderKeys.end() ? words[0] : QStringLiteral("o_") + words[0], down});
            // The order's columns join the key columns even if `key` lacks them, since the arms'
            // outer select can order only by what they carry.
            if (!keyNames.contains(words[0], Qt::CaseInsensitive)) keyNames << words[0];
        }
        // Rows the order leaves tied (a number used twice) keep one order however often read.
        terms.push_back({QStringLiteral("row_source"), QStringLiteral("row_source"), false});
        // The id comes after the source number because two sources may use the same id; together
        // they make the order unique.
        terms.push_back({QStringLiteral("row_id"), QStringLiteral("row_id"), false});
    }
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
        for (const QString& k : keyNames) keyColumns << column(k);
        // The key's %1 is replaced by this source's own expression: "lower(%1)" over "a.djh as
        // djh" gives "lower(a.djh) as o_djh". Each source must therefore have every column
        // orderKeys names.
        if (inPortions)
            for (const auto& [name, key] : orderKeys)
                keyColumns << key.arg(PartedList::ExprOf(column(name))) + QStringLiteral(" as o_") + name;
        const QString arm = QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) + s.tables +
                            QStringLiteral(" where ") + s.where;
        arms << arm;
        if (inPortions) {
            DeferredRead::Arm a;
            auto armOf = [&](const QString& select) {
                return QStringLiteral("select ") + (distinct ? QStringLiteral("distinct ") : QString()) +
                       QStringLiteral("* from (") + select + QStringLiteral(") ") + alias +
                       QStringLiteral(" where ");
            };
            // The source is wrapped in a select of its own so that the filter and order can use
            // the list's names, which a where beside the source's tables couldn't.
            a.sql = armOf(arm);
            if (!s.wholeTables.isEmpty())
                a.wholeSql = armOf(QStringLiteral("select ") + keyColumns.join(QLatin1Char(',')) +
                                   s.wholeTables + QStringLiteral(" where ") + s.where);
            // One flag per order term, in the same sequence. The last two terms are no list
            // columns and are set by hand: row_source is constant within an arm, row_id is not.
            // For rq, dsort, gl_djh with "1 as dsort" and the others read from the tables, the
            // flags are false, true, false, true, false.
            for (size_t t = 0; t + 2 < terms.size(); ++t) a.fixed.push_back(constantColumn(column(terms[t].expr)));
            a.fixed.push_back(true);
            a.fixed.push_back(false);
            r.arms.push_back(std::move(a));
        }
        // The rest of the source's columns, by its ids, from rows its conditions still take.
        const QString rowId = s.rowId.isEmpty() ? s.id : s.rowId;
        // keyNames, not `key`, decides what is left, so order columns added above aren't read
        // twice.
        QStringList rest{rowId};
        for (const QString& c : s.columns)
            if (!keyNames.contains(PartedList::NameOf(c), Qt::CaseInsensitive)) rest << c;
        r.parts << QStringLiteral("select ") + rest.join(QLatin1Char(',')) +
                       (s.rowPart.isEmpty()
                            ? s.tables + QStringLiteral(" where ") + s.where + QStringLiteral(" and ")
                            : s.rowPart);
        // parts, partSources and partIds run in step, one entry per source, even where only the id
        // is left to read.
        r.partSources.push_back(static_cast<int>(i));
        r.partIds << rowId;
    }
    if (inPortions) {
        r.order = std::move(terms);
        r.keySql = r.arms.front().sql;
        // keySql ends in "where ", so an empty filter needs a condition that is always true.
        r.keyWhere = filter.isEmpty() ? QStringLiteral("1=1") : filter;
        // A glance at a few rows reads them by blocks, never a part of the whole table.
        r.blockReadsBeforeRest = 0;
    } else {
        // Rows the list's order leaves tied (a number used twice) keep one order however often read.
        r.keySql = QStringLiteral("select * from (") +
                   arms.join(distinct ? QStringLiteral(" union ") : QStringLiteral(" union all ")) +
                   QStringLiteral(") ") + alias + outer +
                   (ordered ? QStringLiteral(",row_source,row_id") : QString());
    }
    // Names come from the first source, so the sources must give the same columns in the same
    // order.
    r.idColumn = r.partIds.front();
    for (const QString& c : sources.front().columns) r.columns << PartedList::NameOf(c);
    return r;
}

// A condition that is false or null makes the case null, and null=1 isn't true, so the same rows
// pass as under the bare condition.
QString FilterOnly(const QString& condition) {
    return QStringLiteral("(case when %1 then 1 end)=1").arg(condition);
}

QString OneProcess(const Database& db) {
    return db.isServer() ? QStringLiteral("jxc_one_process()") : QStringLiteral("1=1");
}

bool WideRange(Database& db, const QString& table, const QString& column, const QString& from, const QString& to,
               const QString& where) {
    // The two ends apart: each is one step along the column's index.
    const QString rows = where.isEmpty() ? table : table + QStringLiteral(" where ") + where;
    // Both arguments are filled in at one go, so a % and digit inside `where` isn't mistaken for a
    // placeholder.
    const QString first = ValueToText(db.scalar(QStringLiteral("select min(%1) from %2").arg(column, rows)));
    const QString last = ValueToText(db.scalar(QStringLiteral("select max(%1) from %2").arg(column, rows)));
    return TakesMostDays(first, last, from, to);
}

bool TakesMostDays(const QString& first, const QString& last, const QString& from, const QString& to) {
    // The first ten characters drop a time that may follow. An end that isn't a date makes the
    // answer false.
    const QDate lo = QDate::fromString(first.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate hi = QDate::fromString(last.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate a = QDate::fromString(from.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(to.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!lo.isValid() || !hi.isValid() || !a.isValid() || !b.isValid()) return false;
    const qint64 span = lo.daysTo(hi) + 1;
    // Counts the shared days, both ends included. For a column holding January 1 to 10, a range
    // from January 6 on shares 5 of 10 days and is wide, since exactly half is enough; from
    // January 7 it shares 4 and isn't. A range wholly outside gives zero or less, hence false.
    const qint64 taken = std::max(a, lo).daysTo(std::min(b, hi)) + 1;
    return taken * 2 >= span;
}

}  // namespace db

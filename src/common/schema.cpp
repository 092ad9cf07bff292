/*
 * Builds the tables, indexes and seed rows from the table definitions, and writes the pieces of
 * SQL with which statements compare codes on either engine. CreateTable drops and remakes one
 * table in a transaction, and the functions that rebuild groups of tables go through it;
 * EnsureTableIndexes only adds the indexes a database lacks and leaves the rows alone. The code
 * builders ask keyed() whether the server has a key index for a column, and write a comparison of
 * keys or a plain one. Their text therefore fits only the database connected when they were
 * called.
 */
#include "common/schema.h"

#include "common/data_module.h"
#include "common/posted_lines.h"
#include "common/ledger_month_sums.h"
#include "common/stock_totals.h"
#include "common/upgrade.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "platform/db/sums_per_key.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDeadlineTimer>
#include <QMutex>
#include <QHash>

#include <algorithm>

namespace {

// A table, index or column name in brackets, safe whatever it holds.
QString bracket(QString name) {
    // A closing bracket inside the name is doubled, so "a]b" becomes "[a]]b]" and cannot end the
    // name early.
    return QLatin1Char('[') + name.replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']');
}

QString bracketed(const std::vector<const char*>& names) {
    QStringList out;
    for (const char* n : names) out << bracket(QString::fromUtf8(n));
    return out.join(QLatin1Char(','));
}

// An index column declared "name desc" runs newest first.
const QLatin1String kDescending(" desc");

// Gives the bare name for checks against the database: "k_rq desc" becomes "k_rq". With the
// direction left on, no such column would be found.
QString indexColumnName(const char* column) {
    const QString c = QString::fromUtf8(column);
    return c.endsWith(kDescending) ? c.chopped(kDescending.size()) : c;
}

// The direction has to stand outside the brackets: "k_rq desc" becomes "[k_rq] desc". Inside them
// it would be read as part of the column's name.
QString indexColumns(const std::vector<const char*>& columns) {
    QStringList out;
    for (const char* c : columns)
        out << bracket(indexColumnName(c)) + (QString::fromUtf8(c).endsWith(kDescending) ? kDescending : QLatin1String());
    return out.join(QLatin1Char(','));
}

}  // namespace

QVariant SeedValue::value() const {
    switch (kind) {
        case Kind::Number:
            return QVariant(number);
        case Kind::Today:
            // Worked out when the row is written, so the same definition seeds a different date on
            // another day.
            return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        case Kind::BrandWord:
            // The seed's text is a pattern here, and its %1 takes the brand word; the next case
            // does the same with the brand name.
            return QString::fromUtf8(text).arg(QString::fromUtf8(kBrandWord));
        case Kind::BrandName:
            return QString::fromUtf8(text).arg(QString::fromUtf8(kBrandName));
        case Kind::Text:
            break;
    }
    return QString::fromUtf8(text);
}

QStringList TableDef::columnNames() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(columns.size()));
    for (const SchemaColumn& c : columns) out << QString::fromUtf8(c.name);
    return out;
}

// The pointer leads into this definition's own column list and holds only as long as that list is
// unchanged; null means no such column.
const SchemaColumn* TableDef::column(const QString& name) const {
    for (const SchemaColumn& c : columns)
        if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

const TableDef* FindTableDef(const QString& table) {
    // Built once, at the first call, and filled with pointers into AllTableDefs(), so that list
    // must stay in place for the whole run.
    static const QHash<QString, const TableDef*> byName = [] {
        QHash<QString, const TableDef*> h;
        // Stored under the name as the definition spells it, while the look-up lowers its
        // argument: a definition whose name had a capital letter would never be found.
        for (const TableDef& t : AllTableDefs()) h.insert(QString::fromUtf8(t.name), &t);
        return h;
    }();
    return byName.value(table.toLower(), nullptr);
}

QString ColumnSqlType(const QString& declaredType) {
    const QString t = declaredType.trimmed();
    const QString lower = t.toLower();
    // "numeric" has seven letters, so the rest of the declaration is kept: "numeric(10,2)" becomes
    // "real(10,2)". The test uses the lowered text but the cut is made in the original.
    if (lower.startsWith(QLatin1String("numeric"))) return QStringLiteral("real") + t.mid(7);
    // "varchar(50)" becomes "varchar(50) collate nocase", which makes comparisons and indexes of
    // the column ignore case. The plain comparisons written by the code builders below depend on
    // it.
    if (lower.contains(QLatin1String("char")) || lower == QLatin1String("text"))
        return t + QStringLiteral(" collate nocase");
    return t;
}

QString ColumnSqlDefinition(const QString& name, const QString& declaredType) {
    return bracket(name) + QLatin1Char(' ') + ColumnSqlType(declaredType) + QStringLiteral(" null");
}

QString CreateTableSql(const TableDef& table, const QString& tableName) {
    QStringList defs;
    defs.reserve(static_cast<qsizetype>(table.columns.size()) + 1);
    // Each table gets this column from here, so a definition must not list an id of its own: the
    // statement would name the column twice and fail.
    defs << QStringLiteral("[id] integer primary key autoincrement");
    for (const SchemaColumn& c : table.columns)
        defs << ColumnSqlDefinition(QString::fromUtf8(c.name), QString::fromUtf8(c.type));
    return QStringLiteral("create table %1 (%2)").arg(bracket(tableName), defs.join(QStringLiteral(", ")));
}

// Table jxc_goods with column g_sn gives "ix_jxc_goods_g_sn", and a blank as in "k_rq desc" turns
// into an underscore. Indexes are looked for by name alone, so a change to this rule would make
// every existing index seem missing and build it a second time.
QString IndexName(const QString& tableName, const std::vector<const char*>& columns) {
    QString name = QStringLiteral("ix_") + tableName;
    for (const char* c : columns) name += QLatin1Char('_') + QString::fromUtf8(c).replace(QLatin1Char(' '), QLatin1Char('_'));
    // The server keeps 63 characters of a name: a longer one ends in a digest of the whole.
    if (name.size() > 63)
        name = name.left(54) + QLatin1Char('_') +
               QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    // A shortened name has 54 + 1 + 8 = 63 characters. The digest is taken over the full name,
    // which keeps apart two long names that begin with the same 54 characters.
    return name;
}

namespace {

// The codes the server keys: lowered as its case-blind text lowers them (the database's own
// collation), compared byte by byte; the code itself beside the key, so that a seek reads the
// index alone.
struct CodeKey {
    const char* table;
    const char* column;
};
// An entry does two things: keyed() starts to write key comparisons for the column, and
// missingCodeKeys starts to ask for its index. A database that exists already gets that index from
// EnsureTableIndexes; until then the comparisons run without it.
constexpr CodeKey kCodeKeys[] = {{"jxc_goods", "g_sn"},       {"jxc_posxsd", "gl_djh"}, {"jxc_kcsp", "g_sn"},
                                 {"jxc_lsxsd", "gl_djh"},     {"jxc_goodslist", "g_sn"}, {"jxc_lsxssp", "gl_djh"}};

// Both the indexes and the conditions are written with this one expression, and the server uses
// such an index only where the expressions agree. An edit here alone would not rebuild the indexes
// present, because they are recognised by name.
QString codeKeyOf(const QString& expr) {
    return QStringLiteral("lower(%1::text collate \"default\") collate ucs_basic").arg(expr);
}

// The server's indexes of an expression: the rows of a month in a long list's order, so that a
// month's portions walk that month's rows alone (along the list's own index its rows lie among
// three years' rows, every one of them compared on the way): the ledger's in the purchase-sales-
// stock detail's order, and the receivables' and payables' in the party ledger's.
struct ServerIndex {
    const char* table;
    std::vector<const char*> name;  // as IndexName takes columns
    const char* columns;
};
// The lists in braces only make up the index's name, and "month" is no column. The last text goes
// into the statement as it stands. Its month expression turns "2024-03-15" into "2024-03" and has
// to stay the one MonthCondition writes.
const ServerIndex kServerIndexes[] = {
    {"jxc_goodslist", {"month", "ck_name", "g_sn", "gl_kdrq", "id"}, "(substr(gl_kdrq::text,1,7)),ck_name,g_sn,gl_kdrq,id"},
    {"jxc_ysyfk", {"k_type", "month", "k_ghskh", "k_rq", "id"}, "k_type,(substr(k_rq::text,1,7)),k_ghskh,k_rq,id"}};

const CodeKey* codeKeyFor(const QString& table, const QString& column) {
    for (const CodeKey& k : kCodeKeys)
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0 &&
            column.compare(QLatin1String(k.column), Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

// A code of the table's keyed column ("a.g_sn" or "g_sn") on the server.
bool keyed(const QString& table, const QString& code) {
    // Only the part after the last dot is compared, so "a.g_sn" is tested as "g_sn". Without a dot
    // the position is -1 and the whole text is taken.
    return Db().isServer() && codeKeyFor(table, code.mid(code.lastIndexOf(QLatin1Char('.')) + 1));
}

}  // namespace

// The first code must be a column of the table named; the other may be any expression. Off the
// server, or for a column without a key, the result is a plain "=".
QString CodesEqual(const QString& table, const QString& code, const QString& other) {
    if (!keyed(table, code)) return code + QLatin1Char('=') + other;
    // Both sides take the key form, since lowering only one would miss codes written with
    // capitals.
    return codeKeyOf(code) + QLatin1Char('=') + codeKeyOf(other);
}

namespace {

QString codeAmong(const QString& code, const QString& table, const QString& alias, const QString& column,
                  const QString& conditions, bool few) {
    // The conditions follow "where 1=1", so they are empty or begin with " and ". The server's
    // forms contain them twice, so a parameter inside has to be numbered, such as ?1. All pieces
    // are filled in by one arg() call, which leaves a percent sign within them alone.
    const QString own = alias + QLatin1Char('.') + column;
    if (!Db().isServer())
        return QStringLiteral("%1 in (select %2 from %3 %4 where 1=1%5)").arg(code, own, table, alias, conditions);
    // A text equal as it stands is equal case-blind: the case-blind look-up only for the others.
    if (few)
        return QStringLiteral("(%1::text = any(array(select %2::text from %3 %4 where 1=1%5)) or %6 = any(array(select "
                              "%7 from %3 %4 where 1=1%5)))")
            .arg(code, own, table, alias, conditions, codeKeyOf(code), codeKeyOf(own));
    // Within the "or" the set stays a filter: given the set alone, the planner led with the
    // other table's every row holding one of its codes.
    return QStringLiteral(
               "(%1::text in (select %2::text from %3 %4 where 1=1%5) or exists (select 1 from %3 %4 where %2=%1%5))")
        .arg(code, own, table, alias, conditions);
}

}  // namespace

QString CodeAmong(const QString& code, const QString& table, const QString& alias, const QString& column,
                  const QString& conditions) {
    // The set is written as a filter on the outer rows; CodeAmongFew writes it as arrays instead,
    // for a set small enough to lead the look-up.
    return codeAmong(code, table, alias, column, conditions, false);
}

QString JoinedOrCodeAmong(QString& tables, const QString& code, const QString& table, const QString& alias,
                          const QString& column, const QString& conditions) {
    // Where a code can stand in several rows, a real join keeps one result row for each of them.
    // Where codes are unique, the filter finds the same rows without joining.
    if (!CodesUnique(table, column)) {
        // The caller's table list is extended here, so this function has to be called before the
        // list is put into a statement.
        tables += QStringLiteral(",%1 %2").arg(table, alias);
        return QStringLiteral(" and %1=%2.%3").arg(code, alias, column) + conditions;
    }
    return QStringLiteral(" and ") + db::FilterOnly(CodeAmong(code, table, alias, column, conditions));
}

QString CodeAmongFew(const QString& code, const QString& table, const QString& alias, const QString& column,
                     const QString& conditions) {
    return codeAmong(code, table, alias, column, conditions, true);
}

QString CodeAsKey(const QString& table, const QString& code) {
    // Any other code comes back unchanged, so the result can stand in a statement for either
    // engine.
    return keyed(table, code) ? codeKeyOf(code) : code;
}

// Does not ask which engine is connected. The casts and collations it writes are PostgreSQL's, so
// it is for statements that go to the server only.
QString ServerCodeKey(const QString& code) { return codeKeyOf(code); }

QString CaseKey(const QString& expr) { return Db().caseKey(expr); }

// Takes no table, unlike CodesEqual: the case keys are compared on either engine and for any
// column. On the server, missingCodeKeys adds statistics for the same expression, which help the
// planner with joins over whole tables.
QString CaseKeysEqual(const QString& code, const QString& other) {
    return CaseKey(code) + QLatin1Char('=') + CaseKey(other);
}

QString NotGiftCode(const QString& code) {
    return db::FilterOnly(code + QStringLiteral("<>'00000000'"));
}

// The rows are summed per code first and joined to the goods afterwards, so a goods row meets one
// summed row instead of each single one. The values are followed directly by the rows text, which
// must therefore begin with a blank and its own "from". Codes without a goods row drop out of the
// inner join.
QString GoodsSumsPerCode(const QString& code, const QString& values, const QString& rows,
                         const QString& alias, const QString& goods) {
    return QStringLiteral("(select %1 as g_key,%2%3 group by %1) %4 join jxc_goods %5 on %6=%4.g_key")
        .arg(CaseKey(code), values, rows, alias, goods, CaseKey(goods + QStringLiteral(".g_sn")));
}

QString JoinByCode(const QString& table, const QString& alias, const QString& column, const QString& code) {
    const QString own = alias + QLatin1Char('.') + column;
    // The text begins with a blank, so it can be put straight after the tables already written.
    if (!keyed(table, column)) return QStringLiteral(" join %1 %2 on %3=%4").arg(table, alias, own, code);
    return db::JoinPerRow(Db(), table, alias, codeKeyOf(own) + QLatin1Char('=') + codeKeyOf(code));
}

UniqueCodeRow JoinUniqueCode(const QString& table, const QString& alias, const QString& column, const QString& code) {
    // The name other stays empty for a plain join. That is how column() and meets() know whether
    // they have one alias to read or two.
    UniqueCodeRow row;
    row.alias = alias;
    const QString own = alias + QLatin1Char('.') + column;
    if (!keyed(table, column)) {
        row.join = QStringLiteral(" left join %1 %2 on %3=%4").arg(table, alias, code, own);
        return row;
    }
    // On the server the row is met in two steps. The first join compares the text as it stands;
    // the second, under the alias with "_k", runs only where the first found nothing and compares
    // by key. A code "ab1" thus misses "AB1" in the first and finds it in the second. A code found
    // in neither keeps its row with nulls. The "offset 0" stops the planner from merging the inner
    // select into the outer statement.
    row.other = alias + QStringLiteral("_k");
    row.join = QStringLiteral(" left join %1 %2 on %3::text=%4::text left join lateral (select %5.* from %1 %5 where "
                              "%2.id is null and %6=%7 offset 0) %5 on 1=1")
                   .arg(table, alias, own, code, row.other, codeKeyOf(row.other + QLatin1Char('.') + column),
                        codeKeyOf(code));
    return row;
}

bool RowsForAShareOfTheGoods(const QString& rows, const QVariantList& params, int share) {
    // The answer picks a plan, never the rows found: it is counted again after a while, not at
    // every opening of a picker (on a busy shop's server the two counts took a third of it).
    // A share once reached stays reached as a shop's documents only grow.
    constexpr std::chrono::minutes kKept{10};
    static QMutex mutex;
    static QHash<QString, std::pair<qint64, QDeadlineTimer>> goodsCounts;
    static QHash<QString, QDeadlineTimer> reached;
    // The place is part of the key because one process can be connected to different databases in
    // turn, and an answer for one says nothing about another.
    const QString place = Db().location().text();
    QString key = place + QLatin1Char('\n') + rows + QLatin1Char('\n') + QString::number(share);
    // Each set of parameter values gets its own answer: one warehouse may reach the share while
    // another does not.
    for (const QVariant& p : params) key += QLatin1Char('\n') + p.toString();
    qint64 goods = -1;
    {
        // The lock covers the look-up alone and is released before a count runs, so nobody waits
        // for another thread's query. Two threads may then both count, which costs time but does
        // no harm.
        QMutexLocker lock(&mutex);
        if (auto it = reached.constFind(key); it != reached.cend() && !it->hasExpired()) return true;
        if (auto it = goodsCounts.constFind(place); it != goodsCounts.cend() && !it->second.hasExpired())
            goods = it->first;
    }
    if (goods < 0) {
        goods = Db().scalar(QStringLiteral("select count(*) from jxc_goods")).toLongLong();
        QMutexLocker lock(&mutex);
        goodsCounts.insert(place, {goods, QDeadlineTimer(kKept)});
    }
    // With 5000 goods and a share of 10, 500 rows are needed. With 3 goods the division gives 0,
    // which is raised to 1, so that an empty result never counts as enough. The share must not be
    // 0.
    const qint64 least = std::max<qint64>(1, goods / share);
    QVariantList limited = params;
    limited << least;
    // The limit takes the next free number: after two parameters it is "?3". The rows text must
    // therefore number its own from ?1 without gaps, and must still accept a "limit" at its end.
    const QString limit = QStringLiteral("?%1").arg(limited.size());
    // The inner limit ends the count as soon as enough rows are found, so a long table costs no
    // more than a short one.
    const bool found =
        Db().scalar(QStringLiteral("select count(*) from (%1 limit %2) t").arg(rows, limit), limited).toLongLong() >=
        least;
    // Only a yes is remembered. A no is counted again at the next call, since rows may have been
    // added meanwhile.
    if (found) {
        QMutexLocker lock(&mutex);
        reached.insert(key, QDeadlineTimer(kKept));
    }
    return found;
}

GoodsStockJoin StockRowsWithGoods(const QString& stock, const QString& warehouse) {
    const QString own = stock + QStringLiteral(".g_sn");
    // This piece ends in "and ", so the caller must put it after "where" and follow it with a
    // further condition. The goods table carries the fixed alias a, which the stock alias must not
    // repeat.
    const QString inWarehouse = QStringLiteral("%1.ck_sn=%2 and ").arg(stock, db::SqlQuote(warehouse));
    if (!keyed(QStringLiteral("jxc_goods"), QStringLiteral("g_sn")))
        return {QStringLiteral("jxc_kcsp %1 cross join jxc_goods a").arg(stock),
                QStringLiteral("a.g_sn=%1 and ").arg(own) + inWarehouse};
    // On the server the join carries the code comparison itself, so only the warehouse is left for
    // the caller's "where".
    return {QStringLiteral("jxc_kcsp %1").arg(stock) +
                JoinByCode(QStringLiteral("jxc_goods"), QStringLiteral("a"), QStringLiteral("g_sn"), own),
            inWarehouse};
}

GoodsStockJoin GoodsWithStockRow(const QString& stock, const QString& warehouse, bool outer, bool fewGoods) {
    const QString w = db::SqlQuote(warehouse);
    const QString own = stock + QStringLiteral(".g_sn");
    if (!keyed(QStringLiteral("jxc_kcsp"), own) || fewGoods) {
        // In the outer form the warehouse belongs to the "on" part: in the "where" it would remove
        // the goods that have no stock row there, which this form exists to keep.
        if (outer)
            return {QStringLiteral("jxc_goods a left outer join jxc_kcsp %1 on a.g_sn=%2 and %1.ck_sn=%3").arg(stock, own, w),
                    QString()};
        // SQLite visits the tables of a cross join in the written order, so the goods lead and
        // each looks up its stock row.
        return {QStringLiteral("jxc_goods a cross join jxc_kcsp %1").arg(stock),
                QStringLiteral("a.g_sn=%1 and %2.ck_sn=%3 and ").arg(own, stock, w)};
    }
    // A warehouse stocking few of the goods (a new one, or none named yet): its stock rows lead,
    // each looking its goods item up by the key; led by the goods, a portion walked every goods
    // row for the few it found, over a second for an empty warehouse.
    if (!outer && !RowsForAShareOfTheGoods(QStringLiteral("select 1 from jxc_kcsp where ck_sn=?1"), {warehouse}, 10))
        return StockRowsWithGoods(stock, warehouse);
    // Finds the stock row for one goods row at a time through the key. The code and the warehouse
    // are both tested inside, and "offset 0" keeps the planner from pulling them out and choosing
    // another order.
    const QString row = QStringLiteral("(select %1.* from jxc_kcsp %1 where %2=%3 and %1.ck_sn=%4 offset 0) %1")
                            .arg(stock, codeKeyOf(own), codeKeyOf(QStringLiteral("a.g_sn")), w);
    // A left join needs an "on" part, so it gets one that is always true; a cross join must have
    // none. The second piece is empty because no condition is left for the caller.
    return {QStringLiteral("jxc_goods a %1 lateral %2%3")
                .arg(outer ? QStringLiteral("left join") : QStringLiteral("cross join"), row,
                     outer ? QStringLiteral(" on 1=1") : QString()),
            QString()};
}

QString UniqueCodeRow::column(const QString& name) const {
    const QString own = alias + QLatin1Char('.') + name;
    // The second alias is filled only where the first found no row, so the two never compete. A
    // null in a row found by its exact text stays null.
    return other.isEmpty() ? own : QStringLiteral("coalesce(%1,%2.%3)").arg(own, other, name);
}

QString UniqueCodeRow::meets(const std::function<QString(const QString& alias)>& condition) const {
    // The condition is asked for once per alias and set between "and" and "or" without
    // parentheses. One that has an "or" of its own at the outer level must bring its own
    // parentheses, or it would escape the test of the id.
    if (other.isEmpty()) return condition(alias);
    // The row met by its exact text, or else the one met by the key, as column() takes them.
    return QStringLiteral("(%1.id is not null and %2 or %1.id is null and %3)")
        .arg(alias, condition(alias), condition(other));
}

namespace {

// The server's key indexes and indexes of an expression of a table (name + suffix) that the
// database lacks: their names and statements (as the server runs them).
void missingCodeKeys(const QString& table, const QString& suffix, QStringList& names, QStringList& statements) {
    if (!Db().isServer()) return;
    // The lists above are searched by the plain table name, while the database is asked for the
    // name with its suffix. A copy thus gets the same indexes under names of its own.
    const QString name = table + suffix;
    QStringList present;
    for (const db::IndexInfo& ix : Db().indexes(name)) present << ix.name.toLower();
    // Names and statements grow together, so the same position in both lists belongs to one step.
    // EnsureTableIndexes relies on this to show what it is building.
    auto wanted = [&](const QString& index, const QString& statement) {
        if (present.contains(index.toLower())) return;
        names << index;
        statements << statement;
    };
    // Statistics of the codes' case keys, which a statement over every row joins by
    // (CaseKeysEqual): without them the planner took such a join for millions of rows and sorted
    // both sides by the key. Expressions have statistics of their own from version 14.
    QStringList statistics;
    // Tables that only have an index of an expression need no statistics of this kind, which saves
    // them the question about the server.
    const bool hasCodeKey =
        std::any_of(std::begin(kCodeKeys), std::end(kCodeKeys), [&table](const CodeKey& k) {
            return table.compare(QLatin1String(k.table), Qt::CaseInsensitive) == 0;
        });
    const bool expressionStatistics =
        hasCodeKey &&
        Db().scalar(QStringLiteral("select current_setting('server_version_num')::int>=140000")).toBool();
    if (expressionStatistics) {
        // to_regclass gives null for a table that does not exist, so the query then finds no rows
        // instead of failing.
        db::Statement st(
            Db(), QStringLiteral("select stxname from pg_statistic_ext where stxrelid=to_regclass(?1)"));
        st.bind(1, name.toLower());
        while (st.step()) statistics << st.value(0).toString().toLower();
    }
    for (const CodeKey& k : kCodeKeys) {
        if (table.compare(QLatin1String(k.table), Qt::CaseInsensitive) != 0) continue;
        const QString column = QString::fromLatin1(k.column);
        // An older database may not have the column yet. The index is left out then, and a later
        // call adds it once the column is there.
        if (!Db().columnExists(name, column)) continue;
        // The word "key" goes into the name only: jxc_goods gives "ix_jxc_goods_g_sn_key", which
        // stays apart from an ordinary index of the same column.
        const QString index = IndexName(name, {k.column, "key"});
        wanted(index, QStringLiteral("create index if not exists %1 on %2 ((%3),%4)")
                          .arg(index, name.toLower(), codeKeyOf(column), column));
        // Statistics have no place among the table's indexes, so their presence is tested against
        // the list read above, under a name ending in "case_key".
        const QString stats = IndexName(name, {k.column, "case", "key"});
        if (expressionStatistics && !statistics.contains(stats.toLower())) {
            names << stats;
            statements << QStringLiteral("create statistics if not exists %1 on (%2) from %3")
                              .arg(stats, CaseKey(column), name.toLower());
        }
    }
    for (const ServerIndex& x : kServerIndexes) {
        if (table.compare(QLatin1String(x.table), Qt::CaseInsensitive) != 0) continue;
        const QString index = IndexName(name, x.name);
        wanted(index, QStringLiteral("create index if not exists %1 on %2 (%3)")
                          .arg(index, name.toLower(), QLatin1String(x.columns)));
    }
}

}  // namespace

QString MonthCondition(const QString& column, const QString& from, const QString& to) {
    // Only the first ten characters are read, so a time after the date does no harm. A text that
    // is no date makes the condition empty.
    const QDate a = QDate::fromString(from.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate b = QDate::fromString(to.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!Db().isServer() || !a.isValid() || !b.isValid() || a > b || a.year() != b.year() || a.month() != b.month())
        return {};
    // A few days are fewer rows than their month's: their dates' index finds them.
    if (2 * (a.daysTo(b) + 1) < a.daysInMonth()) return {};
    // The caller must keep its own date range, as this condition only adds to it and covers the
    // whole month. For March, 1 to 15 gives 2 * 15 = 30, below 31, and nothing is added; 1 to 16
    // gives 32, and the month "2024-03" is.
    return QStringLiteral(" and substr(%1::text,1,7)='%2'").arg(column, a.toString(QStringLiteral("yyyy-MM")));
}

void EnsureCodeKeyIndexes(const QString& table, const QString& suffix) {
    QStringList names, statements;
    missingCodeKeys(table, suffix, names, statements);
    // The statements are already in the server's own SQL, so they go out as written. Off the
    // server the list is empty and nothing happens.
    for (const QString& sql : statements) Db().execAsWritten(sql);
}

namespace {

void insertSeeds(const TableDef& table, const QString& tableName) {
    const SeedRows& seeds = table.seeds;
    if (seeds.rows.empty()) return;
    // Such tables are seeded through the data module's own query, field by field, so whatever
    // QuerySelect had open before is replaced.
    if (table.seedThroughQuery) {
        db::Query& q = F_DataModule->QuerySelect;
        OpenSelect(QStringLiteral("select * from %1 where 1>2").arg(bracket(tableName)));
        for (const std::vector<SeedValue>& row : seeds.rows) {
            q.Append();
            // Each seed row must hold a value for every seed column; the index is not checked
            // here.
            for (size_t i = 0; i < seeds.columns.size(); ++i)
                q.FieldByName(QString::fromUtf8(seeds.columns[i])).SetValue(row[i].value());
            q.Post();
        }
        q.Close();
        return;
    }
    QStringList marks;
    for (size_t i = 0; i < seeds.columns.size(); ++i) marks << QStringLiteral("?");
    // Prepared once and executed for each row. The number of marks follows the columns, so a seed
    // row has to bring exactly that many values.
    db::Statement insert(
        Db(), QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(bracket(tableName), bracketed(seeds.columns), marks.join(QLatin1Char(','))));
    for (const std::vector<SeedValue>& row : seeds.rows) {
        QVariantList values;
        values.reserve(static_cast<qsizetype>(row.size()));
        for (const SeedValue& v : row) values << v.value();
        insert.execute(values);
    }
}

// Tables with another life are left as they are; those with the given one lose their rows, because
// CreateTable drops each before making it.
void recreate(TableLife life) {
    for (const TableDef& t : AllTableDefs())
        if (t.life == life) CreateTable(t);
}

}  // namespace

void CreateTable(const TableDef& table, const QString& suffix) {
    const QString name = QString::fromUtf8(table.name) + suffix;
    // Everything from the drop to the triggers belongs to this transaction, and the table's old
    // rows are given up for good only with the commit at its end.
    db::Transaction tx(Db());
    DropTableIfExists(name);
    ExecSql(CreateTableSql(table, name));
    for (const std::vector<const char*>& columns : table.indexes)
        ExecSql(QStringLiteral("create index %1 on %2 (%3)")
                    .arg(bracket(IndexName(name, columns)), bracket(name), indexColumns(columns)));
    // Made while the table is still empty, before the seed rows, so there is nothing to index yet.
    // The function takes the plain name and the suffix apart because the key lists know only plain
    // names.
    EnsureCodeKeyIndexes(QString::fromUtf8(table.name), suffix);
    // A suffixed copy gets its own seed rows; the live table is left alone.
    insertSeeds(table, name);
    // New stock rows or a new totals table: the triggers that keep the sums start again.
    if (suffix.isEmpty() && (name == QLatin1String("jxc_kcsp") || name == QLatin1String("jxc_kchz")))
        ResetStockTotals();
    if (suffix.isEmpty() && (name == QLatin1String("jxc_goodslist") || name == QLatin1String(kLedgerMonthSumsTable)))
        ResetLedgerMonthSums();
    // A line table made anew gets the triggers that keep posted lines with their document.
    if (suffix.isEmpty()) CreatePostedLineGuard(name);
    tx.commit();
}

void EnsureTableIndexes() {
    // An empty progress function tests false, so the work runs without any messages.
    EnsureTableIndexes(StructureProgress{});
}

void EnsureTableIndexes(const StructureProgress& progress) {
    QStringList missing, names;
    for (const TableDef& t : AllTableDefs()) {
        if (t.indexes.empty()) continue;
        const QString name = QString::fromUtf8(t.name);
        // A missing table is passed over, not created: this function repairs indexes only.
        if (!Db().tableExists(name)) continue;
        QStringList present;
        for (const db::IndexInfo& ix : Db().indexes(name)) present << ix.name.toLower();
        for (const std::vector<const char*>& columns : t.indexes) {
            const QString index = IndexName(name, columns);
            if (present.contains(index.toLower())) continue;
            // An index is made only when all its columns exist; one missing column would make the
            // statement fail and undo the whole run. A later call makes up for it.
            bool complete = true;
            for (const char* c : columns) complete = complete && Db().columnExists(name, indexColumnName(c));
            if (complete) {
                missing << QStringLiteral("create index if not exists %1 on %2 (%3)")
                               .arg(bracket(index), bracket(name), indexColumns(columns));
                names << index;
            }
        }
    }
    // The server's key indexes too (the ledger's take a while), as written and first, as they
    // were made before the others.
    QStringList keyed;
    for (const CodeKey& k : kCodeKeys) keyed << QString::fromLatin1(k.table);
    for (const ServerIndex& x : kServerIndexes) keyed << QString::fromLatin1(x.table);
    // jxc_goodslist stands in both lists. Taken twice, its missing indexes would be noted twice,
    // since presence is judged by the database and nothing has been built yet.
    keyed.removeDuplicates();
    QStringList keyNames, keys, analysed;
    for (const QString& table : keyed) {
        if (!Db().isServer() || !Db().tableExists(table)) continue;
        // The size before and after the call shows whether this table lacked anything; only then
        // is an analysis worth its time.
        const qsizetype before = keys.size();
        missingCodeKeys(table, {}, keyNames, keys);
        if (keys.size() > before && Db().scalar(QStringLiteral("select exists (select 1 from %1)").arg(table)).toBool())
            analysed << table;
    }
    // An index of an expression has no statistics until its table is analysed, and autovacuum
    // does not analyse for a new index: the planner took each key for thousands of rows and
    // chose walks of minutes. An empty table is left alone: its statistics would call it empty
    // until autovacuum came round again.
    const int keyCount = int(keys.size());
    for (const QString& table : analysed) {
        keys << QStringLiteral("analyze %1").arg(table);
        keyNames << table;
    }
    // The two counts divide the list. With 3 key statements, 2 tables to analyse and 4 ordinary
    // indexes, keyCount is 3 and serverCount 5: steps 0 to 2 build keys, 3 and 4 analyse, and 5 to
    // 8 build the rest.
    const int serverCount = int(keys.size());
    // The server's statements must come first, because the loop tells the kinds apart by position
    // alone. Both lists are joined in the same order, so each name still belongs to its statement.
    missing = keys + missing;
    names = keyNames + names;
    // With nothing to do there is no transaction and no call of the progress function, not even
    // the closing one.
    if (missing.isEmpty()) return;
    db::Transaction tx(Db());
    const int total = int(missing.size());
    for (int i = 0; i < total; ++i) {
        if (progress)
            progress((i >= keyCount && i < serverCount ? QStringLiteral("正在更新统计信息 %1/%2：%3")
                                                       : QStringLiteral("正在建立索引 %1/%2：%3"))
                         .arg(i + 1)
                         .arg(total)
                         .arg(names[i]),
                     i, total);
        // The server's own statements go out as written; the ordinary ones use bracketed names and
        // take the usual way through ExecSql.
        if (i < serverCount)
            Db().execAsWritten(missing[i]);
        else
            ExecSql(missing[i]);
    }
    if (progress) progress(QStringLiteral("索引建立完成"), total, total);
    // One commit for the whole list: an error on the way leaves none of the new indexes, and the
    // next call starts from the same missing list.
    tx.commit();
}

void CreateTableNamed(const QString& table, const QString& suffix) {
    const TableDef* def = FindTableDef(table);
    // Thrown before anything is dropped, so a misspelt name costs no data.
    if (!def) throw db::DbError(QStringLiteral("没有表 %1 的定义").arg(table));
    CreateTable(*def, suffix);
}

// Each table is dropped before it is made, so calling this on a database in use would leave it
// with the seed rows alone. InstallSchema registers it for new databases.
void CreateAllTables() {
    db::Transaction tx(Db());
    for (const TableDef& t : AllTableDefs()) CreateTable(t);
    tx.commit();
}

void RecreateBusinessTables() {
    db::Transaction tx(Db());
    // The goods themselves stay. Their stock falls to 0 and every row gets the same ghs_sn,
    // because the tables remade next hold the documents no longer.
    ExecSql(QStringLiteral("update jxc_goods set g_kc=0,ghs_sn='100001'"));
    recreate(TableLife::AllDrivers);
    tx.commit();
}

void ClearBusinessData() {
    // Surrounds both groups of tables, so the clearing is completed by the one commit at the end;
    // the transactions of the functions called here lie within it.
    db::Transaction tx(Db());
    RecreateBusinessTables();
    recreate(TableLife::ClearAndCreate);
    tx.commit();
}

void InstallSchema() {
    // Only hands over the function; no table is made by this call.
    SetNewDatabaseHook(&CreateAllTables);
}

// clang-format off
void CreateTable_jxc_skin(const QString& suffix) { CreateTableNamed("jxc_skin", suffix); }
// As in the wrappers around it, the name must be one that FindTableDef knows. With an empty suffix
// it is the live table that is dropped and made again, with its rows lost; with a suffix the copy
// is remade and the live table is untouched.
void CreateTable_jxc_goodsclass(const QString& suffix) { CreateTableNamed("jxc_goodsclass", suffix); }
void CreateTable_jxc_goods(const QString& suffix) { CreateTableNamed("jxc_goods", suffix); }
void CreateTable_jxc_color(const QString& suffix) { CreateTableNamed("jxc_color", suffix); }
void CreateTable_jxc_dw(const QString& suffix) { CreateTableNamed("jxc_dw", suffix); }
void CreateTable_jxc_ggxh(const QString& suffix) { CreateTableNamed("jxc_ggxh", suffix); }
// HasRight looks in this table's ck_asn for the operator's number when operators are bound to
// warehouses.
void CreateTable_jxc_ckxx(const QString& suffix) { CreateTableNamed("jxc_ckxx", suffix); }
// Without a suffix this also starts the stock totals again, as CreateTable does for this table and
// for jxc_kchz.
void CreateTable_jxc_kcsp(const QString& suffix) { CreateTableNamed("jxc_kcsp", suffix); }
void CreateTable_jxc_goodstmp(const QString& suffix) { CreateTableNamed("jxc_goodstmp", suffix); }
void CreateTable_jxc_ghsxx(const QString& suffix) { CreateTableNamed("jxc_ghsxx", suffix); }
void CreateTable_jxc_goodsprice(const QString& suffix) { CreateTableNamed("jxc_goodsprice", suffix); }
// Takes no suffix, as do the two import wrappers after it, so these tables are made under their
// plain names.
void CreateTable_jxc_import() { CreateTableNamed("jxc_import"); }
void CreateTable_jxc_importchk() { CreateTableNamed("jxc_importchk"); }
void CreateTable_jxc_importdata() { CreateTableNamed("jxc_importdata"); }
void CreateTable_jxc_goodsremind(const QString& suffix) { CreateTableNamed("jxc_goodsremind", suffix); }
void CreateTable_jxc_ghstype(const QString& suffix) { CreateTableNamed("jxc_ghstype", suffix); }
void CreateTable_jxc_zone(const QString& suffix) { CreateTableNamed("jxc_zone", suffix); }
void CreateTable_jxc_ghsfk(const QString& suffix) { CreateTableNamed("jxc_ghsfk", suffix); }
void CreateTable_jxc_khxx(const QString& suffix) { CreateTableNamed("jxc_khxx", suffix); }
void CreateTable_jxc_khtype(const QString& suffix) { CreateTableNamed("jxc_khtype", suffix); }
void CreateTable_jxc_khfk(const QString& suffix) { CreateTableNamed("jxc_khfk", suffix); }
void CreateTable_jxc_user(const QString& suffix) { CreateTableNamed("jxc_user", suffix); }
// UserHasRight reaches an operator's role through this table's a_name and r_sn.
void CreateTable_jxc_admin(const QString& suffix) { CreateTableNamed("jxc_admin", suffix); }
void CreateTable_jxc_company() { CreateTableNamed("jxc_company"); }
// Remaking the ledger without a suffix also resets the month sums. On the server the table gets a
// code key and the month index as well.
void CreateTable_jxc_goodslist(const QString& suffix) { CreateTableNamed("jxc_goodslist", suffix); }
void CreateTable_jxc_djbz(const QString& suffix) { CreateTableNamed("jxc_djbz", suffix); }
void CreateTable_jxc_jhsp(const QString& suffix) { CreateTableNamed("jxc_jhsp", suffix); }
void CreateTable_jxc_jhd(const QString& suffix) { CreateTableNamed("jxc_jhd", suffix); }
void CreateTable_jxc_tempspbd(const QString& suffix) { CreateTableNamed("jxc_tempspbd", suffix); }
void CreateTable_jxc_tempspxf(const QString& suffix) { CreateTableNamed("jxc_tempspxf", suffix); }
// Holds the payments recorded by the scan-pay session. Once it is remade, a payment still waiting
// has no row to complete, and its successful query inserts a new one.
void CreateTable_jxc_wxfk(const QString& suffix) { CreateTableNamed("jxc_wxfk", suffix); }
void CreateTable_jxc_tempyyfx(const QString& suffix) { CreateTableNamed("jxc_tempyyfx", suffix); }
void CreateTable_jxc_xjyh(const QString& suffix) { CreateTableNamed("jxc_xjyh", suffix); }
void CreateTable_jxc_shdj(const QString& suffix) { CreateTableNamed("jxc_shdj", suffix); }
void CreateTable_jxc_shsp(const QString& suffix) { CreateTableNamed("jxc_shsp", suffix); }
void CreateTable_jxc_ghsbj(const QString& suffix) { CreateTableNamed("jxc_ghsbj", suffix); }
void CreateTable_jxc_thd(const QString& suffix) { CreateTableNamed("jxc_thd", suffix); }
void CreateTable_jxc_thsp(const QString& suffix) { CreateTableNamed("jxc_thsp", suffix); }
// WriteLog adds its rows here by the column names log_time, a_name and log_note.
void CreateTable_jxc_log(const QString& suffix) { CreateTableNamed("jxc_log", suffix); }
void CreateTable_jxc_fkfs(const QString& suffix) { CreateTableNamed("jxc_fkfs", suffix); }
void CreateTable_jxc_fkmx(const QString& suffix) { CreateTableNamed("jxc_fkmx", suffix); }
void CreateTable_jxc_bbgl(const QString& suffix) { CreateTableNamed("jxc_bbgl", suffix); }
void CreateTable_jxc_lsxssp(const QString& suffix) { CreateTableNamed("jxc_lsxssp", suffix); }
void CreateTable_jxc_lsxsd(const QString& suffix) { CreateTableNamed("jxc_lsxsd", suffix); }
void CreateTable_jxc_xsthsp(const QString& suffix) { CreateTableNamed("jxc_xsthsp", suffix); }
void CreateTable_jxc_xsthd(const QString& suffix) { CreateTableNamed("jxc_xsthd", suffix); }
void CreateTable_jxc_khbj(const QString& suffix) { CreateTableNamed("jxc_khbj", suffix); }
void CreateTable_jxc_lsxssptemp(const QString& suffix) { CreateTableNamed("jxc_lsxssptemp", suffix); }
void CreateTable_jxc_hyfl(const QString& suffix) { CreateTableNamed("jxc_hyfl", suffix); }
void CreateTable_jxc_hyxx(const QString& suffix) { CreateTableNamed("jxc_hyxx", suffix); }
void CreateTable_jxc_hyjbxx(const QString& suffix) { CreateTableNamed("jxc_hyjbxx", suffix); }
// On the server this table is keyed by gl_djh, the document's number, and not by a goods code.
void CreateTable_jxc_posxsd(const QString& suffix) { CreateTableNamed("jxc_posxsd", suffix); }
void CreateTable_jxc_posxssp(const QString& suffix) { CreateTableNamed("jxc_posxssp", suffix); }
void CreateTable_jxc_jfsz(const QString& suffix) { CreateTableNamed("jxc_jfsz", suffix); }
void CreateTable_jxc_jfdh(const QString& suffix) { CreateTableNamed("jxc_jfdh", suffix); }
void CreateTable_jxc_posprint(const QString& suffix) { CreateTableNamed("jxc_posprint", suffix); }
void CreateTable_jxc_gnb(const QString& suffix) { CreateTableNamed("jxc_gnb", suffix); }
void CreateTable_jxc_posfont(const QString& suffix) { CreateTableNamed("jxc_posfont", suffix); }
void CreateTable_jxc_yhzh(const QString& suffix) { CreateTableNamed("jxc_yhzh", suffix); }
void CreateTable_jxc_kcdbd(const QString& suffix) { CreateTableNamed("jxc_kcdbd", suffix); }
void CreateTable_jxc_dbsp(const QString& suffix) { CreateTableNamed("jxc_dbsp", suffix); }
void CreateTable_jxc_cfd(const QString& suffix) { CreateTableNamed("jxc_cfd", suffix); }
void CreateTable_jxc_cfsp(const QString& suffix) { CreateTableNamed("jxc_cfsp", suffix); }
void CreateTable_jxc_kbd(const QString& suffix) { CreateTableNamed("jxc_kbd", suffix); }
void CreateTable_jxc_kbsp(const QString& suffix) { CreateTableNamed("jxc_kbsp", suffix); }
void CreateTable_jxc_yyfy(const QString& suffix) { CreateTableNamed("jxc_yyfy", suffix); }
void CreateTable_jxc_cfsptmp(const QString& suffix) { CreateTableNamed("jxc_cfsptmp", suffix); }
void CreateTable_jxc_bsd(const QString& suffix) { CreateTableNamed("jxc_bsd", suffix); }
void CreateTable_jxc_bssp(const QString& suffix) { CreateTableNamed("jxc_bssp", suffix); }
void CreateTable_jxc_byd(const QString& suffix) { CreateTableNamed("jxc_byd", suffix); }
void CreateTable_jxc_bysp(const QString& suffix) { CreateTableNamed("jxc_bysp", suffix); }
void CreateTable_jxc_kcpd(const QString& suffix) { CreateTableNamed("jxc_kcpd", suffix); }
void CreateTable_jxc_kcpdtemp(const QString& suffix) { CreateTableNamed("jxc_kcpdtemp", suffix); }
void CreateTable_jxc_ckjth(const QString& suffix) { CreateTableNamed("jxc_ckjth", suffix); }
void CreateTable_jxc_kcjs(const QString& suffix) { CreateTableNamed("jxc_kcjs", suffix); }
void CreateTable_jxc_htgl(const QString& suffix) { CreateTableNamed("jxc_htgl", suffix); }
void CreateTable_jxc_ftpcs(const QString& suffix) { CreateTableNamed("jxc_ftpcs", suffix); }
void CreateTable_jxc_khhtgl(const QString& suffix) { CreateTableNamed("jxc_khhtgl", suffix); }
void CreateTable_jxc_ghslx(const QString& suffix) { CreateTableNamed("jxc_ghslx", suffix); }
void CreateTable_jxc_khlx(const QString& suffix) { CreateTableNamed("jxc_khlx", suffix); }
void CreateTable_jxc_ywyrz(const QString& suffix) { CreateTableNamed("jxc_ywyrz", suffix); }
void CreateTable_jxc_jhgl(const QString& suffix) { CreateTableNamed("jxc_jhgl", suffix); }
void CreateTable_jxc_tx(const QString& suffix) { CreateTableNamed("jxc_tx", suffix); }
void CreateTable_jxc_fylx(const QString& suffix) { CreateTableNamed("jxc_fylx", suffix); }
void CreateTable_jxc_zcmx(const QString& suffix) { CreateTableNamed("jxc_zcmx", suffix); }
void CreateTable_jxc_gdzc(const QString& suffix) { CreateTableNamed("jxc_gdzc", suffix); }
void CreateTable_jxc_backup(const QString& suffix) { CreateTableNamed("jxc_backup", suffix); }
void CreateTable_jxc_fd(const QString& suffix) { CreateTableNamed("jxc_fd", suffix); }
void CreateTable_jxc_lsfdxx(const QString& suffix) { CreateTableNamed("jxc_lsfdxx", suffix); }
void CreateTable_jxc_nj(const QString& suffix) { CreateTableNamed("jxc_nj", suffix); }
void CreateTable_jxc_tm(const QString& suffix) { CreateTableNamed("jxc_tm", suffix); }
void CreateTable_jxc_txm(const QString& suffix) { CreateTableNamed("jxc_txm", suffix); }
void CreateTable_jxc_tmdy(const QString& suffix) { CreateTableNamed("jxc_tmdy", suffix); }
// The rights checks read the seven group columns from this table by name, one character for each
// position, so the definition has to keep them.
void CreateTable_jxc_role(const QString& suffix) { CreateTableNamed("jxc_role", suffix); }
void CreateTable_jxc_mryt(const QString& suffix) { CreateTableNamed("jxc_mryt", suffix); }
void CreateTable_jxc_jbgl(const QString& suffix) { CreateTableNamed("jxc_jbgl", suffix); }
void CreateTable_jxc_poshb(const QString& suffix) { CreateTableNamed("jxc_poshb", suffix); }
void CreateTable_jxc_xtcs(const QString& suffix) { CreateTableNamed("jxc_xtcs", suffix); }
void CreateTable_jxc_txdisp(const QString& suffix) { CreateTableNamed("jxc_txdisp", suffix); }
void CreateTable_jxc_dxdz(const QString& suffix) { CreateTableNamed("jxc_dxdz", suffix); }
void CreateTable_jxc_czxf(const QString& suffix) { CreateTableNamed("jxc_czxf", suffix); }
void CreateTable_jxc_postable(const QString& suffix) { CreateTableNamed("jxc_postable", suffix); }
void CreateTable_jxc_posthsp(const QString& suffix) { CreateTableNamed("jxc_posthsp", suffix); }
void CreateTable_jxc_posthd(const QString& suffix) { CreateTableNamed("jxc_posthd", suffix); }
void CreateTable_jxc_hyxssp(const QString& suffix) { CreateTableNamed("jxc_hyxssp", suffix); }
void CreateTable_jxc_hyxsd(const QString& suffix) { CreateTableNamed("jxc_hyxsd", suffix); }
void CreateTable_jxc_poskx(const QString& suffix) { CreateTableNamed("jxc_poskx", suffix); }
void CreateTable_jxc_dhd(const QString& suffix) { CreateTableNamed("jxc_dhd", suffix); }
void CreateTable_jxc_dhzp(const QString& suffix) { CreateTableNamed("jxc_dhzp", suffix); }
void CreateTable_jxc_crk(const QString& suffix) { CreateTableNamed("jxc_crk", suffix); }
void CreateTable_jxc_rjd(const QString& suffix) { CreateTableNamed("jxc_rjd", suffix); }
void CreateTable_jxc_rjsp(const QString& suffix) { CreateTableNamed("jxc_rjsp", suffix); }
void CreateTable_jxc_sptjtmp(const QString& suffix) { CreateTableNamed("jxc_sptjtmp", suffix); }
void CreateTable_jxc_sptjb(const QString& suffix) { CreateTableNamed("jxc_sptjb", suffix); }
void CreateTable_jxc_tkc(const QString& suffix) { CreateTableNamed("jxc_tkc", suffix); }
void CreateTable_jxc_zpxx(const QString& suffix) { CreateTableNamed("jxc_zpxx", suffix); }
void CreateTable_jxc_zpjh(const QString& suffix) { CreateTableNamed("jxc_zpjh", suffix); }
void CreateTable_jxc_zsd(const QString& suffix) { CreateTableNamed("jxc_zsd", suffix); }
void CreateTable_jxc_zszp(const QString& suffix) { CreateTableNamed("jxc_zszp", suffix); }
// On the server this table gets the month index but no code key, so its codes are compared
// plainly.
void CreateTable_jxc_ysyfk(const QString& suffix) { CreateTableNamed("jxc_ysyfk", suffix); }
void CreateTable_jxc_jxchz(const QString& suffix) { CreateTableNamed("jxc_jxchz", suffix); }
void CreateTable_jxc_kcpdsp(const QString& suffix) { CreateTableNamed("jxc_kcpdsp", suffix); }
void CreateTable_jxc_bqjl(const QString& suffix) { CreateTableNamed("jxc_bqjl", suffix); }
void CreateTable_jxc_rksp(const QString& suffix) { CreateTableNamed("jxc_rksp", suffix); }
void CreateTable_jxc_rkd(const QString& suffix) { CreateTableNamed("jxc_rkd", suffix); }
void CreateTable_jxc_cksp(const QString& suffix) { CreateTableNamed("jxc_cksp", suffix); }
void CreateTable_jxc_ckd(const QString& suffix) { CreateTableNamed("jxc_ckd", suffix); }
void CreateTable_jxc_ysyfk_dj(const QString& suffix) { CreateTableNamed("jxc_ysyfk_dj", suffix); }
void CreateTable_jxc_fpdjb(const QString& suffix) { CreateTableNamed("jxc_fpdjb", suffix); }
void CreateTable_jxc_kdd(const QString& suffix) { CreateTableNamed("jxc_kdd", suffix); }
void CreateTable_jxc_kdgs(const QString& suffix) { CreateTableNamed("jxc_kdgs", suffix); }
void CreateTable_jxc_goodstm(const QString& suffix) { CreateTableNamed("jxc_goodstm", suffix); }
void CreateTable_jxc_goodsdw(const QString& suffix) { CreateTableNamed("jxc_goodsdw", suffix); }
void CreateTable_jxc_goodsdwtmp(const QString& suffix) { CreateTableNamed("jxc_goodsdwtmp", suffix); }
void CreateTable_jxc_tempspxf2(const QString& suffix) { CreateTableNamed("jxc_tempspxf2", suffix); }
void CreateTable_jxc_poscs(const QString& suffix) { CreateTableNamed("jxc_poscs", suffix); }
void CreateTable_jxc_hyyh(const QString& suffix) { CreateTableNamed("jxc_hyyh", suffix); }
void CreateTable_jxc_hyczzs(const QString& suffix) { CreateTableNamed("jxc_hyczzs", suffix); }
void CreateTable_jxc_hyxf(const QString& suffix) { CreateTableNamed("jxc_hyxf", suffix); }
void CreateTable_jxc_dept(const QString& suffix) { CreateTableNamed("jxc_dept", suffix); }
void CreateTable_jxc_sms(const QString& suffix) { CreateTableNamed("jxc_sms", suffix); }
void CreateTable_jxc_smshy(const QString& suffix) { CreateTableNamed("jxc_smshy", suffix); }
void CreateTable_jxc_smscs(const QString& suffix) { CreateTableNamed("jxc_smscs", suffix); }
void CreateTable_jxc_khjh(const QString& suffix) { CreateTableNamed("jxc_khjh", suffix); }
void CreateTable_jxc_khjhsp(const QString& suffix) { CreateTableNamed("jxc_khjhsp", suffix); }
void CreateTable_jxc_khjhsptmp(const QString& suffix) { CreateTableNamed("jxc_khjhsptmp", suffix); }
// This wrapper and the three after it take no suffix either, so a call always drops and remakes
// the table under its plain name.
void CreateTable_jxc_cgsp() { CreateTableNamed("jxc_cgsp"); }
void CreateTable_jxc_cgd() { CreateTableNamed("jxc_cgd"); }
void CreateTable_jxc_xssp() { CreateTableNamed("jxc_xssp"); }
void CreateTable_jxc_xsd() { CreateTableNamed("jxc_xsd"); }
// clang-format on

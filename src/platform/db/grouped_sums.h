#pragma once

#include <QString>
#include <QStringList>

namespace db {

class Database;

// Sums per key of case-blind texts (a goods code, a cashier's name, a day), as a statement of
// its own to select from or join:
//
//   GroupedSums s;
//   s.keys = {"a.g_sn"};                              // "expr" or "expr as name"
//   s.values = {"sum(a.gl_sl) as sl", "max(a.g_name) as gname", "min(a.id) as id"};
//   s.rows = " from jxc_goodslist a where …";
//   "select … from (" + s.Sql(Db()) + ") b where …"
//
// The groups are those of "group by" the keys on either engine: keys alike but for the case
// of their letters are one group. The server lowercases a case-blind key for every row it
// groups: there the rows are grouped by the keys' exact texts first, a plain comparison, and
// only those groups merged case-blind (sums of sums, the greatest of the greatest). Each key
// shows one of its group's spellings, as "group by" shows one.
struct GroupedSums {
    QStringList keys;
    QStringList values;  // sum(…), count(…), min(…) or max(…), each "as name"
    QString rows;        // " from … where …"
    // Conditions on those rows ("" none) for a pass over most of them: the file may seek by
    // them; the server holds them out of its choice of index and compares texts as they stand
    // where that gives the same rows (a case-blind comparison lowers both sides for every row).
    QString filter = {};

    QString Sql(const Database& db) const;
    // rows and filter: " from … where …".
    QString Rows(const Database& db) const;
};

// Sums per key for a statement that joins them to a table by the key and groups by that
// table's row (its id), so that every spelling of a key that meets a row adds up there:
//
//   "select a.g_sn,sum(b.sl) as sl from jxc_goods a,(" + ExactGroups(Db(), s) + ") b where "
//   "a.g_sn=b.g_sn group by a.id,a.g_sn"
//
// The file groups case-blind as GroupedSums does. The server only groups by the keys' exact
// texts (each shown case-blind, to join by): a second grouping of its own would be guessed to
// keep a few hundred groups and join them row by row.
QString ExactGroups(const Database& db, const GroupedSums& sums);

// The rows of `tables` (" from …") under `where`, for a statement that groups them by `keys`
// itself and sums them with `values` (each named after the column it sums: "sum(a.gl_sl) as
// gl_sl", "min(a.id) as id"). On the server they come summed ahead per exact key, in a table
// `alias` with those columns, so that the statement's own grouping merges only the groups; on
// the file they stay as they are.
struct SummedAhead {
    QString tables;
    QString where;
};
SummedAhead SumAhead(const Database& db, const QStringList& keys, const QStringList& values,
                     const QString& tables, const QString& where, const QString& alias);

}  // namespace db

#pragma once

#include "platform/db/query.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// A long list described once, so that its statement (every column at once) and its reading in
// parts (DeferredRead) read the same rows in the same order.
//
//   PartedList l;
//   l.columns = {"a.g_sn", "a.gl_sl", "iif(a.gl_je<>0,a.gl_lr/a.gl_je,0) as lrl"};
//   l.tables = " from jxc_goodslist a,jxc_goods b";
//   l.where = "a.g_sn=b.g_sn and …";
//   l.id = "a.id";
//   l.order = {{"a.gl_kdrq", true}, {"a.id", true}};  // the last term unique
//   l.key = {"gl_sl"};                                  // read at opening (the footer's sums)
//   l.rowPart = " from jxc_goodslist a where ";         // the rest, by id
//   q.SetSql(l.Sql(), l.Read());
struct PartedList {
    struct Term {
        QString expr;
        bool descending = false;
        QString same = {};  // see DeferredRead::OrderTerm
    };
    // The tables of a part, ending in "where " (the id condition follows), and the names of the
    // list's columns it reads, with the expressions the list gives them.
    struct Part {
        QString from;
        QStringList names;
    };

    QStringList columns;  // the list's columns in its order: "expr" or "expr as name"
    QString tables;       // " from …": the list's tables
    // The same tables joined as a whole, for a statement over every row (the whole statement,
    // the footer's figures), where `tables` look each row's rows up one by one for a portion's
    // few rows (db::JoinPerRow); empty: `tables`.
    QString wholeTables;
    QString where;        // its conditions
    // The conditions as a statement over every row reads them (the whole statement, the footer's
    // figures): on the server codes compared by their keys as bytes, each row's lowered once,
    // where a portion's few rows seek by the indexes `where` leads; empty: `where`.
    QString wholeWhere;
    // The sources as one condition for a statement over every row, which then reads them in one
    // walk (DeferredRead::wholeArmsSql): on the server a kind compared by its key leads no index,
    // so each source's own statement read the whole ledger. Empty: each source's.
    QString wholeSource;
    QString id;           // the row's id as the list's tables and every part name it
    // A list of sums: its grouping ("a.x,a.y", the order's terms among them) and the id of each
    // group's row, one of its rows' ids ("min(a.id)"); the parts read by that row's id.
    QString group;
    QString groupId;
    std::vector<Term> order;
    QStringList key;      // the names of the columns read at opening
    std::vector<Part> parts;
    // The part of every column neither read at opening nor named by a part.
    QString rowPart;
    // The key statement in portions too (a list of hundreds of thousands of rows); the order's
    // leading terms then want an index that gives them.
    bool portions = false;
    // Read whole, the order's first term (one of the key columns, a number) is left to the
    // program: the key statement orders by the later terms, which its grouping may give without
    // a sort, and the program orders the rows by the first term, keeping that order among equal
    // values (DeferredRead::programOrder).
    bool firstTermInProgram = false;
    // Read whole, its first rows read by themselves and the rest beside them
    // (DeferredRead::headRows); not with firstTermInProgram.
    int headRows = 0;
    // Read in portions, the list's rows as disjoint parts, a condition each that leads an index
    // giving the order's first term (a kind of ledger row, along the index of kind and day): a
    // portion reads each part's next rows through its own index and the engine merges them, where
    // one index of the order alone would walk every other kind's rows too. None: the list's
    // conditions alone. The whole statement takes a row that meets any of them.
    QStringList sources;

    // The whole statement.
    QString Sql() const;
    DeferredRead Read() const;

    // The name a column of the list reads under: after " as ", else after the last '.'.
    static QString NameOf(const QString& column);
    // What a column of the list reads: before " as ", else the whole column.
    static QString ExprOf(const QString& column);

private:
    QString grouping() const;
    QString anySource() const;
    QString whole() const;
    QString wholeConditions() const;
};

// A list made of several sources united (each a table with its joins, whose ids may meet
// another's), described once so that its statement and its reading in parts read the same rows
// in the same order. The key statement unites each source's id, its number and the key
// columns; each source's other columns are read by its own ids.
//
//   UnitedList l;
//   l.sources = {{" from jxc_lsxsd a,jxc_khxx b", "a.kh_sn=b.kh_sn and …", "a.id", {"a.gl_djh", …}}, …};
//   l.outer = " where 1=1 order by rq desc,dsort,gl_djh desc";
//   l.key = {"gl_djh", "rq", "dsort", "yfje"};
//   l.portions = true;  // a.ls_xsrq has an index
//   q.SetSql(l.Sql(), l.Read());
struct UnitedList {
    struct Source {
        QString tables;       // " from …"
        QString where;        // its conditions
        QString id;           // the row's id (an integer) as its tables name it
        QStringList columns;  // the list's columns in its order: "expr" or "expr as name"
        // The tables the rest of a row is read from by its id, ending in "where " or "and ";
        // empty: the source's tables under its conditions.
        QString rowPart = {};
        QString rowId = {};  // the id as rowPart names it; empty: id
        // The same tables joined as a whole, for a statement over every row (the footer's
        // figures), where `tables` look each row's rows up one by one; empty: `tables`.
        QString wholeTables = {};
    };
    std::vector<Source> sources;
    // Conditions and order over the united columns: " where … order by …" (names of the list).
    QString outer;
    QString alias = QStringLiteral("docs");  // the united rows' name in the statement
    QStringList key;                         // the names of the columns read at opening
    // Union: rows alike in every column are one row.
    bool distinct = true;
    // The key statement in portions too (years of documents), each source read along the index
    // of its order: `outer` then ends in its order, and each source's expressions for the
    // order's leading terms want an index that gives them. Rows the order leaves tied follow
    // their source and id, as when read whole.
    bool portions = false;
    // Terms of the order (names of the list) whose rows a portion merges by a key of their own:
    // per name, the key as an expression of each source's column ("%1"). The key's values seek
    // the column itself, so they must order and select its rows as its own values do. On the
    // server a case-blind text orders as its lowered text: sorting the merged rows by the text
    // lowered both texts at every comparison, most of a portion's time, where a key lowers each
    // row's text once.
    std::vector<std::pair<QString, QString>> orderKeys;

    // The whole statement.
    QString Sql() const;
    DeferredRead Read() const;
};

// The condition as a filter only, that no index of its columns leads (a long list then walks
// the index of its order instead of sorting what the condition's index finds).
QString FilterOnly(const QString& condition);

// A condition always true that keeps the statement in one server process. A portion read
// along an index is done in tens of milliseconds; parallel workers each start their own
// caches first (over 100 ms on a server with a linguistic collation), which the planner does
// not reckon with.
QString OneProcess(const Database& db);

// Whether the days from..to (yyyy-MM-dd) take in most of the dates the table's column holds:
// a range that wide is better a filter than where the engine seeks, so that a long list walks
// the index of its order rather than sorting every row the range finds. `where`: only the rows
// that meet it (an equality an index leads with before the column, so that each end is one step).
bool WideRange(Database& db, const QString& table, const QString& column, const QString& from, const QString& to,
               const QString& where = {});
// Whether the days from..to take in most of the days first..last (yyyy-MM-dd, a time may
// follow), as WideRange decides once it has the column's first and last value.
bool TakesMostDays(const QString& first, const QString& last, const QString& from, const QString& to);

}  // namespace db

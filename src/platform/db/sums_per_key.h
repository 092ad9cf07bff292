#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace db {

class Database;

// Values summed over the rows of a table that share a key with each row of a long list read in
// portions along that key (the stock rows of each goods item beside the goods):
//
//   SumsPerKey s(Db(), " from jxc_kcsp k", "k.g_sn", "a.g_sn", "s");
//   QString stock = s.Value("sum(kc_sl)");
//   QString cost = s.Value("case when sum(kc_zsl)<>0 then sum(kc_zsl*kc_cbj)/sum(kc_zsl) else a.g_pjjj end");
//   where += s.Where(stock + "<>0");     // a condition on a value, "" where it is the group's
//   tables += s.Join();                  // after every Value
//   group = s.Group("a.g_sn,a.id,c.id"); // the list's row: "" where the list is not grouped
//
// A value is an expression over aggregates of the rows (sum, count, min, max) and the list's own
// columns; a row of the list without rows of the table is no row of the list. Neither engine
// groups the whole table: a grouping joined to the list is built whole again at every portion
// on the file, and on the server its plan turns with the planner's costs to sorting every row
// after the portion's bound. On the file the table's rows are joined to the list, which is
// grouped by its own row: one walk of the key's rows gives every value, where a look-up per
// value walked them once each. On the server one look-up per row gives every value at once.
class SumsPerKey {
public:
    SumsPerKey(const Database& db, QString rows, QString rowKey, QString listKey, QString alias);

    // The value as the list reads it.
    QString Value(const QString& expression);
    // A condition of the list over values: " and condition" for its conditions, or "" where it
    // is the group's (see Group).
    QString Where(const QString& condition);
    // What the list joins (after every Value asked): "" where no value was asked.
    QString Join() const;
    // What a statement over every row of the list joins instead (the footer's figures): on the
    // server every key's values at once, the table's rows grouped by their key, where a look-up
    // per row took seconds over a hundred thousand rows. On the file: Join().
    QString WholeJoin() const;
    // The list's grouping: the terms that make its row unique (its order's), with the conditions
    // over values after them; "" where the list is not grouped (the server, or no value asked).
    QString Group(const QString& listRow) const;

private:
    bool server_;
    QString rows_, rowKey_, listKey_, alias_;
    QStringList aggregates_;  // the server's look-up: v1, v2, … in this order
    QStringList having_;      // the file's conditions over values
    bool asked_ = false;      // a value was asked: the list joins the rows
};

// One row of a table found for each row of a long list read in portions (a goods item's last
// ledger row up to a day), its columns as the list's values:
//
//   RowPerKey last(Db(), " from jxc_goodslist l where l.gl_kdrq<=…", {{"l.g_sn", "b.g_sn"}, …},
//                  "l.gl_kdrq desc,l.id desc", "h");
//   QString kc = last.Value("l.gl_kc");
//   tables += last.Join();  // after every Value, behind the tables the look-up names
//
// A row of the list without such a row is no row of the list. On the file the look-up finds
// the row's id and the list joins the row by it (one walk of the index, where a look-up per
// column walked it once each); on the server one look-up per row gives every column at once.
class RowPerKey {
public:
    // `rows`: " from … where …", the conditions on the table alone; `keys`: each code of the
    // table (case-blind) equal to the list's; `order`: the table's row that comes first is the one.
    RowPerKey(Database& db, QString rows, std::vector<std::pair<QString, QString>> keys, QString order,
              QString alias);

    // A column of the row ("l.gl_kc"), as the list reads it.
    QString Value(const QString& column);
    // What the list joins: a look-up for each row of a portion.
    QString Join() const;
    // What a statement over every row of the list joins instead (the footer's figures): on the
    // server every key's row at once, found by one sort of the table's rows by the codes' keys,
    // where a look-up per row compared the codes case-blind at every step down the index. `only`:
    // conditions on the table that the list's own imply (its warehouse), or "". On the file: Join().
    QString WholeJoin(const QString& only) const;

private:
    Database* db_;
    QString rows_, order_, alias_;
    std::vector<std::pair<QString, QString>> keys_;
    QString table_, lookUpAlias_;  // the look-up's table and its name there
    QStringList columns_;          // the server's look-up: c1, c2, … in this order

    QString lookUp() const;
    // The server's look-up columns: "1 as c0" and each value asked as c1, c2, …
    QString serverColumns() const;
};

// The rows of a table that each row of a long list read in portions meets by its own values (a
// batch's stock rows, a till line's document):
//
//   tables += JoinPerRow(Db(), "jxc_kcsp", "e", "a.g_sn=e.g_sn and a.ck_sn=e.ck_sn");
//
// On the file " inner join <table> <alias> on <condition>". On the server each row looks its
// rows up: joined as a table, the planner turns, once a portion passes some hundred rows, to
// hashing the whole table and joining every row after the portion's seek; "offset 0" keeps the
// look-up out of the join, so that each row seeks its own rows down the table's index whatever
// the portion's size. Every matching row is met, as the join meets them.
QString JoinPerRow(const Database& db, const QString& table, const QString& alias, const QString& condition);

}  // namespace db

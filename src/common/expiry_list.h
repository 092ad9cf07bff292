#pragma once

#include <QDate>
#include <QString>

namespace db {
class Query;
}

// Lists of stock batches with their goods, warehouse and expiry day (gqrq), as the shelf-life
// query and today's reminders show them: three years of batches of goods that keep.

// The condition that batch a of goods b is past its shelf life `days` days after `today`: its
// production date is before that day less the goods' shelf life. The stored date (yyyy-MM-dd,
// the batches are ordered by it) is compared with one date per goods, never read as a date on
// every row, so the condition costs no more than a comparison on either engine: on the server
// the batch without a date is left out by a plain comparison too (a case-blind one lowercased
// every batch's date twice).
QString ExpiresWithinCondition(int days, const QDate& today);

// The goods whose code, name or short code contains `text` (prepared for SQL, quotes not yet
// doubled), followed by " and "; nothing for no text: "like '%%'" holds for every goods item,
// but the server's planner takes it for a rare one and reads every batch to sort them.
QString ExpiryGoodsKeyCondition(const QString& text);

// The list's columns and tables (" from …"): batches a, goods b, warehouses c, inner-joined.
// On the server each batch looks its goods up by the goods code's key and its warehouse by a
// look-up of its own (remembered for the few warehouses): joined by the case-blind codes, each
// batch's goods cost a walk of the goods' index comparing codes under the collation.
extern const QString kExpiryListColumns;
QString ExpiryListTables();
// The same tables up to a list's conditions (" from … where "), and what joins them, to lead
// those conditions ("… and "): the file joins them by its conditions as it always did, the
// server's tables are joined already.
QString ExpiryListFrom();
QString ExpiryListJoin();

// Opens the statement read in parts: keySql ("select a.id,a.t_sl from … order by …", the
// statement's batches in its order) at once, the rest of each batch as it shows.
void OpenExpiryList(db::Query& q, const QString& statement, const QString& keySql);
// The same for a statement in the order of the batches (a.id), its ids read in portions too:
// keySql ends in "where " and keyWhere holds the statement's conditions. Its columns over the
// list's tables (ExpiryListFrom) are also what the footer's figures read over every batch.
void OpenExpiryList(db::Query& q, const QString& statement, const QString& keySql, const QString& keyWhere);

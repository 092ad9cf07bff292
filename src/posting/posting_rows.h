#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class LedgerRecalc;
namespace db {
class Statement;
}

// Rows a posting writes and a cancel removes.

using RowValues = QList<QPair<QString, QVariant>>;

// Inserts one row of the named columns and returns its id.
qint64 InsertRow(const QString& table, const RowValues& values);

// The running-balance ledgers whose rows a cancel deletes.
enum class MoneyLedger {
    Party,    // jxc_ysyfk
    Invoice,  // jxc_fpdjb
    Cash,     // jxc_xjyh
};

// Deletes the rows of the ledger that match the condition (parameters ?1 … ?n), each
// touched first so that the recalculation rewrites every party or account it named.
void DeleteMoneyRows(MoneyLedger ledger, const QString& where, const QVariantList& params,
                     LedgerRecalc& recalc);

// A read in the server's own form, bound and sent ahead (db::Statement::sendAhead), planned once
// for any values when `planOnce`; none on the file, which reads its own way when it needs the answer.
std::unique_ptr<db::Statement> ServerReadAhead(const QString& sql, const QVariantList& params,
                                               bool planOnce = false);

// "?first,?first+1,…" for count values bound from position first on.
QString Placeholders(int first, int count);

// Whether two of these distinct codes differ in case alone: the tables' codes compare case-blind,
// so such codes name one row.
bool CodesDifferInCaseAlone(const QStringList& codes);

// The types of a list of values' columns, so that both engines compare and store them alike.
enum class ValueType { Code, Text, Id, Number };
// "(values (cast(?first as …),…),…)": `rows` rows of the columns' types, bound from position first
// on, row by row; the columns are named column1, column2, … on both engines.
QString TypedValues(const std::vector<ValueType>& columns, int rows, int first);

// The name column of the master record with that code, nothing when there is no such record.
std::optional<QString> RecordName(const char* table, const char* nameColumn, const char* keyColumn,
                                  const QString& code);

// Several such names read by one statement (on the server one round trip), in the keys' order.
struct RecordKey {
    const char* table;
    const char* nameColumn;
    const char* keyColumn;
    QString code;
};
std::vector<std::optional<QString>> RecordNames(const std::vector<RecordKey>& keys);
// The column of such a read: the record's name for the code `code` (a parameter or a column of
// the statement), NULL when there is no record.
QString RecordNameColumn(const RecordKey& key, const QString& code);

// The refusal of a posting whose document names a missing record: "<title><number>的<role>“<code>”…".
QString MissingRecordText(const QString& title, const QString& number, const QString& role,
                          const QString& code);

#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// The value of a result column as a QVariant: NULL, qint64, double, QString or QByteArray.
QVariant ColumnValue(sqlite3_stmt* stmt, int col);

// Registers the scalar functions of the original SQL dialect that SQLite lacks:
// left, right, mid, len, nz, val, isnumeric, cstr, cdbl, clng, format, datediff,
// dateadd, year, month, day, ucase, lcase, int, now(), date() (local time).
void RegisterDialectFunctions(sqlite3* db);

// The original dialect calls left(...) and right(...); in SQLite both are join keywords,
// so calls outside literals are quoted as function names.
QString RewriteDialect(const QString& sql);

// Parses "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss]", "yyyy/M/d" and the like.
QDateTime ParseDateTimeText(const QString& text, bool* hasTime = nullptr);

// The dialect's Format(value, pattern) for the date and number patterns the system uses.
QString FormatValue(const QVariant& value, const QString& pattern);

// The dialect's Val(): the leading number of a text, 0 when none.
double ValOf(const QString& text);

}  // namespace db

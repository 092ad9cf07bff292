#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Every database failure. Only failures of the file itself (cannot open, not a
// database, damaged, disk I/O) name the database file in the message: the
// application-wide handler ends the program on those and on nothing else.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {}, int code = 0);
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    int code() const { return code_; }

private:
    QString message_;
    QString sql_;
    int code_;
};

// Quotes a text for SQL: 'it''s'.
QString SqlQuote(const QString& text);

// Text of a stored value as the original engine shows it: NULL -> "", integers
// as digits, reals with up to 15 significant digits and no trailing zeros.
QString ValueToText(const QVariant& v, bool isBit = false);
QString FormatReal(double v);

class Statement;

// One SQLite connection.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file; ":memory:" opens a private in-memory database.
    void open(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString fileName() const { return path_; }

    // Called by a query that finds this connection closed (the Excel connection opens lazily).
    void setOpener(std::function<void(Database&)> opener) { opener_ = std::move(opener); }
    void ensureOpen();

    // Runs one or more statements that return no rows.
    void exec(const QString& sql);
    // Runs one statement with bound values (?1, ?2 ... or ?).
    void exec(const QString& sql, const QVariantList& params);
    // First column of the first row as a value (null QVariant when no row).
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    int changes() const;
    qint64 lastInsertRowId() const;
    sqlite3* handle() const { return db_; }

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList columns(const QString& table);
    QString columnType(const QString& table, const QString& column);

    // Rebuilds a table so that a column gets a new declared type, keeping rows and ids.
    void alterColumnType(const QString& table, const QString& column, const QString& newType);

    // Transaction nesting, used by Transaction.
    int transactionDepth() const { return txDepth_; }

    [[noreturn]] void raise(const QString& sql, int rc) const;

private:
    friend class Transaction;
    sqlite3* db_ = nullptr;
    QString path_;
    int txDepth_ = 0;
    std::function<void(Database&)> opener_;
};

// RAII transaction: BEGIN IMMEDIATE at the outer level, a savepoint when nested.
// Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Database& db_;
    int level_;
    bool done_ = false;
};

// A prepared statement for hot paths.
class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const QVariant& value);  // 1-based
    void bindAll(const QVariantList& values);
    // Steps once; true while a row is available.
    bool step();
    void reset();
    void execute(const QVariantList& values);  // reset, bind, step to the end
    int columnCount() const;
    QString columnName(int col) const;
    QVariant value(int col) const;

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

}  // namespace db

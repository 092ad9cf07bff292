#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;

namespace db {

namespace detail {
class Backend;
class Cursor;
class StatementCache;
}  // namespace detail

// Error codes of DbError, the same on both engines.
namespace errc {
inline constexpr int Statement = 1;     // syntax, a missing or duplicate table or column
inline constexpr int Busy = 5;          // another writer held the database past the time-out
inline constexpr int Locked = 6;
inline constexpr int Cancelled = 9;  // the statement was cancelled or ran past its time limit
inline constexpr int ReadOnly = 8;  // the file or its folder cannot be written
inline constexpr int CantOpen = 14;
inline constexpr int Damaged = 11;
inline constexpr int NotADatabase = 26;
inline constexpr int Connection = 1001;  // the server is gone or the connection broke
}  // namespace errc

// Every database failure. Only failures of the file itself (cannot open, not a
// database, damaged, disk I/O) name the database file in the message: the
// application-wide handler ends the program on those and on nothing else.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sql = {}, int code = 0);
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    int code() const { return code_; }
    // A statement that failed by itself (a missing or duplicate column or table, syntax),
    // not the database, the server or a lock.
    bool isStatementError() const { return code_ == errc::Statement; }

private:
    QString message_;
    QString sql_;
    int code_;
};

// The message of a write that waited past the busy time-out for another workstation's
// (errc::Busy on both engines): nothing of it was saved.
QString BusyText();
// A statement the server cancelled (an operator's or administrator's cancel, or its time limit).
QString CancelledText();

// Quotes a text for SQL: 'it''s'.
QString SqlQuote(const QString& text);
// The quoted pattern of a LIKE that finds the text anywhere: '%it''s%'.
QString SqlQuoteContains(const QString& text);
// The rows whose text column starts with `prefix` ("XS241219", "2024-09"), as a range the
// column's index serves. It holds because both engines compare these texts in byte order
// (the server's text columns are in the C collation, whatever the database's own).
QString SqlPrefixRange(const QString& column, const QString& prefix);

// Text of a stored value as the original engine shows it: NULL -> "", integers
// as digits, reals with up to 15 significant digits and no trailing zeros.
QString ValueToText(const QVariant& v, bool isBit = false);
QString FormatReal(double v);

class Statement;

// A write transaction begun while a statement of the same connection is still active (stepped,
// not finished or reset) would carry that statement's read snapshot into the write: the
// embedded engine then fails at once with "database is locked" as soon as another program has
// committed. With the guard on, such a begin fails loudly (DbError) instead of only sometimes;
// the tests and the soak turn it on, the shipped programs leave it off.
void SetOpenStatementGuard(bool on);
bool OpenStatementGuard();

// Where the server engine is (data/server.ini).
struct ServerSettings {
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;

    bool isValid() const { return !host.trimmed().isEmpty() && !database.trimmed().isEmpty(); }
    // The same server, another database (an account set).
    ServerSettings withDatabase(const QString& name) const;
};

enum class Engine { Embedded, Server };

// Where a database lives: a file of the embedded engine, or a database of a server.
struct Location {
    QString file;
    ServerSettings server;  // the server's, when valid

    bool isServer() const { return server.isValid(); }
    // The file, or "database@host:port".
    QString text() const;
    bool operator==(const Location& other) const { return text() == other.text(); }
};

// What the catalogue says of a column of a table.
struct ColumnInfo {
    QString name;
    QString type;                // as declared: "varchar (16)", "real(28,6)", "bit", "integer"
    bool primaryKey = false;
    bool autoIncrement = false;  // an id that only ever grows
    bool notNull = false;        // refuses NULL; a primary key always does
    bool caseBlind = false;      // a text compared and sorted without regard to case
};

// A secondary index of a table (the primary key is not one).
struct IndexInfo {
    QString name;
    QStringList columns;  // in the index's order
    bool unique = false;
};

// One connection: the embedded file (SQLite) or a database of the server (PostgreSQL).
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when missing) the file; ":memory:" opens a private in-memory database.
    void open(const QString& path);
    // Connects to a database of the server.
    void openServer(const ServerSettings& server);
    // Either; a database missing on the server is created first when `create` (a file always is).
    void open(const Location& where, bool create = false);
    Location location() const;
    void close();
    bool isOpen() const { return backend_ != nullptr; }
    // The file, or "database@host:port" on the server.
    QString fileName() const { return path_; }
    Engine engine() const { return engine_; }
    bool isServer() const { return engine_ == Engine::Server; }
    const ServerSettings& server() const { return server_; }

    // Called by a query that finds this connection closed (the Excel connection opens lazily).
    void setOpener(std::function<void(Database&)> opener) { opener_ = std::move(opener); }
    void ensureOpen();

    // A case-blind text as a key to group, join or sort by on the server, one value for the texts
    // its comparisons find equal (lowered as the database lowers them) and compared as bytes; an
    // ASCII text, nearly every code, is lowered at the cost of a byte copy where the database's
    // linguistic lowering of every row cost most of a grouping's or join's time. On the file: the
    // text itself.
    QString caseKey(const QString& expr);

    // Runs one or more statements that return no rows.
    void exec(const QString& sql);
    // Runs one statement with bound values (?1, ?2 ... or ?).
    void exec(const QString& sql, const QVariantList& params);
    // A write whose count of changed rows (and an insert's id) nobody reads, inside a
    // transaction: the server gets it with the next statement that needs an answer, or the
    // commit, without a round trip of its own. A failure is raised there and fails the
    // transaction as any other. An insert of values, whose id may be asked for, runs at once.
    void execLater(const QString& sql, const QVariantList& params);
    // First column of the first row as a value (null QVariant when no row).
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // As scalar(), for a look-up run again and again with other values (a posting's checks,
    // read before its transaction): the server keeps it planned (Statement::keepPlan).
    QVariant scalarKept(const QString& sql, const QVariantList& params = {});

    // How long a writer waits for another one before DbError (errc::Busy).
    void setBusyTimeout(int ms);
    int changes() const;
    // Rows inserted, updated or deleted since the connection opened.
    qint64 totalChanges() const;
    qint64 lastInsertRowId() const;
    // The embedded engine's handle (nullptr on the server), for the layer's helpers.
    sqlite3* handle() const;
    detail::Backend* backend() const { return backend_.get(); }

    // The catalogue, the same on both engines. A table's name is found without regard to case.
    bool tableExists(const QString& table);  // a table or a view
    bool triggerExists(const QString& name);
    // Runs statements written in the engine's own language (SQLite's, or the server's), as they
    // stand: for what the two engines spell differently, such as triggers.
    void execAsWritten(const QString& sql);
    bool columnExists(const QString& table, const QString& column);
    QStringList columns(const QString& table);
    QString columnType(const QString& table, const QString& column);  // as declared
    QList<ColumnInfo> columnInfo(const QString& table);
    QList<IndexInfo> indexes(const QString& table);
    // The tables (views) of the database by name, without the engine's own.
    QStringList tables();
    QStringList views();
    // A text that changes whenever a table, a view, a column or an index is created, changed or dropped.
    QString schemaVersion();
    // "ok", or what is wrong: the embedded engine checks its whole file; the server reads
    // every table and, where the amcheck extension is installed, checks every index.
    QString integrityCheck();
    // After filling many rows at once: the embedded engine copies its write-ahead log into the
    // file, the server renews the statistics its planner goes by and marks the pages visible.
    void afterBulkLoad();
    // Off for a throwaway database (tests, benchmarks): a commit then does not wait for the disk.
    void setSyncCommits(bool on);

    // Rebuilds a table so that a column gets a new declared type, keeping rows and ids.
    void alterColumnType(const QString& table, const QString& column, const QString& newType);
    // The server's text columns of an older database compare in the C collation afterwards, and
    // its date columns as plain text, as new ones do (the embedded engine needs nothing); returns
    // how many columns changed, in one transaction. `progress` is told each table before it changes
    // (a ledger of years rebuilds its date indexes for a while).
    int ensureTextCollation(const std::function<void(const QString& table, int done, int due)>& progress = {});

    // Transaction nesting, used by Transaction.
    int transactionDepth() const { return txDepth_; }
    // Statements of this connection stepped to a row and neither finished nor reset.
    int activeStatementCount() const { return static_cast<int>(active_.size()); }
    // Called as each outer write transaction is about to begin: tests let another connection
    // commit there, between a step's reads and its write.
    void setBeforeWrite(std::function<void()> f) { beforeWrite_ = std::move(f); }
    // Called with each statement's text (the embedded engine's dialect) and the values bound to
    // it as it is first stepped: tests look at how the engine runs what a window ran.
    using StatementTrace = std::function<void(const QString& sql, const QVariantList& values)>;
    void setStatementTrace(StatementTrace f) { trace_ = std::move(f); }

    // Statements are kept prepared by their text and re-used (see Statement); at most this
    // many idle ones, the least recently used going first. 0 keeps none.
    void setStatementCacheSize(int n);
    // See detail::Backend::interrupter(); nothing while closed.
    std::function<void()> interrupter();
    int cachedStatementCount() const;
    // Statements prepared so far; a text found in the cache is not prepared again.
    qint64 preparedStatementCount() const;

private:
    friend class Transaction;
    friend class StatementRecovery;
    friend class Statement;
    std::unique_ptr<detail::Cursor> takeCursor(const QString& sql);
    void giveBackCursor(const QString& sql, std::unique_ptr<detail::Cursor> cursor, quint64 connection);

    std::unique_ptr<detail::StatementCache> cache_;
    quint64 connection_ = 0;  // counts the opens: a cursor of an earlier connection is not kept
    int lowersAsAscii_ = -1;  // the connection's database lowers ASCII letters as ASCII does (-1: not asked)
    // Triggers found present as of the schema's stamp: every posting asks for the stock
    // triggers. Triggers are only dropped to be made again in one transaction, so on the server,
    // where another connection's change moves no stamp, one found stays found.
    QSet<QString> triggers_;
    quint64 triggersStamp_ = 0;
    std::unique_ptr<detail::Backend> backend_;
    Engine engine_ = Engine::Embedded;
    ServerSettings server_;
    QString path_;
    int txDepth_ = 0;
    std::function<void(Database&)> opener_;
    std::vector<const Statement*> active_;
    std::function<void()> beforeWrite_;
    StatementTrace trace_;
    void statementActive(const Statement* st, bool on);
    void refuseOpenStatements() const;
};

// RAII transaction: at the outer level BEGIN IMMEDIATE on the embedded engine, and on the
// server a transaction that first takes the one writers' advisory lock; a savepoint when
// nested. Rolls back unless committed.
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

// While it lives, a statement that fails inside a transaction leaves the transaction as
// it was before that statement, so the caller may discard the error and go on. The
// embedded engine always behaves so; the server gives each statement a savepoint.
class StatementRecovery {
public:
    explicit StatementRecovery(Database& db);
    ~StatementRecovery();
    StatementRecovery(const StatementRecovery&) = delete;
    StatementRecovery& operator=(const StatementRecovery&) = delete;

private:
    Database& db_;
    bool previous_;
};

// A prepared statement. Statements of one text are prepared once per connection and kept:
// a Statement takes an idle one of its text (or prepares it) and leaves it, reset, for the
// next one.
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
    void executeLater(const QVariantList& values);  // as execute(), sent as Database::execLater says
    // A read, bound, that the server is sent with the next statement that needs an answer, in
    // its round trip: the rows wait for the first step. It sees what was written before it is
    // sent; the embedded engine runs it at the first step. Only for a read that nothing written
    // in between changes.
    void sendAhead();
    int columnCount() const;
    QString columnName(int col) const;
    QVariant value(int col) const;

    // The declared type and the table of a column, for Query.
    QString declType(int col) const;
    QString tableName(int col) const;

    QString sql() const { return sql_; }
    // The statement runs again and again with other values (a long list's portions): the
    // server keeps it planned instead of planning it at every run.
    void keepPlan();
    // As keepPlan(), planned once for any values: a statement whose best plan is the same for
    // every value (one index range per goods item). Weighing every index again at each run
    // cost the server ten times the run itself.
    void planOnce();

private:
    void setActive(bool on);
    Database& db_;
    std::unique_ptr<detail::Cursor> cursor_;
    QString sql_;
    quint64 connection_;
    bool active_ = false;
    // For a statement trace: the values bound, and whether it was stepped since.
    QVariantList bound_;
    bool traced_ = false;
};

}  // namespace db

#pragma once

#include "platform/db/backend.h"
#include "platform/db/database.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db::detail {

// The server engine: one libpq connection to a database of a PostgreSQL server.
class PgBackend : public Backend {
public:
    explicit PgBackend(const ServerSettings& server);
    ~PgBackend() override;

    void exec(const QString& sql) override;
    // One or more statements, in the server's dialect already unless `rewrite`.
    void exec(const QString& sql, bool rewrite);
    std::unique_ptr<Cursor> prepare(const QString& sql) override;
    // A statement in the server's own dialect with $1..$parameters, not rewritten.
    std::unique_ptr<Cursor> prepareRaw(const QString& sql, int parameters);
    int changes() const override { return changes_; }
    qint64 totalChanges() const override { return totalChanges_; }
    qint64 lastInsertRowId() override;
    bool inTransaction() const override;
    void begin() override;
    void setBusyTimeout(int ms) override;
    void commit() override;
    void rollback() override;
    void savepoint(int level) override;
    void release(int level) override;
    void rollbackTo(int level) override;
    bool tableExists(const QString& table) override;
    bool triggerExists(const QString& name) override;
    // Moved by this connection's schema changes and by a new session.
    quint64 schemaStamp() override { return schemaGeneration_; }
    void execAsWritten(const QString& sql) override { exec(sql, false); }
    QList<ColumnInfo> columns(const QString& table) override;
    QList<IndexInfo> indexes(const QString& table) override;
    QStringList tables(bool views) override;
    QString schemaVersion() override;
    QString integrityCheck() override;
    void afterBulkLoad() override;
    void setSyncCommits(bool on) override;
    void alterColumnType(const QString& table, const QString& column, const QString& newType) override;
    int ensureTextCollation(const std::function<void(const QString&, int, int)>& progress) override;

    pg_conn* handle() const { return conn_; }
    std::function<void()> interrupter() override;
    bool inOwnTransaction() const { return inTx_; }
    unsigned citextType() const { return citextOid_; }

    // Used by the cursors.
    // Runs one rewritten statement with text parameters (nullptr for NULL); throws on failure.
    pg_result* run(const QByteArray& sql, const std::vector<QByteArray>& values, const std::vector<bool>& isNull,
                   const std::vector<unsigned>& types, const std::vector<int>& formats, const QString& original);
    // Queues a write to go with the next statement that needs an answer (see queue_); runs it
    // at once outside a transaction or where a failing statement is to be recovered from.
    struct Kept;
    void runLater(Kept* kept, const QByteArray& sql, const std::vector<QByteArray>& values,
                  const std::vector<bool>& isNull, const std::vector<unsigned>& types,
                  const std::vector<int>& formats, const QString& original);
    // The result of a read sent ahead: kept here once its pipeline is read, until its cursor
    // takes it.
    struct AheadResult {
        pg_result* res = nullptr;
        bool answered = false;
        bool outdated = false;  // the statement kept was found outdated: to be named anew
        ~AheadResult();
    };
    // Queues a read to go with the next statement that needs an answer, through the statement
    // kept when `kept` (planned for any values when `generic`); none outside a transaction of
    // ours or where a failing statement is to be recovered from.
    std::shared_ptr<AheadResult> sendAhead(Kept* kept, bool generic, const QByteArray& sql,
                                           const std::vector<QByteArray>& values,
                                           const std::vector<bool>& isNull,
                                           const std::vector<unsigned>& types,
                                           const std::vector<int>& formats, const QString& original);
    // Sends what is queued (a read sent ahead among it); raises the first failure.
    void sendQueued();
    // A result taken from a read sent ahead, counted as a statement run.
    pg_result* tookAhead(pg_result* res, const QString& original) { return finished(res, original); }
    // A statement the server keeps planned under a name of this connection: a long list's
    // portions, each a seek with other values, would otherwise be planned anew every time, and
    // planning took as long as reading.
    struct Kept {
        QByteArray name;
        quint64 session = 0;
        std::vector<unsigned> types;
    };
    // As run(), through the statement kept (named on first use, again when its connection or its
    // parameters' types changed). Within a transaction (but for `writes`), and when the server
    // no longer has it or finds it outdated, the statement runs as run() does.
    pg_result* runKept(Kept& kept, const QByteArray& sql, const std::vector<QByteArray>& values,
                       const std::vector<bool>& isNull, const std::vector<unsigned>& types,
                       const std::vector<int>& formats, const QString& original, bool writes = false,
                       bool generic = false);
    // Names the statement on the server unless it is named there already; false where the
    // server refused it outside a transaction (inside, the refusal is raised).
    bool prepareKept(Kept& kept, const QByteArray& sql, const std::vector<unsigned>& types, const QString& original);
    // The server forgets the statement (once outside a transaction: a failure inside would end it).
    void forget(Kept& kept);
    // The backend's life, for a cursor that may outlive it.
    std::weak_ptr<void> alive() const { return alive_; }
    struct ColumnMeta {
        QString table;
        QString declType;
    };
    ColumnMeta columnMeta(unsigned tableOid, int column);
    // An insert of values into a table with an id column returns the new id, so that asking
    // for it costs no round trip: the statement as run, and whether it was extended so.
    QByteArray withReturnedId(const QByteArray& sql, bool* extended);
    void noteReturnedId(qint64 id) { returnedId_ = id; }
    [[noreturn]] void raise(pg_result* res, const QString& sql);
    // Counts the schema changes: a rewrite made before one may name columns no longer there.
    quint64 schemaGeneration() const { return schemaGeneration_; }

private:
    void ensureConnected();
    void forgetCatalogue() {
        meta_.clear();
        idColumn_.clear();
        ++schemaGeneration_;
    }
    void installFunctions();
    pg_result* finished(pg_result* res, const QString& original);
    void dropForgotten();
    // Savepoints opened and released, and writes whose outcome nobody waits for, reach the
    // server with the next statement that needs an answer (or the commit), in one pipeline, not
    // on round trips of their own: a posting opens dozens of savepoints and updates a row or
    // more per line. A savepoint released before anything ran inside it is never sent. Order
    // is kept: every statement sends what is queued first; a queued write's failure is raised
    // by the statement it travelled with.
    struct Queued {
        QByteArray sql;
        std::vector<QByteArray> values;
        std::vector<bool> isNull;
        std::vector<unsigned> types;
        std::vector<int> formats;
        QString original;  // empty for a mark (a savepoint's, or a setting's for the next statement)
        QByteArray prepared;  // the name the server keeps it under, if any
        std::shared_ptr<AheadResult> ahead;  // a read sent ahead: where its result goes
    };
    std::vector<Queued> queue_;
    void queueMark(const QByteArray& sql) { queue_.push_back({sql, {}, {}, {}, {}, {}, {}, {}}); }
    void dropMarks();
    // Whether the queue holds more than marks: a write, or a read sent ahead.
    bool statementsQueued() const {
        return std::any_of(queue_.cbegin(), queue_.cend(),
                           [](const Queued& q) { return !q.original.isEmpty(); });
    }
    // Runs the queue and then the statement in one pipeline; the statement's result, or the
    // first failure, whose statement's text is put in `failedSql`.
    pg_result* execParams(const QByteArray& sql, const QByteArray& prepared, int n, const unsigned* types,
                          const char* const* values, const int* lengths, const int* formats, QString* failedSql);
    // Whether a table has an id column, so that an insert into it can return its new id.
    bool hasIdColumn(const QString& table);
    QHash<QString, bool> idColumn_;
    qint64 returnedId_ = -1;  // the id the last insert returned, -1 when it returned none

    pg_conn* conn_ = nullptr;
    ServerSettings server_;
    int changes_ = 0;
    // The table of the last statement that inserted rows: its own id, whatever a trigger inserted.
    QString insertTable_;
    void noteInsert(const QString& sql);
    qint64 totalChanges_ = 0;
    bool setUp_ = false;
    int busyMs_ = 10000;
    unsigned citextOid_ = 0;
    bool inTx_ = false;  // a transaction of ours is open: a broken connection must not be renewed inside it
    // Its BEGIN and writers' lock are the queue's first two marks, not yet sent: they go with the
    // transaction's first statement, a round trip less for every transaction.
    bool beginQueued_ = false;
    // Hands the queue over to be sent: the BEGIN at its head is on its way.
    std::vector<Queued> takeQueue() {
        beginQueued_ = false;
        return std::exchange(queue_, {});
    }
    QHash<unsigned, QHash<int, ColumnMeta>> meta_;
    quint64 schemaGeneration_ = 0;
    quint64 session_ = 1;  // one more for each renewed connection
    quint64 keptNames_ = 0;
    QList<QByteArray> forgotten_;  // kept statements to drop once outside a transaction
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

// The dialect functions and types of the server, created once per database; the last one
// created is named kFunctionsMarker (a new name for each change of the set).
inline constexpr char kFunctionsMarker[] = "jxc_functions_v7";
QStringList ServerFunctionsSql();

}  // namespace db::detail

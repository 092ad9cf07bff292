#pragma once

#include "platform/db/backend.h"
#include "platform/db/database.h"

#include <QHash>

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
    bool tableExists(const QString& table) override;
    bool triggerExists(const QString& name) override;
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
    unsigned citextType() const { return citextOid_; }

    // Used by the cursors.
    // Runs one rewritten statement with text parameters (nullptr for NULL); throws on failure.
    pg_result* run(const QByteArray& sql, const std::vector<QByteArray>& values, const std::vector<bool>& isNull,
                   const std::vector<unsigned>& types, const std::vector<int>& formats, const QString& original);
    // A statement the server keeps planned under a name of this connection: a long list's
    // portions, each a seek with other values, would otherwise be planned anew every time, and
    // planning took as long as reading.
    struct Kept {
        QByteArray name;
        quint64 session = 0;
        std::vector<unsigned> types;
    };
    // As run(), through the statement kept (named on first use, again when its connection or its
    // parameters' types changed). Within a transaction, and when the server no longer has it or
    // finds it outdated, the statement runs as run() does.
    pg_result* runKept(Kept& kept, const QByteArray& sql, const std::vector<QByteArray>& values,
                       const std::vector<bool>& isNull, const std::vector<unsigned>& types,
                       const std::vector<int>& formats, const QString& original);
    // The server forgets the statement (once outside a transaction: a failure inside would end it).
    void forget(Kept& kept);
    // The backend's life, for a cursor that may outlive it.
    std::weak_ptr<void> alive() const { return alive_; }
    struct ColumnMeta {
        QString table;
        QString declType;
    };
    ColumnMeta columnMeta(unsigned tableOid, int column);
    [[noreturn]] void raise(pg_result* res, const QString& sql);
    // Counts the schema changes: a rewrite made before one may name columns no longer there.
    quint64 schemaGeneration() const { return schemaGeneration_; }

private:
    void ensureConnected();
    void forgetCatalogue() {
        meta_.clear();
        ++schemaGeneration_;
    }
    void installFunctions();
    pg_result* finished(pg_result* res, const QString& original);
    void dropForgotten();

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

#pragma once

#include "platform/db/backend.h"

#include <array>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

// Settings of the engine for the whole program, before its first connection opens.
void ConfigureSqliteEngine();

// The embedded engine: one SQLite file in WAL mode, the dialect functions registered in C.
class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(const QString& path);
    ~SqliteBackend() override;
    std::function<void()> interrupter() override;

    void exec(const QString& sql) override;
    std::unique_ptr<Cursor> prepare(const QString& sql) override;
    int changes() const override;
    qint64 totalChanges() const override;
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
    quint64 schemaStamp() override;
    QList<ColumnInfo> columns(const QString& table) override;
    QList<IndexInfo> indexes(const QString& table) override;
    QStringList tables(bool views) override;
    QString schemaVersion() override;
    QString integrityCheck() override;
    void afterBulkLoad() override;
    void setSyncCommits(bool on) override;
    void alterColumnType(const QString& table, const QString& column, const QString& newType) override;

    sqlite3* handle() const { return db_; }
    // Outside a transaction: a statement still holds the read snapshot it began.
    bool holdsReadSnapshot() const;
    [[noreturn]] void raise(const QString& sql, int rc) const;

private:
    enum SavepointStep { Open, Release, RollBack, StepCount };
    void runSavepoint(int level, SavepointStep step);

    sqlite3* db_ = nullptr;
    // Prepared once per level and step.
    std::vector<std::array<sqlite3_stmt*, StepCount>> savepoints_;
    QString path_;
};

}  // namespace db::detail

#pragma once

#include "platform/db/backend.h"

struct sqlite3;

namespace db::detail {

// The embedded engine: one SQLite file in WAL mode, the dialect functions registered in C.
class SqliteBackend : public Backend {
public:
    explicit SqliteBackend(const QString& path);
    ~SqliteBackend() override;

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
    bool tableExists(const QString& table) override;
    QList<ColumnInfo> columns(const QString& table) override;
    QList<IndexInfo> indexes(const QString& table) override;
    QStringList tables(bool views) override;
    QString schemaVersion() override;
    QString integrityCheck() override;
    void afterBulkLoad() override;
    void setSyncCommits(bool on) override;
    void alterColumnType(const QString& table, const QString& column, const QString& newType) override;

    sqlite3* handle() const { return db_; }
    [[noreturn]] void raise(const QString& sql, int rc) const;

private:
    sqlite3* db_ = nullptr;
    QString path_;
};

}  // namespace db::detail

#pragma once

#include <functional>

// The engine behind db::Database: one connection of the embedded engine or of the server.
// Only the db layer includes this.

#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace db::detail {

// A prepared statement of either engine, stepped row by row.
class Cursor {
public:
    virtual ~Cursor() = default;
    virtual void bind(int index, const QVariant& value) = 0;  // 1-based
    virtual void clearBindings() = 0;
    // Runs the statement on the first call after a reset; true while a row is available.
    virtual bool step() = 0;
    virtual void reset() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int col) const = 0;
    // The declared type of a column of a table ("bit", "int", "real(28,6)", "varchar (16)"...),
    // empty for an expression.
    virtual QString declType(int col) const = 0;
    // The table a column comes from, empty for an expression.
    virtual QString tableName(int col) const = 0;
    virtual QVariant value(int col) const = 0;
    // Outdated by a schema change: a cached cursor is then prepared anew.
    virtual bool expired() const { return false; }
    // Run again and again with other values: the engine keeps its plan (the embedded engine
    // keeps every prepared statement's anyway).
    virtual void keepPlan() {}
    // As keepPlan(), with one plan for any values: see Statement::planOnce().
    virtual void planOnce() { keepPlan(); }
    // Runs a write whose result is not read; the server's may send it later (Database::execLater).
    virtual void runLater() {
        while (step()) {
        }
    }
    // A read sent ahead of the next statement that needs an answer, its rows kept for the first
    // step (Statement::sendAhead); false where it runs at that step, as on the embedded engine.
    virtual bool sendAhead() { return false; }
};

class Backend {
public:
    virtual ~Backend() = default;
    // One or more statements without parameters.
    virtual void exec(const QString& sql) = 0;
    virtual std::unique_ptr<Cursor> prepare(const QString& sql) = 0;
    virtual int changes() const = 0;
    virtual qint64 totalChanges() const = 0;
    virtual qint64 lastInsertRowId() = 0;
    virtual bool inTransaction() const = 0;
    // The outer transaction: the one-writer rule of each engine.
    virtual void begin() = 0;
    virtual void setBusyTimeout(int ms) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // The nested levels of Transaction; postings open and release many of them.
    virtual void savepoint(int level) { exec(QStringLiteral("SAVEPOINT sp%1").arg(level)); }
    virtual void release(int level) { exec(QStringLiteral("RELEASE sp%1").arg(level)); }
    virtual void rollbackTo(int level) { exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level)); }

    // Failing statements inside a transaction leave it usable (see StatementRecovery).
    bool recoverStatements = false;

    virtual bool tableExists(const QString& table) = 0;
    virtual bool triggerExists(const QString& name) = 0;
    // A value that changes whenever the schema this connection sees may have changed.
    virtual quint64 schemaStamp() = 0;
    // A statement in the engine's own language, run without the dialect's rewriting.
    virtual void execAsWritten(const QString& sql) { exec(sql); }
    virtual QList<ColumnInfo> columns(const QString& table) = 0;
    virtual QList<IndexInfo> indexes(const QString& table) = 0;
    // Base tables (views when `views`), sorted by name.
    virtual QStringList tables(bool views) = 0;
    virtual QString schemaVersion() = 0;
    virtual QString integrityCheck() = 0;
    virtual void afterBulkLoad() = 0;
    virtual void setSyncCommits(bool on) = 0;
    virtual void alterColumnType(const QString& table, const QString& column, const QString& newType) = 0;
    // Text columns made before texts compared in the C collation get it, and date columns made
    // case-blind become plain text; the number changed. Told each table before it changes.
    virtual int ensureTextCollation(const std::function<void(const QString& table, int done, int due)>& = {}) {
        return 0;
    }
    // A call, safe from any thread while this connection stays open, that stops the statement
    // running on it: the statement then fails.
    virtual std::function<void()> interrupter() = 0;
};

}  // namespace db::detail

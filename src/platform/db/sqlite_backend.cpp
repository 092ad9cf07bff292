#include "platform/db/sqlite_backend.h"

#include "platform/db/database.h"
#include "platform/db/db_errors.h"
#include "platform/db/functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace db::detail {

namespace {

// A failure of the file itself, which names the file: it cannot be used at all.
bool isFileError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

// The system refused to grow a file: the disk (or the user's quota on it) is full.
bool isNoRoom(int systemErrno) {
    return systemErrno == ENOSPC || systemErrno == EDQUOT;
}

class SqliteCursor : public Cursor {
public:
    SqliteCursor(SqliteBackend& b, const QString& sql) : b_(b), sql_(sql) {
        const QByteArray text = RewriteDialect(sql).toUtf8();
        const int rc = sqlite3_prepare_v2(b_.handle(), text.constData(), -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) b_.raise(sql, rc);
        if (!stmt_) throw DbError(QStringLiteral("没有可执行的语句"), sql);
    }
    ~SqliteCursor() override { sqlite3_finalize(stmt_); }

    void bind(int index, const QVariant& v) override {
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else {
            switch (v.typeId()) {
                case QMetaType::Bool:
                    rc = sqlite3_bind_int(stmt_, index, v.toBool() ? 1 : 0);
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(stmt_, index, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(stmt_, index, v.toDouble());
                    break;
                case QMetaType::QByteArray: {
                    const QByteArray b = v.toByteArray();
                    rc = sqlite3_bind_blob(stmt_, index, b.constData(), b.size(), SQLITE_TRANSIENT);
                    break;
                }
                default: {
                    const QByteArray t = v.toString().toUtf8();
                    rc = sqlite3_bind_text(stmt_, index, t.constData(), t.size(), SQLITE_TRANSIENT);
                }
            }
        }
        if (rc != SQLITE_OK) b_.raise(sql_, rc);
    }
    void clearBindings() override { sqlite3_clear_bindings(stmt_); }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqlite3_reset(stmt_);
        b_.raise(sql_, rc);
    }
    void reset() override {
        sqlite3_reset(stmt_);
        lastText_.clear();
        lastValue_.clear();
    }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int col) const override { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }
    QString declType(int col) const override {
        const char* d = sqlite3_column_decltype(stmt_, col);
        return d ? QString::fromUtf8(d) : QString();
    }
    QString tableName(int col) const override {
        const char* t = sqlite3_column_table_name(stmt_, col);
        return t ? QString::fromUtf8(t) : QString();
    }
    QVariant value(int col) const override {
        if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return ColumnValue(stmt_, col);
        // A text repeating the row before's in the same column shares its string: long
        // lists repeat units, classes and empty texts on most rows.
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        const int n = sqlite3_column_bytes(stmt_, col);
        if (col >= static_cast<int>(lastValue_.size())) {
            lastText_.resize(col + 1);
            lastValue_.resize(col + 1);
        }
        QByteArray& last = lastText_[col];
        if (lastValue_[col].isValid() && last.size() == n &&
            (n == 0 || std::memcmp(last.constData(), t, n) == 0))
            return lastValue_[col];
        QVariant v(QString::fromUtf8(t, n));
        last.resize(n);
        if (n > 0) std::memcpy(last.data(), t, n);
        lastValue_[col] = v;
        return v;
    }
    bool expired() const override { return sqlite3_expired(stmt_) != 0; }

private:
    SqliteBackend& b_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    mutable std::vector<QByteArray> lastText_;
    mutable std::vector<QVariant> lastValue_;
};

}  // namespace

void ConfigureSqliteEngine() {
    // The engine counts every allocation under one mutex for statistics the program never
    // reads: a fifth of a long list's reading went to that lock.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

SqliteBackend::SqliteBackend(const QString& path) : path_(path) {
    ConfigureSqliteEngine();
    const QByteArray p = path.toUtf8();
    // A connection is only ever used from the thread that opened it: without the per-call
    // connection mutex, reading a long list costs a good deal less.
    int rc = sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (isNoRoom(systemErrno)) throw DbError(FullDiskText(FolderPlace(path)), {}, errc::Full);
        throw DbError(msg + QStringLiteral(" (%1)").arg(path), {}, rc & 0xff);
    }
    // A file that cannot be written opens read-only: refused before anything (the journal
    // mode's files beside it included) is written.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError(ReadOnlyText(FolderPlace(path) + QStringLiteral("及其中的文件")), {}, errc::ReadOnly);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 10000);
    RegisterDialectFunctions(db_);
    try {
        // A file that is not a database fails here, with the file named.
        if (path != QLatin1String(":memory:")) exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        exec(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF"));
        // A posting touches pages all over the ledgers and their indexes, inside savepoints:
        // the pages' former content for the savepoints and the pages themselves stay in memory
        // until the commit instead of going through temporary files.
        exec(QStringLiteral("PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY"));
        // A statistic over years walks indexes larger than that cache: read through a mapping,
        // the file's pages come straight from the system's cache instead of being copied into
        // ours page by page. The file is always on a local disk (WAL needs one), and writes
        // still go through the journal, never through the mapping.
        if (path != QLatin1String(":memory:")) exec(QStringLiteral("PRAGMA mmap_size=2147418112"));
    } catch (const DbError&) {
        // A file that is not a database is named by raise; a full disk keeps its own message.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

std::function<void()> SqliteBackend::interrupter() {
    sqlite3* db = db_;
    return [db] { sqlite3_interrupt(db); };
}

SqliteBackend::~SqliteBackend() {
    for (auto& level : savepoints_)
        for (sqlite3_stmt* st : level) sqlite3_finalize(st);
    if (db_) sqlite3_close_v2(db_);
}

void SqliteBackend::runSavepoint(int level, SavepointStep step) {
    if (level < 0) return;
    if (static_cast<int>(savepoints_.size()) <= level) savepoints_.resize(level + 1, {nullptr, nullptr, nullptr});
    sqlite3_stmt*& st = savepoints_[level][step];
    static const char* const texts[] = {"SAVEPOINT sp%1", "RELEASE sp%1", "ROLLBACK TO sp%1"};
    auto sql = [&] { return QString::fromLatin1(texts[step]).arg(level); };
    if (!st) {
        const QByteArray text = sql().toLatin1();
        const int rc = sqlite3_prepare_v2(db_, text.constData(), -1, &st, nullptr);
        if (rc != SQLITE_OK) raise(sql(), rc);
    }
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(st);
        raise(sql(), rc);
    }
    sqlite3_reset(st);
}

void SqliteBackend::savepoint(int level) { runSavepoint(level, Open); }

void SqliteBackend::release(int level) { runSavepoint(level, Release); }

void SqliteBackend::rollbackTo(int level) {
    runSavepoint(level, RollBack);
    runSavepoint(level, Release);
}

void SqliteBackend::raise(const QString& sql, int rc) const {
    // The engine's own text is kept only for what is not sorted below (a statement's fault).
    const QString detail = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    // By the engine's codes: a full disk shows as SQLITE_FULL, or as an I/O error (growing the
    // shared-memory file, say) whose system error says no room is left.
    const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
    const int primary = rc & 0xff;
    const QString place = FolderPlace(path_);
    if (primary == SQLITE_FULL || ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && isNoRoom(systemErrno)))
        throw DbError(FullDiskText(place), sql, errc::Full);
    // Another program held the database past the busy time-out: nothing of this step was saved.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) throw DbError(BusyText(), sql, primary);
    if (primary == SQLITE_READONLY)
        throw DbError(ReadOnlyText(place + QStringLiteral("及其中的文件")), sql, errc::ReadOnly);
    if (primary == SQLITE_IOERR) throw DbError(DiskErrorText(place), sql, errc::IoError);
    if (isFileError(rc)) throw DbError(detail + QStringLiteral(" (%1)").arg(path_), sql, primary);
    throw DbError(detail, sql, rc);
}

void SqliteBackend::exec(const QString& sql) {
    const QByteArray text = RewriteDialect(sql).toUtf8();
    const char* tail = text.constData();
    while (tail && *tail) {
        sqlite3_stmt* st = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(db_, tail, -1, &st, &next);
        if (rc != SQLITE_OK) raise(sql, rc);
        tail = next;
        if (!st) continue;  // blank or comment
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) raise(sql, rc);
    }
}

std::unique_ptr<Cursor> SqliteBackend::prepare(const QString& sql) {
    return std::make_unique<SqliteCursor>(*this, sql);
}

int SqliteBackend::changes() const { return sqlite3_changes(db_); }

qint64 SqliteBackend::totalChanges() const { return sqlite3_total_changes64(db_); }

qint64 SqliteBackend::lastInsertRowId() { return sqlite3_last_insert_rowid(db_); }

bool SqliteBackend::inTransaction() const { return !sqlite3_get_autocommit(db_); }

bool SqliteBackend::holdsReadSnapshot() const {
    return sqlite3_txn_state(db_, nullptr) != SQLITE_TXN_NONE;
}

void SqliteBackend::begin() { exec(QStringLiteral("BEGIN IMMEDIATE")); }

void SqliteBackend::setBusyTimeout(int ms) { sqlite3_busy_timeout(db_, ms); }

void SqliteBackend::commit() { exec(QStringLiteral("COMMIT")); }

void SqliteBackend::rollback() {
    if (inTransaction()) exec(QStringLiteral("ROLLBACK"));
}

bool SqliteBackend::tableExists(const QString& table) {
    auto c = prepare(QStringLiteral(
        "select count(*) from sqlite_master where type in ('table','view') and name=?1 collate nocase"));
    c->bind(1, table);
    return c->step() && c->value(0).toInt() > 0;
}

bool SqliteBackend::triggerExists(const QString& name) {
    auto c = prepare(QStringLiteral("select count(*) from sqlite_master where type='trigger' and name=?1 collate nocase"));
    c->bind(1, name);
    return c->step() && c->value(0).toInt() > 0;
}

quint64 SqliteBackend::schemaStamp() {
    // Moved by any connection's change of the schema.
    auto c = prepare(QStringLiteral("pragma schema_version"));
    return c->step() ? c->value(0).toULongLong() : 0;
}

QList<ColumnInfo> SqliteBackend::columns(const QString& table) {
    QList<ColumnInfo> out;
    auto c = prepare(QStringLiteral("select name, type, pk, \"notnull\" from pragma_table_info(?1) order by cid"));
    c->bind(1, table);
    const QByteArray t = table.toUtf8();
    while (c->step()) {
        ColumnInfo ci;
        ci.name = c->value(0).toString();
        ci.type = c->value(1).toString();
        ci.primaryKey = c->value(2).toInt() > 0;
        ci.notNull = c->value(3).toInt() != 0 || ci.primaryKey;
        // The collation and the autoincrement are not in the pragma; a view has neither.
        const char* collation = nullptr;
        int autoinc = 0;
        const QByteArray n = ci.name.toUtf8();
        if (sqlite3_table_column_metadata(db_, nullptr, t.constData(), n.constData(), nullptr, &collation, nullptr,
                                          nullptr, &autoinc) == SQLITE_OK) {
            ci.caseBlind = collation && sqlite3_stricmp(collation, "NOCASE") == 0;
            ci.autoIncrement = autoinc != 0;
        }
        out.append(ci);
    }
    return out;
}

QList<IndexInfo> SqliteBackend::indexes(const QString& table) {
    QList<IndexInfo> out;
    {
        auto c = prepare(QStringLiteral("select name, \"unique\" from pragma_index_list(?1) where origin<>'pk'"));
        c->bind(1, table);
        while (c->step()) out.append({c->value(0).toString(), {}, c->value(1).toInt() != 0});
    }
    for (IndexInfo& ix : out) {
        auto c = prepare(QStringLiteral("select name from pragma_index_info(?1) order by seqno"));
        c->bind(1, ix.name);
        while (c->step()) ix.columns << c->value(0).toString();
    }
    std::sort(out.begin(), out.end(), [](const IndexInfo& a, const IndexInfo& b) { return a.name < b.name; });
    return out;
}

QStringList SqliteBackend::tables(bool views) {
    QStringList out;
    auto c = prepare(QStringLiteral("select name from sqlite_master where type=?1 and name not like 'sqlite\\_%' escape '\\'"));
    c->bind(1, views ? QStringLiteral("view") : QStringLiteral("table"));
    while (c->step()) out << c->value(0).toString();
    out.sort();
    return out;
}

QString SqliteBackend::schemaVersion() {
    auto c = prepare(QStringLiteral("PRAGMA schema_version"));
    return c->step() ? c->value(0).toString() : QString();
}

QString SqliteBackend::integrityCheck() {
    QStringList problems;
    auto c = prepare(QStringLiteral("PRAGMA integrity_check"));
    while (c->step()) problems << c->value(0).toString();
    return problems.join(QLatin1Char('\n'));
}

void SqliteBackend::afterBulkLoad() { exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }

void SqliteBackend::setSyncCommits(bool on) {
    exec(on ? QStringLiteral("PRAGMA synchronous=FULL") : QStringLiteral("PRAGMA synchronous=OFF"));
}

void SqliteBackend::alterColumnType(const QString& table, const QString& column, const QString& newType) {
    QString ddl;
    {
        auto c = prepare(
            QStringLiteral("select sql from sqlite_master where type='table' and name=?1 collate nocase"));
        c->bind(1, table);
        if (c->step()) ddl = c->value(0).toString();
    }
    if (ddl.isEmpty()) throw DbError(QStringLiteral("表 %1 不存在").arg(table));

    // Rebuild the column list from the table's info, changing one declared type.
    QStringList defs, names;
    bool found = false;
    for (const ColumnInfo& ci : columns(table)) {
        QString type = ci.type;
        names << QLatin1Char('[') + ci.name + QLatin1Char(']');
        if (ci.name.compare(column, Qt::CaseInsensitive) == 0) {
            type = newType;
            found = true;
        }
        if (ci.primaryKey && ci.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            defs << QStringLiteral("[id] integer primary key autoincrement");
            continue;
        }
        QString def = QLatin1Char('[') + ci.name + QLatin1String("] ") + type;
        const QString lt = type.toLower();
        if (lt.contains(QLatin1String("char")) || lt.contains(QLatin1String("text")))
            def += QLatin1String(" collate nocase");
        def += QLatin1String(" null");
        defs << def;
    }
    if (!found) throw DbError(QStringLiteral("列 %1.%2 不存在").arg(table, column));

    // Keep the indexes of the table.
    QStringList indexes;
    {
        auto ix = prepare(QStringLiteral("select sql from sqlite_master where type='index' and "
                                         "tbl_name=?1 collate nocase and sql is not null"));
        ix->bind(1, table);
        while (ix->step()) indexes << ix->value(0).toString();
    }
    const QString tmp = table + QStringLiteral("_rebuild");
    exec(QStringLiteral("create table [%1] (%2)").arg(tmp, defs.join(QLatin1String(", "))));
    exec(QStringLiteral("insert into [%1] (%2) select %2 from [%3]").arg(tmp, names.join(QLatin1Char(',')), table));
    exec(QStringLiteral("drop table [%1]").arg(table));
    exec(QStringLiteral("alter table [%1] rename to [%2]").arg(tmp, table));
    for (const QString& ix : indexes) exec(ix);
}

}  // namespace db::detail

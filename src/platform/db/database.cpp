#include "platform/db/database.h"

#include "platform/db/functions.h"

#include <QByteArray>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <sqlite3.h>

namespace db {

DbError::DbError(const QString& message, const QString& sql, int code)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(code) {}

QString SqlQuote(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

QString FormatReal(double v) {
    if (std::isnan(v) || std::isinf(v)) return QString::number(v);
    if (v == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    if (s.contains(QLatin1Char('e'))) {
        // Plain decimal notation, still 15 significant digits.
        double a = std::fabs(v);
        int mag = static_cast<int>(std::floor(std::log10(a)));
        int decimals = std::max(0, 14 - mag);
        if (decimals > 30) decimals = 30;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        s = QString::fromLatin1(buf);
    }
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

QString ValueToText(const QVariant& v, bool isBit) {
    if (!v.isValid() || v.isNull()) return QString();
    if (isBit) {
        bool on;
        switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::Double:
            case QMetaType::Bool:
                on = v.toDouble() != 0;
                break;
            default: {
                const QString t = v.toString().trimmed();
                on = !(t.isEmpty() || t == QLatin1String("0") ||
                       t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
            }
        }
        return on ? QStringLiteral("True") : QStringLiteral("False");
    }
    switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            return FormatReal(v.toDouble());
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database() { close(); }

static bool isFileError(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
    }
}

void Database::raise(const QString& sql, int rc) const {
    QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (isFileError(rc)) msg += QStringLiteral(" (%1)").arg(path_);
    throw DbError(msg, sql, rc);
}

void Database::open(const QString& path) {
    close();
    path_ = path;
    sqlite3* h = nullptr;
    const QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString::fromUtf8(sqlite3_errstr(rc));
        if (h) sqlite3_close(h);
        throw DbError(msg + QStringLiteral(" (%1)").arg(path), {}, rc);
    }
    db_ = h;
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, 10000);
    RegisterDialectFunctions(db_);
    try {
        if (path != QLatin1String(":memory:")) {
            // A file that is not a database fails here, with the file named.
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        }
        exec(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF"));
    } catch (const DbError& e) {
        const QString msg = e.message().contains(path) ? e.message()
                                                       : e.message() + QStringLiteral(" (%1)").arg(path);
        close();
        throw DbError(msg, e.sql(), e.code());
    }
}

void Database::close() {
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    txDepth_ = 0;
}

void Database::ensureOpen() {
    if (db_) return;
    if (opener_) {
        opener_(*this);
        if (db_) return;
    }
    throw DbError(QStringLiteral("连接未打开"));
}

void Database::exec(const QString& sql) {
    ensureOpen();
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

void Database::exec(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.execute(params);
}

QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.bindAll(params);
    if (!st.step()) return QVariant();
    return st.value(0);
}

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

qint64 Database::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

bool Database::tableExists(const QString& table) {
    return scalar(QStringLiteral("select count(*) from sqlite_master where type in ('table','view') and "
                                 "name=?1 collate nocase"),
                  {table})
               .toInt() > 0;
}

QStringList Database::columns(const QString& table) {
    QStringList out;
    Statement st(*this, QStringLiteral("select name from pragma_table_info(?1)"));
    st.bind(1, table);
    while (st.step()) out << st.value(0).toString();
    return out;
}

bool Database::columnExists(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Database::columnType(const QString& table, const QString& column) {
    Statement st(*this, QStringLiteral("select type from pragma_table_info(?1) where name=?2 collate nocase"));
    st.bindAll({table, column});
    if (!st.step()) return {};
    return st.value(0).toString();
}

void Database::alterColumnType(const QString& table, const QString& column, const QString& newType) {
    const QString ddl =
        scalar(QStringLiteral("select sql from sqlite_master where type='table' and name=?1 collate nocase"),
               {table})
            .toString();
    if (ddl.isEmpty()) throw DbError(QStringLiteral("表 %1 不存在").arg(table));

    // Rebuild the column list from the table's info, changing one declared type.
    QStringList defs, names;
    Statement info(*this, QStringLiteral("select name, type, pk from pragma_table_info(?1) order by cid"));
    info.bind(1, table);
    bool found = false;
    while (info.step()) {
        const QString name = info.value(0).toString();
        QString type = info.value(1).toString();
        const bool pk = info.value(2).toInt() > 0;
        names << QLatin1Char('[') + name + QLatin1Char(']');
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            type = newType;
            found = true;
        }
        if (pk && name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
            defs << QStringLiteral("[id] integer primary key autoincrement");
            continue;
        }
        QString def = QLatin1Char('[') + name + QLatin1String("] ") + type;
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
        Statement ix(*this, QStringLiteral("select sql from sqlite_master where type='index' and "
                                           "tbl_name=?1 collate nocase and sql is not null"));
        ix.bind(1, table);
        while (ix.step()) indexes << ix.value(0).toString();
    }
    const QString tmp = table + QStringLiteral("_rebuild");
    Transaction tx(*this);
    exec(QStringLiteral("create table [%1] (%2)").arg(tmp, defs.join(QLatin1String(", "))));
    exec(QStringLiteral("insert into [%1] (%2) select %2 from [%3]").arg(tmp, names.join(QLatin1Char(',')), table));
    exec(QStringLiteral("drop table [%1]").arg(table));
    exec(QStringLiteral("alter table [%1] rename to [%2]").arg(tmp, table));
    for (const QString& ix : indexes) exec(ix);
    tx.commit();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : db_(db), level_(db.txDepth_) {
    db_.ensureOpen();
    if (level_ == 0)
        db_.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        db_.exec(QStringLiteral("SAVEPOINT sp%1").arg(level_));
    ++db_.txDepth_;
}

Transaction::~Transaction() {
    if (!done_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (done_) return;
    if (level_ == 0)
        db_.exec(QStringLiteral("COMMIT"));
    else
        db_.exec(QStringLiteral("RELEASE sp%1").arg(level_));
    done_ = true;
    --db_.txDepth_;
}

void Transaction::rollback() {
    if (done_) return;
    done_ = true;
    --db_.txDepth_;
    if (!db_.isOpen()) return;
    if (level_ == 0) {
        if (!sqlite3_get_autocommit(db_.handle())) db_.exec(QStringLiteral("ROLLBACK"));
    } else {
        db_.exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level_));
    }
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, const QString& sql) : db_(db), sql_(sql) {
    db_.ensureOpen();
    const QByteArray text = RewriteDialect(sql).toUtf8();
    int rc = sqlite3_prepare_v2(db_.handle(), text.constData(), -1, &stmt_, nullptr);
    if (rc != SQLITE_OK) db_.raise(sql, rc);
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& v) {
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
    if (rc != SQLITE_OK) db_.raise(sql_, rc);
}

void Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    db_.raise(sql_, rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::execute(const QVariantList& values) {
    reset();
    bindAll(values);
    while (step()) {
    }
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int col) const { return QString::fromUtf8(sqlite3_column_name(stmt_, col)); }

QVariant Statement::value(int col) const { return ColumnValue(stmt_, col); }

}  // namespace db

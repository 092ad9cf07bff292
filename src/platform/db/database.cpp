/*
 * Puts one Database interface over two engines, an embedded SQLite file or a PostgreSQL server, by
 * passing the work to a backend. A Statement borrows a prepared cursor from the cache, binds and
 * steps it, and returns it on destruction. Transactions share the depth counter txDepth_, so the
 * outer one begins a real transaction and the nested ones become savepoints. The counter
 * connection_ changes on each close, which lets statements that outlive a connection notice it.
 * Most calls open the connection on demand through opener_. The helpers at the top build SQL text,
 * format values and word error messages.
 */
#include "platform/db/database.h"
#include "platform/db/db_errors.h"

#include "platform/db/functions.h"
#include "platform/db/pg_backend.h"
#include "platform/db/server_tools.h"
#include "platform/db/sqlite_backend.h"
#include "platform/db/statement_cache.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace db {

namespace {
// One switch for the whole program, off by default. Transaction consults it when an outer
// transaction starts.
bool g_openStatementGuard = false;
}  // namespace

void SetOpenStatementGuard(bool on) {
    g_openStatementGuard = on;
}

bool OpenStatementGuard() {
    return g_openStatementGuard;
}

// The message is kept as a QString too, because the base class holds just its UTF-8 bytes.
DbError::DbError(const QString& message, const QString& sql, int code)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(code) {}

// True for the codes after which the database file itself cannot be used. Codes not listed,
// including new ones, count as survivable.
bool EndsProgram(const DbError& e) {
    switch (e.code()) {
        case errc::CantOpen:
        case errc::Damaged:
        case errc::NotADatabase:
        case errc::Unwritable:
            return true;
        default:
            return false;
    }
}

// These codes do not overlap with those of EndsProgram: ReadOnly is here, while Unwritable is
// there. A code moved between the two changes whether the program goes on.
bool IsWordedFailure(const DbError& e) {
    switch (e.code()) {
        case errc::Busy:
        case errc::Locked:
        case errc::Cancelled:
        case errc::ReadOnly:
        case errc::IoError:
        case errc::Full:
        case errc::Connection:
        case errc::Resources:
            return true;
        default:
            return false;
    }
}

QString BusyText() {
    return QStringLiteral("数据库正忙（其他工作站正在保存），本次操作没有保存，请稍后再试！");
}

QString CancelledText() {
    return QStringLiteral("本次操作已被数据库服务器取消（超时或被中止），没有完成，请稍后再试！");
}

QString FullDiskText(const QString& place) {
    return QStringLiteral("磁盘空间不足，本次操作没有保存！\r\n\r\n请清理%1所在的磁盘，腾出空间后再试。").arg(place);
}

QString ReadOnlyText(const QString& place) {
    return QStringLiteral("数据库不能写入，本次操作没有保存！\r\n\r\n请确认%1允许写入后再试。").arg(place);
}

QString DiskErrorText(const QString& place) {
    return QStringLiteral("读写数据库时磁盘出错，本次操作没有保存！\r\n\r\n请检查%1所在的磁盘后再试。").arg(place);
}

QString ConnectionLostText() {
    return QStringLiteral("与数据库服务器的连接已断开，本次操作没有保存！");
}

QString ServerResourcesText() {
    return QStringLiteral("数据库服务器资源不足，本次操作没有保存，请稍后再试！");
}

QString FolderPlace(const QString& file) {
    return QStringLiteral("文件夹“%1”").arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

QString ServerPlace(const QString& host) {
    return QStringLiteral("数据库服务器“%1”").arg(host);
}

// Doubles single quotes and adds the outer ones, so O'Neil becomes 'O''Neil'.
QString SqlQuote(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// The percent signs go inside the quotes: ab becomes '%ab%', ready to follow LIKE.
QString SqlQuoteContains(const QString& text) { return SqlQuote(QLatin1Char('%') + text + QLatin1Char('%')); }

// Expresses "starts with" as a half-open range by raising the last character by one: the prefix
// SM24 gives >='SM24' and <'SM25'. This matches a prefix only where the column is compared in
// character code order. An empty prefix has no last character to raise, so it yields a condition
// that is true for every row.
QString SqlPrefixRange(const QString& column, const QString& prefix) {
    if (prefix.isEmpty()) return QStringLiteral("1=1");
    QString next = prefix;
    next.back() = QChar(next.back().unicode() + 1);
    // Passing the three texts in one arg() call replaces the markers in a single pass, so a %1
    // inside the prefix is left alone.
    return QStringLiteral("%1>=%2 and %1<%3").arg(column, SqlQuote(prefix), SqlQuote(next));
}

// Rounds to 15 significant digits, which hides binary noise: 0.1+0.2 gives 0.3. Infinity and NaN
// leave first, since the logarithm below could not handle them.
QString FormatReal(double v) {
    if (std::isnan(v) || std::isinf(v)) return QString::number(v);
    if (v == 0) return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    QString s = QString::fromLatin1(buf);
    // %g switches to an exponent below 0.0001 and from 1e15 upwards, so those values are printed
    // again in fixed notation.
    if (s.contains(QLatin1Char('e'))) {
        // Plain decimal notation, still 15 significant digits.
        double a = std::fabs(v);
        int mag = static_cast<int>(std::floor(std::log10(a)));
        // For 0.00001234 the magnitude is -5, so 14+5=19 decimals are printed, which is 15 digits
        // from the first non-zero one. From 1e15 upwards the result would be negative and is held
        // at 0.
        int decimals = std::max(0, 14 - mag);
        if (decimals > 30) decimals = 30;
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        s = QString::fromLatin1(buf);
    }
    // Zeros are trimmed only behind a decimal point; without this test 100 would shrink to 1.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    // A tiny negative number can lose its digits to the limit of 30 decimals: -1e-40 is trimmed
    // down to "-0".
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    return s;
}

// Null and invalid values become empty text, even for a bit column, so an unset bit is neither
// "True" nor "False".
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
                // A bit held as text is off when blank, "0" or "false" in any letter case; other
                // text, such as "2", counts as on.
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

ServerSettings ServerSettings::withDatabase(const QString& name) const {
    ServerSettings s = *this;
    s.database = name;
    return s;
}

// The file path for the embedded engine, or database@host:port for a server. openServer stores
// this same text as path_.
QString Location::text() const {
    if (!isServer()) return file;
    return QStringLiteral("%1@%2:%3").arg(server.database, server.host).arg(server.port);
}

// ---------------------------------------------------------------- Database

Database::Database() : cache_(std::make_unique<detail::StatementCache>()) {}

Database::~Database() { close(); }

// Drops the current connection first. path_ and engine_ are set before the backend is built, so if
// its constructor throws, backend_ stays null but location() still names the file that was tried.
void Database::open(const QString& path) {
    close();
    path_ = path;
    engine_ = Engine::Embedded;
    server_ = {};
    backend_ = std::make_unique<detail::SqliteBackend>(path);
}

void Database::openServer(const ServerSettings& server) {
    close();
    engine_ = Engine::Server;
    server_ = server;
    path_ = Location{{}, server}.text();
    backend_ = std::make_unique<detail::PgBackend>(server);
}

void Database::open(const Location& where, bool create) {
    if (!where.isServer()) {
        open(where.file);
        return;
    }
    // The database has to exist before a connection to it can be made.
    if (create) CreateServerDatabase(where.server);
    openServer(where.server);
}

Location Database::location() const {
    Location l;
    if (engine_ == Engine::Server)
        l.server = server_;
    else
        l.file = path_;
    return l;
}

void Database::close() {
    // The cached statements belong to the connection and go before it.
    active_.clear();
    cache_->clear();
    // Statements still alive compare this number with the one they were made under. A mismatch
    // tells them not to hand their cursor to the next connection's cache.
    ++connection_;
    // -1 means "not asked yet"; the answer depends on the server, so caseKey asks again after a
    // reconnect.
    lowersAsAscii_ = -1;
    triggers_.clear();
    backend_.reset();
    // Starts the count afresh, so the first transaction on the next connection is an outer one and
    // not a savepoint.
    txDepth_ = 0;
}

// Returns an SQL expression for comparing texts regardless of case. The embedded engine gets the
// expression back unchanged; for the server it is cast to text and lowered.
QString Database::caseKey(const QString& expr) {
    if (!isServer()) return expr;
    const QString text = QLatin1Char('(') + expr + QStringLiteral(")::text");
    // Any other text is the key the code indexes hold.
    const QString lowered = QStringLiteral("lower(%1 collate \"default\") collate ucs_basic").arg(text);
    // Every locale but a few (the Turkish dotless i) lowers the ASCII letters as ASCII does: then
    // an ASCII text needs no linguistic case mapping.
    if (lowersAsAscii_ < 0)
        lowersAsAscii_ = scalar(QStringLiteral("select lower('ABCDEFGHIJKLMNOPQRSTUVWXYZ'::text collate \"default\")="
                                               "'abcdefghijklmnopqrstuvwxyz'"))
                             .toBool();
    if (!lowersAsAscii_) return QLatin1Char('(') + lowered + QLatin1Char(')');
    // In UTF-8 a text is plain ASCII exactly when its byte and character counts agree: abc has 3
    // and 3, é has 2 and 1. Such texts take the cheap lowering, the rest the linguistic one.
    return QStringLiteral("(case when octet_length(%1)=char_length(%1) then lower(%1 collate ucs_basic) else %2 end)")
        .arg(text, lowered);
}

void Database::setStatementCacheSize(int n) { cache_->setCapacity(n); }

// Returns an empty function while closed, so test the result before calling it.
std::function<void()> Database::interrupter() {
    return backend_ ? backend_->interrupter() : std::function<void()>();
}

int Database::cachedStatementCount() const { return cache_->size(); }

qint64 Database::preparedStatementCount() const { return cache_->prepared(); }

std::unique_ptr<detail::Cursor> Database::takeCursor(const QString& sql) {
    ensureOpen();
    return cache_->take(*backend_, sql);
}

void Database::giveBackCursor(const QString& sql, std::unique_ptr<detail::Cursor> cursor, quint64 connection) {
    // A cursor from an earlier connection is not cached; it is destroyed here as the unique_ptr
    // goes out of scope.
    if (!cursor || !backend_ || connection != connection_) return;
    cache_->giveBack(sql, std::move(cursor));
}

// active_ lists the statements that stand on a row, that is, those begun and not yet read to their
// end.
void Database::statementActive(const Statement* st, bool on) {
    if (on) {
        active_.push_back(st);
        return;
    }
    for (auto it = active_.begin(); it != active_.end(); ++it)
        if (*it == st) {
            active_.erase(it);
            return;
        }
}

// Throws when a statement is still being read as an outer write transaction starts, and names the
// SQL of each one found so it can be located.
void Database::refuseOpenStatements() const {
    QStringList open;
    for (const Statement* st : active_) open << st->sql();
    // A cursor outside Statement (the layer's own) holds its read snapshot the same way.
    if (open.isEmpty() && engine_ == Engine::Embedded && backend_ && !backend_->inTransaction() &&
        static_cast<detail::SqliteBackend*>(backend_.get())->holdsReadSnapshot())
        open << QStringLiteral("(a statement of the connection)");
    if (open.isEmpty()) return;
    throw DbError(QStringLiteral("开始写事务时仍有未结束的语句：%1").arg(open.join(QStringLiteral("；"))),
                  open.first(), errc::Statement);
}

sqlite3* Database::handle() const {
    if (engine_ != Engine::Embedded || !backend_) return nullptr;
    return static_cast<detail::SqliteBackend*>(backend_.get())->handle();
}

void Database::ensureOpen() {
    if (backend_) return;
    if (opener_) {
        // The opener may return without having connected, hence the second look at backend_ before
        // giving up.
        opener_(*this);
        if (backend_) return;
    }
    throw DbError(QStringLiteral("连接未打开"));
}

// Goes straight to the backend, without a Statement, so neither the cursor cache nor trace_ is
// involved. The overload with parameters uses both.
void Database::exec(const QString& sql) {
    ensureOpen();
    backend_->exec(sql);
}

void Database::exec(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.execute(params);
}

void Database::execLater(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.executeLater(params);
}

// Without a row the result is an invalid QVariant, which converts to 0, false or empty text. A
// caller that must tell "no row" from a null value should test isValid().
QVariant Database::scalar(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    st.bindAll(params);
    if (!st.step()) return QVariant();
    return st.value(0);
}

QVariant Database::scalarKept(const QString& sql, const QVariantList& params) {
    Statement st(*this, sql);
    // Set before binding and stepping, so the hint is in place when the statement runs.
    st.keepPlan();
    st.bindAll(params);
    if (!st.step()) return QVariant();
    return st.value(0);
}

void Database::setBusyTimeout(int ms) {
    ensureOpen();
    backend_->setBusyTimeout(ms);
}

int Database::changes() const { return backend_ ? backend_->changes() : 0; }

qint64 Database::totalChanges() const { return backend_ ? backend_->totalChanges() : 0; }

qint64 Database::lastInsertRowId() const { return backend_ ? backend_->lastInsertRowId() : 0; }

bool Database::tableExists(const QString& table) {
    ensureOpen();
    return backend_->tableExists(table);
}

bool Database::triggerExists(const QString& name) {
    ensureOpen();
    // Remembered names hold only as long as the schema stamp stays the same; a new stamp empties
    // the set.
    if (const quint64 stamp = backend_->schemaStamp(); stamp != triggersStamp_) {
        triggers_.clear();
        triggersStamp_ = stamp;
    }
    const QString key = name.toLower();
    if (triggers_.contains(key)) return true;
    const bool present = backend_->triggerExists(name);
    // Just positive answers are remembered. A missing trigger is looked up again at the next call,
    // so one created later is found.
    if (present) triggers_.insert(key);
    return present;
}

void Database::execAsWritten(const QString& sql) {
    ensureOpen();
    backend_->execAsWritten(sql);
}

QStringList Database::columns(const QString& table) {
    ensureOpen();
    QStringList out;
    for (const ColumnInfo& c : backend_->columns(table)) out << c.name;
    return out;
}

bool Database::columnExists(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Database::columnType(const QString& table, const QString& column) {
    ensureOpen();
    for (const ColumnInfo& c : backend_->columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0) return c.type;
    // An unknown column gives an empty type rather than an error.
    return {};
}

QList<ColumnInfo> Database::columnInfo(const QString& table) {
    ensureOpen();
    return backend_->columns(table);
}

QList<IndexInfo> Database::indexes(const QString& table) {
    ensureOpen();
    return backend_->indexes(table);
}

QStringList Database::tables() {
    ensureOpen();
    return backend_->tables(false);
}

QStringList Database::views() {
    ensureOpen();
    return backend_->tables(true);
}

QString Database::schemaVersion() {
    ensureOpen();
    return backend_->schemaVersion();
}

QString Database::integrityCheck() {
    ensureOpen();
    return backend_->integrityCheck();
}

void Database::afterBulkLoad() {
    ensureOpen();
    backend_->afterBulkLoad();
}

void Database::setSyncCommits(bool on) {
    ensureOpen();
    backend_->setSyncCommits(on);
}

void Database::alterColumnType(const QString& table, const QString& column, const QString& newType) {
    // The transaction's constructor opens the connection if needed, so backend_ can be used
    // directly afterwards.
    Transaction tx(*this);
    backend_->alterColumnType(table, column, newType);
    tx.commit();
}

int Database::ensureTextCollation(const std::function<void(const QString&, int, int)>& progress) {
    ensureOpen();
    // One transaction spans the whole conversion, so an exception, also one from the progress
    // callback, undoes the tables already changed.
    Transaction tx(*this);
    const int changed = backend_->ensureTextCollation(progress);
    tx.commit();
    return changed;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database& db) : db_(db), level_(db.txDepth_) {
    // Opens the connection before anything else touches the backend. level_ was taken from the
    // depth beforehand: 0 begins a real transaction, 1 sets savepoint sp1, 2 sets sp2.
    db_.ensureOpen();
    // The hook and the guard run before the outer begin, while no write transaction is held;
    // nested levels skip both.
    if (level_ == 0 && db_.beforeWrite_) db_.beforeWrite_();
    if (level_ == 0 && g_openStatementGuard) db_.refuseOpenStatements();
    if (level_ == 0)
        db_.backend_->begin();
    else
        db_.backend_->savepoint(level_);
    // Raised last: if begin or savepoint throws, the destructor of this half-built object does not
    // run, and the depth is still right.
    ++db_.txDepth_;
}

Transaction::~Transaction() {
    if (!done_) {
        // The destructor often runs while another exception is passing through, and a second one
        // escaping from it would end the program.
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (done_) return;
    // If the backend throws here, done_ is still false, so the destructor rolls the level back.
    // Inner levels must be finished before outer ones, as the depth is a plain counter.
    if (level_ == 0)
        db_.backend_->commit();
    else
        db_.backend_->release(level_);
    done_ = true;
    --db_.txDepth_;
}

void Transaction::rollback() {
    if (done_) return;
    // Marked as finished before the backend is called, so a failing rollback is not tried again by
    // the destructor and the depth is already corrected.
    done_ = true;
    --db_.txDepth_;
    db_.triggers_.clear();  // one made inside is gone with it
    if (!db_.isOpen()) return;
    if (level_ == 0) {
        db_.backend_->rollback();
    } else {
        // This also releases the savepoint, so the next transaction at the same depth can use its
        // name again.
        db_.backend_->rollbackTo(level_);
    }
}

// ---------------------------------------------------------------- StatementRecovery

StatementRecovery::StatementRecovery(Database& db) : db_(db) {
    db_.ensureOpen();
    // The earlier setting is saved so that nested scopes restore it instead of switching recovery
    // off for the outer one.
    previous_ = db_.backend_->recoverStatements;
    db_.backend_->recoverStatements = true;
}

StatementRecovery::~StatementRecovery() {
    // The connection may have been closed within the scope, and then there is no flag to restore.
    if (db_.backend_) db_.backend_->recoverStatements = previous_;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database& db, const QString& sql) : db_(db), sql_(sql) {
    cursor_ = db_.takeCursor(sql);
    // Read after takeCursor, which may open the connection and thereby change the number. Taken
    // earlier, it would not match, and the cursor would not go back to the cache.
    connection_ = db_.connection_;
}

Statement::~Statement() {
    // Leaves the list of active statements first, as that list holds a plain pointer to this
    // object.
    setActive(false);
    db_.giveBackCursor(sql_, std::move(cursor_), connection_);
}

void Statement::keepPlan() {
    if (cursor_) cursor_->keepPlan();
}

void Statement::planOnce() {
    if (cursor_) cursor_->planOnce();
}

void Statement::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    // A statement of a connection closed meanwhile is no longer the connection's.
    if (connection_ == db_.connection_) db_.statementActive(this, on);
}

void Statement::bind(int index, const QVariant& v) {
    cursor_->bind(index, v);
    if (db_.trace_) {
        // Values are recorded just for tracing. Parameters count from 1 while the list counts from
        // 0, so binding ?2 first grows it to two entries and fills the second.
        if (bound_.size() < index) bound_.resize(index);
        bound_[index - 1] = v;
    }
}

void Statement::bindAll(const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) bind(i + 1, values[i]);
}

bool Statement::step() {
    // Traced at the first step of a run, when the bindings are complete; further rows of the same
    // run add no entry.
    if (db_.trace_ && !traced_) {
        traced_ = true;
        db_.trace_(sql_, bound_);
    }
    bool row = false;
    try {
        row = cursor_->step();
    } catch (...) {
        // A failed step leaves no row to read, so the statement must not stay listed as open and
        // block the next transaction's guard.
        setActive(false);
        throw;
    }
    // Active means a row is available. Reading to the end clears it, while stopping early leaves
    // it set until reset or destruction.
    setActive(row);
    return row;
}

void Statement::reset() {
    setActive(false);
    bound_.clear();
    traced_ = false;
    cursor_->reset();
    // Old values are removed, so a parameter not bound for the next run does not silently reuse
    // the last one.
    cursor_->clearBindings();
}

void Statement::execute(const QVariantList& values) {
    reset();
    bindAll(values);
    // Rows are read and dropped, so the statement runs to its end and is no longer active.
    while (step()) {
    }
}

void Statement::executeLater(const QVariantList& values) {
    reset();
    bindAll(values);
    // Traced here because runLater works on the cursor directly and bypasses step(), where tracing
    // otherwise happens.
    if (db_.trace_) db_.trace_(sql_, bound_);
    traced_ = true;
    cursor_->runLater();
}

void Statement::sendAhead() {
    if (db_.trace_) db_.trace_(sql_, bound_);
    // Prevents a second trace entry at the first step(). Bind the values before this call, since
    // the server may receive the statement now; if the engine cannot send ahead, the statement
    // runs at that first step.
    traced_ = true;
    cursor_->sendAhead();
}

int Statement::columnCount() const { return cursor_->columnCount(); }

QString Statement::columnName(int col) const { return cursor_->columnName(col); }

QVariant Statement::value(int col) const { return cursor_->value(col); }

QString Statement::declType(int col) const { return cursor_->declType(col); }

QString Statement::tableName(int col) const { return cursor_->tableName(col); }

}  // namespace db

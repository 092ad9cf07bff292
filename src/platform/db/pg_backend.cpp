#include "platform/db/pg_backend.h"

#include "platform/db/db_errors.h"
#include "platform/db/pg_dialect.h"

#include <QMap>
#include <QRegularExpression>
#include <QTimeZone>
#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace db::detail {

namespace {

// The key of the writers' advisory lock: one writer at a time, as on the embedded engine.
constexpr qint64 kWriterLock = 0x6a78630001LL;
constexpr qint64 kSchemaLock = 0x6a78630002LL;

enum TypeOid : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700,
};

bool isDdl(const QString& sql) {
    const QString s = sql.trimmed().left(8).toLower();
    return s.startsWith(QLatin1String("create")) || s.startsWith(QLatin1String("drop")) ||
           s.startsWith(QLatin1String("alter"));
}

bool isDml(const QString& sql) {
    const QString s = sql.trimmed().left(7).toLower();
    return s.startsWith(QLatin1String("insert")) || s.startsWith(QLatin1String("update")) ||
           s.startsWith(QLatin1String("delete")) || s.startsWith(QLatin1String("replace"));
}

bool isDmlStatus(const char* status) {
    const QByteArray s(status);
    return s.startsWith("INSERT") || s.startsWith("UPDATE") || s.startsWith("DELETE");
}

// A number's text as the server writes it, read whole; false for anything else (NaN, Infinity,
// a whole number beyond 64 bits). A long list reads millions of them: converted through a
// byte array each took several times as long.
bool wholeText(const char* v, int len, qint64& out) {
    const auto [end, error] = std::from_chars(v, v + len, out);
    return error == std::errc() && end == v + len;
}

bool numberText(const char* v, int len, double& out) {
    const auto [end, error] = std::from_chars(v, v + len, out);
    return error == std::errc() && end == v + len && std::isfinite(out);
}

QVariant fieldValue(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return QVariant();
    const char* v = PQgetvalue(res, row, col);
    const int len = PQgetlength(res, row, col);
    switch (PQftype(res, col)) {
        case kBool:
            return QVariant(static_cast<qint64>(v[0] == 't' ? 1 : 0));
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            qint64 i = 0;
            if (wholeText(v, len, i)) return QVariant(i);
            return QVariant(QByteArray::fromRawData(v, len).toLongLong());
        }
        case kFloat4:
        case kFloat8: {
            double d = 0;
            if (numberText(v, len, d)) return QVariant(d);
            const QByteArray t = QByteArray::fromRawData(v, len);
            if (t == "NaN") return QVariant(std::numeric_limits<double>::quiet_NaN());
            if (t == "Infinity") return QVariant(std::numeric_limits<double>::infinity());
            if (t == "-Infinity") return QVariant(-std::numeric_limits<double>::infinity());
            return QVariant(t.toDouble());
        }
        case kNumeric: {
            // A whole sum of integers stays an integer, as on the embedded engine.
            qint64 i = 0;
            if (wholeText(v, len, i)) return QVariant(i);
            double d = 0;
            if (numberText(v, len, d)) return QVariant(d);
            return QVariant(QByteArray::fromRawData(v, len).toDouble());
        }
        case kBytea: {
            size_t n = 0;
            unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
            QByteArray b(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(n));
            PQfreemem(raw);
            return QVariant(b);
        }
        default:
            return QVariant(QString::fromUtf8(v, len));
    }
}

QString declaredOf(const QString& serverType) {
    if (serverType == QLatin1String("bit_flag")) return QStringLiteral("bit");
    if (serverType == QLatin1String("float8") || serverType == QLatin1String("double precision"))
        return QStringLiteral("real");
    if (serverType == QLatin1String("int4") || serverType == QLatin1String("integer") ||
        serverType == QLatin1String("int2") || serverType == QLatin1String("smallint"))
        return QStringLiteral("int");
    if (serverType == QLatin1String("int8") || serverType == QLatin1String("bigint"))
        return QStringLiteral("integer");
    if (serverType == QLatin1String("bytea")) return QStringLiteral("blob");
    if (serverType == QLatin1String("citext")) return QStringLiteral("text");
    return serverType;
}

// The parameters as the library takes them: a text and its length each, NULL as no text.
void parameterTexts(const std::vector<QByteArray>& values, const std::vector<bool>& isNull,
                    std::vector<const char*>& texts, std::vector<int>& lengths) {
    texts.resize(values.size());
    lengths.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        texts[i] = isNull[i] ? nullptr : values[i].constData();
        lengths[i] = static_cast<int>(values[i].size());
    }
}

class PgCursor : public Cursor {
public:
    // `parameters` > 0: the statement is in the server's dialect already, with $1..$n.
    PgCursor(PgBackend& b, const QString& sql, int parameters = -1)
        : b_(b), original_(sql), generation_(b.schemaGeneration()) {
        int n = parameters;
        if (parameters < 0) {
            ServerStatement st = RewriteStatement(sql, [&b](const QString& table) {
                QStringList names;
                for (const ColumnInfo& c : b.columns(table)) names << c.name;
                return names;
            });
            sql_ = b.withReturnedId(st.sql.toUtf8(), &returning_);
            n = st.parameters;
            repeated_ = st.repeated;
            declarations_ = st.declarations;
        } else {
            sql_ = sql.toUtf8();
        }
        writes_ = isDml(sql);
        values_.resize(n);
        isNull_.assign(n, true);
        types_.assign(n, 0);
        formats_.assign(n, 0);
    }
    ~PgCursor() override {
        clear();
        if (!kept_.name.isEmpty() && !alive_.expired()) b_.forget(kept_);
    }
    void keepPlan() override { keep_ = true; }
    void planOnce() override { keep_ = generic_ = true; }

    void bind(int index, const QVariant& v) override {
        if (index < 1 || index > static_cast<int>(values_.size())) return;  // not used by the statement
        const int i = index - 1;
        types_[i] = 0;
        formats_[i] = 0;
        isNull_[i] = !v.isValid() || v.isNull();
        if (isNull_[i]) return;
        switch (v.typeId()) {
            case QMetaType::Bool:
                values_[i] = v.toBool() ? "1" : "0";
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                values_[i] = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                values_[i] = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                break;
            case QMetaType::QByteArray:
                values_[i] = v.toByteArray();
                types_[i] = kBytea;
                formats_[i] = 1;
                break;
            default:
                values_[i] = v.toString().toUtf8();
                // A text used twice needs one type for both places: the columns' own, which
                // compares without regard to case.
                if (repeated_.contains(index)) types_[i] = b_.citextType();
        }
    }
    void clearBindings() override { isNull_.assign(values_.size(), true); }
    void runLater() override {
        // An insert of values runs at once: its id may be asked for after it.
        if (!writes_ || returning_ || !declarations_.isEmpty()) {
            while (step()) {
            }
            return;
        }
        clear();
        const bool keep = runs_ > 0 && !values_.empty();
        ++runs_;
        b_.runLater(keep ? &kept_ : nullptr, sql_, values_, isNull_, types_, formats_, original_);
    }
    bool sendAhead() override {
        if (writes_ || returning_ || !declarations_.isEmpty()) return false;
        clear();
        // Kept as result() would keep it.
        const bool keep = runs_ > 0 && !values_.empty();
        ahead_ = b_.sendAhead(keep ? &kept_ : nullptr, generic_, sql_, values_, isNull_, types_, formats_,
                              original_);
        return ahead_ != nullptr;
    }
    bool step() override {
        const PGresult* r = result();  // runs the statement on the first step
        if (returning_) return false;  // the id it returned is the backend's
        return ++row_ < PQntuples(r);
    }
    void reset() override { clear(); }
    int columnCount() const override { return PQnfields(result()); }
    QString columnName(int col) const override { return QString::fromUtf8(PQfname(result(), col)); }
    QString declType(int col) const override {
        const PGresult* r = result();
        const Oid t = PQftable(r, col);
        if (t == InvalidOid) return {};
        return b_.columnMeta(t, PQftablecol(r, col)).declType;
    }
    QString tableName(int col) const override {
        const PGresult* r = result();
        const Oid t = PQftable(r, col);
        if (t == InvalidOid) return {};
        return b_.columnMeta(t, PQftablecol(r, col)).table;
    }
    QVariant value(int col) const override { return fieldValue(res_, row_, col); }
    bool expired() const override { return generation_ != b_.schemaGeneration(); }

private:
    // The column information needs the result: run the statement when asked before stepping.
    const PGresult* result() const {
        if (!res_ && ahead_) {
            auto* self = const_cast<PgCursor*>(this);
            const std::shared_ptr<PgBackend::AheadResult> ahead = std::exchange(self->ahead_, nullptr);
            if (!ahead->answered) b_.sendQueued();  // still queued; or dropped by a rollback
            if (ahead->outdated) b_.forget(self->kept_);
            if (ahead->res) {
                self->res_ = b_.tookAhead(std::exchange(ahead->res, nullptr), original_);
                ++self->runs_;
                self->row_ = -1;
                return res_;
            }
        }
        if (!res_) {
            auto* self = const_cast<PgCursor*>(this);
            // Kept from its second run on: many statements run once only. Writes are kept
            // always: a posting runs the same few for every line.
            if ((keep_ || writes_ || b_.inOwnTransaction()) && runs_ > 0 && declarations_.isEmpty() &&
                !values_.empty())
                self->res_ =
                    b_.runKept(self->kept_, sql_, values_, isNull_, types_, formats_, original_, writes_, generic_);
            else
                self->res_ = b_.run(sql_, values_, isNull_, types_, formats_, original_);
            ++self->runs_;
            self->row_ = -1;
            if (returning_ && PQntuples(res_) > 0)
                b_.noteReturnedId(QByteArray(PQgetvalue(res_, PQntuples(res_) - 1, 0)).toLongLong());
            if (!declarations_.isEmpty()) b_.exec(declarations_.join(QLatin1Char(';')), false);
        }
        return res_;
    }
    void clear() {
        if (res_) PQclear(res_);
        res_ = nullptr;
        row_ = -1;
        if (ahead_ && ahead_->outdated) b_.forget(kept_);
        ahead_.reset();
    }

    PgBackend& b_;
    QString original_;
    quint64 generation_;
    QByteArray sql_;
    QList<int> repeated_;
    QStringList declarations_;
    std::vector<QByteArray> values_;
    std::vector<bool> isNull_;
    std::vector<unsigned> types_;
    std::vector<int> formats_;
    PGresult* res_ = nullptr;
    int row_ = -1;
    bool keep_ = false;
    bool generic_ = false;  // planned once for any values
    bool returning_ = false;  // an insert extended to return its id
    bool writes_ = false;     // an insert, update or delete
    int runs_ = 0;
    PgBackend::Kept kept_;
    std::shared_ptr<PgBackend::AheadResult> ahead_;  // sent ahead, not yet stepped
    std::weak_ptr<void> alive_ = b_.alive();
};

}  // namespace

PgBackend::PgBackend(const ServerSettings& server) : server_(server) {
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     name = server.database.toUtf8(), user = server.user.toUtf8(),
                     password = server.password.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", "connect_timeout",
                          "application_name", nullptr};
    const char* values[] = {host.constData(), port.constData(), name.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            password.isEmpty() ? nullptr : password.constData(), "UTF8", "10", "jxc", nullptr};
    conn_ = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        const bool needsPassword = PQconnectionNeedsPassword(conn_) != 0;
        PQfinish(conn_);
        conn_ = nullptr;
        // The library gives no code for a failed connection: a short ping tells an absent server
        // from one that refused the login.
        QString reason;
        if (needsPassword) {
            reason = QStringLiteral("服务器要求输入密码，请填写密码。");
        } else {
            const char* pingValues[] = {values[0], values[1], values[2], values[3], values[4], values[5], "2",
                                        values[7], nullptr};
            switch (PQpingParams(keys, pingValues, 0)) {
                case PQPING_OK:
                    reason = QStringLiteral("服务器拒绝登录，请检查数据库名、用户名和密码。");
                    break;
                case PQPING_REJECT:
                    reason = QStringLiteral("服务器暂不接受连接（正在启动或关闭），请稍后再试。");
                    break;
                case PQPING_NO_ATTEMPT:
                    reason = QStringLiteral("连接设置不正确，请检查服务器地址和端口。");
                    break;
                case PQPING_NO_RESPONSE:
                default:
                    reason = QStringLiteral("服务器没有响应，请检查服务器地址、端口和网络。");
            }
        }
        throw DbError(QStringLiteral("不能连接数据库服务器 %1:%2 的数据库 %3：%4")
                          .arg(server.host)
                          .arg(server.port)
                          .arg(server.database, reason),
                      {}, errc::Connection);
    }
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
    ensureConnected();
    installFunctions();
    PGresult* r = PQexec(conn_, "select oid from pg_type where typname = 'citext'");
    if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0) citextOid_ = QByteArray(PQgetvalue(r, 0, 0)).toUInt();
    PQclear(r);
}

PgBackend::~PgBackend() {
    if (conn_) PQfinish(conn_);
}

std::function<void()> PgBackend::interrupter() {
    ensureConnected();
    // The session's cancel key, taken now: the request goes to the server on a connection of its own.
    std::shared_ptr<PGcancel> cancel(PQgetCancel(conn_), PQfreeCancel);
    if (!cancel) return {};
    return [cancel] {
        char error[256];
        PQcancel(cancel.get(), error, sizeof error);
    };
}

void PgBackend::ensureConnected() {
    auto setUp = [this] {
        // Lock waits end with a message, as the embedded engine's busy time-out does; the local
        // date and time texts are those of this workstation. No statement is compiled: a list's
        // portion is costed for every row its arms could read, not the few it returns, and past
        // the compiler's threshold a portion of tens of milliseconds spent a second compiling.
        // Sums over most of the ledger are shared among the server's workers: at the default
        // cost of handing a row over, the planner guessed each worker's groups dearer to gather
        // than the rows were to read alone, and summed a million rows in one process.
        const QByteArray zone = QTimeZone::systemTimeZoneId();
        const QByteArray plain =
            "SET lock_timeout = " + QByteArray::number(busyMs_) +
            "; SET client_min_messages = warning; SET jit = off; SET parallel_tuple_cost = 0.02";
        QByteArray sql = plain + "; SET DateStyle = 'ISO, YMD'";
        if (!zone.isEmpty()) sql += "; SET TIME ZONE '" + QByteArray(zone).replace('\'', "''") + "'";
        PGresult* r = PQexec(conn_, sql.constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK) {
            // An unknown zone name is not worth failing for.
            PQclear(r);
            r = PQexec(conn_, plain.constData());
        }
        PQclear(r);
    };
    if (PQstatus(conn_) == CONNECTION_OK) {
        if (!setUp_) {
            setUp();
            setUp_ = true;
        }
        return;
    }
    if (inTx_)
        throw DbError(ConnectionLostText(), {}, errc::Connection);
    PQreset(conn_);
    if (PQstatus(conn_) != CONNECTION_OK)
        throw DbError(ConnectionLostText(), {}, errc::Connection);
    // A new session: the statements kept by the old one are gone with it.
    ++session_;
    forgotten_.clear();
    forgetCatalogue();
    setUp();
}

void PgBackend::installFunctions() {
    const QByteArray probe = QByteArray("select 1 from pg_proc where proname = '") + kFunctionsMarker + "'";
    PGresult* r = PQexec(conn_, probe.constData());
    const bool present = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    PQclear(r);
    if (present) return;
    // Two workstations starting on a new database create them once.
    exec(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(%1)").arg(kSchemaLock));
    try {
        for (const QString& sql : ServerFunctionsSql()) {
            PGresult* x = PQexec(conn_, sql.toUtf8().constData());
            if (PQresultStatus(x) != PGRES_COMMAND_OK) raise(x, sql);
            PQclear(x);
        }
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        PQclear(PQexec(conn_, "ROLLBACK"));
        throw;
    }
}

void PgBackend::raise(PGresult* res, const QString& sql) {
    const QString state = res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString detail = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    if (detail.isEmpty()) detail = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (res) PQclear(res);
    // By the server's own codes (SQLSTATE) and the connection's status; the server's English
    // text goes to the log only.
    int code = errc::Statement;
    QString msg = detail;
    if (PQstatus(conn_) != CONNECTION_OK || state.startsWith(QLatin1String("08")) ||
        state.startsWith(QLatin1String("57P"))) {
        code = errc::Connection;
        msg = ConnectionLostText();
    } else if (state == QLatin1String("55P03") || state == QLatin1String("40P01") ||
               state == QLatin1String("40001")) {
        code = errc::Busy;
        msg = BusyText();
    } else if (state == QLatin1String("57014")) {
        // Cancelled or timed out: no other workstation is to blame, as "busy" would say.
        code = errc::Cancelled;
        msg = CancelledText();
    } else if (state == QLatin1String("53100")) {
        code = errc::Full;
        msg = FullDiskText(ServerPlace(server_.host));
    } else if (state.startsWith(QLatin1String("53"))) {
        code = errc::Resources;
        msg = ServerResourcesText();
    } else if (state == QLatin1String("25006") || state == QLatin1String("42501")) {
        // A read-only server (a standby, a read-only default) or a login without the right to write.
        code = errc::ReadOnly;
        msg = ReadOnlyText(ServerPlace(server_.host) + QStringLiteral("上的数据库“%1”").arg(server_.database));
    } else if (state == QLatin1String("58030")) {
        code = errc::IoError;
        msg = DiskErrorText(ServerPlace(server_.host));
    } else if (state == QLatin1String("XX001") || state == QLatin1String("XX002")) {
        code = errc::Damaged;
        msg = detail + QStringLiteral(" (%1@%2)").arg(server_.database, server_.host);
    }
    throw DbError(msg, sql, code);
}

PGresult* PgBackend::run(const QByteArray& sql, const std::vector<QByteArray>& values, const std::vector<bool>& isNull,
                         const std::vector<unsigned>& types, const std::vector<int>& formats, const QString& original) {
    ensureConnected();
    const int n = static_cast<int>(values.size());
    std::vector<const char*> v;
    std::vector<int> lengths;
    parameterTexts(values, isNull, v, lengths);
    const bool savepoint = recoverStatements && inTransaction();
    if (savepoint) {
        sendQueued();  // a queued write's failure is not this statement's to recover from
        queueMark("SAVEPOINT jxc_stmt");
    }
    QString failedSql = original;
    PGresult* res = execParams(sql, {}, n, n ? types.data() : nullptr, n ? v.data() : nullptr,
                               n ? lengths.data() : nullptr, n ? formats.data() : nullptr, &failedSql);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        if (savepoint && PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT jxc_stmt; RELEASE SAVEPOINT jxc_stmt"));
        raise(res, failedSql);
    }
    if (savepoint) queueMark("RELEASE SAVEPOINT jxc_stmt");
    return finished(res, original);
}

void PgBackend::runLater(Kept* kept, const QByteArray& sql, const std::vector<QByteArray>& values,
                         const std::vector<bool>& isNull, const std::vector<unsigned>& types,
                         const std::vector<int>& formats, const QString& original) {
    ensureConnected();
    if (!inTx_ || recoverStatements || !inTransaction()) {
        PQclear(kept ? runKept(*kept, sql, values, isNull, types, formats, original, true)
                     : run(sql, values, isNull, types, formats, original));
        return;
    }
    QByteArray prepared;
    if (kept && prepareKept(*kept, sql, types, original)) prepared = kept->name;
    noteInsert(original);  // an id asked for later is asked of this insert's table
    queue_.push_back({sql, values, isNull, types, formats, original, prepared, {}});
}

PgBackend::AheadResult::~AheadResult() {
    if (res) PQclear(res);
}

std::shared_ptr<PgBackend::AheadResult> PgBackend::sendAhead(Kept* kept, bool generic, const QByteArray& sql,
                                                             const std::vector<QByteArray>& values,
                                                             const std::vector<bool>& isNull,
                                                             const std::vector<unsigned>& types,
                                                             const std::vector<int>& formats,
                                                             const QString& original) {
    ensureConnected();
    if (!inTx_ || recoverStatements || !inTransaction()) return nullptr;
    QByteArray prepared;
    if (kept && prepareKept(*kept, sql, types, original)) prepared = kept->name;
    // As runKept(): the setting holds for this statement alone.
    const bool once = generic && !prepared.isEmpty();
    if (once) queueMark("SET LOCAL plan_cache_mode=force_generic_plan");
    auto ahead = std::make_shared<AheadResult>();
    queue_.push_back({sql, values, isNull, types, formats, original, prepared, ahead});
    if (once) queueMark("SET LOCAL plan_cache_mode=default");
    return ahead;
}

void PgBackend::dropMarks() {
    // The BEGIN not yet sent stays ahead of the writes it opens.
    const auto from = queue_.begin() + (beginQueued_ ? 2 : 0);
    queue_.erase(std::remove_if(from, queue_.end(), [](const Queued& q) { return q.original.isEmpty(); }),
                 queue_.end());
}

void PgBackend::sendQueued() {
    if (queue_.empty()) return;
    QString failedSql;
    PGresult* r = execParams({}, {}, 0, nullptr, nullptr, nullptr, nullptr, &failedSql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) raise(r, failedSql);
    PQclear(r);
}

namespace {

// One statement, by its text or by the name the server keeps it under.
PGresult* execOne(PGconn* conn, const QByteArray& sql, const QByteArray& prepared, int n, const unsigned* types,
                  const char* const* values, const int* lengths, const int* formats) {
    return prepared.isEmpty() ? PQexecParams(conn, sql.constData(), n, types, values, lengths, formats, 0)
                              : PQexecPrepared(conn, prepared.constData(), n, values, lengths, formats, 0);
}

bool sendOne(PGconn* conn, const QByteArray& sql, const QByteArray& prepared, int n, const unsigned* types,
             const char* const* values, const int* lengths, const int* formats) {
    return (prepared.isEmpty() ? PQsendQueryParams(conn, sql.constData(), n, types, values, lengths, formats, 0)
                               : PQsendQueryPrepared(conn, prepared.constData(), n, values, lengths, formats, 0)) == 1;
}

}  // namespace

PGresult* PgBackend::execParams(const QByteArray& sql, const QByteArray& prepared, int n, const unsigned* types,
                                const char* const* values, const int* lengths, const int* formats,
                                QString* failedSql) {
    if (queue_.empty()) return execOne(conn_, sql, prepared, n, types, values, lengths, formats);
    // The queue, then the statement (none when only the queue is sent), in one pipeline.
    const std::vector<Queued> queued = takeQueue();
    const bool withStatement = !sql.isEmpty() || !prepared.isEmpty();
    auto failedText = [](const Queued& q) { return q.original.isEmpty() ? QString::fromUtf8(q.sql) : q.original; };
    // A connection at rest always enters; one that does not is broken, and says so.
    if (PQenterPipelineMode(conn_) != 1) return PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
    bool sent = true;
    for (const Queued& q : queued) {
        std::vector<const char*> v;
        std::vector<int> l;
        parameterTexts(q.values, q.isNull, v, l);
        const int m = static_cast<int>(q.values.size());
        sent = sent && sendOne(conn_, q.sql, q.prepared, m, m ? q.types.data() : nullptr, m ? v.data() : nullptr,
                               m ? l.data() : nullptr, m ? q.formats.data() : nullptr);
    }
    if (withStatement) sent = sent && sendOne(conn_, sql, prepared, n, types, values, lengths, formats);
    sent = sent && PQpipelineSync(conn_) == 1;
    const int queries = static_cast<int>(queued.size()) + (withStatement ? 1 : 0);
    PGresult* failed = nullptr;
    PGresult* last = nullptr;
    int ended = 0;  // queries whose results are all read
    while (sent) {
        PGresult* r = PQgetResult(conn_);
        if (!r) {
            if (++ended > queries) break;  // the connection is gone: no sync will come
            continue;
        }
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
        const bool inQueue = ended < static_cast<int>(queued.size());
        if (inQueue && queued[static_cast<size_t>(ended)].ahead) {
            AheadResult& a = *queued[static_cast<size_t>(ended)].ahead;
            a.answered = true;
            // Outdated by another workstation's upgrade of a table: it fails the transaction, and
            // is named anew for the next.
            if (!ok && QByteArray(PQresultErrorField(r, PG_DIAG_SQLSTATE)) == "0A000") a.outdated = true;
            if (ok && !a.res) {
                a.res = r;
                continue;
            }
        }
        if (!ok && st != PGRES_PIPELINE_ABORTED && !failed) {
            failed = r;
            if (inQueue) *failedSql = failedText(queued[static_cast<size_t>(ended)]);
            continue;
        }
        if (ok && inQueue && !queued[static_cast<size_t>(ended)].original.isEmpty())
            totalChanges_ += QByteArray(PQcmdTuples(r)).toInt();
        if (ok && withStatement && ended == queries - 1 && !last)
            last = r;
        else
            PQclear(r);
    }
    if (PQexitPipelineMode(conn_) != 1) {
        while (PGresult* r = PQgetResult(conn_)) PQclear(r);
        PQexitPipelineMode(conn_);
    }
    if (failed) {
        if (last) PQclear(last);
        return failed;
    }
    if (!sent) return PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
    if (!withStatement) return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    return last ? last : PQmakeEmptyPGresult(conn_, PGRES_FATAL_ERROR);
}

PGresult* PgBackend::finished(PGresult* res, const QString& original) {
    changes_ = QByteArray(PQcmdTuples(res)).toInt();
    noteInsert(original);
    if (isDml(original)) totalChanges_ += changes_;
    if (isDdl(original)) forgetCatalogue();
    return res;
}

bool PgBackend::prepareKept(Kept& kept, const QByteArray& sql, const std::vector<unsigned>& types,
                            const QString& original) {
    if (!kept.name.isEmpty() && kept.session == session_ && kept.types == types) return true;
    forget(kept);
    const QByteArray name = "jxc_kept_" + QByteArray::number(++keptNames_);
    const int n = static_cast<int>(types.size());
    PGresult* p = PQprepare(conn_, name.constData(), sql.constData(), n, n ? types.data() : nullptr);
    if (PQresultStatus(p) != PGRES_COMMAND_OK) {
        // The failure ended the transaction: its own message, not the next statement's.
        if (inTx_) raise(p, original);
        PQclear(p);
        return false;
    }
    PQclear(p);
    kept.name = name;
    kept.session = session_;
    kept.types = types;
    return true;
}

PGresult* PgBackend::runKept(Kept& kept, const QByteArray& sql, const std::vector<QByteArray>& values,
                             const std::vector<bool>& isNull, const std::vector<unsigned>& types,
                             const std::vector<int>& formats, const QString& original, bool writes, bool generic) {
    ensureConnected();
    if (inTx_ && recoverStatements) return run(sql, values, isNull, types, formats, original);
    if (!inTx_) dropForgotten();
    // Inside a transaction a query the server finds outdated ("cached plan must not change
    // result type", after another workstation's upgrade of a table) would fail the transaction:
    // it runs under a savepoint of its own, sent in the same pipeline. A write's result has no
    // columns to change, and a write's savepoint would cost the server a subtransaction.
    const bool guarded = inTx_ && !writes;
    if (!prepareKept(kept, sql, types, original))
        return run(sql, values, isNull, types, formats, original);  // fails with its own message
    const int n = static_cast<int>(values.size());
    std::vector<const char*> v;
    std::vector<int> lengths;
    parameterTexts(values, isNull, v, lengths);
    QString failedSql = original;
    // The server's choice between a plan for these values and one for any is made anew at
    // each run. The setting holds for this statement alone: a rollback to its savepoint, or
    // the end of the transaction, undoes it too.
    const bool once = generic && inTx_;
    if (guarded) queueMark("SAVEPOINT jxc_kept");
    if (once) queueMark("SET LOCAL plan_cache_mode=force_generic_plan");
    PGresult* res = execParams({}, kept.name, n, nullptr, n ? v.data() : nullptr, n ? lengths.data() : nullptr,
                               n ? formats.data() : nullptr, &failedSql);
    const ExecStatusType st = PQresultStatus(res);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
        const QByteArray state = PQresultErrorField(res, PG_DIAG_SQLSTATE);
        // Only the query itself can fail so: what went ahead of it in the pipeline returns no rows.
        if (guarded && state == "0A000" && PQstatus(conn_) == CONNECTION_OK) {
            PQclear(res);
            PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT jxc_kept; RELEASE SAVEPOINT jxc_kept"));
            forget(kept);
            return run(sql, values, isNull, types, formats, original);
        }
        // Gone from the server, or its columns changed by another workstation's upgrade of a
        // table: run as written, kept anew next time.
        if (!inTx_ && PQstatus(conn_) == CONNECTION_OK && (state == "26000" || state == "0A000")) {
            PQclear(res);
            forget(kept);
            return run(sql, values, isNull, types, formats, original);
        }
        raise(res, failedSql);
    }
    if (once) queueMark("SET LOCAL plan_cache_mode=default");
    if (guarded) queueMark("RELEASE SAVEPOINT jxc_kept");
    return finished(res, original);
}

void PgBackend::forget(Kept& kept) {
    if (!kept.name.isEmpty() && kept.session == session_) forgotten_ << kept.name;
    kept.name.clear();
    if (!inTx_) dropForgotten();
}

void PgBackend::dropForgotten() {
    if (forgotten_.isEmpty() || inTx_ || PQstatus(conn_) != CONNECTION_OK) return;
    QByteArray sql;
    for (const QByteArray& name : forgotten_) sql += "DEALLOCATE " + name + ";";
    forgotten_.clear();
    PQclear(PQexec(conn_, sql.constData()));
}

void PgBackend::exec(const QString& sql) { exec(sql, true); }

void PgBackend::exec(const QString& sql, bool rewrite) {
    ensureConnected();
    QStringList parts;
    if (rewrite) {
        for (const QString& s : SplitStatements(sql)) {
            const ServerStatement st = RewriteStatement(s, [this](const QString& table) {
                QStringList names;
                for (const ColumnInfo& c : columns(table)) names << c.name;
                return names;
            });
            parts << st.sql << st.declarations;
        }
    } else {
        parts << sql;
    }
    if (parts.isEmpty()) return;
    const bool savepoint = recoverStatements && inTransaction();
    if (savepoint) {
        parts.prepend(QStringLiteral("SAVEPOINT jxc_stmt"));
        parts.append(QStringLiteral("RELEASE SAVEPOINT jxc_stmt"));
    }
    // Marks go ahead in the same text; writes with parameters need a pipeline of their own.
    if (statementsQueued()) sendQueued();
    const std::vector<Queued> queued = takeQueue();
    for (auto it = queued.crbegin(); it != queued.crend(); ++it) parts.prepend(QString::fromUtf8(it->sql));
    const QByteArray text = parts.join(QStringLiteral(";\n")).toUtf8();
    // Each statement's result is read, so that a failure anywhere is reported.
    if (!PQsendQuery(conn_, text.constData())) raise(nullptr, sql);
    PGresult* failed = nullptr;
    while (PGresult* r = PQgetResult(conn_)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
            changes_ = QByteArray(PQcmdTuples(r)).toInt();
            if (st == PGRES_COMMAND_OK && isDmlStatus(PQcmdStatus(r))) totalChanges_ += changes_;
            PQclear(r);
        } else if (!failed) {
            failed = r;
        } else {
            PQclear(r);
        }
    }
    if (failed && savepoint && PQstatus(conn_) == CONNECTION_OK)
        PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT jxc_stmt; RELEASE SAVEPOINT jxc_stmt"));
    if (failed) raise(failed, sql);
    for (const QString& part : parts) noteInsert(part);
    if (isDdl(sql)) forgetCatalogue();
}

void PgBackend::noteInsert(const QString& sql) {
    static const QRegularExpression insert(QStringLiteral(R"(^\s*insert\s+into\s+["\[]?([A-Za-z_][A-Za-z0-9_]*))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QStringView lead = QStringView(sql).trimmed();
    if (!lead.startsWith(QLatin1String("insert"), Qt::CaseInsensitive)) return;
    returnedId_ = -1;
    const QRegularExpressionMatch m = insert.match(sql);
    if (m.hasMatch()) insertTable_ = m.captured(1).toLower();
}

bool PgBackend::hasIdColumn(const QString& table) {
    const QString key = table.toLower();
    auto it = idColumn_.constFind(key);
    if (it != idColumn_.cend()) return *it;
    bool has = false;
    for (const ColumnInfo& c : columns(key)) has = has || c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
    idColumn_.insert(key, has);
    return has;
}

QByteArray PgBackend::withReturnedId(const QByteArray& sql, bool* extended) {
    *extended = false;
    static const QRegularExpression insert(
        QStringLiteral(R"re(^\s*insert\s+into\s+"?([A-Za-z_][A-Za-z0-9_]*)"?\s*\([^()]*\)\s*values\s*\()re"),
        QRegularExpression::CaseInsensitiveOption);
    const QString text = QString::fromUtf8(sql);
    const QRegularExpressionMatch m = insert.match(text);
    if (!m.hasMatch()) return sql;
    // Rows a conflict turns away or updates, and rows chosen by a query, keep the sequence's answer.
    const QString lower = text.toLower();
    for (const char* word : {"returning", "conflict", "select"})
        if (lower.contains(QLatin1String(word))) return sql;
    if (!hasIdColumn(m.captured(1))) return sql;
    *extended = true;
    QByteArray out = sql.trimmed();
    while (out.endsWith(';')) out.chop(1);
    return out + " returning id";
}

std::unique_ptr<Cursor> PgBackend::prepare(const QString& sql) {
    ensureConnected();
    if (sql.trimmed().isEmpty()) throw DbError(QStringLiteral("没有可执行的语句"), sql);
    return std::make_unique<PgCursor>(*this, sql);
}

std::unique_ptr<Cursor> PgBackend::prepareRaw(const QString& sql, int parameters) {
    ensureConnected();
    return std::make_unique<PgCursor>(*this, sql, parameters);
}

qint64 PgBackend::lastInsertRowId() {
    if (returnedId_ >= 0) return returnedId_;
    sendQueued();
    // The id drawn for the inserting statement's own table: lastval() would give the id of a row
    // a trigger inserted into another table on the way. lastval() where the table is not known.
    // Either fails before the session drew an id; inside a transaction that failure must not end
    // the transaction.
    const bool tx = inTransaction();
    const QByteArray value = insertTable_.isEmpty()
                                 ? QByteArray("lastval()")
                                 : "currval(pg_get_serial_sequence('\"" + insertTable_.toUtf8() + "\"','id'))";
    QByteArray sql = tx ? "SAVEPOINT jxc_lastval; SELECT " + value + "; RELEASE SAVEPOINT jxc_lastval"
                        : "SELECT " + value;
    if (!PQsendQuery(conn_, sql.constData())) return 0;
    qint64 id = 0;
    bool failed = false;
    while (PGresult* r = PQgetResult(conn_)) {
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK && PQntuples(r) > 0) id = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        if (st == PGRES_FATAL_ERROR) failed = true;
        PQclear(r);
    }
    if (failed && tx) PQclear(PQexec(conn_, "ROLLBACK TO SAVEPOINT jxc_lastval; RELEASE SAVEPOINT jxc_lastval"));
    return failed ? 0 : id;
}

bool PgBackend::inTransaction() const {
    if (beginQueued_) return true;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgBackend::begin() {
    ensureConnected();
    queue_.clear();
    // One writer at a time, as on the embedded engine: the lock is taken before the first
    // statement runs, in the same pipeline. Waiting too long for it fails that statement, and
    // the transaction with it.
    queueMark("BEGIN");
    queueMark("SELECT pg_advisory_xact_lock(" + QByteArray::number(kWriterLock) + ")");
    beginQueued_ = true;
    inTx_ = true;
}

void PgBackend::setBusyTimeout(int ms) {
    busyMs_ = ms;
    exec(QStringLiteral("SET lock_timeout = %1").arg(ms));
}

void PgBackend::commit() {
    ensureConnected();
    if (beginQueued_ && !statementsQueued()) {
        // Nothing reached the server: nothing to commit.
        queue_.clear();
        beginQueued_ = false;
        inTx_ = false;
        return;
    }
    dropMarks();  // savepoints left open or released change nothing a commit keeps
    QString failedSql = QStringLiteral("COMMIT");
    PGresult* r = execParams("COMMIT", {}, 0, nullptr, nullptr, nullptr, nullptr, &failedSql);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) raise(r, failedSql);
    PQclear(r);
    inTx_ = false;
}

void PgBackend::rollback() {
    inTx_ = false;
    queue_.clear();
    beginQueued_ = false;
    if (PQstatus(conn_) != CONNECTION_OK) return;
    if (inTransaction()) exec(QStringLiteral("ROLLBACK"));
}

void PgBackend::savepoint(int level) {
    ensureConnected();
    queueMark("SAVEPOINT sp" + QByteArray::number(level));
}

void PgBackend::release(int level) {
    const QByteArray open = "SAVEPOINT sp" + QByteArray::number(level);
    if (!queue_.empty() && queue_.back().original.isEmpty() && queue_.back().sql == open) {
        queue_.pop_back();  // nothing ran inside it
        return;
    }
    queueMark("RELEASE sp" + QByteArray::number(level));
}

void PgBackend::rollbackTo(int level) {
    const QByteArray open = "SAVEPOINT sp" + QByteArray::number(level);
    // Not yet sent: whatever is queued after it was done inside it.
    for (size_t i = queue_.size(); i-- > 0;)
        if (queue_[i].original.isEmpty() && queue_[i].sql == open) {
            queue_.resize(i);
            return;
        }
    // Sent: everything queued was done inside it (the innermost level open), and goes with it.
    queue_.clear();
    exec(QStringLiteral("ROLLBACK TO sp%1; RELEASE sp%1").arg(level), false);
}

bool PgBackend::tableExists(const QString& table) {
    auto c = prepareRaw(QStringLiteral("select count(*) from pg_class c where c.relname = lower($1) and "
                                    "c.relkind in ('r','v','p','m') and pg_table_is_visible(c.oid)"), 1);
    c->bind(1, table);
    return c->step() && c->value(0).toLongLong() > 0;
}

bool PgBackend::triggerExists(const QString& name) {
    auto c = prepareRaw(QStringLiteral("select count(*) from pg_trigger t join pg_class c on c.oid = t.tgrelid where "
                                       "t.tgname = lower($1) and not t.tgisinternal and pg_table_is_visible(c.oid)"),
                        1);
    c->bind(1, name);
    return c->step() && c->value(0).toLongLong() > 0;
}

QList<ColumnInfo> PgBackend::columns(const QString& table) {
    QList<ColumnInfo> out;
    // The declared type is the column's comment (see RewriteForServer); a column made otherwise
    // ("create table ... as select") reads as the nearest declared type.
    auto c = prepareRaw(QStringLiteral(
        "select a.attname, format_type(a.atttypid, a.atttypmod), coalesce(col_description(c.oid, a.attnum), ''), "
        "exists(select 1 from pg_index i where i.indrelid = c.oid and i.indisprimary and a.attnum = any(i.indkey)), "
        "a.attidentity <> '', a.attnotnull, a.atttypid = 'citext'::regtype "
        "from pg_attribute a join pg_class c on c.oid = a.attrelid "
        "where c.relname = lower($1) and pg_table_is_visible(c.oid) and a.attnum > 0 and not a.attisdropped "
        "order by a.attnum"), 1);
    c->bind(1, table);
    while (c->step()) {
        ColumnInfo ci;
        ci.name = c->value(0).toString();
        const QString declared = c->value(2).toString();
        ci.type = declared.isEmpty() ? declaredOf(c->value(1).toString()) : declared;
        ci.primaryKey = c->value(3).toLongLong() != 0;
        ci.autoIncrement = c->value(4).toLongLong() != 0;
        ci.notNull = c->value(5).toLongLong() != 0;
        ci.caseBlind = c->value(6).toLongLong() != 0;
        out.append(ci);
    }
    return out;
}

QList<IndexInfo> PgBackend::indexes(const QString& table) {
    QList<IndexInfo> out;
    auto c = prepareRaw(QStringLiteral(
        "select i.relname, x.indisunique, (select string_agg(pg_get_indexdef(x.indexrelid, k, false), ',' "
        "order by k) from generate_series(1, x.indnatts) k) "
        "from pg_index x join pg_class i on i.oid = x.indexrelid join pg_class t on t.oid = x.indrelid "
        "where t.relname = lower($1) and pg_table_is_visible(t.oid) and not x.indisprimary"), 1);
    c->bind(1, table);
    while (c->step())
        out.append({c->value(0).toString(), c->value(2).toString().split(QLatin1Char(','), Qt::SkipEmptyParts),
                    c->value(1).toLongLong() != 0});
    std::sort(out.begin(), out.end(), [](const IndexInfo& a, const IndexInfo& b) { return a.name < b.name; });
    return out;
}

QStringList PgBackend::tables(bool views) {
    QStringList out;
    auto c = prepareRaw(QStringLiteral("select c.relname from pg_class c where c.relnamespace = current_schema()::regnamespace "
                                    "and c.relkind in ($1, $2)"), 2);
    c->bind(1, views ? QStringLiteral("v") : QStringLiteral("r"));
    c->bind(2, views ? QStringLiteral("m") : QStringLiteral("p"));
    while (c->step()) out << c->value(0).toString();
    out.sort();
    return out;
}

QString PgBackend::schemaVersion() {
    // Every change of a table, column, index or declared type writes a new version of its
    // catalogue row, with a new xmin.
    auto c = prepareRaw(QStringLiteral(
        "select md5(coalesce(string_agg(v, ',' order by v), '')) from ("
        "select c.oid::text || ':' || c.xmin::text as v from pg_class c "
        "where c.relnamespace = current_schema()::regnamespace "
        "union all select a.attrelid::text || '.' || a.attnum::text || ':' || a.xmin::text from pg_attribute a "
        "join pg_class c on c.oid = a.attrelid where c.relnamespace = current_schema()::regnamespace "
        "union all select d.objoid::text || '.' || d.objsubid::text || ':' || d.xmin::text from pg_description d "
        "join pg_class c on c.oid = d.objoid where c.relnamespace = current_schema()::regnamespace) s"), 0);
    return c->step() ? c->value(0).toString() : QString();
}

QString PgBackend::integrityCheck() {
    // The server keeps its own files; reading every row finds a page it cannot read, and
    // amcheck, when installed (it needs a superuser), finds an index that disagrees with its table.
    QStringList problems;
    for (const QString& table : tables(false)) {
        try {
            auto c = prepareRaw(QStringLiteral("select count(*) from \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""))), 0);
            c->step();
        } catch (const DbError& e) {
            problems << table + QStringLiteral(": ") + e.message();
        }
    }
    bool amcheck = false;
    {
        auto c = prepareRaw(QStringLiteral("select count(*) from pg_extension where extname = 'amcheck'"), 0);
        amcheck = c->step() && c->value(0).toLongLong() > 0;
    }
    if (amcheck) {
        QStringList indexes;
        {
            auto c = prepareRaw(QStringLiteral(
                "select i.relname from pg_index x join pg_class i on i.oid = x.indexrelid join pg_am a on a.oid = i.relam "
                "where a.amname = 'btree' and i.relnamespace = current_schema()::regnamespace"), 0);
            while (c->step()) indexes << c->value(0).toString();
        }
        for (const QString& ix : indexes) {
            try {
                auto c = prepareRaw(QStringLiteral("select bt_index_check($1::regclass, true)"), 1);
                c->bind(1, QLatin1Char('"') + ix + QLatin1Char('"'));
                c->step();
            } catch (const DbError& e) {
                problems << ix + QStringLiteral(": ") + e.message();
            }
        }
    }
    return problems.isEmpty() ? QStringLiteral("ok") : problems.join(QLatin1Char('\n'));
}

void PgBackend::afterBulkLoad() {
    // As the server's own upkeep leaves a loaded table: its statistics, and its pages marked
    // visible, so that a look-up can read an index alone. Vacuum cannot run in a transaction.
    exec(inTx_ ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE"), false);
}

void PgBackend::setSyncCommits(bool on) {
    exec(on ? QStringLiteral("SET synchronous_commit = on") : QStringLiteral("SET synchronous_commit = off"));
}

void PgBackend::alterColumnType(const QString& table, const QString& column, const QString& newType) {
    const QString type = ServerColumnType(newType, column);
    bool found = false, sameType = false;
    for (const ColumnInfo& ci : columns(table)) {
        if (ci.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        found = true;
        sameType = ServerColumnType(ci.type, column) == type;  // the server keeps no lengths
    }
    if (!found) throw DbError(QStringLiteral("列 %1.%2 不存在").arg(table, column));
    const QString t = QLatin1Char('"') + table.toLower() + QLatin1Char('"');
    const QString c = QLatin1Char('"') + column.toLower() + QLatin1Char('"');
    if (!sameType)
        exec(QStringLiteral("alter table %1 alter column %2 type %3 using %2::%4")
                 .arg(t, c, ServerColumnDefType(newType, column), type),
             false);
    exec(QStringLiteral("comment on column %1.%2 is %3").arg(t, c, SqlQuote(newType.trimmed())), false);
}

int PgBackend::ensureTextCollation(const std::function<void(const QString&, int, int)>& progress) {
    PGresult* r = PQexec(conn_,
                         "select c.relname, a.attname, a.attnum, a.attcollation = (select oid from pg_collation "
                         "where collname = 'C' and collnamespace = 'pg_catalog'::regnamespace) "
                         "from pg_attribute a join pg_class c on c.oid = a.attrelid "
                         "where c.relkind = 'r' and c.relnamespace = current_schema()::regnamespace "
                         "and a.attnum > 0 and not a.attisdropped and a.atttypid = 'citext'::regtype "
                         "order by c.relname, a.attnum");
    if (PQresultStatus(r) != PGRES_TUPLES_OK) raise(r, QStringLiteral("ensureTextCollation"));
    struct Change {
        QStringList clauses, columns, attnums;
    };
    QMap<QString, Change> byTable;
    int changed = 0;
    for (int i = 0; i < PQntuples(r); ++i) {
        const QString column = QString::fromUtf8(PQgetvalue(r, i, 1));
        const bool date = DateTextColumn(column), inC = PQgetvalue(r, i, 3)[0] == 't';
        if (!date && inC) continue;
        Change& c = byTable[QString::fromUtf8(PQgetvalue(r, i, 0))];
        c.clauses << QStringLiteral("alter column \"%1\" type %2 collate \"C\"")
                         .arg(column, date ? QStringLiteral("text") : QStringLiteral("citext"));
        c.columns << QLatin1Char('"') + column + QLatin1Char('"');
        c.attnums << QString::fromLatin1(PQgetvalue(r, i, 2));
        ++changed;
    }
    PQclear(r);
    int done = 0;
    // One statement a table: its indexes are rebuilt once.
    for (auto it = byTable.cbegin(); it != byTable.cend(); ++it) {
        if (progress) progress(it.key(), done, static_cast<int>(byTable.size()));
        ++done;
        const QString table = QLatin1Char('"') + it.key() + QLatin1Char('"');
        // A trigger on the changed columns (an "update of" list) stops the server changing their
        // type: it is dropped and made again as it was, in the same transaction.
        const QByteArray dependent =
            QStringLiteral("select distinct t.tgname, pg_get_triggerdef(t.oid) from pg_trigger t join pg_depend d "
                           "on d.classid = 'pg_trigger'::regclass and d.objid = t.oid "
                           "where d.refclassid = 'pg_class'::regclass and d.refobjid = '%1'::regclass "
                           "and d.refobjsubid in (%2) and not t.tgisinternal")
                .arg(table, it.value().attnums.join(QLatin1Char(',')))
                .toUtf8();
        PGresult* tr = PQexec(conn_, dependent.constData());
        if (PQresultStatus(tr) != PGRES_TUPLES_OK) raise(tr, QStringLiteral("ensureTextCollation"));
        QStringList remake;
        for (int i = 0; i < PQntuples(tr); ++i) {
            exec(QStringLiteral("drop trigger \"%1\" on %2").arg(QString::fromUtf8(PQgetvalue(tr, i, 0)), table), false);
            remake << QString::fromUtf8(PQgetvalue(tr, i, 1));
        }
        PQclear(tr);
        exec(QStringLiteral("alter table %1 %2").arg(table, it.value().clauses.join(QStringLiteral(", "))), false);
        for (const QString& trigger : remake) exec(trigger, false);
        // A column's type changed drops its planner statistics: the plans of a big table would
        // go blind until the next analysis, which nothing written may bring for days.
        exec(QStringLiteral("analyze %1 (%2)").arg(table, it.value().columns.join(QLatin1Char(','))), false);
    }
    return changed;
}

PgBackend::ColumnMeta PgBackend::columnMeta(unsigned tableOid, int column) {
    auto it = meta_.find(tableOid);
    if (it == meta_.end() || !it->contains(column)) {
        const QByteArray oid = QByteArray::number(tableOid);
        const char* v[] = {oid.constData()};
        PGresult* r = PQexecParams(conn_,
                                   "select c.relname, a.attnum, t.typname from pg_attribute a "
                                   "join pg_class c on c.oid = a.attrelid join pg_type t on t.oid = a.atttypid "
                                   "where a.attrelid = $1::oid and a.attnum > 0",
                                   1, nullptr, v, nullptr, nullptr, 0);
        QHash<int, ColumnMeta> cols;
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r); ++i)
                cols.insert(QByteArray(PQgetvalue(r, i, 1)).toInt(),
                            {QString::fromUtf8(PQgetvalue(r, i, 0)), declaredOf(QString::fromUtf8(PQgetvalue(r, i, 2)))});
        }
        PQclear(r);
        it = meta_.insert(tableOid, cols);
    }
    return it->value(column);
}

}  // namespace db::detail

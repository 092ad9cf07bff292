#include "fixtures.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/server_connection.h"
#include "common/ui/form_base.h"
#include "platform/sys/program_dir.h"

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <memory>

namespace {

// Every test starts from a database just made by CreateAllTables. The first one of the
// process is made for real and kept in memory; later ones are copies of it made with
// SQLite's online backup (never a file copy of a WAL database), several times faster
// than creating the tables again.
std::unique_ptr<db::Database> g_template;

void copyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b) throw db::DbError(QString::fromUtf8(sqlite3_errmsg(to)));
    const int rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw db::DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

void fillNewDatabase() {
    // A test database never needs to survive a power cut; syncing it only costs time.
    Db().setSyncCommits(false);
    if (Db().isServer()) {
        CreateAllTables();
        return;
    }
    if (!g_template) {
        CreateAllTables();
        auto t = std::make_unique<db::Database>();
        t->open(QStringLiteral(":memory:"));
        copyDatabase(Db().handle(), t->handle());
        g_template = std::move(t);
        return;
    }
    copyDatabase(g_template->handle(), Db().handle());
}

// The hand-over values a window may have left behind.
void clearHandOverValues() {
    for (QString* v : {&CallerTag, &DialogMode, &DocKind, &SelectedKey, &CurKhSn, &CurGhsSn, &RunMode,
                       &PrintStyleDocKind, &UncheckResult, &ImportedOrderDjh, &ZdthDjh, &LoginMode,
                       &FormParam3, &FormParam4, &FormParam6, &FormParam7, &FormParam8, &FormParam9})
        v->clear();
    FormFlag2 = CloseConfirmed = false;
}

}  // namespace

// ---------------------------------------------------------------- the server engine

// JXC_TEST_SERVER="host port user" (set by the test scripts) runs every test on a fresh
// database of that server, copied from a template database made once for the whole run.
namespace {

constexpr char kTemplate[] = "jxc_test_template";

db::ServerSettings serverOf(const QString& database) {
    const QStringList parts = QString::fromLocal8Bit(qgetenv("JXC_TEST_SERVER")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    db::ServerSettings s;
    s.host = parts.value(0);
    s.port = parts.value(1).toInt();
    s.user = parts.value(2);
    s.database = database;
    return s;
}

db::Database& maintenance() {
    static db::Database d;
    if (!d.isOpen()) d.openServer(serverOf(QStringLiteral("postgres")));
    return d;
}

bool databaseExists(const QString& name) {
    return maintenance().scalar(QStringLiteral("select count(*) from pg_database where datname=?1"), {name}).toInt() > 0;
}

// The template holds every table and seed row; the first process of the run makes it.
void ensureTemplate() {
    static bool ready = false;
    if (ready) return;
    db::Database& m = maintenance();
    m.exec(QStringLiteral("select pg_advisory_lock(4242)"));
    try {
        if (!databaseExists(QString::fromLatin1(kTemplate))) {
            const QString building = QStringLiteral("jxc_test_template_%1").arg(QCoreApplication::applicationPid());
            m.exec(QStringLiteral("drop database if exists \"%1\"").arg(building));
            m.exec(QStringLiteral("create database \"%1\"").arg(building));
            {
                TF_DataModule dm;
                F_DataModule = &dm;
                dm.ADOConn.openServer(serverOf(building));
                CreateAllTables();
                dm.ADOConn.close();
                F_DataModule = nullptr;
            }
            m.exec(QStringLiteral("alter database \"%1\" rename to \"%2\"").arg(building, QString::fromLatin1(kTemplate)));
        }
    } catch (...) {
        m.exec(QStringLiteral("select pg_advisory_unlock(4242)"));
        throw;
    }
    m.exec(QStringLiteral("select pg_advisory_unlock(4242)"));
    ready = true;
}

QString g_testDatabase;

void createTestDatabase(const QString& programDir) {
    ensureTemplate();
    static int counter = 0;
    g_testDatabase = QStringLiteral("jxc_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    maintenance().exec(QStringLiteral("create database \"%1\" template \"%2\"").arg(g_testDatabase, QString::fromLatin1(kTemplate)));
    sys::SetProgramDir(programDir);
    WriteServerSettings(serverOf(g_testDatabase));
}

void dropTestDatabase() {
    if (g_testDatabase.isEmpty()) return;
    // The account sets a test made live beside its database ("<name>_jxc_100002").
    QStringList names{g_testDatabase};
    db::Statement sets(maintenance(), QStringLiteral("select datname from pg_database where datname like ?1"));
    sets.bind(1, g_testDatabase + QStringLiteral("\\_%"));
    while (sets.step()) names << sets.value(0).toString();
    for (const QString& name : names)
        maintenance().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name));
    g_testDatabase.clear();
}

}  // namespace

ScratchDatabase::~ScratchDatabase() {
    if (name_.isEmpty()) return;
    try {
        maintenance().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name_));
    } catch (...) {
    }
}

void ScratchDatabase::open(db::Database& d, const QString& embeddedPath) {
    if (qgetenv("JXC_TEST_SERVER").isEmpty()) {
        d.open(embeddedPath);
        return;
    }
    static int counter = 0;
    name_ = QStringLiteral("jxc_s%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    maintenance().exec(QStringLiteral("drop database if exists \"%1\"").arg(name_));
    maintenance().exec(QStringLiteral("create database \"%1\"").arg(name_));
    d.openServer(serverOf(name_));
}

QString CreateServerDatabaseFor(const QString& programDir, bool withTables, const QString& copyOf) {
    if (withTables) ensureTemplate();
    static int counter = 0;
    const QString name = QStringLiteral("jxc_b%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    maintenance().exec(QStringLiteral("drop database if exists \"%1\"").arg(name));
    if (!copyOf.isEmpty())
        CopyServerDatabase(copyOf, name);
    else if (withTables)
        maintenance().exec(QStringLiteral("create database \"%1\" template \"%2\"").arg(name, QString::fromLatin1(kTemplate)));
    else
        maintenance().exec(QStringLiteral("create database \"%1\"").arg(name));
    sys::SetProgramDir(programDir);
    WriteServerSettings(serverOf(name));
    return name;
}

bool ServerDatabaseExists(const QString& name) { return databaseExists(name); }

void CopyServerDatabase(const QString& from, const QString& to) {
    // A file copy: the default strategy writes every page of a large database through the log.
    maintenance().exec(QStringLiteral("create database \"%1\" template \"%2\" strategy file_copy").arg(to, from));
}

void DropServerDatabase(const QString& name) {
    if (name.isEmpty()) return;
    maintenance().exec(QStringLiteral("drop database if exists \"%1\" with (force)").arg(name));
}

bool TestsRunOnServer() { return !qgetenv("JXC_TEST_SERVER").isEmpty(); }

db::ServerSettings TestServer(const QString& database) { return serverOf(database); }

Workstation::Workstation() {
    TF_DataModule* previous = F_DataModule;
    dm_.DataModuleCreate();
    F_DataModule = previous;
}

Workstation::Acting::Acting(Workstation& w) : previous_(F_DataModule) {
    F_DataModule = &w.dm_;
}

Workstation::Acting::~Acting() {
    F_DataModule = previous_;
}

void ProgramFolderTest::SetUp() {
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    QDir().mkpath(tmp_->path() + QStringLiteral("/data"));
    sys::SetProgramDir(tmp_->path());
    if (TestsRunOnServer()) createTestDatabase(tmp_->path());
    SetNewDatabaseHook(&fillNewDatabase);
    dm_ = std::make_unique<TF_DataModule>();
    dm_->DataModuleCreate();
    // The administrator is logged in, as after the back office's login.
    CurOperatorSn = QStringLiteral("100001");
    CurOperatorName = QStringLiteral("admin");
    CurRoleSn = QStringLiteral("100001");
    DbFileName = QStringLiteral("jxc.mdb");
    LoadSystemParams();
}

void ProgramFolderTest::TearDown() {
    FreeForms();  // windows may hold the data module's queries
    clearHandOverValues();
    SetFixedNow(QDateTime());
    dm_.reset();
    dropTestDatabase();
    sys::SetProgramDir(QString());
    tmp_.reset();
}

QString RowsText(const QString& sql) {
    db::Query q(&Db());
    q.Open(sql);
    QStringList out;
    for (int r = 0; r < q.RecordCount(); ++r) {
        QStringList fields;
        for (int c = 0; c < q.FieldCount(); ++c) fields << q.CellText(r, c);
        out << fields.join(QLatin1Char('/'));
    }
    return out.join(QLatin1Char(' '));
}

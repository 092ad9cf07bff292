#include "fixtures.h"

#include "common/clock.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/form_base.h"
#include "platform/sys/program_dir.h"

#include <sqlite3.h>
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
    Db().exec(QStringLiteral("PRAGMA synchronous=OFF"));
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

void ProgramFolderTest::SetUp() {
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    QDir().mkpath(tmp_->path() + QStringLiteral("/data"));
    sys::SetProgramDir(tmp_->path());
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

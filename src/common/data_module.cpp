#include "common/data_module.h"

#include "common/app_errors.h"
#include "common/schema.h"
#include "common/server_connection.h"

#include "platform/excel/workbook_reader.h"
#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TF_DataModule* F_DataModule = nullptr;

namespace {
NewDatabaseHook g_newDatabaseHook = nullptr;
}

void SetNewDatabaseHook(NewDatabaseHook hook) { g_newDatabaseHook = hook; }

QString DefaultGhsxxSql() { return QStringLiteral("select * from jxc_ghsxx where ghs_forbid=0  order by id"); }

QString DefaultKhxxSql() { return QStringLiteral("select * from jxc_khxx where kh_forbid=0 order by id"); }

TF_DataModule::TF_DataModule() {
    QueryXtzt.SetSql(QStringLiteral("select * from jxc_xtzt order by id "));
    Q_Excel.SetSql(QStringLiteral("select * from [ddd$] where 1>2"));
    Q_Khxx.SetSql(DefaultKhxxSql());
    Q_Ghsxx.SetSql(DefaultGhsxxSql());
    Q_User.SetSql(QStringLiteral("select * from jxc_user where u_name<>'' order by id"));
    ADOQueryGoodsClass.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    ADOQueryGoodsClass2.SetSql(QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by gc_key"));
    Q_GClass5.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    Q_Goods.SetSql(QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                  "and a.g_jy=0 and a.g_sn<>'00000000' order by a.g_sn"));
    Q_GoodsClass.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    Q_GClassA.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    Q_Dw.SetSql(QStringLiteral("select * from jxc_dw order by id desc"));
    Q_Zone.SetSql(QStringLiteral("select * from jxc_zone order by id"));
    Q_GhsType.SetSql(QStringLiteral("select * from jxc_ghstype order by id"));
    Q_Khtype.SetSql(QStringLiteral("select * from jxc_khtype order by id"));
    Q_Ckxx.SetSql(QStringLiteral("select * from jxc_ckxx order by id desc"));
    Q_Dept.SetSql(QStringLiteral("select * from jxc_dept order by id"));
    Q_Ghslx.SetSql(QStringLiteral("select a.*,b.u_name from jxc_ghslx a,jxc_user b where a.u_sn=b.u_sn "));
    Q_Khlx.SetSql(QStringLiteral("select a.*,b.u_name from jxc_khlx a,jxc_user b where a.u_sn=b.u_sn "));
}

TF_DataModule::~TF_DataModule() {
    if (F_DataModule == this) F_DataModule = nullptr;
}

namespace {
// The engine of the main connection: data/server.ini as it was when the connection was made.
// A switch of account set or a restore reconnects on the same engine, never on settings not yet
// tried; settings saved later are taken up by ReconnectChosenDatabase (the login's) or the next
// start.
bool g_engineChosen = false;
bool g_onServer = false;
db::ServerSettings g_server;

// The main file this run made, and the changes its connection had made once it held its seed
// rows: a file left as it was made is no one's data, and a switch to a server removes it.
QString g_madeFile;
qint64 g_madeChanges = -1;

bool sameServer(const db::ServerSettings& a, const db::ServerSettings& b) {
    return a.host == b.host && a.port == b.port && a.database == b.database && a.user == b.user &&
           a.password == b.password;
}
}  // namespace

db::Location AccountSetLocation(const QString& fileName) {
    if (!g_engineChosen) {
        g_onServer = ReadServerSettings(&g_server);
        g_engineChosen = true;
    }
    return AccountSetLocationOn(g_onServer ? &g_server : nullptr, fileName);
}

void TF_DataModule::DataModuleCreate() {
    F_DataModule = this;
    g_engineChosen = false;
    ConnectDatabase(QStringLiteral("jxc.mdb"));
}

bool ChosenDatabaseDiffers() {
    db::ServerSettings now;
    const bool onServer = ReadServerSettings(&now);
    if (!g_engineChosen) return true;
    return onServer != g_onServer || (onServer && !sameServer(now, g_server));
}

void ReconnectChosenDatabase() {
    const bool wasOnServer = g_onServer;
    const db::ServerSettings was = g_server;
    const QString file = F_DataModule->DatabaseFileName.isEmpty() ? QStringLiteral("jxc.mdb")
                                                                  : F_DataModule->DatabaseFileName;
    const db::Database& conn = F_DataModule->ADOConn;
    const QString unused = !conn.isServer() && conn.isOpen() && conn.fileName() == g_madeFile &&
                                   conn.totalChanges() == g_madeChanges
                               ? g_madeFile
                               : QString();
    g_engineChosen = false;
    try {
        ConnectDatabase(QStringLiteral("jxc.mdb"));
        if (!unused.isEmpty() && conn.fileName() != unused) {
            for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(unused + QLatin1String(suffix));
            g_madeFile.clear();
        }
    } catch (const db::DbError&) {
        // The place chosen cannot be opened: the connection goes back where it was.
        g_onServer = wasOnServer;
        g_server = was;
        g_engineChosen = true;
        try {
            ConnectDatabase(file);
        } catch (const db::DbError&) {
            // Gone too: the error of the place chosen is the one to tell.
        }
        throw;
    }
}

QString DatabasePlaceText() {
    const db::Database& d = F_DataModule->ADOConn;
    if (!d.isServer()) return QStringLiteral("本机数据库");
    return QStringLiteral("服务器:%1/%2").arg(d.server().host, d.server().database);
}

db::Database& Db() { return F_DataModule->ADOConn; }

void SetQuerySql(db::Query& q, const QString& sql) {
    q.Close();
    q.SetSql(sql);
}

void OpenQuery(db::Query& q, const QString& sql) {
    SetQuerySql(q, sql);
    q.Open();
}

void OpenSelect(const QString& sql) { OpenQuery(F_DataModule->QuerySelect, sql); }

static QString firstValue(db::Query& q, const QString& sql) {
    SetQuerySql(q, sql);
    q.Open();
    QString v;
    if (q.RecordCount() > 0 && q.FieldCount() > 0) v = q.Fields(0).AsString();
    q.Close();
    return v;
}

QString GetSqlValue(const QString& sql) { return firstValue(F_DataModule->QueryTmp, sql); }

QString GetSqlValueZT(const QString& sql) { return firstValue(F_DataModule->QueryTmpZT, sql); }

bool CodesUnique(const QString& table, const QString& column) {
    // Grouped by the server's key where it has one: one walk of that index, no case-blind comparison.
    return Db().scalar(QStringLiteral("select count(*) from (select %1 from %2 where %3 is not null group by %1 "
                                      "having count(*)>1 limit 1) t")
                           .arg(CodeAsKey(table, column), table, column))
               .toInt() == 0;
}

void ExecSql(const QString& sql) {
    SetQuerySql(F_DataModule->QueryTmp, sql);
    F_DataModule->QueryTmp.ExecSQL();
}

void DropTableIfExists(const QString& table) {
    // Asks the catalogue rather than probing with a select: a probe that failed for
    // another reason would hide a real error.
    db::Database& d = Db();
    if (!d.tableExists(table)) return;
    const QString name = table;
    ExecSql(QStringLiteral("drop table [%1]").arg(QString(name).replace(QLatin1Char(']'), QLatin1String("]]"))));
}

namespace {

// Opens a data file of the embedded engine. A file that exists is never replaced: an empty
// one, or one that cannot be read, is damaged (the error names the file, and the program
// ends on it) and nothing is written to it. Only a missing file is created. A file or
// folder that cannot be written gets the read-only message naming the folder.
void openDataFile(db::Database& conn, const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (file.exists()) {
        QFile f(path);
        if (!file.isFile() || !f.open(QIODevice::ReadOnly))
            throw db::DbError(QStringLiteral("unable to open database file (%1)").arg(path), {},
                              db::errc::CantOpen);
        if (f.size() == 0)
            throw db::DbError(QStringLiteral("file is not a database (%1)").arg(path), {},
                              db::errc::NotADatabase);
    }
    try {
        conn.open(path);
    } catch (const db::DbError& e) {
        const int code = e.code() & 0xff;
        if (code == db::errc::ReadOnly || code == db::errc::CantOpen)
            throw db::DbError(ReadOnlyDataMessage(folder), {}, db::errc::Unwritable);
        throw;
    }
}

}  // namespace

void ConnectDatabase(const QString& fileName) {
    TF_DataModule* dm = F_DataModule;
    dm->ADOConn.close();
    QDir().mkpath(sys::ProgramPath(QStringLiteral("data")));
    // The main database exists on the server (made by its administrator); another account
    // set's is made on first use, as its file would be.
    const db::Location where = AccountSetLocation(fileName);
    const bool isMain = where == AccountSetLocation(QStringLiteral("jxc.mdb"));
    const bool made = !where.isServer() && !QFileInfo::exists(where.file);
    if (where.isServer())
        dm->ADOConn.open(where, !isMain);
    else
        openDataFile(dm->ADOConn, where.file);
    dm->DatabaseFileName = fileName;
    // A new database, empty, gets every table on first use.
    if (g_newDatabaseHook && dm->ADOConn.tables().isEmpty() && dm->ADOConn.views().isEmpty()) g_newDatabaseHook();
    if (made && isMain) {
        g_madeFile = dm->ADOConn.fileName();
        g_madeChanges = dm->ADOConn.totalChanges();
    }
}

void ConnectAccountSets() {
    TF_DataModule* dm = F_DataModule;
    dm->ADOConnZT.close();
    QDir().mkpath(sys::ProgramPath(QStringLiteral("data")));
    openDataFile(dm->ADOConnZT, sys::ProgramPath(QStringLiteral("data/codeinfo.dll")));
}

void CloseAccountSets() { F_DataModule->ADOConnZT.close(); }

void SetExcelConnection(const QString& path) {
    TF_DataModule* dm = F_DataModule;
    CloseExcelConnection();
    dm->ExcelPath = path;
    dm->XLSConn.setOpener([path](db::Database& conn) {
        conn.open(QStringLiteral(":memory:"));
        try {
            excel::LoadWorkbookInto(conn, path);
        } catch (...) {
            conn.close();  // the next open reads the file again
            throw;
        }
    });
}

void CloseExcelConnection(const QString&) {
    F_DataModule->Q_Excel.Close();
    F_DataModule->XLSConn.close();
}

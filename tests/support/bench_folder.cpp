/*
 * Sets up a temporary program folder with its database and takes it down again. The program
 * directory has to be set before DataModuleCreate runs, and the connection is closed before the
 * server database is dropped.
 */
#include "bench_folder.h"

#include "common/login_state.h"
#include "fixtures.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"

#include <QDir>
#include <QFile>

BenchProgramFolder::BenchProgramFolder(bool loggedIn, const QString& databaseFile, const QString& serverCopyOf) {
    sys::SetProgramDir(tmp.path());
    QDir().mkpath(tmp.path() + QStringLiteral("/data"));
    SetNewDatabaseHook(nullptr);
    const bool copied = !databaseFile.isEmpty() && !TestsRunOnServer();
    if (copied) QFile::copy(databaseFile, tmp.path() + QStringLiteral("/data/jxc.mdb"));
    const bool serverCopy = TestsRunOnServer() && !serverCopyOf.isEmpty();
    if (TestsRunOnServer()) serverDatabase = CreateServerDatabaseFor(tmp.path(), false, serverCopyOf);
    dm.DataModuleCreate();
    // A copied database brings its own tables. databaseFile has no effect on the server,
    // serverCopyOf none off it.
    if (!copied && !serverCopy) CreateAllTables();
    if (loggedIn) {
        CurOperatorSn = QStringLiteral("100001");
        CurOperatorName = QStringLiteral("admin");
        CurRoleSn = QStringLiteral("100001");
        LoadSystemParams();
    }
}

BenchProgramFolder::~BenchProgramFolder() {
    dm.ADOConn.close();
    DropServerDatabase(serverDatabase);
    sys::SetProgramDir(QString());
}

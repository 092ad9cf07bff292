#include "bench_folder.h"

#include "common/login_state.h"
#include "fixtures.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"

#include <QDir>

BenchProgramFolder::BenchProgramFolder(bool loggedIn) {
    sys::SetProgramDir(tmp.path());
    QDir().mkpath(tmp.path() + QStringLiteral("/data"));
    SetNewDatabaseHook(nullptr);
    if (TestsRunOnServer()) serverDatabase = CreateServerDatabaseFor(tmp.path(), false);
    dm.DataModuleCreate();
    CreateAllTables();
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

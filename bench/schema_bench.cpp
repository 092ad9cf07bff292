/*
 * Times the creation of the tables alone, on a database file that is new in each iteration;
 * connecting, closing and deleting happen while the clock is paused.
 */
#include "common/data_module.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// CreateAllTables on a fresh database file, as a new install or a new account set sees it.
static void BM_CreateAllTablesOnFreshFile(benchmark::State& state) {
    // Declared before dm and so destroyed after it.
    QTemporaryDir tmp;
    sys::SetProgramDir(tmp.path());
    QDir().mkpath(tmp.path() + QStringLiteral("/data"));
    SetNewDatabaseHook(nullptr);
    TF_DataModule dm;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString file = QStringLiteral("bench%1.mdb").arg(++n);
        F_DataModule = &dm;
        ConnectDatabase(file);
        state.ResumeTiming();
        CreateAllTables();
        state.PauseTiming();
        dm.ADOConn.close();
        // The connection is closed by now; the names are the database file and its write-ahead log
        // companions.
        for (const char* part : {"", "-wal", "-shm"})
            QFile::remove(tmp.path() + QStringLiteral("/data/") + file + QLatin1String(part));
        state.ResumeTiming();
    }
    sys::SetProgramDir(QString());
}
BENCHMARK(BM_CreateAllTablesOnFreshFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

#include "common/data_module.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// CreateAllTables on a fresh database file, as a new install or a new account set sees it.
static void BM_CreateAllTablesOnFreshFile(benchmark::State& state) {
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
        QFile::remove(tmp.path() + QStringLiteral("/data/") + file);
        QFile::remove(tmp.path() + QStringLiteral("/data/") + file + QStringLiteral("-wal"));
        QFile::remove(tmp.path() + QStringLiteral("/data/") + file + QStringLiteral("-shm"));
        state.ResumeTiming();
    }
    sys::SetProgramDir(QString());
}
BENCHMARK(BM_CreateAllTablesOnFreshFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

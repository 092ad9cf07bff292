// One check of an operator's password, as the login, the screen lock and the till's
// authorisation make it: at the older release's cost (its PBKDF2 of Qt at 30,000
// iterations) and at today's, and the whole login check over the database.
#include "common/data_module.h"
#include "common/operator_password.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QPasswordDigestor>

namespace {

void BM_PasswordCheckOlderCost(benchmark::State& state) {
    const QByteArray salt("0123456789abcdef");
    const QByteArray password = PasswordText(QStringLiteral("店长2024")).toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, 30000, 32));
    state.counters["iterations"] = 30000;
}
BENCHMARK(BM_PasswordCheckOlderCost)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PasswordCheckTodaysCost(benchmark::State& state) {
    const QString stored = HashPassword(QStringLiteral("店长2024"));
    for (auto _ : state)
        if (!PasswordMatches(stored, QStringLiteral("店长2024"))) state.SkipWithError("no match");
    state.counters["iterations"] = PasswordHashCost();
}
BENCHMARK(BM_PasswordCheckTodaysCost)->Unit(benchmark::kMillisecond)->Iterations(10);

// The login's check: the operator read, his hash checked.
void BM_OperatorLoginCheck(benchmark::State& state) {
    BenchProgramFolder folder(true);
    SetOperatorPassword(QStringLiteral("admin"), QStringLiteral("店长2024"));
    for (auto _ : state)
        if (!OperatorPasswordMatches(QStringLiteral("admin"), QStringLiteral("店长2024")))
            state.SkipWithError("no match");
}
BENCHMARK(BM_OperatorLoginCheck)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}

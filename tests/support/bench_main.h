#pragma once

#include "common/ui/form_base.h"
#include "common/ui/messages.h"

#include "common/data_module.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QByteArray>

#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

// Answers every question yes and every dialog at once, so a benchmark measures the work, not
// a person.
class BenchYesUi : public UiHook {
public:
    bool message(MsgKind, const QString&, const QString&) override { return true; }
    int modal(QDialog&) override { return 0; }
    QString fileName(FileAsk, const QString&) override { return {}; }
};

// What is freed once every benchmark of the run has run, the last made first.
inline std::vector<std::function<void()>>& BenchRunEnd() {
    static std::vector<std::function<void()>> ends;
    return ends;
}

inline void EndBenchRun() {
    auto& ends = BenchRunEnd();
    while (!ends.empty()) {
        const std::function<void()> end = std::move(ends.back());
        ends.pop_back();
        end();
    }
}

// Data built once for every benchmark of a run and freed after them, its folder (a copy of the
// big shop's gigabyte among them) removed with it.
template <class T>
T& BuiltOnce() {
    static T* d = nullptr;
    if (!d) {
        d = new T;
        BenchRunEnd().push_back([] {
            delete d;
            d = nullptr;
        });
    }
    return *d;
}

// The main of a benchmark program without windows:
//   int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
inline int RunBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    EndBenchRun();
    return 0;
}

// The main of a benchmark program that makes windows: off screen unless QT_QPA_PLATFORM
// names a platform, and the windows made by Form() freed once the benchmarks have run.
//   int main(int argc, char** argv) { return RunWindowBenchmarks(argc, argv); }
inline int RunWindowBenchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FreeForms();
    EndBenchRun();
    return 0;
}

// The window kept in the instance pointer, shown application-modal the first time, as the
// operator has it in front of him.
template <class T>
T* ShownForm(T*& instance) {
    T* form = Form(instance);
    if (!form->isVisible()) {
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        QCoreApplication::processEvents();
    }
    return form;
}

// Saves and checks, through its entry window, a document of state.range(0) lines each time
// (measured): its lines are written raw beforehand under the window's number by `lineSql`,
// ?1 the number and ?2 the goods `goods` names.
template <class Form, class GoodsOf>
void BenchSaveAndCheck(benchmark::State& state, Form* f, const QString& lineSql, GoodsOf goods) {
    f->FormActivate();
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            db::Transaction tx(Db());
            db::Statement l(Db(), lineSql);
            for (int i = 0; i < lines; ++i) l.execute({f->jsn->text(), goods(i)});
            tx.commit();
        }
        f->openGridViewData(f->jsn->text());
        f->updateBottomJe();
        state.ResumeTiming();
        f->btnOKClick();
    }
    state.counters["lines"] = lines;
}

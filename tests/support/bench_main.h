#pragma once

#include "common/ui/form_base.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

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

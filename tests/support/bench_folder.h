#pragma once

#include "common/data_module.h"

#include <QString>
#include <QTemporaryDir>

// A temporary program folder with a full fresh database, for benchmarks; with
// loggedIn the administrator is logged in and the parameters are loaded.
struct BenchProgramFolder {
    explicit BenchProgramFolder(bool loggedIn = false);
    ~BenchProgramFolder();
    QString path() const { return tmp.path(); }

    QTemporaryDir tmp;
    TF_DataModule dm;
};

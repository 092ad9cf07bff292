#pragma once

#include "common/data_module.h"

#include <QString>
#include <QTemporaryDir>

// A temporary program folder with a full fresh database (a new database of the test
// server when JXC_TEST_SERVER is set), for benchmarks; with
// loggedIn the administrator is logged in and the parameters are loaded. With databaseFile
// (embedded engine only) the database is a copy of that file instead of a fresh one.
struct BenchProgramFolder {
    // serverCopyOf: on the server, the database is a copy of that one instead of a fresh one.
    explicit BenchProgramFolder(bool loggedIn = false, const QString& databaseFile = {},
                                const QString& serverCopyOf = {});
    ~BenchProgramFolder();
    QString path() const { return tmp.path(); }

    QTemporaryDir tmp;
    QString serverDatabase;  // on the test server (JXC_TEST_SERVER)
    TF_DataModule dm;
};

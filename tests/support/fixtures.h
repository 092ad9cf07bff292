#pragma once

#include "common/data_module.h"
#include "qt_print.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// True when the tests run on the server engine (JXC_TEST_SERVER is set).
bool TestsRunOnServer();
// The test server's settings for a database.
db::ServerSettings TestServer(const QString& database);

// On the test server: a new database (from the template with every table when
// withTables, else from the database named by copyOf when given), written into data/server.ini of
// the program folder; dropped by DropServerDatabase.
QString CreateServerDatabaseFor(const QString& programDir, bool withTables, const QString& copyOf = {});
// Whether the test server holds a database of that name.
bool ServerDatabaseExists(const QString& name);
// A copy of a database of the test server under a new name; no one may be connected to it.
void CopyServerDatabase(const QString& from, const QString& to);
void DropServerDatabase(const QString& name);

// An empty database of the engine the tests run on: the file on the embedded engine, a
// new database of the test server otherwise (dropped with this object).
class ScratchDatabase {
public:
    ScratchDatabase() = default;
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;
    ~ScratchDatabase();
    void open(db::Database& d, const QString& embeddedPath);
    QString serverDatabase() const { return name_; }

private:
    QString name_;
};

// A temporary program folder with data/ and the shared data module opened on it, over a
// new database holding every table and seed row, as CreateAllTables makes it, with the
// administrator logged in and the system parameters loaded. The clock and the hand-over
// values are reset after each test.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dir() const { return tmp_->path() + QLatin1Char('/'); }

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TF_DataModule> dm_;
};

// Another workstation on the database of the test, with a connection of its own (made after
// ProgramFolderTest set the database up). While an Acting lives, Db() is that connection.
class Workstation {
public:
    Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    class Acting {
    public:
        explicit Acting(Workstation& w);
        ~Acting();
        Acting(const Acting&) = delete;
        Acting& operator=(const Acting&) = delete;

    private:
        TF_DataModule* previous_;
    };

private:
    TF_DataModule dm_;
};

// The rows of a select as the data layer reads them: fields joined by "/", rows by " ".
QString RowsText(const QString& sql);

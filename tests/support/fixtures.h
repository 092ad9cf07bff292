#pragma once

#include "common/data_module.h"
#include "qt_print.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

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

// The rows of a select as the data layer reads them: fields joined by "/", rows by " ".
QString RowsText(const QString& sql);

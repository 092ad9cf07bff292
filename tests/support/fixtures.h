#pragma once

#include "common/data_module.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// A temporary program folder with data/ and the shared data module opened on it, over a
// new database holding every table and seed row, as CreateAllTables makes it.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dir() const { return tmp_->path() + QLatin1Char('/'); }

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TF_DataModule> dm_;
};

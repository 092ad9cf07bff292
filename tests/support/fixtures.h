#pragma once

#include "common/data_module.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A temporary program folder with data/ and the shared data module opened on it.
// Whatever the schema's start-up hook does for a new file happens here too.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString dir() const { return tmp_->path() + QLatin1Char('/'); }

    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<TF_DataModule> dm_;
};

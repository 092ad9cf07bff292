#include "fixtures.h"

#include "platform/sys/program_dir.h"

#include <QDir>

void ProgramFolderTest::SetUp() {
    tmp_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(tmp_->isValid());
    QDir().mkpath(tmp_->path() + QStringLiteral("/data"));
    sys::SetProgramDir(tmp_->path());
    dm_ = std::make_unique<TF_DataModule>();
    dm_->DataModuleCreate();
}

void ProgramFolderTest::TearDown() {
    dm_.reset();
    sys::SetProgramDir(QString());
    tmp_.reset();
}

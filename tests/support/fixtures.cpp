#include "fixtures.h"

#include "common/ui/form_base.h"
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
    FreeForms();  // windows may hold the data module's queries
    dm_.reset();
    sys::SetProgramDir(QString());
    tmp_.reset();
}

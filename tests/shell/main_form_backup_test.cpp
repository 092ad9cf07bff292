/*
 * Checks that the main window turns the stored backup row into a running timer, and that one tick
 * leaves one backup file in the chosen folder.
 */
#include "common/data_module.h"
#include "common/login_state.h"
#include "shell/backup.h"
#include "shell/main_form.h"
#include "support/fixtures.h"
#include "support/ui_support.h"

#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MainFormBackupTest : public ProgramFolderTest {};

// The main window arms its backup timer from the stored settings and backs up on its tick.
TEST_F(MainFormBackupTest, ActivationArmsTheBackupTimerAndItsTickBacksUp) {
    const QString folder = dir() + "bak";
    QDir().mkpath(folder);
    ExecSql("delete from jxc_backup");
    // back_sj counts hours: 2 becomes 2 * 3600 * 1000 = 7200000 ms.
    ExecSql("insert into jxc_backup (back_auto, back_sj, back_days, back_path, back_exit) values (1, 2, 0, " +
            SqlQuote(folder) + ", 0)");
    // The row was written directly, so the parameters are reloaded before the form is activated.
    LoadSystemParams();
    ASSERT_EQ(AutoBackupIntervalMs(), 2 * 3600 * 1000);

    TF_MainForm form;
    form.FormActivate();
    auto* timer = form.findChild<QTimer*>("TimerBackUp");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2 * 3600 * 1000);

    // Called by hand, since the interval is two hours.
    form.TimerBackUpTimer();
    EXPECT_EQ(QDir(folder).entryList({"*.DAT"}, QDir::Files).size(), 1);
}

}  // namespace

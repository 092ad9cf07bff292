#include "common/ui/form_base.h"
#include "common/ui/report_ui.h"
#include "platform/db/database.h"
#include "ui_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryFile>

namespace {
// Windows made on first use by one test do not leak into the next.
class FreeFormsAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { FreeForms(); }
};
}  // namespace

// One QApplication per test executable; window tests run offscreen, on a screen of the
// size tills have (1024×768), so windows are laid out as the operator sees them.
int main(int argc, char** argv) {
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) platform = "offscreen";
    QTemporaryFile screens;
    if (platform == "offscreen" && screens.open()) {
        screens.write(R"({"screens": [{"name": "till", "x": 0, "y": 0, "width": 1024, "height": 768,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        platform += ":configfile=" + screens.fileName().toLocal8Bit();
    }
    qputenv("QT_QPA_PLATFORM", platform);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A write transaction begun over a statement left open fails in every test, not only
    // when another program happens to commit in between.
    db::SetOpenStatementGuard(true);
    // A message box or modal window that no test script answers fails instead of blocking.
    StrictUi strict;
    SetUiHook(&strict);
    RouteReportUi();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreeFormsAfterEachTest);
    const int rc = RUN_ALL_TESTS();
    SetUiHook(nullptr);
    return rc;
}

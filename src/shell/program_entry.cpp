#include "shell/program_entry.h"

#include "shell/server_settings_form.h"

#include "common/app_errors.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/application.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "platform/sys/program_dir.h"
#include "platform/sys/single_instance.h"
#include "shell/help_form.h"
#include "shell/main_form.h"
#include "shell/screen_lock_form.h"
#include "shell/splash_form.h"

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace {
bool g_endRequested = false;
bool g_inMessageLoop = false;
}  // namespace

// The back office shows the help page in its help window; a program without that
// window opens the page in the web browser.
void OpenHelpPage() {
    if (IsWindowRegistered(QStringLiteral("TF_Rjbz")))
        ShowHelpWindow();
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(sys::ProgramPath(QStringLiteral("readme.htm"))));
}

void EndProgram() {
    g_endRequested = true;
    if (g_inMessageLoop) QCoreApplication::exit(0);
}

bool ProgramEndRequested() {
    return g_endRequested;
}

void ClearProgramEnd() {
    g_endRequested = false;
}

bool ConnectAtStart(TF_DataModule& dataModule) {
    for (int attempt = 0;; ++attempt) {
        try {
            dataModule.DataModuleCreate();
            return true;
        } catch (const db::DbError& e) {
            // The server cannot be reached: show why and let the operator correct the settings once.
            if (e.code() != db::errc::Connection || attempt > 0) {
                ApplicationEvents1Exception(e);
                return false;
            }
            MsgInfo(e.message());
            CallerTag = QStringLiteral("dl");  // the settings saved serve this start at once
            const int chosen = ShowModalForm(Form(F_ServerSet));
            CallerTag.clear();
            if (chosen != QDialog::Accepted) return false;
        }
    }
}

int RunProgram(int& argc, char** argv, const ProgramStart& start) {
    sys::SingleInstance instance(start.lockName);
    if (!instance.acquired()) return 0;

    Application app(argc, argv);
    // The program ends through EndProgram only: a login closing before the main window
    // shows is not the last window.
    app.setQuitOnLastWindowClosed(false);
    InstallSchema();
    SetHelpOpener(OpenHelpPage);
    InstallLostLoginLock();

    F_Loading = new TF_Loading;
    ShowModalForm(F_Loading);
    F_Loading->hide();
    delete F_Loading;
    F_Loading = nullptr;

    start.createMainWindow();
    TF_DataModule dataModule;
    if (!ConnectAtStart(dataModule)) return 1;

    QTimer::singleShot(0, &app, [&start] { start.showMainWindow(); });
    g_inMessageLoop = true;
    const int rc = ProgramEndRequested() ? 0 : app.exec();
    g_inMessageLoop = false;
    ReleaseOperatorLogin();
    FreeForms();  // the windows hold the data module's queries
    return rc;
}

int ProgramEntry(int& argc, char** argv) {
    return RunProgram(argc, argv,
                      {QStringLiteral("qomavqe"), [] { Form(F_MainForm); }, [] { F_MainForm->Start(); }});
}

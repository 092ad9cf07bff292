/*
 * Ties eight window class names to functions that fetch the matching window. Each Form call sits
 * in a lambda, so passing it to RegisterWindow does not run it; it runs when the lambda is called.
 * Name and F_ variable go in pairs, and a mixed pair would open another window than the one asked
 * for.
 */
#include "shell/register_admin_windows.h"

#include "common/ui/window_registry.h"
#include "shell/account_sets_form.h"
#include "shell/backup_form.h"
#include "shell/backup_now_form.h"
#include "shell/data_clearing_form.h"
#include "shell/first_use_wizard.h"
#include "shell/server_settings_form.h"
#include "shell/settings_form.h"
#include "shell/settlement_form.h"

void RegisterAdminWindows() {
    RegisterWindow(QStringLiteral("TF_Xtcs"), [] { return Form(F_Xtcs); });
    RegisterWindow(QStringLiteral("TF_Backup"), [] { return Form(F_Backup); });
    RegisterWindow(QStringLiteral("TF_Backup2"), [] { return Form(F_Backup2); });
    RegisterWindow(QStringLiteral("TF_Nzjs"), [] { return Form(F_Nzjs); });
    RegisterWindow(QStringLiteral("TF_Sjql"), [] { return Form(F_Sjql); });
    RegisterWindow(QStringLiteral("TF_Guide"), [] { return Form(F_Guide); });
    RegisterWindow(QStringLiteral("TF_Ztgl"), [] { return Form(F_Ztgl); });
    RegisterWindow(QStringLiteral("TF_ServerSet"), [] { return Form(F_ServerSet); });
}

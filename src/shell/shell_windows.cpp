/*
 * Pairs five shell window class names with small functions that fetch the form through its global
 * pointer, so that a window can be opened by its name alone.
 */
#include "shell/shell_windows.h"

#include "common/ui/window_registry.h"
#include "shell/login_form.h"
#include "shell/password_form.h"
#include "shell/report_templates_form.h"
#include "shell/screen_lock_form.h"
#include "shell/skin_form.h"

void RegisterShellWindows() {
    RegisterWindow(QStringLiteral("TF_Login"), [] { return Form(F_Login); });
    RegisterWindow(QStringLiteral("TF_Xtsd"), [] { return Form(F_Xtsd); });
    RegisterWindow(QStringLiteral("TF_Skin"), [] { return Form(F_Skin); });
    RegisterWindow(QStringLiteral("TF_PwdModi"), [] { return Form(F_PwdModi); });
    RegisterWindow(QStringLiteral("TF_Bbsj"), [] { return Form(F_Bbsj); });
}

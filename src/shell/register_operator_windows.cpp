/*
 * Makes ten windows reachable by their class name, so that code which opens one needs the name and
 * not the window's header. The lambdas capture nothing and refer to the global F_ variable when
 * they are called, not when they are registered. RegisterOperatorWindows has to run before a
 * window is looked up, and the name given here must match the caller's letter for letter.
 */
#include "shell/register_operator_windows.h"

#include "common/ui/window_registry.h"
#include "shell/about_form.h"
#include "shell/daily_tip_form.h"
#include "shell/help_form.h"
#include "shell/log_viewer_form.h"
#include "shell/maintenance_form.h"
#include "shell/note_pad_form.h"
#include "shell/operators_form.h"
#include "shell/reminder_list_form.h"
#include "shell/reminders_form.h"
#include "shell/roles_form.h"

void RegisterOperatorWindows() {
    RegisterWindow(QStringLiteral("TF_Admin"), [] { return Form(F_Admin); });
    RegisterWindow(QStringLiteral("TF_Role"), [] { return Form(F_Role); });
    RegisterWindow(QStringLiteral("TF_ViewLog"), [] { return Form(F_ViewLog); });
    RegisterWindow(QStringLiteral("TF_Xtwh"), [] { return Form(F_Xtwh); });
    RegisterWindow(QStringLiteral("TF_Rjbz"), [] { return Form(F_Rjbz); });
    RegisterWindow(QStringLiteral("TF_About"), [] { return Form(F_About); });
    RegisterWindow(QStringLiteral("TF_Bqjl"), [] { return Form(F_Bqjl); });
    RegisterWindow(QStringLiteral("TF_Mryt"), [] { return Form(F_Mryt); });
    RegisterWindow(QStringLiteral("TF_Sjtx"), [] { return Form(F_Sjtx); });
    RegisterWindow(QStringLiteral("TF_Sjtxgl2"), [] { return Form(F_Sjtxgl2); });
}

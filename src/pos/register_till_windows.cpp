/*
 * Makes the till's windows available by class name. Each name is paired with a function that hands
 * out the window through its global pointer, so a caller needs only the name and no header of the
 * window.
 */
#include "pos/register_till_windows.h"

#include "common/ui/window_registry.h"
#include "pos/display_port_form.h"
#include "pos/held_sales_form.h"
#include "pos/member_select_form.h"
#include "pos/receipt_reprint_form.h"
#include "pos/sale_gift_form.h"
#include "pos/shift_handover_form.h"
#include "pos/till_auth_form.h"
#include "pos/till_key_form.h"
#include "pos/till_main_form.h"
#include "pos/till_return_form.h"

void RegisterTillWindows() {
    // The lambdas run only when a window is asked for, so the pointer is read then and not during
    // registration. Forms such as TF_Zszp pass the same text to their base class, so a renaming
    // has to be made in both places.
    RegisterWindow(QStringLiteral("TF_PosMainForm"), [] { return Form(F_PosMainForm); });
    RegisterWindow(QStringLiteral("TF_PosKey"), [] { return Form(F_PosKey); });
    RegisterWindow(QStringLiteral("TF_Posxs_SeleHy"), [] { return Form(F_Posxs_SeleHy); });
    RegisterWindow(QStringLiteral("TF_Posxs_Jg"), [] { return Form(F_Posxs_Jg); });
    RegisterWindow(QStringLiteral("TF_Posxs_Dyxp"), [] { return Form(F_Posxs_Dyxp); });
    RegisterWindow(QStringLiteral("TF_Posxs_Login"), [] { return Form(F_Posxs_Login); });
    RegisterWindow(QStringLiteral("TF_Posxs_Rk"), [] { return Form(F_Posxs_Rk); });
    RegisterWindow(QStringLiteral("TF_Posxs_Ck"), [] { return Form(F_Posxs_Ck); });
    RegisterWindow(QStringLiteral("TF_Posxs_Th"), [] { return Form(F_Posxs_Th); });
    RegisterWindow(QStringLiteral("TF_Posxs_ThImport"), [] { return Form(F_Posxs_ThImport); });
    RegisterWindow(QStringLiteral("TF_Posxs_Thje"), [] { return Form(F_Posxs_Thje); });
    RegisterWindow(QStringLiteral("TF_Zszp"), [] { return Form(F_Zszp); });
    RegisterWindow(QStringLiteral("TF_Posxs_Hb"), [] { return Form(F_Posxs_Hb); });
    RegisterWindow(QStringLiteral("TF_Posxs_Syymx"), [] { return Form(F_Posxs_Syymx); });
}

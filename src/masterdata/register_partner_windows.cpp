/*
 * Enters the partner, staff and related windows in the window registry, each under its class name
 * with a function that yields the form. The lambdas capture nothing and read the global pointers
 * only when called, so a pointer may still be null at registration, as F_Ywygl is at program
 * start.
 */
#include "masterdata/register_partner_windows.h"

#include "common/ui/window_registry.h"
#include "masterdata/department_list_form.h"
#include "masterdata/express_list_form.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_list_form.h"
#include "masterdata/salesman_form.h"
#include "masterdata/salesman_record_form.h"
#include "masterdata/staff_edit_form.h"
#include "masterdata/staff_list_form.h"
#include "masterdata/warehouse_list_form.h"

void RegisterPartnerWindows() {
    RegisterWindow(QStringLiteral("TF_Ghsgl"), [] { return Form(F_Ghsgl); });
    RegisterWindow(QStringLiteral("TF_Khgl"), [] { return Form(F_Khgl); });
    RegisterWindow(QStringLiteral("TF_User"), [] { return Form(F_User); });
    RegisterWindow(QStringLiteral("TF_Ckgl"), [] { return Form(F_Ckgl); });
    RegisterWindow(QStringLiteral("TF_Ywygl"), [] { return Form(F_Ywygl); });
    RegisterWindow(QStringLiteral("TF_Kdgs"), [] { return Form(F_Kdgs); });
    RegisterWindow(QStringLiteral("TF_Dept"), [] { return Form(F_Dept); });

    // The dialogs come in pairs, one for adding and one for modifying. The salesman window's diary
    // dialogs have no entry here, because that window opens them directly through F_Ywyrz_Add and
    // F_Ywyrz_Modi.
    RegisterWindow(QStringLiteral("TF_Ghsgl_Add"), [] { return Form(F_Ghsgl_Add); });
    RegisterWindow(QStringLiteral("TF_Ghsgl_Modi"), [] { return Form(F_Ghsgl_Modi); });
    RegisterWindow(QStringLiteral("TF_Khgl_Add"), [] { return Form(F_Khgl_Add); });
    RegisterWindow(QStringLiteral("TF_Khgl_Modi"), [] { return Form(F_Khgl_Modi); });
    RegisterWindow(QStringLiteral("TF_User_Add"), [] { return Form(F_User_Add); });
    RegisterWindow(QStringLiteral("TF_User_Modi"), [] { return Form(F_User_Modi); });
    RegisterWindow(QStringLiteral("TF_Ghslx_Add"), [] { return Form(F_Ghslx_Add); });
    RegisterWindow(QStringLiteral("TF_Ghslx_Modi"), [] { return Form(F_Ghslx_Modi); });
    RegisterWindow(QStringLiteral("TF_Khlx_Add"), [] { return Form(F_Khlx_Add); });
    RegisterWindow(QStringLiteral("TF_Khlx_Modi"), [] { return Form(F_Khlx_Modi); });
}

/*
 * Ties window class names to the form globals of the customer desk, so that code elsewhere can
 * open a window by its name string without including its header. Each entry pairs a name with a
 * small lambda that passes the global to Form().
 */
#include "customer/register_customer_windows.h"

#include "common/ui/window_registry.h"
#include "customer/contract_forms.h"
#include "customer/gift_forms.h"
#include "customer/loan_form.h"
#include "customer/loan_return_form.h"
#include "customer/loan_sale_form.h"

// The global is read when a lambda runs, not while the entries are made here. The strings are
// lookup keys: a renamed one must also change wherever that window is asked for by name.
void RegisterCustomerWindows() {
    RegisterWindow(QStringLiteral("TF_Khjhgl"), [] { return Form(F_Khjhgl); });
    RegisterWindow(QStringLiteral("TF_Khjhgl_Add"), [] { return Form(F_Khjhgl_Add); });
    RegisterWindow(QStringLiteral("TF_Khjhgl_Sele"), [] { return Form(F_Khjhgl_Sele); });
    RegisterWindow(QStringLiteral("TF_Khjhgl_Hh"), [] { return Form(F_Khjhgl_Hh); });
    RegisterWindow(QStringLiteral("TF_Khjhgl_Hh_Sele"), [] { return Form(F_Khjhgl_Hh_Sele); });
    RegisterWindow(QStringLiteral("TF_Khjhgl_Xs"), [] { return Form(F_Khjhgl_Xs); });
    RegisterWindow(QStringLiteral("TF_Htgl"), [] { return Form(F_Htgl); });
    RegisterWindow(QStringLiteral("TF_Htgl_Sele"), [] { return Form(F_Htgl_Sele); });
    RegisterWindow(QStringLiteral("TF_Htgl_Chakan"), [] { return Form(F_Htgl_Chakan); });
    RegisterWindow(QStringLiteral("TF_Htgl_Ftp"), [] { return Form(F_Htgl_Ftp); });
    RegisterWindow(QStringLiteral("TF_Zpgl"), [] { return Form(F_Zpgl); });
    RegisterWindow(QStringLiteral("TF_Zpgl_Sele"), [] { return Form(F_Zpgl_Sele); });
    RegisterWindow(QStringLiteral("TF_Zpgl2"), [] { return Form(F_Zpgl2); });
    RegisterWindow(QStringLiteral("TF_Zpgl2_Add"), [] { return Form(F_Zpgl2_Add); });
    RegisterWindow(QStringLiteral("TF_Zpgl2_Modi"), [] { return Form(F_Zpgl2_Modi); });
    RegisterWindow(QStringLiteral("TF_Zpgl2_Jh"), [] { return Form(F_Zpgl2_Jh); });
}

/*
 * Ties the class name of each purchasing window to a small function that hands the window over, so
 * that other code can open a window while knowing only its name. Nearly all entries pass a global
 * F_ pointer to Form, so repeated openings go through the same pointer; the two check
 * confirmations are built with new instead. The lambdas capture nothing and therefore depend on no
 * object that has to outlive the registration. An opener finds a window only if
 * RegisterPurchasingWindows has run before it asks.
 */
#include "purchasing/register_purchasing_windows.h"

#include "common/ui/window_registry.h"
#include "purchasing/goods_receipt_form.h"
#include "purchasing/goods_receipt_picker.h"
#include "purchasing/purchase_date_form.h"
#include "purchasing/purchase_invoice_form.h"
#include "purchasing/supplier_accounts_form.h"
#include "purchasing/supplier_desk_form.h"
#include "purchasing/purchase_goods_picker.h"
#include "purchasing/purchase_line_editor.h"
#include "purchasing/purchase_receipt_check.h"
#include "purchasing/purchase_receipt_form.h"
#include "purchasing/purchase_order_date_form.h"
#include "purchasing/purchase_order_form.h"
#include "purchasing/purchase_order_import_form.h"
#include "purchasing/purchase_order_line_import_form.h"
#include "purchasing/purchase_query_form.h"
#include "purchasing/purchase_query_search_form.h"
#include "purchasing/purchase_query_supplier_list.h"
#include "purchasing/purchase_receipt_import_form.h"
#include "purchasing/purchase_return_check.h"
#include "purchasing/purchase_return_form.h"

void RegisterPurchasingWindows() {
    // The lambda reads the global pointer when it is called, not while registering, so it does not
    // matter that the pointer may still be null at this moment. The string is not checked by the
    // compiler: a name that differs from the one an opener uses compiles and is simply not found
    // at run time.
    RegisterWindow(QStringLiteral("TF_Cgjh"), [] { return Form(F_Cgjh); });
    RegisterWindow(QStringLiteral("TF_Cgjh_Sele"), [] { return Form(F_Cgjh_Sele); });
    RegisterWindow(QStringLiteral("TF_Cgd_Sele"), [] { return Form(F_Cgd_Sele); });
    RegisterWindow(QStringLiteral("TF_Cgjh_Add"), [] { return Form(F_Cgjh_Add); });
    RegisterWindow(QStringLiteral("TF_Cgd_Add"), [] { return Form(F_Cgd_Add); });
    // The check confirmation is made anew for each use; its caller frees it.
    RegisterWindow(QStringLiteral("TF_Cgjh_Check"), [] { return new TF_Cgjh_Check(); });
    RegisterWindow(QStringLiteral("TF_Cgjh_ImportDD"), [] { return Form(F_Cgjh_ImportDD); });
    RegisterWindow(QStringLiteral("TF_Cgjh_Import"), [] { return Form(F_Cgjh_Import); });
    RegisterWindow(QStringLiteral("TF_Cgd_Import"), [] { return Form(F_Cgd_Import); });
    RegisterWindow(QStringLiteral("TF_Cgd"), [] { return Form(F_Cgd); });
    RegisterWindow(QStringLiteral("TF_Cgd_Modi"), [] { return Form(F_Cgd_Modi); });
    RegisterWindow(QStringLiteral("TF_ModiDateJh"), [] { return Form(F_ModiDateJh); });
    RegisterWindow(QStringLiteral("TF_Cgth"), [] { return Form(F_Cgth); });
    RegisterWindow(QStringLiteral("TF_Cgth_Sele"), [] { return Form(F_Cgth_Sele); });
    RegisterWindow(QStringLiteral("TF_Cgth_Add"), [] { return Form(F_Cgth_Add); });
    // Ownership is as for the receipt's confirmation above: each call builds another object and no
    // global keeps it, so a caller that drops the pointer leaks the window.
    RegisterWindow(QStringLiteral("TF_Cgth_Check"), [] { return new TF_Cgth_Check(); });
    RegisterWindow(QStringLiteral("TF_Jthcx"), [] { return Form(F_Jthcx); });
    RegisterWindow(QStringLiteral("TF_Cgth_Zdth_Search"), [] { return Form(F_Cgth_Zdth_Search); });
    RegisterWindow(QStringLiteral("TF_Cgrk"), [] { return Form(F_Cgrk); });
    RegisterWindow(QStringLiteral("TF_Cgrk_Add"), [] { return Form(F_Cgrk_Add); });
    RegisterWindow(QStringLiteral("TF_Cgrk_Sele"), [] { return Form(F_Cgrk_Sele); });
    RegisterWindow(QStringLiteral("TF_WlzwGhs"), [] { return Form(F_WlzwGhs); });
    RegisterWindow(QStringLiteral("TF_WlzwGhs_GhsGh"), [] { return Form(F_WlzwGhs_GhsGh); });
    RegisterWindow(QStringLiteral("TF_GhsZhgl"), [] { return Form(F_GhsZhgl); });
    RegisterWindow(QStringLiteral("TF_Fpcg"), [] { return Form(F_Fpcg); });
    RegisterWindow(QStringLiteral("TF_Fpcg_Sele"), [] { return Form(F_Fpcg_Sele); });
    RegisterWindow(QStringLiteral("TF_Fpcg_Js"), [] { return Form(F_Fpcg_Js); });
    RegisterWindow(QStringLiteral("TF_Fpcg_Sele2"), [] { return Form(F_Fpcg_Sele2); });
    RegisterWindow(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"),
                   [] { return Form(F_Cgth_Zdth_Search_GhsSele); });
}

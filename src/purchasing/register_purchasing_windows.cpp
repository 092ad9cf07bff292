#include "purchasing/register_purchasing_windows.h"

#include "common/ui/window_registry.h"
#include "purchasing/purchase_order_import_form.h"
#include "purchasing/purchase_order_line_import_form.h"
#include "purchasing/purchase_receipt_import_form.h"

void RegisterPurchasingWindows() {
    RegisterWindow(QStringLiteral("TF_Cgjh_ImportDD"), [] { return Form(F_Cgjh_ImportDD); });
    RegisterWindow(QStringLiteral("TF_Cgjh_Import"), [] { return Form(F_Cgjh_Import); });
    RegisterWindow(QStringLiteral("TF_Cgd_Import"), [] { return Form(F_Cgd_Import); });
}

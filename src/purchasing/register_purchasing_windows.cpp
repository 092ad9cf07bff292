#include "purchasing/register_purchasing_windows.h"

#include "common/ui/window_registry.h"
#include "purchasing/purchase_receipt_check.h"

void RegisterPurchasingWindows() {
    // The check confirmation is made anew for each use; its caller frees it.
    RegisterWindow(QStringLiteral("TF_Cgjh_Check"), [] { return new TF_Cgjh_Check(); });
}

#include "purchasing/register_purchasing_windows.h"

#include "common/ui/window_registry.h"
#include "purchasing/purchase_goods_picker.h"

void RegisterPurchasingWindows() {
    RegisterWindow(QStringLiteral("TF_Cgjh_Add"), [] { return Form(F_Cgjh_Add); });
    RegisterWindow(QStringLiteral("TF_Cgd_Add"), [] { return Form(F_Cgd_Add); });
}

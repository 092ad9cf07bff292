#include "purchasing/register_purchasing_windows.h"

#include "common/ui/window_registry.h"

void RegisterPurchasingWindows() {
}

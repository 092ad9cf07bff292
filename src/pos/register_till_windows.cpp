#include "pos/register_till_windows.h"

#include "common/ui/window_registry.h"
#include "pos/display_port_form.h"
#include "pos/till_key_form.h"
#include "pos/till_main_form.h"

void RegisterTillWindows() {
    RegisterWindow(QStringLiteral("TF_PosMainForm"), [] { return Form(F_PosMainForm); });
    RegisterWindow(QStringLiteral("TF_PosKey"), [] { return Form(F_PosKey); });
}

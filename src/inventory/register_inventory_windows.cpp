/*
 * Connects the class names of the inventory windows with the code that supplies each window, so
 * that a caller can ask for one by a string and needs neither its header nor its global pointer.
 */
#include "inventory/register_inventory_windows.h"

#include "common/ui/modi_date_form.h"
#include "common/ui/window_registry.h"
#include "inventory/jxc_statistics_form.h"
#include "inventory/loss_overflow_form.h"
#include "inventory/opening_stock_form.h"
#include "inventory/stock_alarm_forms.h"
#include "inventory/stock_line_dialogs.h"
#include "inventory/split_bundle_form.h"
#include "inventory/split_bundle_line_dialogs.h"
#include "inventory/split_bundle_query_tab.h"
#include "inventory/stock_query_filter.h"
#include "inventory/stock_query_form.h"
#include "inventory/stock_repair_forms.h"
#include "inventory/stocktake_form.h"
#include "inventory/stocktake_import_form.h"
#include "inventory/stocktake_line_dialogs.h"
#include "inventory/transfer_form.h"
#include "inventory/transfer_import_form.h"

// Has to run before any of these names is looked up. The strings are the lookup keys, so a changed
// name must be changed wherever it is asked for as well.
void RegisterInventoryWindows() {
    // The lambda captures nothing and refers to the global pointer, so the pointer is read when
    // the window is asked for. It may still be null while the names are being registered.
    RegisterWindow(QStringLiteral("TF_Kcdb"), [] { return Form(F_Kcdb); });
    RegisterWindow(QStringLiteral("TF_Kcdb_Add"), [] { return Form(F_Kcdb_Add); });
    RegisterWindow(QStringLiteral("TF_Kcdb_Sele"), [] { return Form(F_Kcdb_Sele); });
    RegisterWindow(QStringLiteral("TF_Kcdb_Cx"), [] { return Form(F_Kcdb_Cx); });
    RegisterWindow(QStringLiteral("TF_Kcdb_Import"), [] { return Form(F_Kcdb_Import); });
    RegisterWindow(QStringLiteral("TF_Bsby"), [] { return Form(F_Bsby); });
    RegisterWindow(QStringLiteral("TF_Bsby_Add"), [] { return Form(F_Bsby_Add); });
    RegisterWindow(QStringLiteral("TF_Bsby_Sele"), [] { return Form(F_Bsby_Sele); });
    RegisterWindow(QStringLiteral("TF_Bsby_Cx"), [] { return Form(F_Bsby_Cx); });
    // This window's header comes from common/ui and not from the inventory folder, but its name is
    // registered here with the others.
    RegisterWindow(QStringLiteral("TF_ModiDate"), [] { return Form(F_ModiDate); });
    RegisterWindow(QStringLiteral("TF_Kccx"), [] { return Form(F_Kccx); });
    RegisterWindow(QStringLiteral("TF_Kcbj"), [] { return Form(F_Kcbj); });
    RegisterWindow(QStringLiteral("TF_Bzqcx"), [] { return Form(F_Bzqcx); });
    RegisterWindow(QStringLiteral("TF_Kccb"), [] { return Form(F_Kccb); });
    RegisterWindow(QStringLiteral("TF_Jxctj"), [] { return Form(F_Jxctj); });
    RegisterWindow(QStringLiteral("TF_Spjjxg"), [] { return Form(F_Spjjxg); });
    // Its entry dialog TF_Qcjz_Add has no name here: TF_Qcjz fetches it directly through
    // F_Qcjz_Add, because the dialog's fields must be filled before it is shown.
    RegisterWindow(QStringLiteral("TF_Qcjz"), [] { return Form(F_Qcjz); });
    RegisterWindow(QStringLiteral("TF_Kcpd"), [] { return Form(F_Kcpd); });
    RegisterWindow(QStringLiteral("TF_Kcpd_Add"), [] { return Form(F_Kcpd_Add); });
    RegisterWindow(QStringLiteral("TF_Kcpd_Sele"), [] { return Form(F_Kcpd_Sele); });
    RegisterWindow(QStringLiteral("TF_Kcpd_Import"), [] { return Form(F_Kcpd_Import); });
    RegisterWindow(QStringLiteral("TF_Cfkb"), [] { return Form(F_Cfkb); });
    RegisterWindow(QStringLiteral("TF_Cfkb_Add"), [] { return Form(F_Cfkb_Add); });
    RegisterWindow(QStringLiteral("TF_Cfkb_Sele"), [] { return Form(F_Cfkb_Sele); });
    RegisterWindow(QStringLiteral("TF_Cfkb_Add2"), [] { return Form(F_Cfkb_Add2); });
    RegisterWindow(QStringLiteral("TF_Cfkb_Sele2"), [] { return Form(F_Cfkb_Sele2); });
    RegisterWindow(QStringLiteral("TF_Cfkb_Cx"), [] { return Form(F_Cfkb_Cx); });
}

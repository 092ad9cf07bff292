/*
 * Ties window class names to the global form pointers, so that a window can be opened by name
 * without including its header. Each entry stores a small function instead of a form: the pointer
 * is read when that function is called, not while registering.
 */
#include "masterdata/register_import_windows.h"

#include "common/ui/window_registry.h"
#include "masterdata/branch_export_form.h"
#include "masterdata/branch_settings_form.h"
#include "masterdata/import_aux_unit_form.h"
#include "masterdata/import_goods_form.h"
#include "masterdata/import_member_form.h"
#include "masterdata/import_partner_form.h"
#include "masterdata/label_print_form.h"
#include "masterdata/label_quantity_form.h"
#include "masterdata/price_adjust_dialog.h"
#include "masterdata/price_adjust_form.h"
#include "masterdata/price_bulk_form.h"

// The strings are the lookup keys, so a renamed entry must be renamed wherever the window is asked
// for by name. The two price dialogs of the goods list are entered here and not in
// RegisterMasterdataWindows().
void RegisterImportWindows() {
    RegisterWindow(QStringLiteral("TF_Spxxgl_Import"), [] { return Form(F_Spxxgl_Import); });
    RegisterWindow(QStringLiteral("TF_Ghsgl_Import"), [] { return Form(F_Ghsgl_Import); });
    RegisterWindow(QStringLiteral("TF_Khgl_Import"), [] { return Form(F_Khgl_Import); });
    RegisterWindow(QStringLiteral("TF_Hygl_Import"), [] { return Form(F_Hygl_Import); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_ImportFzdw"), [] { return Form(F_Spxxgl_ImportFzdw); });
    RegisterWindow(QStringLiteral("TF_Sptj"), [] { return Form(F_Sptj); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Tj"), [] { return Form(F_Spxxgl_Tj); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Pfj"), [] { return Form(F_Spxxgl_Pfj); });
    RegisterWindow(QStringLiteral("TF_Tmdy"), [] { return Form(F_Tmdy); });
    RegisterWindow(QStringLiteral("TF_Tmdy_Modi"), [] { return Form(F_Tmdy_Modi); });
    RegisterWindow(QStringLiteral("TF_Fdsz"), [] { return Form(F_Fdsz); });
    RegisterWindow(QStringLiteral("TF_FdExport"), [] { return Form(F_FdExport); });
}

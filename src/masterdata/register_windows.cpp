/*
 * Enters the goods and unit windows in the window registry under their class names. Each entry
 * pairs the name with a lambda that passes the form's global pointer to Form(), and that work
 * waits until the lambda is called.
 */
#include "masterdata/register_windows.h"

#include "common/ui/window_registry.h"
#include "masterdata/aux_unit_form.h"
#include "masterdata/extra_barcode_form.h"
#include "masterdata/goods_add_form.h"
#include "masterdata/goods_bulk_delete_form.h"
#include "masterdata/goods_class_move_form.h"
#include "masterdata/goods_class_picker_form.h"
#include "masterdata/goods_list_form.h"
#include "masterdata/goods_modify_form.h"
#include "masterdata/photo_form.h"
#include "masterdata/picture_viewer_form.h"
#include "masterdata/short_code_form.h"
#include "masterdata/unit_add_form.h"
#include "masterdata/unit_list_form.h"

// A new window needs its form header included above and one line here, with the string spelled
// exactly as callers will ask for it. The import, price and label windows are entered by
// RegisterImportWindows(), even where their names share the TF_Spxxgl prefix, so look there before
// adding an entry.
void RegisterMasterdataWindows() {
    RegisterWindow(QStringLiteral("TF_Spxxgl"), [] { return Form(F_Spxxgl); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Add"), [] { return Form(F_Spxxgl_Add); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Modi"), [] { return Form(F_Spxxgl_Modi); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Class"), [] { return Form(F_Spxxgl_Class); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Move"), [] { return Form(F_Spxxgl_Move); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Dw"), [] { return Form(F_Spxxgl_Dw); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Tm"), [] { return Form(F_Spxxgl_Tm); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Pic"), [] { return Form(F_Spxxgl_Pic); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Pic2"), [] { return Form(F_Spxxgl_Pic2); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_Dele"), [] { return Form(F_Spxxgl_Dele); });
    RegisterWindow(QStringLiteral("TF_Spxxgl_JmModi"), [] { return Form(F_Spxxgl_JmModi); });
    RegisterWindow(QStringLiteral("TF_Dwgl"), [] { return Form(F_Dwgl); });
    RegisterWindow(QStringLiteral("TF_Dwgl_Add"), [] { return Form(F_Dwgl_Add); });
}

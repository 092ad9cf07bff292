/*
 * Ties the class names of the sales windows to functions that supply them, so other code can open
 * a window by its name alone. Apart from the two check confirmations, the entries hand a window's
 * global pointer to Form. The names are plain strings that also stand in the window kinds, so a
 * name changed on one side only is no longer found by the other. RegisterSalesWindows has to run
 * before any of these windows is asked for by name.
 */
#include "sales/register_sales_windows.h"

#include "common/ui/window_registry.h"
#include "sales/goods_issue_form.h"
#include "sales/goods_issue_picker.h"
#include "sales/customer_accounts_form.h"
#include "sales/customer_desk_form.h"
#include "sales/price_picker.h"
#include "sales/sale_check.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_date_form.h"
#include "sales/sale_gift_line_editor.h"
#include "sales/sale_gift_picker.h"
#include "sales/sale_line_editor.h"
#include "sales/sales_invoice_form.h"
#include "sales/sales_line_import_form.h"
#include "sales/sales_order_import_form.h"
#include "sales/sales_order_date_form.h"
#include "sales/sales_order_form.h"
#include "sales/sales_order_goods_picker.h"
#include "sales/sales_order_line_editor.h"
#include "sales/sales_query_form.h"
#include "sales/sales_return_form.h"
#include "sales/sales_return_line_editor.h"
#include "sales/sales_return_picker.h"
#include "sales/sales_return_search.h"
#include "sales/waybill_form.h"

void RegisterSalesWindows() {
    // The lambda captures nothing: the global pointer is read when the window is asked for, not at
    // registration, when it may still be null.
    RegisterWindow(QStringLiteral("TF_Spxs"), [] { return Form(F_Spxs); });
    RegisterWindow(QStringLiteral("TF_Spxs_Sele"), [] { return Form(F_Spxs_Sele); });
    // SaleKind carries this name in pickerClass and the previous one in editorClass; change them
    // together.
    RegisterWindow(QStringLiteral("TF_Spxs_Add"), [] { return Form(F_Spxs_Add); });
    // SaleKind names the price picker in pricePickerClass, while the gift kind clears that field.
    RegisterWindow(QStringLiteral("TF_Price"), [] { return Form(F_Price); });
    // The check confirmations are made anew for each use; their caller frees them.
    RegisterWindow(QStringLiteral("TF_Spxs_Check"), [] { return new TF_Spxs_Check(); });
    // The constructor of the new dialog puts it into F_Xsth_Check and its destructor clears the
    // pointer again, so no call to Form is needed to set it.
    RegisterWindow(QStringLiteral("TF_Xsth_Check"), [] { return new TF_Xsth_Check(); });
    RegisterWindow(QStringLiteral("TF_Spdd"), [] { return Form(F_Spdd); });
    RegisterWindow(QStringLiteral("TF_Spdd_Sele"), [] { return Form(F_Spdd_Sele); });
    RegisterWindow(QStringLiteral("TF_Spdd_Add"), [] { return Form(F_Spdd_Add); });
    RegisterWindow(QStringLiteral("TF_Spdd_Modi"), [] { return Form(F_Spdd_Modi); });
    // Named by orderImportClass in SaleKind.
    RegisterWindow(QStringLiteral("TF_Spxs_ImportDD"), [] { return Form(F_Spxs_ImportDD); });
    // One date dialog serves both sales and customer returns; it tells them apart by the number's
    // prefix.
    RegisterWindow(QStringLiteral("TF_ModiDateXs"), [] { return Form(F_ModiDateXs); });
    RegisterWindow(QStringLiteral("TF_Spxs_Import"), [] { return Form(F_Spxs_Import); });
    RegisterWindow(QStringLiteral("TF_Spdd_Import"), [] { return Form(F_Spdd_Import); });
    RegisterWindow(QStringLiteral("TF_Spxs_Sele2"), [] { return Form(F_Spxs_Sele2); });
    // The sale window enables its gift button only while this name is registered, and opens the
    // picker through it.
    RegisterWindow(QStringLiteral("TF_Spxs_Add2"), [] { return Form(F_Spxs_Add2); });
    RegisterWindow(QStringLiteral("TF_Xsth"), [] { return Form(F_Xsth); });
    RegisterWindow(QStringLiteral("TF_Xsth_Sele"), [] { return Form(F_Xsth_Sele); });
    RegisterWindow(QStringLiteral("TF_Xsth_Add"), [] { return Form(F_Xsth_Add); });
    RegisterWindow(QStringLiteral("TF_Xsth_Search"), [] { return Form(F_Xsth_Search); });
    RegisterWindow(QStringLiteral("TF_Xsth_Search_KhSele"), [] { return Form(F_Xsth_Search_KhSele); });
    RegisterWindow(QStringLiteral("TF_Spck"), [] { return Form(F_Spck); });
    RegisterWindow(QStringLiteral("TF_Spck_Add"), [] { return Form(F_Spck_Add); });
    RegisterWindow(QStringLiteral("TF_Spck_Sele"), [] { return Form(F_Spck_Sele); });
    RegisterWindow(QStringLiteral("TF_Xsdjcx"), [] { return Form(F_Xsdjcx); });
    RegisterWindow(QStringLiteral("TF_Khzhgl"), [] { return Form(F_Khzhgl); });
    RegisterWindow(QStringLiteral("TF_Fpxs"), [] { return Form(F_Fpxs); });
    RegisterWindow(QStringLiteral("TF_WlzwKh"), [] { return Form(F_WlzwKh); });
    RegisterWindow(QStringLiteral("TF_Kdddy"), [] { return Form(F_Kdddy); });
    RegisterWindow(QStringLiteral("TF_Kdddy_Sele"), [] { return Form(F_Kdddy_Sele); });
    RegisterWindow(QStringLiteral("TF_WlzwKh_Cx"), [] { return Form(F_WlzwKh_Cx); });
    RegisterWindow(QStringLiteral("TF_Fpxs_Sele"), [] { return Form(F_Fpxs_Sele); });
    RegisterWindow(QStringLiteral("TF_Fpxs_Sele2"), [] { return Form(F_Fpxs_Sele2); });
    RegisterWindow(QStringLiteral("TF_Fpxs_Js"), [] { return Form(F_Fpxs_Js); });
}

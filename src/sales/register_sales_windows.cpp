#include "sales/register_sales_windows.h"

#include "common/ui/window_registry.h"
#include "sales/goods_issue_form.h"
#include "sales/goods_issue_picker.h"
#include "sales/price_picker.h"
#include "sales/sale_check.h"
#include "sales/sale_form.h"
#include "sales/sale_goods_picker.h"
#include "sales/sale_line_editor.h"

void RegisterSalesWindows() {
    RegisterWindow(QStringLiteral("TF_Spxs"), [] { return Form(F_Spxs); });
    RegisterWindow(QStringLiteral("TF_Spxs_Sele"), [] { return Form(F_Spxs_Sele); });
    RegisterWindow(QStringLiteral("TF_Spxs_Add"), [] { return Form(F_Spxs_Add); });
    RegisterWindow(QStringLiteral("TF_Price"), [] { return Form(F_Price); });
    // The check confirmations are made anew for each use; their caller frees them.
    RegisterWindow(QStringLiteral("TF_Spxs_Check"), [] { return new TF_Spxs_Check(); });
    RegisterWindow(QStringLiteral("TF_Xsth_Check"), [] { return new TF_Xsth_Check(); });
    RegisterWindow(QStringLiteral("TF_Spck"), [] { return Form(F_Spck); });
    RegisterWindow(QStringLiteral("TF_Spck_Add"), [] { return Form(F_Spck_Add); });
    RegisterWindow(QStringLiteral("TF_Spck_Sele"), [] { return Form(F_Spck_Sele); });
}

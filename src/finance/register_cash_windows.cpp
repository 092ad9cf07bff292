/*
 * Ties the class names of the cash, bank, expense and fixed-asset windows to functions that return
 * them. RegisterCashWindows only hands these functions over; each passes its window's global
 * pointer to Form when it is called, not at registration.
 */
#include "finance/register_cash_windows.h"

#include "common/ui/window_registry.h"
#include "finance/cash_account_form.h"
#include "finance/cash_entry_form.h"
#include "finance/cash_ledger_form.h"
#include "finance/expense_entry_form.h"
#include "finance/expense_ledger_form.h"
#include "finance/expense_types_form.h"
#include "finance/fixed_assets_form.h"

// The string is the key a window is asked for by, so it must match the callers' spelling exactly;
// the compiler checks the pointer in the lambda but not the text beside it.
void RegisterCashWindows() {
    RegisterWindow(QStringLiteral("TF_Xjyh"), [] { return Form(F_Xjyh); });
    RegisterWindow(QStringLiteral("TF_Xjyh_Jk"), [] { return Form(F_Xjyh_Jk); });
    RegisterWindow(QStringLiteral("TF_Xjyh_Ck"), [] { return Form(F_Xjyh_Ck); });
    RegisterWindow(QStringLiteral("TF_Xjyh_Zz"), [] { return Form(F_Xjyh_Zz); });
    RegisterWindow(QStringLiteral("TF_Yhzh"), [] { return Form(F_Yhzh); });
    RegisterWindow(QStringLiteral("TF_Yhzh_Add"), [] { return Form(F_Yhzh_Add); });
    RegisterWindow(QStringLiteral("TF_Yhzh_Modi"), [] { return Form(F_Yhzh_Modi); });
    RegisterWindow(QStringLiteral("TF_Yhzh_Qcjz"), [] { return Form(F_Yhzh_Qcjz); });
    RegisterWindow(QStringLiteral("TF_Fyjsr"), [] { return Form(F_Fyjsr); });
    RegisterWindow(QStringLiteral("TF_Fyjsr_Add"), [] { return Form(F_Fyjsr_Add); });
    RegisterWindow(QStringLiteral("TF_Fyjsr_Add1"), [] { return Form(F_Fyjsr_Add1); });
    RegisterWindow(QStringLiteral("TF_Fylx"), [] { return Form(F_Fylx); });
    RegisterWindow(QStringLiteral("TF_Fylx_Sele"), [] { return Form(F_Fylx_Sele); });
    RegisterWindow(QStringLiteral("TF_Gdzc"), [] { return Form(F_Gdzc); });
    RegisterWindow(QStringLiteral("TF_Gdzc_Zj"), [] { return Form(F_Gdzc_Zj); });
}

/*
 * Ties the class names of the receivable, payable and report windows to functions that return them
 * through their global pointers. Registration runs none of these functions.
 */
#include "finance/register_finance_windows.h"

#include "common/ui/window_registry.h"
#include "finance/financial_reports_form.h"
#include "finance/party_ledger_form.h"
#include "finance/registration_entry_form.h"
#include "finance/registration_list_form.h"
#include "finance/settle_document_form.h"

void RegisterFinanceWindows() {
    RegisterWindow(QStringLiteral("TF_Yskdj"), [] { return Form(F_Yskdj); });
    RegisterWindow(QStringLiteral("TF_Yfkdj"), [] { return Form(F_Yfkdj); });
    RegisterWindow(QStringLiteral("TF_Ysksk"), [] { return Form(F_Ysksk); });
    RegisterWindow(QStringLiteral("TF_Yfkfk"), [] { return Form(F_Yfkfk); });
    RegisterWindow(QStringLiteral("TF_Yskdj_Sele"), [] { return Form(F_Yskdj_Sele); });
    RegisterWindow(QStringLiteral("TF_Yfkdj_Sele"), [] { return Form(F_Yfkdj_Sele); });
    RegisterWindow(QStringLiteral("TF_Ysksk_Sele"), [] { return Form(F_Ysksk_Sele); });
    RegisterWindow(QStringLiteral("TF_Yfkfk_Sele"), [] { return Form(F_Yfkfk_Sele); });
    RegisterWindow(QStringLiteral("TF_Yskgl"), [] { return Form(F_Yskgl); });
    RegisterWindow(QStringLiteral("TF_Yfkgl"), [] { return Form(F_Yfkgl); });
    // LedgerKind carries the names of the recalculation and settlement dialogs as strings, so a
    // name changed here has to change there too.
    RegisterWindow(QStringLiteral("TF_Yskgl_Js"), [] { return Form(F_Yskgl_Js); });
    RegisterWindow(QStringLiteral("TF_Yfkgl_Js"), [] { return Form(F_Yfkgl_Js); });
    // The two settlement names do not follow one pattern: the receivable one ends in _Sk, the
    // payable one in _Fk.
    RegisterWindow(QStringLiteral("TF_Yskgl_Sk"), [] { return Form(F_Yskgl_Sk); });
    RegisterWindow(QStringLiteral("TF_Yfkgl_Fk"), [] { return Form(F_Yfkgl_Fk); });
    RegisterWindow(QStringLiteral("TF_Cwbb"), [] { return Form(F_Cwbb); });
}

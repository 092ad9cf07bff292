/*
 * Ties the class names of the statistics windows, as strings, to small functions that hand each
 * window's global pointer to Form. One call of the function below makes all the entries and builds
 * no window in its own code. The pointers are named inside the lambdas, so they are read when an
 * entry is run, not when it is made.
 */
#include "statistics/register_statistics_windows.h"

#include "common/ui/window_registry.h"
#include "statistics/business_analysis_form.h"
#include "statistics/document_query_form.h"
#include "statistics/goods_analysis_form.h"
#include "statistics/goods_query_form.h"
#include "statistics/inout_report_form.h"
#include "statistics/purchase_salesman_form.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/sales_ranking_form.h"
#include "statistics/sales_stat_form.h"
#include "statistics/salesman_stat_form.h"
#include "statistics/stat_dialogs.h"
#include "statistics/till_ranking_form.h"
#include "statistics/till_settlement_form.h"
#include "statistics/till_cash_form.h"
#include "statistics/till_journal_form.h"
#include "statistics/scan_pay_query_form.h"

// A window added here needs its header included above, for the global pointer, and an entry whose
// string is the pointer's name with a T in front.
void RegisterStatisticsWindows() {
    // The lambda captures nothing, so it holds no state from this call: "TF_Spxstj" leads to
    // whatever F_Spxstj holds at the time it runs.
    RegisterWindow(QStringLiteral("TF_Spxstj"), [] { return Form(F_Spxstj); });
    RegisterWindow(QStringLiteral("TF_Spxstj_Fx"), [] { return Form(F_Spxstj_Fx); });
    RegisterWindow(QStringLiteral("TF_Spxstj_Cx"), [] { return Form(F_Spxstj_Cx); });
    RegisterWindow(QStringLiteral("TF_Spxstj_Ghs"), [] { return Form(F_Spxstj_Ghs); });
    RegisterWindow(QStringLiteral("TF_Spxstj_Kh"), [] { return Form(F_Spxstj_Kh); });
    RegisterWindow(QStringLiteral("TF_Spcgtj"), [] { return Form(F_Spcgtj); });
    RegisterWindow(QStringLiteral("TF_Spcgtj_Cx"), [] { return Form(F_Spcgtj_Cx); });
    RegisterWindow(QStringLiteral("TF_Ywycgtj"), [] { return Form(F_Ywycgtj); });
    RegisterWindow(QStringLiteral("TF_Ywycgtj_Cx"), [] { return Form(F_Ywycgtj_Cx); });
    RegisterWindow(QStringLiteral("TF_Spcx"), [] { return Form(F_Spcx); });
    RegisterWindow(QStringLiteral("TF_Djcx"), [] { return Form(F_Djcx); });
    RegisterWindow(QStringLiteral("TF_Yyfx"), [] { return Form(F_Yyfx); });
    // F_Spxsph starts as nullptr, so its value must not be taken here. The string is the same one
    // the TF_Spxsph constructor passes to FormBase; change both together.
    RegisterWindow(QStringLiteral("TF_Spxsph"), [] { return Form(F_Spxsph); });
    RegisterWindow(QStringLiteral("TF_Posxs_Ph"), [] { return Form(F_Posxs_Ph); });
    RegisterWindow(QStringLiteral("TF_Rkrbyb"), [] { return Form(F_Rkrbyb); });
    RegisterWindow(QStringLiteral("TF_Ckrbyb"), [] { return Form(F_Ckrbyb); });
    RegisterWindow(QStringLiteral("TF_Ywyxstj"), [] { return Form(F_Ywyxstj); });
    RegisterWindow(QStringLiteral("TF_Ywyxstj_Cx"), [] { return Form(F_Ywyxstj_Cx); });
    RegisterWindow(QStringLiteral("TF_Posxs_Rj"), [] { return Form(F_Posxs_Rj); });
    RegisterWindow(QStringLiteral("TF_Posxs_Rjmx"), [] { return Form(F_Posxs_Rjmx); });
    RegisterWindow(QStringLiteral("TF_Posxs_Crk"), [] { return Form(F_Posxs_Crk); });
    RegisterWindow(QStringLiteral("TF_Posxs_Crk_Add"), [] { return Form(F_Posxs_Crk_Add); });
    RegisterWindow(QStringLiteral("TF_Wxcx"), [] { return Form(F_Wxcx); });
    RegisterWindow(QStringLiteral("TF_Posxs_Lsz"), [] { return Form(F_Posxs_Lsz); });
    RegisterWindow(QStringLiteral("TF_Posxs_Hy"), [] { return Form(F_Posxs_Hy); });
    RegisterWindow(QStringLiteral("TF_Posxs_Sytj"), [] { return Form(F_Posxs_Sytj); });
    // This name and the next differ only by their ending, and the compiler does not check a string
    // against its pointer: a mixed-up pair would still build.
    RegisterWindow(QStringLiteral("TF_Posxs_Tj"), [] { return Form(F_Posxs_Tj); });
    RegisterWindow(QStringLiteral("TF_Posxs_Tjmx"), [] { return Form(F_Posxs_Tjmx); });
}

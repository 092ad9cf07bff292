/*
 * Configures the shared advanced search dialog for the purchase query through one spec of labels
 * and control names.
 */
#include "purchasing/purchase_query_search_form.h"

#include "purchasing/purchase_query_supplier_list.h"

TF_Cgth_Zdth_Search* F_Cgth_Zdth_Search = nullptr;

namespace {

AdvancedSearchSpec purchaseSearchSpec() {
    AdvancedSearchSpec s;
    s.className = QStringLiteral("TF_Cgth_Zdth_Search");
    s.partyLabel = QStringLiteral("供  货  商：");
    s.partyBoxName = QStringLiteral("tghs");
    s.classPanelName = QStringLiteral("pnlClass");
    s.classTreeName = QStringLiteral("tvClass");
    s.classOKName = QStringLiteral("btnClassOK");
    s.classExitName = QStringLiteral("btnClassExit");
    s.exitName = QStringLiteral("btnExit");
    // The global is read when the function is called, not when the spec is built, so the supplier
    // list may be created later than this dialog.
    s.partyList = [] { return Form(F_Cgth_Zdth_Search_GhsSele); };
    return s;
}

}  // namespace

TF_Cgth_Zdth_Search::TF_Cgth_Zdth_Search() : AdvancedSearchDialog(purchaseSearchSpec()) {}

/*
 * Fits the shared advanced search dialog and its customer list popup to sales queries. The two
 * windows reach each other through their globals, read inside callbacks.
 */
#include "sales/sales_return_search.h"

#include "sales/sale_kinds.h"

TF_Xsth_Search* F_Xsth_Search = nullptr;
TF_Xsth_Search_KhSele* F_Xsth_Search_KhSele = nullptr;

namespace {

AdvancedSearchSpec salesSearchSpec() {
    AdvancedSearchSpec s;
    s.className = QStringLiteral("TF_Xsth_Search");
    s.partyLabel = QStringLiteral("客户名称：");
    s.partyBoxName = QStringLiteral("tkh");
    s.classPanelName = QStringLiteral("RzPanel_GClass");
    s.classTreeName = QStringLiteral("DBTreeView");
    s.classOKName = QStringLiteral("btnOk2");
    s.classExitName = QStringLiteral("btnExit2");
    s.exitName = QStringLiteral("btnCancel");
    // Read when the list is wanted, not when the spec is built.
    s.partyList = [] { return Form(F_Xsth_Search_KhSele); };
    s.periodFromPreviousMonth = true;
    return s;
}

}  // namespace

TF_Xsth_Search::TF_Xsth_Search() : AdvancedSearchDialog(salesSearchSpec()) {}

// Without a search dialog the popup gets a null box.
TF_Xsth_Search_KhSele::TF_Xsth_Search_KhSele()
    : PartyListPopup(QStringLiteral("TF_Xsth_Search_KhSele"), CustomerParty(), QStringLiteral("cxGridKh"),
                     [] { return F_Xsth_Search ? F_Xsth_Search->tkh : nullptr; }) {}

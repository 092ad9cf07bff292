/*
 * Lists the purchase return kind's parties and ties the popup to the search dialog's supplier box,
 * looked up on demand, null without a dialog.
 */
#include "purchasing/purchase_query_supplier_list.h"

#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_query_search_form.h"

TF_Cgth_Zdth_Search_GhsSele* F_Cgth_Zdth_Search_GhsSele = nullptr;

TF_Cgth_Zdth_Search_GhsSele::TF_Cgth_Zdth_Search_GhsSele()
    : PartyListPopup(QStringLiteral("TF_Cgth_Zdth_Search_GhsSele"), PurchaseReturnKind().party,
                     QStringLiteral("cxGrid"),
                     [] { return F_Cgth_Zdth_Search ? F_Cgth_Zdth_Search->tghs : nullptr; }) {}

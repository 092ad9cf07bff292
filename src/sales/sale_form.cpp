/*
 * Builds the sale window from SaleKind and then adds the sale's own buttons.
 */
#include "sales/sale_form.h"

#include "sales/sale_kinds.h"

TF_Spxs* F_Spxs = nullptr;

TF_Spxs::TF_Spxs() : DocumentForm(SaleKind()) {
    buildSaleAids();
}

/*
 * Builds the line editor for gift lines of a sale from SaleGiftKind.
 */
#include "sales/sale_gift_line_editor.h"

#include "sales/sale_gift_kind.h"

TF_Spxs_Sele2* F_Spxs_Sele2 = nullptr;

TF_Spxs_Sele2::TF_Spxs_Sele2() : LineEditor(SaleGiftKind()) {}

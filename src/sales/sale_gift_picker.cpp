/*
 * Builds the goods picker for gifts on a sale from SaleGiftKind.
 */
#include "sales/sale_gift_picker.h"

#include "sales/sale_gift_kind.h"

TF_Spxs_Add2* F_Spxs_Add2 = nullptr;

TF_Spxs_Add2::TF_Spxs_Add2() : GoodsPicker(SaleGiftKind()) {}

/*
 * Gives the shared goods picker the kind of the purchase receipt, order or return, one constructor
 * for each.
 */
#include "purchasing/purchase_goods_picker.h"

#include "purchasing/purchase_kinds.h"

TF_Cgjh_Add* F_Cgjh_Add = nullptr;
TF_Cgd_Add* F_Cgd_Add = nullptr;
TF_Cgth_Add* F_Cgth_Add = nullptr;

TF_Cgjh_Add::TF_Cgjh_Add() : GoodsPicker(PurchaseReceiptKind()) {}

TF_Cgd_Add::TF_Cgd_Add() : GoodsPicker(PurchaseOrderKind()) {}

TF_Cgth_Add::TF_Cgth_Add() : GoodsPicker(PurchaseReturnKind()) {}

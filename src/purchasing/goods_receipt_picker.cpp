/*
 * Binds the shared goods picker and line editor to the goods receipt's kind.
 */
#include "purchasing/goods_receipt_picker.h"

#include "purchasing/purchase_kinds.h"

TF_Cgrk_Add* F_Cgrk_Add = nullptr;
TF_Cgrk_Sele* F_Cgrk_Sele = nullptr;

TF_Cgrk_Add::TF_Cgrk_Add() : GoodsPicker(GoodsReceiptKind()) {}

TF_Cgrk_Sele::TF_Cgrk_Sele() : LineEditor(GoodsReceiptKind()) {}

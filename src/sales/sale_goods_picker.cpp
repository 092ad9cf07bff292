/*
 * Builds the goods picker of the sale from SaleKind.
 */
#include "sales/sale_goods_picker.h"

#include "sales/sale_kinds.h"

TF_Spxs_Add* F_Spxs_Add = nullptr;

TF_Spxs_Add::TF_Spxs_Add() : GoodsPicker(SaleKind()) {}

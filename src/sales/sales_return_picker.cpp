/*
 * Builds the shared goods picker with the customer return kind.
 */
#include "sales/sales_return_picker.h"

#include "sales/sale_kinds.h"

TF_Xsth_Add* F_Xsth_Add = nullptr;

TF_Xsth_Add::TF_Xsth_Add() : GoodsPicker(CustomerReturnKind()) {}

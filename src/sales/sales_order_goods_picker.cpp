/*
 * Runs GoodsPicker with the sales order's kind, which supplies the picker's list query and
 * captions.
 */
#include "sales/sales_order_goods_picker.h"

#include "sales/sales_order_kinds.h"

TF_Spdd_Add* F_Spdd_Add = nullptr;

TF_Spdd_Add::TF_Spdd_Add() : GoodsPicker(SalesOrderKind()) {}

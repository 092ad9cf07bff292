/*
 * Binds the shared line editor to the sales order kind.
 */
#include "sales/sales_order_line_editor.h"

#include "sales/sales_order_kinds.h"

TF_Spdd_Sele* F_Spdd_Sele = nullptr;

TF_Spdd_Sele::TF_Spdd_Sele() : LineEditor(SalesOrderKind()) {}

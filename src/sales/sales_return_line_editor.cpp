/*
 * Builds the shared line editor with the customer return kind.
 */
#include "sales/sales_return_line_editor.h"

#include "sales/sale_kinds.h"

TF_Xsth_Sele* F_Xsth_Sele = nullptr;

TF_Xsth_Sele::TF_Xsth_Sele() : LineEditor(CustomerReturnKind()) {}

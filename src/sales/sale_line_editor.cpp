/*
 * Hands the sale's kind to LineEditor, which supplies all of the editor's behaviour.
 */
#include "sales/sale_line_editor.h"

#include "sales/sale_kinds.h"

TF_Spxs_Sele* F_Spxs_Sele = nullptr;

TF_Spxs_Sele::TF_Spxs_Sele() : LineEditor(SaleKind()) {}

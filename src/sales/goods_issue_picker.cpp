/*
 * Defines the goods issue's picker and line editor, both set up from GoodsIssueKind().
 */
#include "sales/goods_issue_picker.h"

#include "sales/sale_kinds.h"

TF_Spck_Add* F_Spck_Add = nullptr;
TF_Spck_Sele* F_Spck_Sele = nullptr;

TF_Spck_Add::TF_Spck_Add() : GoodsPicker(GoodsIssueKind()) {}

TF_Spck_Sele::TF_Spck_Sele() : LineEditor(GoodsIssueKind()) {}

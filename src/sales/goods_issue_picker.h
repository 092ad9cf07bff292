#pragma once

#include "documents/goods_picker.h"
#include "documents/line_editor.h"

// "增加商品(商品出库)": the goods issue's picker over the open lines of the checked sales of its
// customer and warehouse (lines tied to sale lines, with "整单出库").
class TF_Spck_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spck_Add();
};

// "商品信息(商品出库)": one sale line with what was sold and issued, and the quantity to issue
// now (bounded by the open rest and held against the stock) with its delivery date.
class TF_Spck_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Spck_Sele();
};

extern TF_Spck_Add* F_Spck_Add;
extern TF_Spck_Sele* F_Spck_Sele;

#pragma once

#include "documents/goods_picker.h"
#include "documents/line_editor.h"

// "增加商品(商品入库)": the goods receipt's picker over the open lines of the checked purchase
// receipts of its supplier and warehouse (lines tied to purchase lines, with "整单入库").
class TF_Cgrk_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgrk_Add();
};

// "商品信息(商品入库)": one purchase line with what was bought and received, and the quantity
// to receive now with its delivery date.
class TF_Cgrk_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Cgrk_Sele();
};

extern TF_Cgrk_Add* F_Cgrk_Add;
extern TF_Cgrk_Sele* F_Cgrk_Sele;

#pragma once

#include "documents/goods_picker.h"

// "增加商品(销售订单)": the order's goods picker; any stock, also none, may be ordered.
class TF_Spdd_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spdd_Add();
};

extern TF_Spdd_Add* F_Spdd_Add;

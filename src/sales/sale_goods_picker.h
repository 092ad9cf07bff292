#pragma once

#include "documents/goods_picker.h"

// "增加商品(商品销售)": the goods picker of the sale.
class TF_Spxs_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add();
};

extern TF_Spxs_Add* F_Spxs_Add;

#pragma once

#include "documents/goods_picker.h"

// "增加商品(商品赠送)": the gift goods of the warehouse, added to a sale as gift lines.
class TF_Spxs_Add2 : public GoodsPicker {
    Q_OBJECT
public:
    TF_Spxs_Add2();
};

extern TF_Spxs_Add2* F_Spxs_Add2;

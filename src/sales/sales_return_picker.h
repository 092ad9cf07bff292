#pragma once

#include "documents/goods_picker.h"

// "增加商品(销售退货)": the goods picker of the customer return.
class TF_Xsth_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Xsth_Add();
};

extern TF_Xsth_Add* F_Xsth_Add;

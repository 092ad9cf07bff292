#pragma once

#include "documents/goods_picker.h"

// "增加商品(采购进货)": the goods picker of the purchase receipt.
class TF_Cgjh_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgjh_Add();
};

// "增加商品(采购订单)": the goods picker of the purchase order.
class TF_Cgd_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgd_Add();
};

// "增加商品(采购退货)": the goods picker of the purchase return.
class TF_Cgth_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cgth_Add();
};

extern TF_Cgjh_Add* F_Cgjh_Add;
extern TF_Cgd_Add* F_Cgd_Add;
extern TF_Cgth_Add* F_Cgth_Add;

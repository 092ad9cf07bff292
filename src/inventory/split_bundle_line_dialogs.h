#pragma once

#include "documents/goods_picker.h"
#include "documents/line_editor.h"

// The pickers and line editors of the split's products and the bundle's components: the
// family's, configured by the split and bundle kinds.

// "增加商品(拆分商品)".
class TF_Cfkb_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cfkb_Add();
};

// "商品信息(商品拆分)": quantity and production date follow from the split.
class TF_Cfkb_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Cfkb_Sele();
};

// "增加商品(捆绑商品)".
class TF_Cfkb_Add2 : public GoodsPicker {
    Q_OBJECT
public:
    TF_Cfkb_Add2();
};

// "商品信息(商品捆绑)": each component tied to a batch, at most its stock.
class TF_Cfkb_Sele2 : public LineEditor {
    Q_OBJECT
public:
    TF_Cfkb_Sele2();
};

extern TF_Cfkb_Add* F_Cfkb_Add;
extern TF_Cfkb_Sele* F_Cfkb_Sele;
extern TF_Cfkb_Add2* F_Cfkb_Add2;
extern TF_Cfkb_Sele2* F_Cfkb_Sele2;

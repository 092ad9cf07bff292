#pragma once

#include "documents/goods_picker.h"
#include "documents/line_editor.h"

// The goods pickers and line editors of the stock documents: the family's, configured by
// the kinds.

// "增加商品(库存调拨)".
class TF_Kcdb_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Kcdb_Add();
};

// "商品信息(库存调拨)".
class TF_Kcdb_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Kcdb_Sele();
};

// "增加商品(商品报损)" / "增加商品(商品报溢)": the lines go to the kind of the document.
class TF_Bsby_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Bsby_Add();
    void FormActivate() override;
};

// "商品信息(商品报损)" / "商品信息(商品报溢)".
class TF_Bsby_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Bsby_Sele();
    void FormActivate() override;
};

extern TF_Kcdb_Add* F_Kcdb_Add;
extern TF_Kcdb_Sele* F_Kcdb_Sele;
extern TF_Bsby_Add* F_Bsby_Add;
extern TF_Bsby_Sele* F_Bsby_Sele;

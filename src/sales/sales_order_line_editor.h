#pragma once

#include "documents/line_editor.h"

// "商品信息(销售订单)": the order's line editor, the sale's without its stock rules.
class TF_Spdd_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Spdd_Sele();
};

extern TF_Spdd_Sele* F_Spdd_Sele;

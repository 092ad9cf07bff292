#pragma once

#include "documents/line_editor.h"

// "商品信息(商品销售)": the line editor of the sale.
class TF_Spxs_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Spxs_Sele();
};

extern TF_Spxs_Sele* F_Spxs_Sele;

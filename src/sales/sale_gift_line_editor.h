#pragma once

#include "documents/line_editor.h"

// "商品信息(商品赠送)": a gift line of a sale, its quantity, batch and note.
class TF_Spxs_Sele2 : public LineEditor {
    Q_OBJECT
public:
    TF_Spxs_Sele2();
};

extern TF_Spxs_Sele2* F_Spxs_Sele2;

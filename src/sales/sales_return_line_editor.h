#pragma once

#include "documents/line_editor.h"

// "商品信息(销售退货)": the line editor of the customer return.
class TF_Xsth_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Xsth_Sele();
};

extern TF_Xsth_Sele* F_Xsth_Sele;

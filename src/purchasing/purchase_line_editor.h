#pragma once

#include "documents/line_editor.h"

// The line editors of the purchase receipt and the purchase order.
class TF_Cgjh_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Cgjh_Sele();
};

class TF_Cgd_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Cgd_Sele();
};

extern TF_Cgjh_Sele* F_Cgjh_Sele;
extern TF_Cgd_Sele* F_Cgd_Sele;

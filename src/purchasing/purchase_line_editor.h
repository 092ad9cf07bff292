#pragma once

#include "documents/line_editor.h"

// The line editors of the purchase receipt, the purchase order and the purchase return.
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

class TF_Cgth_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Cgth_Sele();
};

extern TF_Cgjh_Sele* F_Cgjh_Sele;
extern TF_Cgd_Sele* F_Cgd_Sele;
extern TF_Cgth_Sele* F_Cgth_Sele;

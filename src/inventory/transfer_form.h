#pragma once

#include "documents/document_form.h"

// "库存调拨": goods moved from an out warehouse to an in warehouse (transfer DB).
class TF_Kcdb : public DocumentForm {
    Q_OBJECT
public:
    TF_Kcdb();
};

extern TF_Kcdb* F_Kcdb;

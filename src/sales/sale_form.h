#pragma once

#include "documents/document_form.h"

// The sale window "商品销售": goods sold to a customer from a warehouse.
class TF_Spxs : public DocumentForm {
    Q_OBJECT
public:
    TF_Spxs();
};

extern TF_Spxs* F_Spxs;

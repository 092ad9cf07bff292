#pragma once

#include "documents/document_form.h"

// The purchase receipt window "采购进货": goods bought from a supplier into a warehouse.
class TF_Cgjh : public DocumentForm {
    Q_OBJECT
public:
    TF_Cgjh();
};

extern TF_Cgjh* F_Cgjh;

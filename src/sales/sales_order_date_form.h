#pragma once

#include "documents/doc_date_dialog.h"

// "修改开单日期" of a pending sales order: its date and number, customer, warehouse, handler.
class TF_Spdd_Modi : public DocDateDialog {
    Q_OBJECT
public:
    TF_Spdd_Modi();
};

extern TF_Spdd_Modi* F_Spdd_Modi;

#pragma once

#include "documents/doc_date_dialog.h"

// "修改开单日期" of a pending purchase order: its date, number, supplier, warehouse and handler.
class TF_Cgd_Modi : public DocDateDialog {
    Q_OBJECT
public:
    TF_Cgd_Modi();
};

extern TF_Cgd_Modi* F_Cgd_Modi;

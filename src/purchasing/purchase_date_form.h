#pragma once

#include "documents/doc_date_dialog.h"

// "修改开单日期" of a pending purchase receipt or return (FormParam9 "cgjh" or "cgth"),
// opened from the pending tab of the receipt and return windows.
class TF_ModiDateJh : public DocDateDialog {
    Q_OBJECT
public:
    TF_ModiDateJh();
};

extern TF_ModiDateJh* F_ModiDateJh;

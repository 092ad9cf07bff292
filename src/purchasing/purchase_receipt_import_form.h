#pragma once

#include "documents/line_import.h"

// "采购单据导入" of the purchase receipt: goods code, name, production date, price and
// quantity from columns 1, 2, 5, 6 and 7 of the workbook.
class TF_Cgjh_Import : public LineImportForm {
    Q_OBJECT
public:
    TF_Cgjh_Import();
};

extern TF_Cgjh_Import* F_Cgjh_Import;

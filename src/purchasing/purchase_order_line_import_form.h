#pragma once

#include "documents/line_import.h"

// "采购单据导入" of the purchase order: goods code, name, price, quantity and a remark from
// the first five columns of the workbook.
class TF_Cgd_Import : public LineImportForm {
    Q_OBJECT
public:
    TF_Cgd_Import();
};

extern TF_Cgd_Import* F_Cgd_Import;

#pragma once

#include "documents/order_import_form.h"

// "导入采购订单": a checked purchase order (by default one not yet imported) copied into the
// purchase receipt being entered: its lines replace the operator's entry lines, its header
// values fill the receipt's boxes. The order is marked imported when the receipt is saved.
class TF_Cgjh_ImportDD : public OrderImportForm {
    Q_OBJECT
public:
    TF_Cgjh_ImportDD();

    // "查询(F2)".
    void btnSearchClick() { searchOrders(); }
    // "确定", a double click on an order.
    void btnOKClick() { importOrder(); }
};

extern TF_Cgjh_ImportDD* F_Cgjh_ImportDD;

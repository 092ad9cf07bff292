#pragma once

#include "documents/order_import_form.h"

// "导入销售订单": a checked sales order (by default one no sale has taken yet) copied into the
// sale being entered: its lines replace the operator's own entry lines, linked to the order's
// lines, and its header values fill the sale's boxes. The sale's save closes the order.
class TF_Spxs_ImportDD : public OrderImportForm {
    Q_OBJECT
public:
    TF_Spxs_ImportDD();

    // "查询(F2)".
    void btnSearch1Click() { searchOrders(); }
    // "确定", a double click on an order.
    void btn_OK3Click() { importOrder(); }
};

extern TF_Spxs_ImportDD* F_Spxs_ImportDD;

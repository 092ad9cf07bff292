#pragma once

#include "documents/order_form.h"

// The sales order window "销售订单": what a customer orders from a warehouse, priced as a sale.
// Entry and pending tab are the family's; checking an order only marks it and links its
// lines, which a sale then imports. The third tab "销售订单查询" lists checked orders (or the
// lines of every order of the period) and cancels a check.
class TF_Spdd : public OrderDocumentForm {
    Q_OBJECT
public:
    TF_Spdd();

    // ---- the query tab
    // 查询(F2) of the tab, entering it, a view or a date-menu item.
    void btnSearch3Click() { searchOrders(); }
    // 取消审核 (xsgl 17), on the "单据表" view only.
    void btn_UnChkClick() { uncheckOrder(); }
    // 查看单据: the order of the selected row of the view shown.
    void btn_Chakan3Click() { viewOrder(); }

    QPushButton* btn_UnChk;
    QPushButton* btn_Chakan3;
    QPushButton* btn_Exit3;

protected:
    void adjustQueryColumns() override;
};

extern TF_Spdd* F_Spdd;

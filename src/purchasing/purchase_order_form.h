#pragma once

#include "documents/order_form.h"

// The purchase order window "采购订单": what is ordered from a supplier for a warehouse. Entry
// and pending tab are the family's; checking an order only marks it and links its lines.
// The third tab "采购订单查询" lists checked orders (or the lines of every order) and cancels
// a check, which only marks the order pending again.
class TF_Cgd : public OrderDocumentForm {
    Q_OBJECT
public:
    TF_Cgd();

    // ---- the query tab
    // 查询(F2), opening the tab, a view or a date-menu item.
    void btnSearch3Click() { searchOrders(); }
    // 取消审核 (cggl 15), on the "单据表" view only.
    void btnUncheckClick() { uncheckOrder(); }
    // 查看单据: the order of the selected row of the view shown.
    void btnChaKan3Click() { viewOrder(); }

    QPushButton* btnUncheck;
    QPushButton* btnChaKan3;
    QPushButton* btnExit3;

protected:
    void adjustQueryColumns() override;
};

extern TF_Cgd* F_Cgd;

#pragma once

#include "documents/tied_document_form.h"

class QPushButton;

// The goods receipt window "商品入库": goods arriving against the open lines of checked
// purchase receipts are entered and saved (the entry tab), checked on the pending tab, listed
// and their checks cancelled on "入库查询", and the purchase receipts still waiting for goods
// are received whole or closed for good on "待入库单据查询".
class TF_Cgrk : public TiedDocumentForm {
    Q_OBJECT
public:
    TF_Cgrk();

    // ---- "入库查询"
    void btnChaKan3Click() { ViewCurrentDocument(); }        // 查看单据
    void btnUnCheckClick() { UncheckCurrentDocument(); }     // 取消审核
    void btnUnCheckAllClick() { UncheckListedDocuments(); }  // 全部取消

    QueryPage* OpenTab() const { return WaitingPage(); }

    QPushButton* btnUnCheck;
    QPushButton* btnUnCheckAll;
};

extern TF_Cgrk* F_Cgrk;

#pragma once

#include "documents/tied_document_form.h"

class QPushButton;

// The goods issue window "商品出库": goods leaving the warehouse against the open lines of
// checked sales are entered and saved (the entry tab), checked on the pending tab, listed and
// their checks cancelled on "出库查询", and the sales still waiting for their goods to leave
// are issued whole or closed for good on "待出库单据查询".
class TF_Spck : public TiedDocumentForm {
    Q_OBJECT
public:
    TF_Spck();

    // ---- "出库查询"
    void btn_Chakan3Click() { ViewCurrentDocument(); }      // 查看单据
    void btn_UnChkClick() { UncheckCurrentDocument(); }     // 取消审核
    void btn_UnChkAllClick() { UncheckListedDocuments(); }  // 全部取消

    QueryPage* WaitingTab() const { return WaitingPage(); }

    QPushButton* btn_UnChk;
    QPushButton* btn_UnChkAll;
};

extern TF_Spck* F_Spck;

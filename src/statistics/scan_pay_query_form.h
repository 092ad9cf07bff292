#pragma once

#include "common/ui/form_base.h"

class QComboBox;
class StatPage;

// "微信支付宝业务查询": the scan-code payments recorded by the sales window, per period,
// number or operator and payment kind; amounts in yuan; single rows can be deleted.
class TF_Wxcx : public FormBase {
    Q_OBJECT
public:
    TF_Wxcx();

    void FormActivate() override;
    void FormClose() override;

    void btnDelClick();
    // The report designed here: "微信支付宝付款信息表".
    void PrintList();

    StatPage* Page() const { return page_; }
    QComboBox* comKind;

private:
    StatPage* page_;
};

extern TF_Wxcx* F_Wxcx;

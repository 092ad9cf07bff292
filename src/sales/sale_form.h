#pragma once

#include "documents/document_form.h"

// The sale window "商品销售": goods sold to a customer from a warehouse.
class TF_Spxs : public DocumentForm {
    Q_OBJECT
public:
    TF_Spxs();

    void FormActivate() override;

    // "微信收款(F6)": the received amount collected by scan-code payment.
    void btnWxskClick();
    // "添加赠品": gifts through the gift picker.
    void btnZpClick();

    QPushButton* btnWxsk;
    QPushButton* btnZp;

private:
    void buildSaleAids();
};

extern TF_Spxs* F_Spxs;

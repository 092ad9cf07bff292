#pragma once

#include "common/ui/form_base.h"

class QCheckBox;
class QueryPage;

// "导入采购订单": a checked purchase order (by default one not yet imported) copied into the
// purchase receipt being entered: its lines replace the operator's entry lines, its header
// values fill the receipt's boxes. The order is marked imported when the receipt is saved.
class TF_Cgjh_ImportDD : public FormBase {
    Q_OBJECT
public:
    TF_Cgjh_ImportDD();

    void FormActivate() override;
    void FormClose() override;

    // "查询(F2)".
    void btnSearchClick();
    // "确定", a double click on an order.
    void btnOKClick();

    QueryPage* Page() const { return page_; }

private:
    QString statement() const;

    QueryPage* page_;
    QCheckBox* chkImported_;
};

extern TF_Cgjh_ImportDD* F_Cgjh_ImportDD;

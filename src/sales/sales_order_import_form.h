#pragma once

#include "common/ui/form_base.h"

class QCheckBox;
class QueryPage;

// "导入销售订单": a checked sales order (by default one no sale has taken yet) copied into the
// sale being entered: its lines replace the operator's own entry lines, linked to the order's
// lines, and its header values fill the sale's boxes. The sale's save closes the order.
class TF_Spxs_ImportDD : public FormBase {
    Q_OBJECT
public:
    TF_Spxs_ImportDD();

    void FormActivate() override;
    void FormClose() override;

    // "查询(F2)".
    void btnSearch1Click();
    // "确定", a double click on an order.
    void btn_OK3Click();

    QueryPage* Page() const { return page_; }
    QCheckBox* chkImported() const { return chkImported_; }

private:
    QString statement() const;

    QueryPage* page_;
    QCheckBox* chkImported_;
};

extern TF_Spxs_ImportDD* F_Spxs_ImportDD;

#pragma once

#include "masterdata/goods_edit_form.h"

// "修改商品": the current item of the goods list (Q_Goods). Its auxiliary units and extra
// barcodes are edited in their tables directly. The code can change only while the item
// is on no document line, ledger or stock row; the item's rows and picture follow it.
class TF_Spxxgl_Modi : public GoodsEditForm {
    Q_OBJECT
public:
    TF_Spxxgl_Modi();

    void FormActivate() override;
    void btnSaveClick() override;
    QString ItemCode() const override { return oldCode_; }

private:
    qint64 id_ = 0;
    QString oldCode_;
};

extern TF_Spxxgl_Modi* F_Spxxgl_Modi;

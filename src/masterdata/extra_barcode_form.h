#pragma once

#include "common/ui/form_base.h"

class GoodsEditForm;
class QLineEdit;
class QPushButton;

// "一品多码设置": one extra barcode of a goods item, on the grid query Q_GoodsTmp of the goods
// dialog that opened it. DialogMode "spxxgl_add"/"spxxgl_modi": a scratch row of the item
// being added; "spxxgl_add2"/"spxxgl_modi2": a stored row of the item being modified.
class TF_Spxxgl_Tm : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Tm();

    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* g_sptm;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    GoodsEditForm* goodsForm() const;

    QString mode_;
    qint64 rowId_ = 0;
};

extern TF_Spxxgl_Tm* F_Spxxgl_Tm;

#pragma once

#include "masterdata/goods_edit_form.h"

// "增加商品": a new goods item. Its auxiliary units and extra barcodes are kept in the
// operator's scratch rows (jxc_goodsdwtmp, jxc_goodstmp, g_sn "-1") until the item is saved.
// DocKind "spxxgl" (the goods list): after a save the dialog is emptied for the next item;
// "cgjh" (purchase forms): the new code goes back in SelectedKey and the dialog closes.
// RunMode may name the row id of an item to copy.
class TF_Spxxgl_Add : public GoodsEditForm {
    Q_OBJECT
public:
    TF_Spxxgl_Add();

    void FormActivate() override;
    void FormClose() override;
    void btnSaveClick() override;
    // Empties the dialog for a new item and the operator's scratch rows.
    void setValue();

private:
    void takeOverCopy(const QString& sourceId);
    void keepClass();
    void storeItem(const GoodsValues& v);
};

extern TF_Spxxgl_Add* F_Spxxgl_Add;

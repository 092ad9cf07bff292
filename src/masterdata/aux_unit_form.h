#pragma once

#include "common/ui/form_base.h"

class NumberEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class GoodsEditForm;

// "辅助单位设置": one auxiliary unit of a goods item, with its factor, barcode and prices, on
// the grid query Q_GoodsDw of the goods dialog that opened it. DialogMode "spxxgl_add" and
// "spxxgl_modi" add or change a scratch row of the item being added, "spxxgl_add2" and
// "spxxgl_modi2" a stored row of the item being modified.
class TF_Spxxgl_Dw : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Dw();

    void FormActivate() override;
    void btnSaveClick();
    // Mode "spxxgl_add": each price proposed as factor × the item's price.
    void g_zhxsPropertiesChange();
    void ComDwChange();

    QComboBox* ComDw;
    NumberEdit* g_zhxs;
    QLineEdit* g_sptm;
    NumberEdit* g_jj;
    NumberEdit* g_sj;
    NumberEdit* g_sj1;
    NumberEdit* g_sj2;
    NumberEdit* g_sj3;
    NumberEdit* g_sj4;
    NumberEdit* g_sj5;
    NumberEdit* g_lsj;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    GoodsEditForm* goodsForm() const;
    QString refusal(const QString& unit, const QString& barcode) const;
    void writeRow(const QString& unit, const QString& barcode);

    QString mode_;
    qint64 rowId_ = 0;
    bool filling_ = false;
};

extern TF_Spxxgl_Dw* F_Spxxgl_Dw;

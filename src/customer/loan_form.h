#pragma once

#include "documents/document_form.h"
#include "documents/goods_picker.h"
#include "documents/line_editor.h"

// "客户借货管理": goods lent to a customer, its pending loans and the query of loans and returns.
class TF_Khjhgl : public DocumentForm {
    Q_OBJECT
public:
    TF_Khjhgl();

protected:
    // The header is a loan's: returns share the table.
    void AfterHeaderAppended(const QString& number, qint64 headerId) override;
};

// "增加借货商品": the loan's goods picker.
class TF_Khjhgl_Add : public GoodsPicker {
    Q_OBJECT
public:
    TF_Khjhgl_Add();
};

// "商品信息(商品借货)": one loan line with its rent, deposit, account and batch.
class TF_Khjhgl_Sele : public LineEditor {
    Q_OBJECT
public:
    TF_Khjhgl_Sele();
};

extern TF_Khjhgl* F_Khjhgl;
extern TF_Khjhgl_Add* F_Khjhgl_Add;
extern TF_Khjhgl_Sele* F_Khjhgl_Sele;

#pragma once

#include "common/ui/waybill_template.h"
#include "masterdata/small_dictionary_form.h"

// "快递公司管理": the express companies, each with its own waybill template.
class TF_Kdgs : public CodeNameListForm {
    Q_OBJECT
public:
    TF_Kdgs();
    // "表单设计": the current company's waybill template report/kd<code>.fr3 in the designer.
    void btnDesignClick();
};

// "快递公司设置".
class TF_Kdgs_Add : public CodeNameEditForm {
    Q_OBJECT
public:
    TF_Kdgs_Add();
};

extern TF_Kdgs* F_Kdgs;
extern TF_Kdgs_Add* F_Kdgs_Add;


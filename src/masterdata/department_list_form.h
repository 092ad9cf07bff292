#pragma once

#include "masterdata/small_dictionary_form.h"

// "部门管理": the departments named by expense and income lines.
class TF_Dept : public CodeNameListForm {
    Q_OBJECT
public:
    TF_Dept();
};

// "部门信息".
class TF_Dept_Sele : public CodeNameEditForm {
    Q_OBJECT
public:
    TF_Dept_Sele();
};

extern TF_Dept* F_Dept;
extern TF_Dept_Sele* F_Dept_Sele;

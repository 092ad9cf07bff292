#pragma once

#include "masterdata/partner_list_base.h"

// The warehouse list "仓库管理": warehouses with their keepers and bound operators.
class TF_Ckgl : public MasterListForm {
    Q_OBJECT
public:
    TF_Ckgl();

    void FormActivate() override;
    void FormClose() override;
    void searchKeys() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnFindClick();
    void btnPrinClick();
    void btnAllClick();
};

extern TF_Ckgl* F_Ckgl;

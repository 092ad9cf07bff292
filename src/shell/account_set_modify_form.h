#pragma once

#include "shell/account_set_edit_base.h"

// "修改帐套": the name, remark and flags of the set focused in the list.
class TF_Ztgl_Modi : public AccountSetEditForm {
    Q_OBJECT
public:
    explicit TF_Ztgl_Modi(QWidget* parent = nullptr);

    void FormActivate() override;
    bool saveValue() override;
};

extern TF_Ztgl_Modi* F_Ztgl_Modi;

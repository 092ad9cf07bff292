#pragma once

#include "shell/account_set_edit_base.h"

// "建立新帐套": records a new set and makes its database file.
class TF_Ztgl_Add : public AccountSetEditForm {
    Q_OBJECT
public:
    explicit TF_Ztgl_Add(QWidget* parent = nullptr);

    void FormActivate() override;
    bool saveValue() override;
};

extern TF_Ztgl_Add* F_Ztgl_Add;

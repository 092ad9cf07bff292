#pragma once

#include "shell/account_set_file_base.h"

// "帐套数据备份到文件": a copy of the set's file into a folder.
class TF_Ztgl_BackUp : public AccountSetFileForm {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);

    void btnBackClick() override;
    void btnOKClick() override;
};

extern TF_Ztgl_BackUp* F_Ztgl_BackUp;

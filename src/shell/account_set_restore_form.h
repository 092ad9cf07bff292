#pragma once

#include "shell/account_set_file_base.h"

// "从备份文件恢复帐套数据": a backup put in place of the set's file (not the set in use).
class TF_Ztgl_Restore : public AccountSetFileForm {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr);

    void btnBackClick() override;
    void btnOKClick() override;
};

extern TF_Ztgl_Restore* F_Ztgl_Restore;

#pragma once

#include "shell/backup_form_base.h"

// "备份当前数据库": a backup now, with the folder and backup on exit only.
class TF_Backup2 : public BackupFormBase {
    Q_OBJECT
public:
    explicit TF_Backup2(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnOKClick();
};

extern TF_Backup2* F_Backup2;

#pragma once

#include "shell/backup_form_base.h"

class QComboBox;
class QSpinBox;
class QTabWidget;

// "备份/恢复数据库": the backup settings with a backup now, and the restore of a backup.
class TF_Backup : public BackupFormBase {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    void FormActivate() override;
    // Acts on the page shown.
    void btnOKClick();
    void btnRestoreClick();
    void chkAutoClick();
    void cxPageChange(int index);

    QTabWidget* cxPage;
    QCheckBox* chkAuto;
    QSpinBox* tsj;
    QComboBox* comDays;
    QLineEdit* tPath1;
    QPushButton* btnRestore;
    BackupProgress* pbRestore;

private:
    void saveBackup();
    void restore();
};

extern TF_Backup* F_Backup;

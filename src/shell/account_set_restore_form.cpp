/*
 * Hands the chosen file and the focused set's file name to RestoreDatabaseFile; on failure it
 * resets the bar and stays open for another try. The set in use is turned away earlier, by the
 * list's btnRestoreClick, before this dialog opens.
 */
#include "shell/account_set_restore_form.h"

#include "common/ui/messages.h"
#include "shell/backup.h"
#include "shell/backup_widgets.h"

#include <QDir>
#include <QLineEdit>

TF_Ztgl_Restore* F_Ztgl_Restore = nullptr;

TF_Ztgl_Restore::TF_Ztgl_Restore(QWidget* parent)
    : AccountSetFileForm(QStringLiteral("TF_Ztgl_Restore"), QStringLiteral("从备份文件恢复帐套数据"),
                         parent) {}

void TF_Ztgl_Restore::btnBackClick() {
    ChooseBackupFile(tPath);
}

void TF_Ztgl_Restore::btnOKClick() {
    const QString file = tPath->text().trimmed();
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("恢复路径必须填写！"));
        return;
    }
    pbBackup->Start();
    QString error;
    if (!RestoreDatabaseFile(file, setFile(), &error)) {
        pbBackup->Reset();
        MsgInfo(QStringLiteral("恢复失败，") + error);
        return;
    }
    pbBackup->Finish();
    MsgInfo(QStringLiteral("恢复完成！"));
    accept();
}

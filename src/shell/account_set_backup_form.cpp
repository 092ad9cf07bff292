/*
 * Copies the focused set's file into a chosen folder, under a name BackupFileName forms from the
 * folder and the set's name; a failure resets the bar and leaves the dialog open.
 */
#include "shell/account_set_backup_form.h"

#include "common/ui/messages.h"
#include "shell/account_sets.h"
#include "shell/backup.h"
#include "shell/backup_widgets.h"

#include <QDir>
#include <QLineEdit>

TF_Ztgl_BackUp* F_Ztgl_BackUp = nullptr;

TF_Ztgl_BackUp::TF_Ztgl_BackUp(QWidget* parent)
    : AccountSetFileForm(QStringLiteral("TF_Ztgl_BackUp"), QStringLiteral("帐套数据备份到文件"), parent) {}

void TF_Ztgl_BackUp::btnBackClick() {
    ChooseBackupFolder(tPath);
}

void TF_Ztgl_BackUp::btnOKClick() {
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        MsgInfo(QStringLiteral("备份路径必须填写！"));
        return;
    }
    pbBackup->Start();
    // Preset for the missing folder, where the short-circuit below skips BackupAccountSet and
    // nothing else fills the text.
    QString error = QStringLiteral("文件夹不存在！");
    if (!QDir(folder).exists() ||
        !BackupAccountSet(setFile(), BackupFileName(folder, setName()), &error)) {
        pbBackup->Reset();
        MsgInfo(QStringLiteral("备份失败，") + error);
        return;
    }
    pbBackup->Finish();
    MsgInfo(QStringLiteral("备份完成！"));
    accept();
}

/*
 * Shows the progress of a copy and puts a picked folder or file into a line edit. The bar is
 * driven by time and not by the bytes copied: Start sets it ticking, and Finish or Reset must be
 * called to end it at the right value. Both choosers leave the field as it was when the dialog
 * returns an empty string.
 */
#include "shell/backup_widgets.h"

#include "common/data_module.h"
#include "common/ui/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

BackupProgress::BackupProgress(QWidget* parent) : QProgressBar(parent) {
    setRange(0, 100);
    setValue(0);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &BackupProgress::Timer1Timer);
}

void BackupProgress::Start() {
    setValue(0);
    Timer1->start();
}

void BackupProgress::Finish() {
    Timer1->stop();
    setValue(100);
}

void BackupProgress::Reset() {
    Timer1->stop();
    setValue(0);
}

void BackupProgress::Timer1Timer() {
    // From 0 the ticks give 20, 40, 60, 80 and 100, so the bar is full about half a second after
    // Start, even while the copy still runs.
    setValue(qMin(100, value() + 20));
    if (value() >= 100) Timer1->stop();
}

void ChooseBackupFolder(QLineEdit* field) {
    const QString folder = AskFolder(QStringLiteral("选择备份目录"), field->text().trimmed());
    if (!folder.isEmpty()) field->setText(QDir::toNativeSeparators(folder));
}

void ChooseBackupFile(QLineEdit* field, const QString& backupFolder) {
    // The chooser opens where the backups are: beside the file chosen before, else in the
    // backup folder (the stored one when none is given).
    const QString chosen = field->text().trimmed();
    QString folder = chosen.isEmpty() ? backupFolder.trimmed() : QFileInfo(chosen).absolutePath();
    if (folder.isEmpty()) folder = GetSqlValue(QStringLiteral("select back_path from jxc_backup")).trimmed();
    const QString file = AskOpenFileName(QStringLiteral("选择恢复文件"),
                                         QStringLiteral("备份文件 (*.DAT *.dat);;所有文件 (*)"),
                                         QDir::fromNativeSeparators(folder));
    // The field holds native separators, which is why the path is turned back to forward slashes
    // when it is handed to the dialog.
    if (!file.isEmpty()) field->setText(QDir::toNativeSeparators(file));
}

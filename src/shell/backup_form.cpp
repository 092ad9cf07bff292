/*
 * Runs the window with one page for backup and one for restore, both served by the same OK button.
 * FormActivate fills the backup page from jxc_backup through the base class's loadSettings.
 * Confirming that page rewrites the stored row, updates the running program's backup variables,
 * re-arms the timer and then makes a backup at once. Confirming the restore page checks the chosen
 * file, asks the operator, replaces the main database and reloads the system parameters.
 */
#include "shell/backup_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "shell/backup.h"
#include "shell/backup_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Backup* F_Backup = nullptr;

TF_Backup::TF_Backup(QWidget* parent)
    : BackupFormBase(QStringLiteral("TF_Backup"), QStringLiteral("备份/恢复数据库"), parent) {
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));

    auto* backupPage = new QWidget(cxPage);
    backupPage->setObjectName(QStringLiteral("tabBackup"));
    auto* grid = new QGridLayout(backupPage);
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), backupPage), 0, 0);
    // tPath, btnBack, chkExit, pbBackup and Image1 were created by the base constructor; adding
    // them to this layout moves them onto the page.
    grid->addWidget(tPath, 0, 1, 1, 3);
    grid->addWidget(btnBack, 0, 4);
    chkAuto = new QCheckBox(QStringLiteral("自动备份"), backupPage);
    chkAuto->setObjectName(QStringLiteral("chkAuto"));
    tsj = new QSpinBox(backupPage);
    tsj->setObjectName(QStringLiteral("tsj"));
    // At the upper end the interval is 24 x 3,600,000 = 86,400,000 ms, which still fits an int.
    tsj->setRange(1, 24);
    tsj->setValue(1);
    auto* autoRow = new QHBoxLayout;
    autoRow->addWidget(chkAuto);
    autoRow->addWidget(new QLabel(QStringLiteral("每隔"), backupPage));
    autoRow->addWidget(tsj);
    autoRow->addWidget(new QLabel(QStringLiteral("小时备份一次"), backupPage));
    autoRow->addStretch();
    grid->addLayout(autoRow, 1, 1, 1, 4);
    grid->addWidget(chkExit, 2, 1, 1, 4);
    comDays = new QComboBox(backupPage);
    comDays->setObjectName(QStringLiteral("comDays"));
    comDays->addItems({QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("15")});
    // Index 1 is "7", the same default FormActivate falls back to.
    comDays->setCurrentIndex(1);
    auto* daysRow = new QHBoxLayout;
    daysRow->addWidget(new QLabel(QStringLiteral("保留最近："), backupPage));
    daysRow->addWidget(comDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天的备份"), backupPage));
    daysRow->addStretch();
    grid->addLayout(daysRow, 3, 1, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("备份进度："), backupPage), 4, 0);
    grid->addWidget(pbBackup, 4, 1, 1, 3);
    grid->addWidget(Image1, 4, 4);
    cxPage->addTab(backupPage, QStringLiteral("备份数据"));

    auto* restorePage = new QWidget(cxPage);
    restorePage->setObjectName(QStringLiteral("tabRestore"));
    auto* rgrid = new QGridLayout(restorePage);
    tPath1 = new QLineEdit(restorePage);
    tPath1->setObjectName(QStringLiteral("tPath1"));
    btnRestore = new QPushButton(QStringLiteral("..."), restorePage);
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    pbRestore = new BackupProgress(restorePage);
    pbRestore->setObjectName(QStringLiteral("pbRestore"));
    rgrid->addWidget(new QLabel(QStringLiteral("恢复文件："), restorePage), 0, 0);
    rgrid->addWidget(tPath1, 0, 1);
    rgrid->addWidget(btnRestore, 0, 2);
    rgrid->addWidget(new QLabel(QStringLiteral("恢复进度："), restorePage), 1, 0);
    rgrid->addWidget(pbRestore, 1, 1, 1, 2);
    rgrid->setRowStretch(2, 1);
    cxPage->addTab(restorePage, QStringLiteral("恢复数据"));

    auto* body = new QVBoxLayout;
    body->addWidget(cxPage);
    placeBody(body);
    resize(520, 300);

    connect(btnOK, &QPushButton::clicked, this, &TF_Backup::btnOKClick);
    connect(btnRestore, &QPushButton::clicked, this, &TF_Backup::btnRestoreClick);
    // clicked comes only from the operator, not from setChecked, which is why FormActivate sets
    // the state of tsj itself.
    connect(chkAuto, &QCheckBox::clicked, this, &TF_Backup::chkAutoClick);
    // Connected after both tabs are added, so building the window does not call cxPageChange.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Backup::cxPageChange);
}

void TF_Backup::FormActivate() {
    cxPage->setCurrentIndex(0);
    // The callback below runs only when a row is stored, so the box is cleared beforehand.
    chkAuto->setChecked(false);
    loadSettings([this](db::Query& q) {
        chkAuto->setChecked(q.FieldByName(QStringLiteral("back_auto")).AsBoolean());
        tsj->setValue(q.FieldByName(QStringLiteral("back_sj")).AsInteger());
        // A stored period that isn't in the list falls back to 7. TF_Backup2, for example, stores
        // 0, for which findText returns -1.
        const int days = comDays->findText(q.FieldByName(QStringLiteral("back_days")).AsString());
        comDays->setCurrentIndex(days >= 0 ? days : comDays->findText(QStringLiteral("7")));
    });
    tsj->setEnabled(chkAuto->isChecked());
}

void TF_Backup::chkAutoClick() {
    tsj->setEnabled(chkAuto->isChecked());
}

// The restore page starts empty each time it is switched to, so a file chosen earlier can't be
// restored by accident.
void TF_Backup::cxPageChange(int index) {
    if (index != 1) return;
    tPath1->clear();
    pbRestore->Reset();
}

void TF_Backup::btnRestoreClick() {
    // The backup folder entered on the other page is handed to the chooser along with the field to
    // fill.
    ChooseBackupFile(tPath1, tPath->text());
}

void TF_Backup::btnOKClick() {
    if (cxPage->currentIndex() == 0)
        saveBackup();
    else
        restore();
}

void TF_Backup::saveBackup() {
    const QString folder = checkedFolder();
    if (folder.isEmpty()) return;
    pbBackup->Start();
    {
        // The table is kept at one row by deleting and inserting; the shared transaction keeps
        // others from seeing it without its row.
        db::Transaction tx(Db());
        ExecSql(QStringLiteral("delete from jxc_backup"));
        Db().exec(QStringLiteral("insert into jxc_backup (back_auto,back_exit,back_sj,back_days,back_path) "
                                 "values (?,?,?,?,?)"),
                  {int(chkAuto->isChecked()), int(chkExit->isChecked()), tsj->value(),
                   comDays->currentText().toInt(), storedFolder(folder)});
        tx.commit();
    }
    // Both switches are set to off first and turned on again only for a ticked box. BackupHours
    // keeps its old value while automatic backup is off.
    BackupAuto = QStringLiteral("0");
    BackupOnExit = QStringLiteral("0");
    // Switching automatic backup off stops the running timer too.
    if (chkAuto->isChecked()) {
        BackupAuto = QStringLiteral("1");
        BackupHours = tsj->value();
    }
    // Must follow the assignments above, because AutoBackupIntervalMs reads BackupAuto and
    // BackupHours: 3 hours give 10,800,000, and off gives 0.
    ArmBackupTimer(AutoBackupIntervalMs());
    if (chkExit->isChecked()) BackupOnExit = QStringLiteral("1");
    // The folder is the one typed, which also works when it was too long to be stored.
    // PruneBackups reads the keep period from jxc_backup, so the new row has to be committed
    // before this.
    if (backupNow(folder)) PruneBackups(folder);
}

void TF_Backup::restore() {
    const QString file = tPath1->text().trimmed();
    if (file.isEmpty()) {
        MsgInfo(QStringLiteral("恢复路径必须填写！"));
        return;
    }
    QString error;
    // RestoreDatabaseFile repeats this check; doing it here spares the operator the overwrite
    // question for an unusable file.
    if (!IsSystemDatabase(file, &error)) {
        MsgInfo(QStringLiteral("恢复失败，") + error);
        return;
    }
    if (!MsgAsk(QStringLiteral("恢复数据将用所选的备份文件替换当前数据库，当前数据库中的数据将被覆盖。"
                               "\r\n\r\n确定要恢复数据吗？")))
        return;
    pbRestore->Start();
    // Passing the main database's own name makes the restore close and reopen the program's
    // connection.
    if (!RestoreDatabaseFile(file, F_DataModule->DatabaseFileName, &error)) {
        pbRestore->Reset();
        MsgInfo(QStringLiteral("恢复失败，") + error);
        return;
    }
    // The values in memory were loaded from the database that has just been replaced.
    LoadSystemParams();
    pbRestore->Finish();
    MsgInfo(QStringLiteral("恢复完成！"));
}

#include "shell/backup_now_form.h"

#include "common/data_module.h"
#include "shell/backup_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TF_Backup2* F_Backup2 = nullptr;

TF_Backup2::TF_Backup2(QWidget* parent)
    : BackupFormBase(QStringLiteral("TF_Backup2"), QStringLiteral("备份当前数据库"), parent) {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), this), 0, 0);
    grid->addWidget(tPath, 0, 1);
    grid->addWidget(btnBack, 0, 2);
    grid->addWidget(chkExit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份进度："), this), 2, 0);
    grid->addWidget(pbBackup, 2, 1);
    grid->addWidget(Image1, 2, 2);
    placeBody(grid);
    resize(480, 180);
    connect(btnOK, &QPushButton::clicked, this, &TF_Backup2::btnOKClick);
}

void TF_Backup2::FormActivate() {
    loadSettings();
}

// The folder and the exit switch are stored; automatic backup goes off and nothing is pruned,
// the interval is left empty. The running program keeps its settings until they are loaded.
void TF_Backup2::btnOKClick() {
    const QString folder = checkedFolder();
    if (folder.isEmpty()) return;
    {
        db::Transaction tx(Db());
        ExecSql(QStringLiteral("delete from jxc_backup"));
        Db().exec(QStringLiteral(
                      "insert into jxc_backup (back_auto,back_days,back_exit,back_path) values (0,0,?,?)"),
                  {int(chkExit->isChecked()), storedFolder(folder)});
        tx.commit();
    }
    pbBackup->Start();
    backupNow(folder);
}

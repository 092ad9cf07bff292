/*
 * Lays out the dialog that the backup and restore forms give their behaviour, and supplies the set
 * they act on. Activation shows the current row of the shared QueryXtzt and clears what the last
 * use left behind; the chooser and OK buttons then call the derived class's handlers. Those
 * handlers ask setFile and setName at the moment of the click, so the query must stay open and on
 * the same row while the dialog is shown.
 */
#include "shell/account_set_file_base.h"

#include "common/data_module.h"
#include "shell/backup_widgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AccountSetFileForm::AccountSetFileForm(const QString& name, const QString& caption, QWidget* parent)
    : FormBase(name, caption, parent) {
    auto* box = new QGroupBox(QStringLiteral("帐套信息"), this);
    auto* info = new QGridLayout(box);
    lname = new QLabel(box);
    lname->setObjectName(QStringLiteral("lname"));
    lnote = new QLabel(box);
    lnote->setObjectName(QStringLiteral("lnote"));
    info->addWidget(new QLabel(QStringLiteral("帐套名称："), box), 0, 0);
    info->addWidget(lname, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("备        注："), box), 1, 0);
    info->addWidget(lnote, 1, 1);

    tPath = new QLineEdit(this);
    tPath->setObjectName(QStringLiteral("tPath"));
    btnBack = new QPushButton(QStringLiteral("..."), this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    pbBackup = new BackupProgress(this);
    pbBackup->setObjectName(QStringLiteral("pbBackup"));
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("备份位置："), this), 0, 0);
    grid->addWidget(tPath, 0, 1);
    grid->addWidget(btnBack, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份进度："), this), 1, 0);
    grid->addWidget(pbBackup, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(box);
    lay->addLayout(grid);
    lay->addLayout(buttons);
    resize(440, 220);

    BindKey(Qt::Key_F5, btnOK);
    // The virtual calls sit inside lambdas and run at click time, when the derived object is
    // complete, so they reach its handlers although this constructor connects them.
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

void AccountSetFileForm::FormActivate() {
    db::Query& q = F_DataModule->QueryXtzt;
    lname->setText(q.FieldByName(QStringLiteral("zt_name")).AsString());
    lnote->setText(q.FieldByName(QStringLiteral("zt_note")).AsString());
    // Without this, a path entered for one set would still stand when the form is activated for
    // another.
    tPath->clear();
    pbBackup->Reset();
}

QString AccountSetFileForm::setName() {
    return F_DataModule->QueryXtzt.FieldByName(QStringLiteral("zt_name")).AsString();
}

// Gives the name as the register holds it, for example jxc.mdb for the built-in set as first
// recorded, not a full path.
QString AccountSetFileForm::setFile() {
    return F_DataModule->QueryXtzt.FieldByName(QStringLiteral("zt_dbname")).AsString();
}

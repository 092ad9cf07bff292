/*
 * Supplies the controls and steps common to the two backup windows. The constructor creates the
 * shared widgets without arranging them; a derived window puts them into its own layout and passes
 * that to placeBody. On activation the window calls loadSettings, and on OK it uses checkedFolder,
 * storedFolder and backupNow in turn. Connecting btnOK is left to the derived class, since each
 * window stores different settings.
 */
#include "shell/backup_form_base.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/messages.h"
#include "shell/backup.h"
#include "shell/backup_widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

BackupFormBase::BackupFormBase(const QString& name, const QString& caption, QWidget* parent)
    : FormBase(name, caption, parent) {
    // Returns the pointer with its own type, so creating, naming and assigning a widget fit in one
    // statement.
    const auto named = [this](auto* w, const char* objectName) {
        w->setObjectName(QString::fromLatin1(objectName));
        return w;
    };
    tPath = named(new QLineEdit(this), "tPath");
    btnBack = named(new QPushButton(QStringLiteral("..."), this), "btnBack");
    chkExit = named(new QCheckBox(QStringLiteral("系统退出时自动备份"), this), "chkExit");
    pbBackup = named(new BackupProgress(this), "pbBackup");
    Image1 = named(new QPushButton(QStringLiteral("说明"), this), "Image1");
    btnOK = named(new QPushButton(QStringLiteral("确定(F5)"), this), "btnOK");
    btnExit = named(new QPushButton(QStringLiteral("退出(Esc)"), this), "btnExit");

    panelNote = named(new QFrame(this), "panelNote");
    panelNote->setFrameShape(QFrame::StyledPanel);
    auto* note = new QVBoxLayout(panelNote);
    note->addWidget(new QLabel(QStringLiteral("说明："), panelNote));
    auto* text = new QLabel(QStringLiteral("自动备份的间隔时间从软件启动时开始计算，软件每次重新打开后，"
                                           "间隔时间重新从零开始计算。\r\n"
                                           "备份文件以“") +
                                ProductWord + QStringLiteral("”加备份时间命名，保存在备份路径中。"),
                            panelNote);
    text->setWordWrap(true);
    note->addWidget(text);
    btnClose = named(new QPushButton(QStringLiteral("关闭"), panelNote), "btnClose");
    note->addWidget(btnClose, 0, Qt::AlignRight);
    panelNote->hide();

    // F5 is bound to the button rather than to a slot, so it follows whatever the derived window
    // connects to it.
    BindKey(Qt::Key_F5, btnOK);
    connect(btnBack, &QPushButton::clicked, this, &BackupFormBase::btnBackClick);
    connect(Image1, &QPushButton::clicked, this, &BackupFormBase::Image1Click);
    connect(btnClose, &QPushButton::clicked, this, &BackupFormBase::btnCloseClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::close);
}

// Installs the window's top-level layout, so a derived constructor calls it once, after filling
// its body.
void BackupFormBase::placeBody(QLayout* body) {
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(body);
    lay->addWidget(panelNote);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
}

void BackupFormBase::btnBackClick() {
    ChooseBackupFolder(tPath);
}

void BackupFormBase::Image1Click() {
    panelNote->show();
}

void BackupFormBase::btnCloseClick() {
    panelNote->hide();
}

void BackupFormBase::KeyEsc() {
    if (panelNote->isVisible())
        panelNote->hide();
    else
        FormBase::KeyEsc();
}

QString BackupFormBase::checkedFolder() {
    const QString folder = tPath->text().trimmed();
    if (folder.isEmpty()) {
        MsgInfo(QStringLiteral("备份路径必须填写！"));
        // Callers treat the empty string as a signal to stop, because the message has already been
        // shown.
        return {};
    }
    return folder;
}

QString BackupFormBase::storedFolder(const QString& folder) {
    // The length is counted in UTF-16 units: a path of 128 is kept, one of 129 is stored empty. It
    // is not shortened, as a cut path would name a different folder.
    return folder.size() > kBackupPathMax ? QString() : folder;
}

bool BackupFormBase::backupNow(const QString& folder) {
    // Preset for the first test below: when the folder doesn't exist, BackupOpenDatabase is not
    // called and sets no reason.
    QString error = QStringLiteral("文件夹不存在！");
    if (!QDir(folder).exists() || !BackupOpenDatabase(BackupFileName(folder, ProductWord), &error)) {
        pbBackup->Reset();
        MsgInfo(QStringLiteral("备份失败，") + error);
        return false;
    }
    pbBackup->Finish();
    MsgInfo(QStringLiteral("备份完成！"));
    return true;
}

bool BackupFormBase::hasSettingsRow() {
    return GetSqlValue(QStringLiteral("select count(*) from jxc_backup")).toInt() > 0;
}

void BackupFormBase::loadSettings(const std::function<void(db::Query&)>& more) {
    // Everything is reset before the row is looked for, so a window opened again without stored
    // settings doesn't show old input.
    tPath->clear();
    chkExit->setChecked(false);
    pbBackup->Reset();
    panelNote->hide();
    // Without a row `more` isn't called either, so the derived window must set its own defaults
    // beforehand.
    if (!hasSettingsRow()) return;
    OpenSelect(QStringLiteral("select * from jxc_backup"));
    // This query object belongs to the data module and is shared, so `more` should read its fields
    // without starting another select on it.
    db::Query& q = F_DataModule->QuerySelect;
    tPath->setText(q.FieldByName(QStringLiteral("back_path")).AsString());
    chkExit->setChecked(q.FieldByName(QStringLiteral("back_exit")).AsBoolean());
    // TF_Backup2 passes no callback, and calling an empty std::function would throw.
    if (more) more(q);
    q.Close();
}

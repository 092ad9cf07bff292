/*
 * Runs the list of account sets and moves the database connections around it. Activation remembers
 * the main file, closes the main connection, opens the register and loads the grid; closing
 * releases the register and connects the main file again. The list and the dialogs it opens share
 * F_DataModule->QueryXtzt, whose current row is the set to change, delete, back up or restore.
 * After rows change, that query is reopened so the grid shows what is stored.
 */
#include "shell/account_sets_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "shell/account_set_add_form.h"
#include "shell/account_set_backup_form.h"
#include "shell/account_set_modify_form.h"
#include "shell/account_set_restore_form.h"
#include "shell/account_sets.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Ztgl* F_Ztgl = nullptr;

TF_Ztgl::TF_Ztgl(QWidget* parent) : FormBase(QStringLiteral("TF_Ztgl"), QStringLiteral("帐套管理"), parent) {
    // Object names are plain Latin-1, but the captions are Chinese and must be decoded as UTF-8.
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btn_Add = button("btn_Add", "增加");
    btn_Modi = button("btn_Modi", "修改");
    btn_Dele = button("btn_Dele", "删除");
    btn_BackRestore = button("btn_BackRestore", "备份恢复");
    btn_Exit = button("btn_Exit", "退出");
    auto* menu = new QMenu(btn_BackRestore);
    btnBackUp = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    btnBackUp->setObjectName(QStringLiteral("btnBackUp"));
    btnRestore = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    // With a menu set, a click on the button opens the menu, so only the two actions are connected
    // below.
    btn_BackRestore->setMenu(menu);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btn_Add, btn_Modi, btn_Dele, btn_BackRestore}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btn_Exit);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->AddColumn(QStringLiteral("zt_sn"), QStringLiteral("编号"), 80);
    grid->AddColumn(QStringLiteral("zt_name"), QStringLiteral("帐套名称"), 160);
    grid->AddColumn(QStringLiteral("zt_default"), QStringLiteral("默认帐套"), 70);
    grid->AddColumn(QStringLiteral("zt_forbid"), QStringLiteral("是否禁用"), 70);
    grid->AddColumn(QStringLiteral("zt_note"), QStringLiteral("备注"), 200);
    grid->SetFooterCount(QStringLiteral("zt_sn"), QStringLiteral("合计:"));
    grid->SetQuery(&F_DataModule->QueryXtzt);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addWidget(grid, 1);
    resize(640, 400);

    connect(btn_Add, &QPushButton::clicked, this, &TF_Ztgl::btn_AddClick);
    connect(btn_Modi, &QPushButton::clicked, this, &TF_Ztgl::btn_ModiClick);
    connect(btn_Dele, &QPushButton::clicked, this, &TF_Ztgl::btn_DeleClick);
    connect(btnBackUp, &QAction::triggered, this, &TF_Ztgl::btnBackUpClick);
    connect(btnRestore, &QAction::triggered, this, &TF_Ztgl::btnRestoreClick);
    connect(btn_Exit, &QPushButton::clicked, this, &TF_Ztgl::btn_ExitClick);
    connect(grid, &DataGrid::RowDoubleClicked, this, &TF_Ztgl::btn_ModiClick);
}

void TF_Ztgl::FormActivate() {
    // Only an open connection updates the remembered name; when activation finds it closed, the
    // earlier value is kept for FormClose.
    if (F_DataModule->ADOConn.isOpen()) mainFile_ = F_DataModule->DatabaseFileName;
    F_DataModule->ADOConn.close();
    OpenAccountSetRegister();
    reopen();
}

void TF_Ztgl::FormClose() {
    // The query is closed before the register connection it reads from.
    F_DataModule->QueryXtzt.Close();
    CloseAccountSets();
    // An empty mainFile_ means that no activation found the main connection open; the built-in
    // set's file name is used then.
    ConnectDatabase(mainFile_.isEmpty() ? QStringLiteral("jxc.mdb") : mainFile_);
}

void TF_Ztgl::reopen() {
    db::Query& q = F_DataModule->QueryXtzt;
    q.Close();
    q.Open();
}

void TF_Ztgl::setDefaultZT() {
    SetDefaultAccountSet();
    reopen();
}

void TF_Ztgl::btn_AddClick() {
    // Needs no reload here, because TF_Ztgl_Add reopens the query itself after creating the set.
    ShowModalForm(Form(F_Ztgl_Add));
}

void TF_Ztgl::btn_ModiClick() {
    if (F_DataModule->QueryXtzt.IsEmpty()) return;
    ShowModalForm(Form(F_Ztgl_Modi));
    // The dialog can take the default flag off the only set that had it; the built-in set then
    // receives it. After a cancelled dialog this merely reloads the list.
    setDefaultZT();
}

void TF_Ztgl::btn_DeleClick() {
    db::Query& q = F_DataModule->QueryXtzt;
    if (q.IsEmpty()) return;
    if (q.FieldByName(QStringLiteral("zt_default")).AsBoolean()) {
        MsgInfo(QStringLiteral("默认帐套不能删除！"));
        return;
    }
    // Needs its own check, because the built-in set need not be the default: once another set
    // holds that flag, the test above lets it through.
    if (q.FieldByName(QStringLiteral("zt_sn")).AsString() == QLatin1String(kBuiltInAccountSet)) {
        MsgInfo(QStringLiteral("系统内置帐套不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral(
            "删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？")))
        return;
    // Read while the row still exists, since the message after the reload needs the name.
    const QString dbName = q.FieldByName(QStringLiteral("zt_dbname")).AsString();
    const bool removed = DeleteAccountSet(q.FieldByName(QStringLiteral("id")).AsLargeInt(), dbName);
    reopen();
    // The row is already gone at this point and only the database remains, so its location is
    // shown for removal by hand.
    if (!removed)
        MsgInfo(QStringLiteral("帐套文件删除失败，请手工删除文件：") +
                QDir::toNativeSeparators(AccountSetPath(dbName)));
}

void TF_Ztgl::btnBackUpClick() {
    if (F_DataModule->QueryXtzt.IsEmpty()) return;
    ShowModalForm(Form(F_Ztgl_BackUp));
}

void TF_Ztgl::btnRestoreClick() {
    db::Query& q = F_DataModule->QueryXtzt;
    if (q.IsEmpty()) return;
    // Refuses the set whose file is DbFileName, since a restore would replace the database in use;
    // the message points to the restore window under system maintenance instead. Letter case does
    // not matter in the comparison.
    if (q.FieldByName(QStringLiteral("zt_dbname")).AsString().compare(DbFileName, Qt::CaseInsensitive) == 0) {
        MsgInfo(
            QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                           "打开“备份恢复数据”窗口进行恢复操作！"));
        return;
    }
    ShowModalForm(Form(F_Ztgl_Restore));
}

void TF_Ztgl::btn_ExitClick() {
    close();
}

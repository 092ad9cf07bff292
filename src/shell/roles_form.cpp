/*
 * Lists the roles of jxc_role in a grid and lets the user add, modify or delete them. The grid
 * shows Q_Role, so the handlers read the selected role from that query's current row. Adding and
 * modifying go through the shared editor F_Role_Add, steered by DialogMode and roleId, and an
 * accepted edit is followed by reopen() to show the new data. The query is open from FormActivate
 * to FormClose.
 */
#include "shell/roles_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "shell/role_edit_form.h"
#include "shell/window_parts.h"

#include <QPushButton>
#include <QVBoxLayout>

TF_Role* F_Role = nullptr;

namespace {
// Compared with r_sn, the role's number, and not with the row's id.
const QString kAdminRole = QStringLiteral("100001");
}

TF_Role::TF_Role(QWidget* parent)
    : FormBase(QStringLiteral("TF_Role"), QStringLiteral("角色管理"), parent),
      Q_Role(&Db(), QStringLiteral("Q_Role")) {
    resize(480, 400);
    auto* lay = new QVBoxLayout(this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetQuery(&Q_Role);
    grid->AddColumn(QStringLiteral("r_sn"), QStringLiteral("角色编号"), 120);
    grid->AddColumn(QStringLiteral("r_name"), QStringLiteral("角色名称"), 220);
    grid->SetFooterCount(QStringLiteral("r_sn"), QStringLiteral("记录数："));
    lay->addWidget(grid, 1);
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnAdd, btnModi, btnDel, btnExit});
    connect(btnAdd, &QPushButton::clicked, this, &TF_Role::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Role::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Role::btnDelClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Role::close);
    connect(grid, &DataGrid::RowDoubleClicked, this, &TF_Role::btnModiClick);
}

void TF_Role::reopen() {
    OpenQuery(Q_Role, QStringLiteral("select * from jxc_role order by id"));
}

void TF_Role::FormActivate() {
    reopen();
}

void TF_Role::FormClose() {
    Q_Role.Close();
}

void TF_Role::btnAddClick() {
    // The editor reads DialogMode when it is activated, so the mode is set before the showing and
    // cleared after it, whatever the result.
    DialogMode = QStringLiteral("add");
    const int result = ShowModalForm(Form(F_Role_Add));
    DialogMode.clear();
    if (result == QDialog::Accepted) reopen();
}

void TF_Role::btnModiClick() {
    if (!HasCurrentRow(grid)) return;
    if (Q_Role.FieldByName(QStringLiteral("r_sn")).AsString() == kAdminRole) {
        MsgInfo(QStringLiteral("系统管理员不能修改！"));
        return;
    }
    TF_Role_Add* editor = Form(F_Role_Add);
    // Set before the form is shown, since the editor loads this id while it is being activated.
    editor->roleId = Q_Role.FieldByName(QStringLiteral("id")).AsLargeInt();
    DialogMode = QStringLiteral("modi");
    const int result = ShowModalForm(editor);
    DialogMode.clear();
    if (result == QDialog::Accepted) {
        const qint64 id = editor->roleId;
        reopen();
        // Reopening runs the query afresh, so the edited role is looked up again by id, which
        // stays the same even when the name was changed.
        grid->Locate(QStringLiteral("id"), id);
    }
}

void TF_Role::btnDelClick() {
    if (!HasCurrentRow(grid)) return;
    const QString sn = Q_Role.FieldByName(QStringLiteral("r_sn")).AsString();
    // Operators in jxc_admin refer to their role by its number. A role still named there is
    // refused, as its removal would leave those rows pointing at nothing.
    if (HasRecord(QStringLiteral("jxc_admin"), QStringLiteral("r_sn"),
                  QStringLiteral("where r_sn=") + SqlQuote(sn))) {
        MsgInfo(QStringLiteral("该角色已在使用，不能删除！"));
        return;
    }
    if (sn == kAdminRole) {
        MsgInfo(QStringLiteral("系统管理员不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除选中的角色吗？"))) return;
    db::Transaction tx(Db());
    // Deletes the query's current row, the same one whose number was tested above; nothing in
    // between moves to another row.
    Q_Role.Delete();
    tx.commit();
}

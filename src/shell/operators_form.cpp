/*
 * Lists the operators in a grid and lets the user search, add, modify, delete, copy and paste
 * them. Q_Admin feeds the grid, and the commands on an existing operator take their values from
 * its current row, so they first check that there is one. Adding and modifying go through the
 * dialogs of operator_edit_form, while deleting and pasting write directly in a transaction; after
 * a successful change reopen() reads the list again. Copying only fills a buffer outside the
 * window, from which pasting makes a new operator.
 */
#include "shell/operators_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "shell/operator_edit_form.h"
#include "shell/window_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Admin* F_Admin = nullptr;

namespace {

const QString kAdminSn = QStringLiteral("100001");

// The copied operator, kept for the life of the program.
struct CopiedOperator {
    bool copied = false;
    // The name as it was when copied; pasting appends the new code to it.
    QString name;  // already "复制 " + the name
    QString roleSn;
    QString password;  // as stored: the hash
    double rounding = 0;
};

// A function-local static is built on first use and shared by all callers, which lets the static
// Copied() answer without a window.
CopiedOperator& copyBuffer() {
    static CopiedOperator buffer;
    return buffer;
}

}  // namespace

TF_Admin::TF_Admin(QWidget* parent)
    : FormBase(QStringLiteral("TF_Admin"), QStringLiteral("操作员设置"), parent),
      Q_Admin(&Db(), QStringLiteral("Q_Admin")) {
    resize(640, 460);
    auto* lay = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("请输入操作员的相关信息进行查询："), this));
    tkey = NewSearchEdit(this, QStringLiteral("tkey"));
    searchRow->addWidget(tkey, 1);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    searchRow->addWidget(btnSearch);
    lay->addLayout(searchRow);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->SetQuery(&Q_Admin);
    grid->AddColumn(QStringLiteral("a_sn"), QStringLiteral("编号"), 90);
    grid->AddColumn(QStringLiteral("a_name"), QStringLiteral("用户名称"), 160);
    grid->AddColumn(QStringLiteral("r_name"), QStringLiteral("所属角色"), 160);
    grid->AddColumn(QStringLiteral("a_zreoje"), QStringLiteral("最多抹零金额"), 120);
    grid->SetColumnFormat(QStringLiteral("a_zreoje"), QStringLiteral("￥,0.00;￥-,0.00"));
    grid->SetFooterCount(QStringLiteral("a_sn"), QStringLiteral("数量："));
    // Without this policy the grid would not emit customContextMenuRequested, and the menu would
    // not open.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(grid, 1);

    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("增加"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    AddButtonRow(lay, {btnAdd, btnModi, btnDel, btnExit});

    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    // Menu entries take the same member functions as the buttons, so both routes run the same
    // checks.
    auto action = [this](const char* name, const QString& text, void (TF_Admin::*slot)()) {
        QAction* a = popMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    mnuAdd = action("mnuAdd", QStringLiteral("增加(&V)"), &TF_Admin::btnAddClick);
    mnuModi = action("mnuModi", QStringLiteral("修改(&W)"), &TF_Admin::btnModiClick);
    mnuDel = action("mnuDel", QStringLiteral("删除(&X)"), &TF_Admin::btnDelClick);
    popMenu->addSeparator();
    mnuCopy = action("mnuCopy", QStringLiteral("复制操作员(&Y)"), &TF_Admin::CopyOperatorClick);
    mnuPaste = action("mnuPaste", QStringLiteral("粘贴操作员(&Z)"), &TF_Admin::PasteOperatorClick);
    mnuPaste->setEnabled(false);

    connect(btnSearch, &QPushButton::clicked, this, &TF_Admin::btnSearchClick);
    connect(btnAdd, &QPushButton::clicked, this, &TF_Admin::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_Admin::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &TF_Admin::btnDelClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_Admin::close);
    connect(grid, &DataGrid::RowDoubleClicked, this, &TF_Admin::btnModiClick);
    connect(grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // For a scroll area the position arrives in viewport coordinates, so it is the viewport
        // that maps it to the screen.
        mnuPaste->setEnabled(Copied());
        popMenu->popup(grid->viewport()->mapToGlobal(pos));
    });
    BindKey(Qt::Key_F2, btnSearch);
}

bool TF_Admin::Copied() {
    return copyBuffer().copied;
}

// a.* also brings in id, r_sn and a_pwd, which no column shows but modifying and copying read from
// the current row. The join lists only operators whose r_sn matches a role. Ordering by id puts a
// newly added operator last.
void TF_Admin::reopen() {
    OpenQuery(Q_Admin, QStringLiteral("select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn "
                                      "order by a.id"));
}

void TF_Admin::FormActivate() {
    reopen();
    // Clearing the flag is enough to forget an earlier copy, because PasteOperatorClick tests it
    // before reading the other fields. A copy therefore lasts only until the list is next opened.
    copyBuffer().copied = false;
    mnuPaste->setEnabled(false);
}

void TF_Admin::FormClose() {
    Q_Admin.Close();
}

// Names are stored through the remark sanitiser, so the key is compared in that form.
void TF_Admin::btnSearchClick() {
    grid->SetQuickFilter(SafeNoteText(tkey->text().trimmed()),
                         {QStringLiteral("a_name"), QStringLiteral("a_sn")});
}

void TF_Admin::btnAddClick() {
    if (ShowModalForm(Form(F_Admin_Add)) == QDialog::Accepted) reopen();
}

void TF_Admin::btnModiClick() {
    if (!HasCurrentRow(grid)) return;
    TF_Admin_Modi* dlg = Form(F_Admin_Modi);
    // Must be set before the dialog is shown, because its FormActivate loads the row by this id.
    dlg->operatorId = Q_Admin.FieldByName(QStringLiteral("id")).AsLargeInt();
    if (ShowModalForm(dlg) == QDialog::Accepted) reopen();
}

void TF_Admin::btnDelClick() {
    if (!HasCurrentRow(grid)) return;
    const QString sn = Q_Admin.FieldByName(QStringLiteral("a_sn")).AsString();
    const QString name = Q_Admin.FieldByName(QStringLiteral("a_name")).AsString();
    // The documents in jxc_jhd and jxc_lsxsd are searched by operator name, not by code. A match
    // in either table is enough to refuse the deletion.
    const QString byName = QStringLiteral("where a_name=") + SqlQuote(name);
    if (HasRecord(QStringLiteral("jxc_jhd"), QStringLiteral("a_name"), byName) ||
        HasRecord(QStringLiteral("jxc_lsxsd"), QStringLiteral("a_name"), byName)) {
        MsgInfo(QStringLiteral("该操作员已发生过业务，不能删除！"));
        return;
    }
    if (sn == kAdminSn) {
        MsgInfo(QStringLiteral("内置系统管理员不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除当前操作员吗！"))) return;
    // Opened only after the question is answered, so no transaction is held while the user thinks.
    // The operator and his entries in both warehouse lists go together.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_admin where a_sn=?"), {sn});
    // A later operator given the same code inherits no warehouse.
    RemoveFromListColumn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_asn"), sn);
    RemoveFromListColumn(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_aname"), name);
    tx.commit();
    reopen();
}

// Takes the values themselves and not a reference to the row, so a paste still works after the
// selection has moved or the original has been deleted.
void TF_Admin::CopyOperatorClick() {
    if (!HasCurrentRow(grid)) return;
    CopiedOperator& b = copyBuffer();
    b.copied = true;
    b.name = QStringLiteral("复制 ") + Q_Admin.FieldByName(QStringLiteral("a_name")).AsString();
    b.roleSn = Q_Admin.FieldByName(QStringLiteral("r_sn")).AsString();
    // Already a hash, so pasting passes it on unchanged; hashing it again would stop the
    // original's password from matching.
    b.password = Q_Admin.FieldByName(QStringLiteral("a_pwd")).AsString();
    b.rounding = Q_Admin.FieldByName(QStringLiteral("a_zreoje")).AsFloat();
    mnuPaste->setEnabled(true);
}

// The new code ends the name, so pasting again gives another operator of its own name.
void TF_Admin::PasteOperatorClick() {
    const CopiedOperator& b = copyBuffer();
    if (!b.copied) return;
    db::Transaction tx(Db());
    // Drawn in the same transaction as the insert that uses it. If "bob" was copied and the new
    // code is 100007, the new operator is called "复制 bob100007".
    const QString sn = GetNewSn(QStringLiteral("jxc_admin"), QStringLiteral("a_sn"));
    // The copy keeps the stored password: one without any would let anyone log in with the
    // original's rights.
    InsertOperator(sn, b.name + sn, b.roleSn, b.password, b.rounding);
    tx.commit();
    reopen();
}

/*
 * Maintains the list of expense or income types: one window lists them, a second one adds or
 * changes a single type. CallerTag decides the direction and must stay set while the list is open.
 * The editor reads the row to change directly from the list's open query. Items in jxc_yyfy refer
 * to a type by its name, not its id, so renaming and deleting have to take them into account.
 */
#include "finance/expense_types_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/messages.h"
#include "finance/finance_ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>
#include <vector>

TF_Fylx* F_Fylx = nullptr;
TF_Fylx_Sele* F_Fylx_Sele = nullptr;

namespace {

// Matches the exact text, so these two names are protected in either direction.
bool builtIn(const QString& type) {
    return type == QStringLiteral("费用") || type == QStringLiteral("收入");
}

}  // namespace

TF_Fylx::TF_Fylx() : FormBase(QStringLiteral("TF_Fylx"), QStringLiteral("类型")) {
    Q_Fylx = db::Query(&Db(), QStringLiteral("Q_Fylx"));
    auto* lay = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("cxGrid1"));
    grid_->AddColumn(QStringLiteral("fy_lx"), QStringLiteral("类型名称"), 140);
    grid_->AddColumn(QStringLiteral("fy_note"), QStringLiteral("附加说明"), 220);
    grid_->SetQuery(&Q_Fylx);
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btn_ModiClick(); });
    lay->addWidget(grid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::vector<std::tuple<const char*, const char*, void (TF_Fylx::*)()>> buttons{
        {"btn_Add", "增加", &TF_Fylx::btn_AddClick},
        {"btn_Modi", "修改", &TF_Fylx::btn_ModiClick},
        {"btn_Dele", "删除", &TF_Fylx::btn_DeleClick}};
    for (const auto& [name, caption, fn] : buttons) {
        QPushButton* b = NewButton(this, QLatin1String(name), QString::fromUtf8(caption));
        // The init capture copies the member pointer out of the structured binding, which C++17
        // does not let a lambda capture directly; the copy also outlives the loop.
        connect(b, &QPushButton::clicked, this, [this, fn = fn] { (this->*fn)(); });
        row->addWidget(b);
    }
    QPushButton* exit = NewButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    row->addWidget(exit);
    lay->addLayout(row);
    resize(460, 360);
}

// Also serves as the refresh after each change, which works because CallerTag is still set then.
// "add1" gives direction 1, anything else 0.
void TF_Fylx::FormActivate() {
    direction_ = CallerTag == QLatin1String("add1") ? 1 : 0;
    OpenQuery(Q_Fylx, QStringLiteral("select * from jxc_fylx where fy_fx=%1 order by id").arg(direction_));
}

void TF_Fylx::FormClose() {
    Q_Fylx.Close();
}

void TF_Fylx::btn_AddClick() {
    FormParam8 = QStringLiteral("add");
    ShowModalForm(Form(F_Fylx_Sele));
    FormParam8.clear();
    FormActivate();
}

// The query has to stay open while the editor runs, since the editor reads its current row.
// Reopening it loses the position, so the id is taken beforehand and located again afterwards.
void TF_Fylx::btn_ModiClick() {
    if (!Q_Fylx.Active() || Q_Fylx.IsEmpty()) return;
    FormParam8 = QStringLiteral("modi");
    const qint64 id = Q_Fylx.FieldByName(QStringLiteral("id")).AsLargeInt();
    ShowModalForm(Form(F_Fylx_Sele));
    FormParam8.clear();
    FormActivate();
    Q_Fylx.Locate(QStringLiteral("id"), id);
}

void TF_Fylx::btn_DeleClick() {
    if (!Q_Fylx.Active() || Q_Fylx.IsEmpty()) return;
    const QString type = Q_Fylx.FieldByName(QStringLiteral("fy_lx")).AsString();
    if (builtIn(type)) {
        MsgInfo(QStringLiteral("系统内置类型，不能删除！"));
        return;
    }
    // Looks for items by name, because that is how they refer to the type. One item, pending or
    // checked, is enough to refuse.
    if (Db().scalar(QStringLiteral("select id from jxc_yyfy where fy_lx=?1 limit 1"), {type}).isValid()) {
        MsgInfo(QStringLiteral("该项目类型已发生业务，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除该类型信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_fylx where id=?1"), {Q_Fylx.FieldByName(QStringLiteral("id")).AsLargeInt()});
    tx.commit();
    FormActivate();
}

TF_Fylx_Sele::TF_Fylx_Sele() : FormBase(QStringLiteral("TF_Fylx_Sele"), QStringLiteral("类型设置")) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    tname_ = FinanceEdit(this, QStringLiteral("tname"), 32);
    tnote_ = FinanceEdit(this, QStringLiteral("tnote"), 100);
    AddFinanceRow(grid, 0, QStringLiteral("类型名称："), tname_);
    AddFinanceRow(grid, 1, QStringLiteral("附加说明："), tnote_);
    grid->setColumnMinimumWidth(1, 220);
    lay->addLayout(grid);
    auto [ok, exit] = AddDialogButtons(this, lay, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    (void)exit;
    connect(ok, &QPushButton::clicked, this, &TF_Fylx_Sele::btnOKClick);
}

// Falls back to empty fields when there is no row to modify; btnOKClick repeats the same test and
// then inserts.
void TF_Fylx_Sele::FormActivate() {
    mode_ = FormParam8;
    if (mode_ == QLatin1String("modi") && F_Fylx && F_Fylx->Q_Fylx.Active() && !F_Fylx->Q_Fylx.IsEmpty()) {
        tname_->setText(F_Fylx->Q_Fylx.FieldByName(QStringLiteral("fy_lx")).AsString());
        tnote_->setText(F_Fylx->Q_Fylx.FieldByName(QStringLiteral("fy_note")).AsString());
    } else {
        tname_->clear();
        tnote_->clear();
    }
    tname_->setFocus();
}

// An empty name leaves the window open without a message. A built-in type may still get a new
// note, as only a changed name is refused.
void TF_Fylx_Sele::btnOKClick() {
    const QString name = SafeSqlText(tname_->text().trimmed());
    if (name.isEmpty()) return;
    const QString note = SafeSqlText(tnote_->text().trimmed());
    const bool modify = mode_ == QLatin1String("modi") && F_Fylx && F_Fylx->Q_Fylx.Active() && !F_Fylx->Q_Fylx.IsEmpty();
    // With id 0 the duplicate test below excludes no existing row when adding. When modifying it
    // excludes the type itself, so a note can change while the name stays.
    const qint64 id = modify ? F_Fylx->Q_Fylx.FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
    const QString oldName = modify ? F_Fylx->Q_Fylx.FieldByName(QStringLiteral("fy_lx")).AsString() : QString();
    // Items name their type by its text: the built-in ones must keep theirs.
    if (modify && builtIn(oldName) && name != oldName) {
        MsgInfo(QStringLiteral("系统内置类型，不能修改！"));
        return;
    }
    // Not limited to one direction: a name used for an expense type cannot be used for an income
    // type. The ledger's summary depends on this, since it joins types by name alone.
    if (Db().scalar(QStringLiteral("select id from jxc_fylx where fy_lx=?1 and id<>?2 limit 1"), {name, id}).isValid()) {
        MsgInfo(QStringLiteral("类型已经存在，不能加入！"));
        return;
    }
    db::Transaction tx(Db());
    if (modify) {
        Db().exec(QStringLiteral("update jxc_fylx set fy_lx=?1,fy_note=?2 where id=?3"), {name, note, id});
        // Renames the type in its items within the same transaction, checked ones included.
        // Otherwise they would drop out of the summary, and the renamed type would look unused to
        // the delete check.
        if (name != oldName)
            Db().exec(QStringLiteral("update jxc_yyfy set fy_lx=?1 where fy_lx=?2"), {name, oldName});
    } else {
        // CallerTag is still the one the entry dialog set, as the type list is open beneath this
        // window.
        Db().exec(QStringLiteral("insert into jxc_fylx (fy_lx,fy_note,fy_fx) values (?1,?2,?3)"),
                  {name, note, CallerTag == QLatin1String("add1") ? 1 : 0});
    }
    tx.commit();
    close();
}

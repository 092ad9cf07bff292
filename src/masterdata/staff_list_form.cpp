/*
 * Shows the staff of jxc_user in a grid over the shared query Q_User, and lets buttons, menu and
 * double click act on its current row. FormActivate must load the query before the actions have a
 * row to work on, and FormClose closes it again. Searching and finding set filters on the grid and
 * build no new SQL. Deleting and disabling write to jxc_user by the code u_sn in a transaction,
 * then reopen the query so that the grid shows what is stored. Adding, modifying and finding are
 * left to modal dialogs, and the find dialog returns its texts through filterData.
 */
#include "masterdata/staff_list_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/list_report.h"
#include "masterdata/partner_util.h"
#include "masterdata/staff_edit_form.h"
#include "masterdata/staff_search_form.h"

#include <QAction>
#include <QLineEdit>

// Null at start, which is why the find dialog tests it before it calls filterData.
TF_User* F_User = nullptr;

namespace {
// Gives the data module's own query by reference. The window and the staff dialogs therefore share
// one open result and one current row, and closing or moving it here is felt by them too.
db::Query& users() {
    return F_DataModule->Q_User;
}
}  // namespace

// Buttons and menu items call the same methods, so a change to an action reaches both.
TF_User::TF_User()
    : MasterListForm(QStringLiteral("TF_User"), QStringLiteral("员工信息"),
                     QStringLiteral("请输入员工的相关信息进行查询："),
                     QStringLiteral("(被“禁用”的员工，做业务时将不再显示)")) {
    addButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), [this] { btnAddClick(); });
    addButton(QStringLiteral("btnModi"), QStringLiteral("修改"), [this] { btnModiClick(); });
    addButton(QStringLiteral("btnDele"), QStringLiteral("删除"), [this] { btnDeleClick(); });
    addButton(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    addButton(QStringLiteral("btnPrin"), QStringLiteral("打印"), [this] { btnPrinClick(); });
    addButton(QStringLiteral("btnAll"), QStringLiteral("全部"), [this] { btnAllClick(); });
    addButton(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    addMenuItem(QStringLiteral("N1"), QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
    addMenuItem(QStringLiteral("N2"), QStringLiteral("修改(&U)"), [this] { btnModiClick(); });
    addMenuItem(QStringLiteral("N3"), QStringLiteral("删除(&V)"), [this] { btnDeleClick(); });
    // The action is kept in forbid_ because beforePopup sets its check mark and forbidClick reads
    // it.
    forbid_ = addMenuItem(
        QStringLiteral("N4"), QStringLiteral("禁用(&W)"), [this] { forbidClick(); }, true);
    addMenuItem(QStringLiteral("N5"), QStringLiteral("查找(&X)"), [this] { btnFindClick(); });
    addMenuItem(QStringLiteral("N6"), QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
    addMenuItem(QStringLiteral("N7"), QStringLiteral("打印(&Z)"), [this] { btnPrinClick(); });

    grid_->AddColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90);
    grid_->AddColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), 80);
    grid_->AddColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), 70);
    grid_->SetColumnFormat(QStringLiteral("u_tc"), QStringLiteral("0.00%"));
    grid_->AddColumn(QStringLiteral("u_tctxt"), QStringLiteral("提成方式"), 90);
    grid_->AddColumn(QStringLiteral("u_zdlr"), QStringLiteral("最低提成毛利"), 80);
    grid_->AddColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 100);
    grid_->AddColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 140);
    grid_->AddColumn(QStringLiteral("u_jy"), QStringLiteral("禁用"), 50);
    grid_->AddColumn(QStringLiteral("u_note"), QStringLiteral("备注"), 140);
    grid_->AddColumn(QStringLiteral("ck_name"), QStringLiteral("所属仓库"), 90);
    grid_->SetFooterCount(QStringLiteral("u_name"), QStringLiteral("合计人数："));
    grid_->SetQuery(&users());
    connect(grid_, &DataGrid::RowDoubleClicked, this, [this] { btnModiClick(); });
}

// Loads all staff, or just those the warehouse binding admits when it applies. The binding text is
// used as the whole where condition, so it has to be a complete condition by itself. Whether the
// warehouse column shows is decided at each activation from ParamShtc, so a changed setting takes
// effect without building the window again.
void TF_User::FormActivate() {
    QString sql = QStringLiteral("select * from jxc_user order by id");
    if (WarehouseBindingApplies())
        sql = QStringLiteral("select * from jxc_user where ") + WarehouseBindingSql() +
              QStringLiteral("  order by id");
    OpenQuery(users(), sql);
    grid_->SetColumnVisible(QStringLiteral("ck_name"), StrIsTrue(ParamShtc));
}

void TF_User::FormClose() {
    users().Close();
}

// Looks for the trimmed box text in the name, the short code u_jm, the duty, the telephone and the
// address. The short code is searched although the grid has no column for it.
void TF_User::searchKeys() {
    grid_->SetQuickFilter(tkey_->text().trimmed(),
                          {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                           QStringLiteral("u_tele"), QStringLiteral("u_address")});
}

// The search is called explicitly because QLineEdit sends no textChanged when a box that is
// already empty is cleared, as happens after a find with nothing typed in the quick search.
void TF_User::btnAllClick() {
    tkey_->clear();
    searchKeys();
}

void TF_User::filterData(const QString& name, const QString& duty, const QString& tele,
                         const QString& address) {
    if (name.isEmpty() && duty.isEmpty() && tele.isEmpty() && address.isEmpty()) {
        btnAllClick();
        return;
    }
    // Each filled text becomes a condition of its own, and an empty one is left out. A name gives
    // two, since it may be meant as the name or as the short code: with name "li" and telephone
    // "138" the list holds three conditions, on u_name, u_jm and u_tele.
    std::vector<GridCondition> any;
    auto add = [&any](const QString& field, const QString& v) {
        if (!v.isEmpty()) any.push_back({field, GridCondition::Contains, v});
    };
    add(QStringLiteral("u_name"), name);
    add(QStringLiteral("u_jm"), name);
    add(QStringLiteral("u_duty"), duty);
    add(QStringLiteral("u_tele"), tele);
    add(QStringLiteral("u_address"), address);
    grid_->SetAnyFilter(any);
}

void TF_User::btnAddClick() {
    ShowModalForm(Form(F_User_Add));
}

void TF_User::btnModiClick() {
    // The dialog edits the current row, so an empty list has nothing to open it with. A double
    // click comes through here as well.
    if (users().IsEmpty()) return;
    ShowModalForm(Form(F_User_Modi));
}

void TF_User::btnFindClick() {
    ShowModalForm(Form(F_User_Search));
}

void TF_User::btnDeleClick() {
    if (users().IsEmpty()) return;
    // Code and name are read first, while the query still stands on the chosen row.
    const QString code = users().FieldByName(QStringLiteral("u_sn")).AsString();
    const QString name = users().FieldByName(QStringLiteral("u_name")).AsString();
    if (code == QLatin1String("100001")) {
        MsgInfo(QStringLiteral("系统内置员工，不能删除！"));
        return;
    }
    // Only posted business counts: the ledgers and the expenditure lines.
    const QString byName = QStringLiteral("where u_name=") + SqlQuote(name);
    // A hit in one of the four tables is enough to refuse, and later ones are then not queried.
    // jxc_yyfy is searched by the staff code, the other three by the name.
    if (HasRecord(QStringLiteral("jxc_goodslist"), QStringLiteral("u_name"), byName) ||
        HasRecord(QStringLiteral("jxc_zcmx"), QStringLiteral("u_name"), byName) ||
        HasRecord(QStringLiteral("jxc_yyfy"), QStringLiteral("u_sn"),
                  QStringLiteral("where u_sn=") + SqlQuote(code)) ||
        HasRecord(QStringLiteral("jxc_xjyh"), QStringLiteral("u_name"), byName)) {
        MsgInfo(QStringLiteral("该员工已发生过业务，不能删除！"));
        return;
    }
    if (!MsgAsk(QStringLiteral("您确定要删除当前员工吗！"))) return;
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("delete from jxc_user where u_sn=") + SqlQuote(code));
    tx.commit();
    // The deleted row can't be returned to, so no key is given here, unlike in forbidClick.
    ReopenAt(users());
}

// Sets the check mark from the current row before the menu shows. Qt flips a checkable action when
// it is clicked, so the mark must start from the stored state: with u_jy 0 it starts unticked, the
// click ticks it, and forbidClick writes 1. A mark left from another row could write back the
// value already stored.
void TF_User::beforePopup() {
    if (!users().IsEmpty()) forbid_->setChecked(users().FieldByName(QStringLiteral("u_jy")).AsBoolean());
}

void TF_User::forbidClick() {
    if (users().IsEmpty()) return;
    const QString code = users().FieldByName(QStringLiteral("u_sn")).AsString();
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("update jxc_user set u_jy=%1 where u_sn=%2")
                .arg(forbid_->isChecked() ? 1 : 0)
                .arg(SqlQuote(code)));
    tx.commit();
    // The code was saved before the update, so the reopened list can return to the same person.
    ReopenAt(users(), QStringLiteral("u_sn"), code);
}

// Prints six of the ten grid columns; the commission mode, the profit threshold, the disabled mark
// and the warehouse are left out.
void TF_User::btnPrinClick() {
    PreviewGridList(grid_, QStringLiteral("员工信息"), QStringLiteral("打印日期："),
                    {{QStringLiteral("员工姓名"), QStringLiteral("u_name"), 25},
                     {QStringLiteral("职务"), QStringLiteral("u_duty"), 25},
                     {QStringLiteral("提成比例"), QStringLiteral("u_tc"), 20},
                     {QStringLiteral("联系电话"), QStringLiteral("u_tele"), 30},
                     {QStringLiteral("联系地址"), QStringLiteral("u_address"), 45},
                     {QStringLiteral("备注"), QStringLiteral("u_note"), 45}},
                    this);
}

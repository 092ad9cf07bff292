/*
 * Lets the operator pick a staff member for a document and refills the caller's combo on OK.
 * ShowHandlerPicker passes on the caller's tag and combo, FormActivate loads the staff into the
 * shared Q_User, and typing filters the grid. btnOKClick then chooses by tag which list fills the
 * combo. The staff dialogs opened from here use the same query, so the list is reloaded after
 * them.
 */
#include "common/ui/handler_picker_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/caller_dialog.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <map>

// Stays null until the window is first made.
TF_User2* F_User2 = nullptr;

namespace {

// The staff flag that selects who may act for each caller.
QString StaffFlag(const QString& tag) {
    // Built once, on the first call. "jh" gives u_cg and "kcpd" gives u_kc; a tag that is not
    // listed gives an empty string, and btnOKClick then leaves the combo as it is.
    static const std::map<QString, QString> flags = {
        {QStringLiteral("jh"), QStringLiteral("u_cg")},   {QStringLiteral("th"), QStringLiteral("u_cg")},
        {QStringLiteral("cgrk"), QStringLiteral("u_cg")}, {QStringLiteral("cgd"), QStringLiteral("u_cg")},
        {QStringLiteral("xs"), QStringLiteral("u_xs")},   {QStringLiteral("xsth"), QStringLiteral("u_xs")},
        {QStringLiteral("spdd"), QStringLiteral("u_xs")}, {QStringLiteral("spck"), QStringLiteral("u_xs")},
        {QStringLiteral("kcdb"), QStringLiteral("u_kc")}, {QStringLiteral("bsby"), QStringLiteral("u_kc")},
        {QStringLiteral("kcpd"), QStringLiteral("u_kc")},
    };
    const auto it = flags.find(tag);
    return it == flags.end() ? QString() : it->second;
}

// Sales callers list the customer's own salesmen when salesmen are bound to customers.
bool UsesSalesmanList(const QString& tag) {
    // "spck" is not among these tags, so it goes by the u_xs staff flag even when ParamXsyh is
    // "1".
    return ParamXsyh == QLatin1String("1") &&
           (tag == QLatin1String("xs") || tag == QLatin1String("xsth") || tag == QLatin1String("spdd"));
}

}  // namespace

TF_User2::TF_User2() : FormBase(QStringLiteral("TF_User2"), QStringLiteral("选择经办人")) {
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    SetNameFieldFilter(tkey);
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询"));

    gridUser = new DataGrid(this);
    gridUser->setObjectName(QStringLiteral("gridUser"));
    gridUser->AddColumn(QStringLiteral("u_name"), QStringLiteral("员工姓名"), 90);
    gridUser->AddColumn(QStringLiteral("u_duty"), QStringLiteral("所任职务"), 90);
    gridUser->AddColumn(QStringLiteral("u_tc"), QStringLiteral("提成比例"), 70);
    gridUser->SetColumnFormat(QStringLiteral("u_tc"), QStringLiteral("0.00%;-0.00%"));
    gridUser->AddColumn(QStringLiteral("u_tele"), QStringLiteral("联系电话"), 100);
    gridUser->AddColumn(QStringLiteral("u_address"), QStringLiteral("联系地址"), 160);
    gridUser->AddColumn(QStringLiteral("u_note"), QStringLiteral("备注"), 120);
    gridUser->SetFooterCount(QStringLiteral("u_name"), QStringLiteral("合计人数："));
    // The grid shows the data module's own query, so F_DataModule must exist before this window is
    // made.
    gridUser->SetQuery(&F_DataModule->Q_User);

    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("取消(Esc)"));
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加(F8)"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("请输入员工信息查询："), this));
    search->addWidget(tkey, 1);
    search->addWidget(btnSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnModi);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(search);
    lay->addWidget(gridUser, 1);
    lay->addLayout(buttons);
    resize(720, 420);

    BindKey(Qt::Key_F5, btnOK);
    BindKey(Qt::Key_F9, btnModi);
    // F8 has its own shortcut with a visibility test, so the key does nothing while the button is
    // hidden. A disabled button ignores click() by itself.
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    f8->setContext(Qt::WindowShortcut);
    connect(f8, &QShortcut::activated, this, [this] {
        if (btnAdd->isVisibleTo(this)) btnAdd->click();
    });
    connect(tkey, &QLineEdit::textChanged, this, &TF_User2::tkeyChange);
    // The button applies the same filter that typing has already applied.
    connect(btnSearch, &QPushButton::clicked, this, &TF_User2::tkeyChange);
    connect(btnOK, &QPushButton::clicked, this, &TF_User2::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &TF_User2::close);
    connect(btnAdd, &QPushButton::clicked, this, &TF_User2::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &TF_User2::btnModiClick);
    // A double click on a row counts as OK.
    connect(gridUser, &DataGrid::RowDoubleClicked, this, &TF_User2::btnOKClick);
}

// Builds the SQL in a fixed order: base condition, optional warehouse condition, sorting.
// WarehouseBindingSql must therefore give a bare condition, without its own "and" or "where".
void TF_User2::FormActivate() {
    QString sql = QStringLiteral("select * from jxc_user where u_jy=0");
    if (WarehouseBindingApplies()) sql += QStringLiteral(" and ") + WarehouseBindingSql();
    OpenQuery(F_DataModule->Q_User, sql + QStringLiteral(" order by id"));
    // The staff dialogs come with the staff right, and only where the program has them.
    const bool staffRight = HasRight(QStringLiteral("qtcz"), 4);
    // Hiding a button also silences its key: a bound F9 needs a visible button, and F8 tests for
    // itself.
    btnAdd->setVisible(staffRight && IsWindowRegistered(QStringLiteral("TF_User_Add")));
    btnModi->setVisible(staffRight && IsWindowRegistered(QStringLiteral("TF_User_Modi")));
}

// u_jm is searched although the grid has no column for it, so a row can match on text the operator
// does not see. Blanks around the typed text are ignored.
void TF_User2::tkeyChange() {
    gridUser->SetQuickFilter(tkey->text().trimmed(),
                             {QStringLiteral("u_name"), QStringLiteral("u_jm"), QStringLiteral("u_duty"),
                              QStringLiteral("u_tele"), QStringLiteral("u_address")});
}

void TF_User2::btnAddClick() {
    // Repeats the visibility test because the slot can be called without the button, and a hidden
    // button means the right or the dialog is absent.
    if (!btnAdd->isVisibleTo(this)) return;
    openStaffDialog(QStringLiteral("TF_User_Add"));
}

void TF_User2::btnModiClick() {
    // Editing needs a current row as well; with none, nothing opens.
    if (!btnModi->isVisibleTo(this) || gridUser->CurrentRow() < 0) return;
    openStaffDialog(QStringLiteral("TF_User_Modi"));
}

// The staff dialogs work on Q_User; coming back reloads the list, as an activation does.
void TF_User2::openStaffDialog(const QString& className) {
    // A class name with no window gives null, and the call then does nothing.
    if (FormBase* f = WindowInstance(className)) {
        ShowModalForm(f);
        // Called by hand because the base class does not activate a window again when a modal one
        // it opened closes.
        FormActivate();
    }
}

void TF_User2::btnOKClick() {
    const QString tag = CallerTag;
    // Empty when no row is current, for example when the filter matches nobody.
    const QString picked =
        gridUser->CurrentRow() >= 0 ? gridUser->CurrentText(QStringLiteral("u_name")) : QString();
    // Without a combo to fill, OK just closes the window.
    if (target) {
        // Tested before the staff flag, because these sales tags have a flag too and would
        // otherwise take the general list.
        if (UsesSalesmanList(tag)) {
            FillSalesmanCombo(target, QStringLiteral("u_name"), QStringLiteral("u_sn"), QString());
        } else if (!StaffFlag(tag).isEmpty()) {
            FillUserCombo(target, StaffFlag(tag), QString());
            // The grid lists staff regardless of flag, so the picked name may be absent from the
            // combo. findText then gives -1 and nothing is selected, the same as with no pick.
            target->setCurrentIndex(picked.isEmpty() ? -1 : target->findText(picked, Qt::MatchExactly));
        }
    }
    accept();
}

void ShowHandlerPicker(const QString& callerTag, QComboBox* comUser) {
    ShowForCaller(F_User2, callerTag, comUser);
}

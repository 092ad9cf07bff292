/*
 * Builds a window of push buttons from one static table, each opening another registered window
 * after the test its row asks for. The constructor binds every click to its row, and FormActivate
 * later matches buttons to rows by index to disable those whose window class is not registered. A
 * click runs OpenWindow, which tests and then shows the target modally. A hidden tool button
 * carries a two-item menu that goes through the administrator test instead.
 */
#include "shell/maintenance_form.h"

#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "shell/window_parts.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TF_Xtwh* F_Xtwh = nullptr;

// The refusal is appended as it stands, so it must bring its own ending: "备份/恢复数据库！" gives
// "您没有权限进行备份/恢复数据库！".
bool CheckQtczRight(int position, const QString& refusal) {
    if (HasRight(QStringLiteral("qtcz"), position)) return true;
    MsgInfo(QStringLiteral("您没有权限进行") + refusal);
    return false;
}

// Shows the refusal itself, so a caller only returns on false and should not call it just to probe
// the role.
bool CheckAdminRole() {
    if (CurRoleSn == QLatin1String("100001")) return true;
    MsgInfo(QStringLiteral("只有系统管理员才能使用此功能！"));
    return false;
}

namespace {

// When no instance comes back for the name, nothing opens and no message appears.
void openRegistered(const QString& className) {
    if (FormBase* f = WindowInstance(className)) ShowModalForm(f);
}

}  // namespace

const std::vector<TF_Xtwh::HubButton>& TF_Xtwh::Buttons() {
    using B = HubButton;
    // OpenWindow reads the position and refusal for B::Right alone, so the other rows carry 0 and
    // {}. Row order is also the grid order.
    static const std::vector<HubButton> list = {
        {"btnBackup", "备份/恢复数据", B::Right, 13, "备份/恢复数据库！", "TF_Backup", true},
        {"btnSjql", "软件数据清理", B::AdminOnly, 0, {}, "TF_Sjql", true},
        {"btnPwdModi", "修改密码", B::None, 0, {}, "TF_PwdModi", true},
        {"btnRole", "角色管理", B::AdminOnly, 0, {}, "TF_Role", true},
        {"btnBbsj", "报表设计", B::Right, 18, "报表设计！", "TF_Bbsj", true},
        {"btnQcjz", "期初建账", B::Right, 16, "期初建账！", "TF_Qcjz", true},
        {"btnTmdy", "条码打印", B::Right, 17, "条码打印！", "TF_Tmdy", true},
        {"btnViewLog", "查看日志", B::Right, 14, "查看日志！", "TF_ViewLog", true},
        {"btnSkin", "更换皮肤", B::None, 0, {}, "TF_Skin", true},
        {"btnNzjs", "数据结算", B::AdminOnly, 0, {}, "TF_Nzjs", true},
        {"btnServer", "数据库服务器", B::AdminOnly, 0, {}, "TF_ServerSet", true},
        {"btnZpgl", "赠品管理", B::None, 0, {}, "TF_Zpgl2", true},
        {"btnZtgl", "帐套管理", B::Right, 19, "帐套管理！", "TF_Ztgl", false},
    };
    return list;
}

TF_Xtwh::TF_Xtwh(QWidget* parent) : FormBase(QStringLiteral("TF_Xtwh"), QStringLiteral("系统维护"), parent) {
    auto* grid = new QGridLayout(this);
    // Three rows of four buttons.
    int shown = 0;
    for (const HubButton& b : Buttons()) {
        QPushButton* button = NewButton(this, b.name, b.caption);
        button->setMinimumSize(120, 48);
        // The row may be captured by reference because the table is static and constant, so it
        // outlives the click.
        connect(button, &QPushButton::clicked, this, [this, &b] { OpenWindow(b); });
        // Hidden buttons are stored too, which keeps buttons[i] in step with Buttons()[i] for
        // FormActivate.
        buttons.push_back(button);
        if (!b.shown) {
            button->hide();
            continue;
        }
        // Only placed buttons are counted, so a hidden row leaves no gap: btnQcjz, at shown = 5,
        // lands in row 1, column 1, counting from 0.
        grid->addWidget(button, shown / 4, shown % 4);
        ++shown;
    }
    btnFdgl = new QToolButton(this);
    btnFdgl->setObjectName(QStringLiteral("btnFdgl"));
    btnFdgl->setText(QStringLiteral("分店管理"));
    auto* menu = new QMenu(btnFdgl);
    QAction* fdsz = menu->addAction(QStringLiteral("分店名设置(&Y)"));
    fdsz->setObjectName(QStringLiteral("mnuFdsz"));
    QAction* fdExport = menu->addAction(QStringLiteral("本店数据导出(&Z)"));
    fdExport->setObjectName(QStringLiteral("mnuFdExport"));
    connect(fdsz, &QAction::triggered, this, [this] { OpenBranchWindow(QStringLiteral("TF_Fdsz")); });
    connect(fdExport, &QAction::triggered, this, [this] { OpenBranchWindow(QStringLiteral("TF_FdExport")); });
    btnFdgl->setMenu(menu);
    btnFdgl->setPopupMode(QToolButton::InstantPopup);
    btnFdgl->hide();
}

// A button whose window is not part of this program stays disabled.
void TF_Xtwh::FormActivate() {
    const auto& list = Buttons();
    for (size_t i = 0; i < list.size(); ++i) buttons[i]->setEnabled(IsWindowRegistered(list[i].className));
    const QList<QAction*> branch = btnFdgl->menu()->actions();
    // The indexes follow the order in which the constructor added the two actions.
    branch[0]->setEnabled(IsWindowRegistered(QStringLiteral("TF_Fdsz")));
    branch[1]->setEnabled(IsWindowRegistered(QStringLiteral("TF_FdExport")));
}

void TF_Xtwh::OpenWindow(const HubButton& button) {
    switch (button.test) {
        case HubButton::AdminOnly:
            if (!CheckAdminRole()) return;
            break;
        case HubButton::Right:
            if (!CheckQtczRight(button.right, button.refusal)) return;
            break;
        case HubButton::None:
            break;
    }
    openRegistered(button.className);
}

void TF_Xtwh::OpenBranchWindow(const QString& className) {
    if (CheckAdminRole()) openRegistered(className);
}

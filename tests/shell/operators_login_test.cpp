// A role made in the role editor, an operator made in the operator dialog, his login, and
// the main window's entries and the maintenance hub answering by that role.
#include "common/rights_log.h"
#include "common/ui/data_grid.h"
#include "shell/main_form.h"
#include "shell/navigation.h"
#include "shell/operators_form.h"
#include "shell/register_admin_windows.h"
#include "shell/register_operator_windows.h"
#include "shell/rights_catalogue.h"
#include "shell/roles_form.h"
#include "shell_fixture.h"

#include <QTreeWidget>

namespace {

// Follows one operator from creation to daily use: a role is made in its editor, an operator is
// given that role, he logs in, and the main window is then tried as him. The steps build on each
// other through the database, so their order matters. Modal windows block their caller, which is
// why each Drive script is set up before the call that opens its window. Refusals are collected as
// message texts and compared at the end.
class OperatorLoginTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        RegisterAdminWindows();
        RegisterOperatorWindows();
    }
};

TEST_F(OperatorLoginTest, TheNewOperatorsRightsGovernTheMainWindow) {
    // The two windows he may not open are registered as well, so their refusals come from his
    // rights and not from an unknown window name.
    for (const char* w : {"TF_Cgjh", "TF_Cgth", "TF_Spxs"}) RegisterProbe(QString::fromLatin1(w));
    {
        // This block has its own ScriptedUi, as does the login, so the one compared at the end
        // holds only what the main window and the hub said.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Role"), [&](QDialog& list) {
            ui.Drive(QStringLiteral("TF_Role_Add"), [](QDialog& editor) {
                SetText(&editor, QStringLiteral("tname"), QStringLiteral("采购员"));
                auto* tree = Child<QTreeWidget>(&editor, QStringLiteral("chkTree"));
                // Tree positions count from 0 and rights from 1, so child 0 is right 1 and child 5
                // below is right 6.
                tree->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);  // cggl 1 采购进货
                tree->topLevelItem(6)->child(5)->setCheckState(0, Qt::Checked);  // qtcz 6 操作员设置
                Click(&editor, QStringLiteral("btnOK"));
            });
            Click(&list, QStringLiteral("btnAdd"));
        });
        ShowModalForm(WindowInstance(QStringLiteral("TF_Role")));
        ui.Drive(QStringLiteral("TF_Admin"), [&](QDialog& list) {
            ui.Drive(QStringLiteral("TF_Admin_Add"), [](QDialog& d) {
                SetText(&d, QStringLiteral("tname"), QStringLiteral("buyer"));
                // The blanks around the password are deliberate: the confirmation and the later
                // login use b-1, so the dialog must trim before comparing and storing.
                SetText(&d, QStringLiteral("tpwd"), QStringLiteral(" b-1 "));
                SetText(&d, QStringLiteral("tpwd1"), QStringLiteral("b-1"));
                // The role is picked by name, so it must already have been saved by the editor
                // above.
                SetText(&d, QStringLiteral("comRole"), QStringLiteral("采购员"));
                Click(&d, QStringLiteral("btnOK"));
            });
            Click(&list, QStringLiteral("btnAdd"));
        });
        ShowModalForm(WindowInstance(QStringLiteral("TF_Admin")));
    }
    // Empties the current operator, so the name and role checked below can only come from the
    // login dialog.
    LogInAs({}, {}, {});

    TF_MainForm* m = Form(F_MainForm);
    {
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Login"), [](QDialog& d) {
            SetText(&d, QStringLiteral("comAdmin"), QStringLiteral("buyer"));
            SetText(&d, QStringLiteral("tpwd"), QStringLiteral("b-1"));
            Click(&d, QStringLiteral("btnOK"));
        });
        // FormShow runs the login dialog, and without a successful login the navigation checks
        // below would mean nothing, hence the ASSERT.
        ASSERT_TRUE(m->FormShow());
    }
    EXPECT_EQ(CurOperatorName, QStringLiteral("buyer"));
    EXPECT_EQ(CurRoleSn, QStringLiteral("100002"));

    // Granted: purchase receipts and the operator list; refused: purchase returns and sales.
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Cgjh"), [](QDialog&) {});
    m->NavClick(QStringLiteral("btn_Menu1_Btn1"));
    // Two rows: the operator just made and the one that was there before.
    ui.Drive(QStringLiteral("TF_Admin"), [](QDialog&) { EXPECT_EQ(F_Admin->grid->RowCount(), 2); });
    m->NavClick(QStringLiteral("btn_Menu6_Btn3"));
    m->NavClick(QStringLiteral("btn_Menu1_Btn2"));
    m->NavClick(QStringLiteral("btn_Menu2_Btn1"));
    // The hub: the log and the role list are not his.
    ui.Drive(QStringLiteral("TF_Xtwh"), [](QDialog& hub) {
        Click(&hub, QStringLiteral("btnViewLog"));
        Click(&hub, QStringLiteral("btnRole"));
    });
    m->NavClick(QStringLiteral("btn_Menu6_Btn9"));
    // The texts stand in the order of the clicks, two from the main window and then two from the
    // hub. The granted windows and the hub itself add none.
    EXPECT_EQ(ui.Texts(), (QStringList{NavRefusalText(QStringLiteral("采购退货！")),
                                       NavRefusalText(QStringLiteral("商品销售！")),
                                       QStringLiteral("您没有权限进行查看日志！"),
                                       QStringLiteral("只有系统管理员才能使用此功能！")}));
    m->hide();
}

}  // namespace

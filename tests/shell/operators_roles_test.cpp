// Roles with a chosen set of rights, operators in them, and what they may then open.
#include "common/operator_password.h"
#include "common/rights_log.h"
#include "operators_test_support.h"
#include "shell/maintenance_form.h"
#include "shell/operators_form.h"
#include "shell/register_admin_windows.h"
#include "shell/register_operator_windows.h"
#include "shell/rights_catalogue.h"
#include "shell/role_edit_form.h"
#include "shell/roles_form.h"
#include "shell/shell_windows.h"

#include <QCheckBox>
#include <QTreeWidget>

namespace {

// Checks how roles are edited and stored, and how the stored rights decide what an operator may
// do. Rights are kept as one text of 0 and 1 per group in jxc_role, with a character for each
// position; the editor's tree writes these texts and HasRight answers from them after a login. The
// tests add or change roles through the list and its editor, then read the table or log in and
// open the maintenance hub. There is no SetUp that registers windows: a test that needs the hub's
// buttons to work registers them itself, and TearDown empties the registry again.
class RolesTest : public ProgramFolderTest {
protected:
    void TearDown() override {
        ClearWindowRegistry();
        ProgramFolderTest::TearDown();
    }

    // Ticks right `position` of the group in the editor's tree.
    static void Tick(QDialog& editor, const QString& group, int position) {
        auto* tree = Child<QTreeWidget>(&editor, QStringLiteral("chkTree"));
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            QTreeWidgetItem* root = tree->topLevelItem(g);
            // The tree's top items stand in the order of the catalogue's groups, so one index
            // serves both. A tree sorted in another way would make this tick the wrong group.
            if (RightsCatalogue()[g].column == group) {
                // Positions count from 1, as in HasRight, while the tree's children count from 0.
                root->child(position - 1)->setCheckState(0, Qt::Checked);
                return;
            }
        }
        // Reached when no group has this column. It fails the test but returns from this helper
        // alone, so the editor's script goes on.
        FAIL() << "no group " << group.toStdString();
    }

    // Adds a role through the list and its editor.
    static void AddRole(const QString& name, const std::vector<std::pair<QString, int>>& rights) {
        ScriptedUi ui;
        Show(ui, Form(F_Role), [&](QDialog& list) {
            // Set before the click on btnAdd, which opens the editor and returns once it has
            // closed.
            ui.Drive(QStringLiteral("TF_Role_Add"), [&](QDialog& editor) {
                SetText(&editor, QStringLiteral("tname"), name);
                for (const auto& [group, position] : rights) Tick(editor, group, position);
                Click(&editor, QStringLiteral("btnOK"));
            });
            Click(&list, QStringLiteral("btnAdd"));
        });
    }

    static QString Rights(const QString& roleName, const QString& column) {
        // The column name goes in as it is, the role name quoted. Both are filled in one arg call,
        // so a percent sign in a name cannot be taken for a place marker.
        return Value(
            QStringLiteral("select %1 from jxc_role where r_name=%2").arg(column, SqlQuote(roleName)));
    }
};

TEST_F(RolesTest, CatalogueHasEveryGroupAndPosition) {
    const auto& groups = RightsCatalogue();
    // Must stop the test on a mismatch, because the loop below uses the same index for the
    // expected table, which has seven entries.
    ASSERT_EQ(groups.size(), 7u);
    // The counts are also the lengths of the stored texts that later tests compare, so a right
    // added to a group changes those expectations too.
    const std::pair<const char*, int> expected[] = {{"cggl", 17}, {"xsgl", 19}, {"kcgl", 18}, {"wlzk", 15},
                                                    {"tjgl", 19}, {"rcgl", 14}, {"qtcz", 18}};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].column, QLatin1String(expected[i].first));
        EXPECT_EQ(groups[i].rights.size(), expected[i].second) << expected[i].first;
    }
    // Index 14 is position 15, the right to clear the log. The operator in the next test gets
    // position 14 but not this one.
    EXPECT_EQ(FindRightGroup(QStringLiteral("qtcz"))->rights[14], QStringLiteral("清除日志"));
    EXPECT_EQ(FindRightGroup(QStringLiteral("kcgl"))->rights[4], QStringLiteral("拆分、捆绑"));
    EXPECT_EQ(FindRightGroup(QStringLiteral("nope")), nullptr);
}

// The whole road: a role with some rights, an operator in it, his login, and the hub's
// buttons and the rights test answering by that role.
TEST_F(RolesTest, NewRoleGovernsWhatItsOperatorMayDo) {
    // Position 1 of 17 gives a 1 and sixteen zeros. Position 14 of 18 gives thirteen zeros, a 1
    // and four zeros. A group without a tick is stored as zeros in its full length.
    AddRole(QStringLiteral("仓管员"), {{QStringLiteral("cggl"), 1}, {QStringLiteral("qtcz"), 14}});
    EXPECT_EQ(Rights(QStringLiteral("仓管员"), QStringLiteral("cggl")),
              QStringLiteral("1") + QString(16, '0'));
    EXPECT_EQ(Rights(QStringLiteral("仓管员"), QStringLiteral("qtcz")),
              QString(13, '0') + QStringLiteral("1") + QString(4, '0'));
    EXPECT_EQ(Rights(QStringLiteral("仓管员"), QStringLiteral("xsgl")), QString(19, '0'));
    const QString roleSn = Value(QStringLiteral("select r_sn from jxc_role where r_name='仓管员'"));
    // The administrator role has 100001, so the first role added gets the next number.
    EXPECT_EQ(roleSn, QStringLiteral("100002"));

    {
        ScriptedUi ui;
        Show(ui, Form(F_Admin), [&](QDialog& list) {
            ui.Drive(QStringLiteral("TF_Admin_Add"), [](QDialog& d) {
                SetText(&d, QStringLiteral("tname"), QStringLiteral("小王"));
                SetText(&d, QStringLiteral("tpwd"), QStringLiteral("abc"));
                SetText(&d, QStringLiteral("tpwd1"), QStringLiteral("abc"));
                SetText(&d, QStringLiteral("comRole"), QStringLiteral("仓管员"));
                SetText(&d, QStringLiteral("tzreoje"), QStringLiteral("0.5"));
                Click(&d, QStringLiteral("btnOK"));
            });
            Click(&list, QStringLiteral("btnAdd"));
            // The new operator and admin, counted while the list is still open, so the list must
            // have been read again after the save.
            EXPECT_EQ(F_Admin->Q_Admin.RecordCount(), 2);
        });
        EXPECT_TRUE(ui.Messages().empty());
    }
    // The role chosen by name is stored by its number. Operators are numbered separately from
    // roles, which is why the new one also has 100002.
    EXPECT_EQ(Value(QStringLiteral("select r_sn||'/'||a_zreoje||'/'||a_sn from jxc_admin "
                                   "where a_name='小王'")),
              roleSn + QStringLiteral("/0.5/100002"));
    EXPECT_TRUE(OperatorPasswordMatches(QStringLiteral("小王"), QStringLiteral("abc")));

    // Rights are asked for the operator logged in, so the login has to come before both these
    // checks and the hub.
    LoginAs(QStringLiteral("小王"), QStringLiteral("abc"));
    EXPECT_TRUE(HasRight(QStringLiteral("cggl"), 1));
    EXPECT_FALSE(HasRight(QStringLiteral("cggl"), 2));
    EXPECT_TRUE(HasRight(QStringLiteral("qtcz"), 14));
    EXPECT_FALSE(HasRight(QStringLiteral("qtcz"), 15));
    EXPECT_FALSE(HasRight(QStringLiteral("qtcz"), 6));

    RegisterOperatorWindows();
    RegisterShellWindows();
    RegisterAdminWindows();
    for (const char* other : {"TF_Qcjz", "TF_Tmdy"}) RegisterStandIn(QString::fromLatin1(other));
    ScriptedUi ui;
    Show(ui, Form(F_Xtwh), [&](QDialog& hub) {
        // His log right opens the log viewer, without the clear button.
        ui.Drive(QStringLiteral("TF_ViewLog"), [](QDialog& log) {
            // The clear button follows position 15, which this role lacks, although the viewer
            // itself may be opened.
            EXPECT_FALSE(Child(&log, QStringLiteral("btnClear"))->isVisibleTo(&log));
        });
        Click(&hub, QStringLiteral("btnViewLog"));
        // These five clicks are refused, each with a message and without a window, so no script is
        // set for them. The list of texts checked at the end is in the order of the clicks.
        Click(&hub, QStringLiteral("btnBbsj"));
        Click(&hub, QStringLiteral("btnBackup"));
        Click(&hub, QStringLiteral("btnRole"));
        Click(&hub, QStringLiteral("btnNzjs"));
        Click(&hub, QStringLiteral("btnSjql"));
        // No test for the password change.
        ui.Drive(QStringLiteral("TF_PwdModi"), [](QDialog&) {});
        Click(&hub, QStringLiteral("btnPwdModi"));
    });
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("您没有权限进行报表设计！"),
                                       QStringLiteral("您没有权限进行备份/恢复数据库！"),
                                       QStringLiteral("只有系统管理员才能使用此功能！"),
                                       QStringLiteral("只有系统管理员才能使用此功能！"),
                                       QStringLiteral("只有系统管理员才能使用此功能！")}));
}

TEST_F(RolesTest, HubButtonsOfWindowsNotInTheProgramAreDisabled) {
    ScriptedUi ui;
    Show(ui, Form(F_Xtwh), [](QDialog& hub) {
        // Nothing is registered in this test, so the backup button is disabled, while the two
        // buttons below are hidden altogether.
        EXPECT_FALSE(Child(&hub, QStringLiteral("btnBackup"))->isEnabled());
        EXPECT_FALSE(Child(&hub, QStringLiteral("btnZtgl"))->isVisibleTo(&hub));
        EXPECT_FALSE(Child(&hub, QStringLiteral("btnFdgl"))->isVisibleTo(&hub));
        Screenshot(&hub, QStringLiteral("TF_Xtwh"));
    });
}

TEST_F(RolesTest, ModifyLoadsShortTextsUncheckedAndSavesFullLength) {
    // The texts are shorter than their groups, some of them empty. Positions past the end of a
    // text must load as unticked instead of failing.
    Db().exec(
        QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) "
                       "values ('100002','老角色','101','','1','','','','01')"));
    ScriptedUi ui;
    Show(ui, Form(F_Role), [&](QDialog& list) {
        F_Role->grid->Locate(QStringLiteral("r_sn"), QStringLiteral("100002"));
        ui.Drive(QStringLiteral("TF_Role_Add"), [](QDialog& editor) {
            // Adding and modifying share one editor, and its title stays the same for both.
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("增加角色"));
            EXPECT_EQ(Text(&editor, QStringLiteral("tname")), QStringLiteral("老角色"));
            auto* tree = Child<QTreeWidget>(&editor, QStringLiteral("chkTree"));
            EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Checked);
            EXPECT_EQ(tree->topLevelItem(0)->child(1)->checkState(0), Qt::Unchecked);
            EXPECT_EQ(tree->topLevelItem(0)->child(2)->checkState(0), Qt::Checked);
            EXPECT_EQ(tree->topLevelItem(0)->child(3)->checkState(0), Qt::Unchecked);
            // The last of the group's 15 positions, in a group whose stored text was empty. Saving
            // must fill up the fourteen positions before it.
            Tick(editor, QStringLiteral("wlzk"), 15);
            SetText(&editor, QStringLiteral("tname"), QStringLiteral("新角色"));
            Click(&editor, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnModi"));
        // After the save the list has been read again and still stands on the modified role.
        EXPECT_EQ(F_Role->Q_Role.FieldByName(QStringLiteral("r_name")).AsString(), QStringLiteral("新角色"));
    });
    // Saving keeps the characters that were there and fills up with zeros: 101 gets fourteen more
    // for 17 positions, and 01 gets sixteen more for 18.
    EXPECT_EQ(Rights(QStringLiteral("新角色"), QStringLiteral("cggl")),
              QStringLiteral("101") + QString(14, '0'));
    EXPECT_EQ(Rights(QStringLiteral("新角色"), QStringLiteral("wlzk")),
              QString(14, '0') + QStringLiteral("1"));
    EXPECT_EQ(Rights(QStringLiteral("新角色"), QStringLiteral("qtcz")),
              QStringLiteral("01") + QString(16, '0'));
    // The number is unchanged, so operators who had the role under its old name keep it under the
    // new one.
    EXPECT_EQ(Value(QStringLiteral("select r_sn from jxc_role where r_name='新角色'")),
              QStringLiteral("100002"));
}

TEST_F(RolesTest, SelectAllGivesEveryCatalogueRightButNotThePositionsBeyond) {
    ScriptedUi ui;
    Show(ui, Form(F_Role), [&](QDialog& list) {
        ui.Drive(QStringLiteral("TF_Role_Add"), [](QDialog& editor) {
            SetText(&editor, QStringLiteral("tname"), QStringLiteral("全能"));
            // Ticks the whole tree at once. The texts checked below hold a 1 for each position of
            // the catalogue and end there.
            Click(&editor, QStringLiteral("chkSele"));
            Click(&editor, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnAdd"));
    });
    EXPECT_EQ(Rights(QStringLiteral("全能"), QStringLiteral("cggl")), QString(17, '1'));
    EXPECT_EQ(Rights(QStringLiteral("全能"), QStringLiteral("qtcz")), QString(18, '1'));
    EXPECT_EQ(Rights(QStringLiteral("全能"), QStringLiteral("tjgl")), QString(19, '1'));
    // Takes the role's number from the table by name, so the test does not rely on the number the
    // editor gave it.
    Db().exec(
        QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) "
                       "select '100002','全能者',r_sn,0,'' from jxc_role where r_name='全能'"));
    LoginAs(QStringLiteral("全能者"), QString());
    EXPECT_TRUE(HasRight(QStringLiteral("qtcz"), 18));
    // One position past the end of the stored text, 19 of 18, counts as not granted.
    EXPECT_FALSE(HasRight(QStringLiteral("qtcz"), 19));
    EXPECT_FALSE(HasRight(QStringLiteral("tjgl"), 20));
    LoginAs(QStringLiteral("admin"), QString());
    // The administrator is granted positions beyond the catalogue as well, so his rights do not
    // depend on the length of a stored text.
    EXPECT_TRUE(HasRight(QStringLiteral("qtcz"), 19));
    EXPECT_TRUE(HasRight(QStringLiteral("tjgl"), 20));
}

TEST_F(RolesTest, EditorRefusals) {
    ScriptedUi ui;
    Show(ui, Form(F_Role), [&](QDialog& list) {
        ui.Drive(QStringLiteral("TF_Role_Add"), [](QDialog& editor) {
            // The name is still empty. A refused save leaves the editor open, and the next one is
            // refused because the name belongs to the administrator role. The role count at the
            // end shows that neither was stored.
            Click(&editor, QStringLiteral("btnOK"));
            EXPECT_TRUE(editor.isVisible());
            SetText(&editor, QStringLiteral("tname"), QStringLiteral("系统管理员"));
            Click(&editor, QStringLiteral("btnOK"));
            EXPECT_TRUE(editor.isVisible());
        });
        Click(&list, QStringLiteral("btnAdd"));
        // The administrator role is neither modified nor deleted.
        ASSERT_TRUE(F_Role->grid->Locate(QStringLiteral("r_sn"), QStringLiteral("100001")));
        Click(&list, QStringLiteral("btnModi"));
        Click(&list, QStringLiteral("btnDel"));
        // Moves the operator to another role number. The delete before this was refused because
        // the role was in use, a test that comes first; with no operator left in the role, the
        // second delete reaches the refusal meant for the administrator role itself.
        Db().exec(QStringLiteral("update jxc_admin set r_sn='100009'"));
        Click(&list, QStringLiteral("btnDel"));
    });
    EXPECT_EQ(
        ui.Texts(),
        (QStringList{QStringLiteral("角色名称必须填写！"), QStringLiteral("角色名称已经存在，请重新输入！"),
                     QStringLiteral("系统管理员不能修改！"), QStringLiteral("该角色已在使用，不能删除！"),
                     QStringLiteral("系统管理员不能删除！")}));
    EXPECT_EQ(Count(QStringLiteral("jxc_role")), 1);
}

TEST_F(RolesTest, TheNameTakesEveryCharacter) {
    ScriptedUi ui;
    Show(ui, Form(F_Role), [&](QDialog& list) {
        ui.Drive(QStringLiteral("TF_Role_Add"), [](QDialog& editor) {
            SetText(&editor, QStringLiteral("tname"), QStringLiteral("店长"));
            // Typed key by key after the text already set, because a filter on the keyboard would
            // not be noticed by SetText.
            TypeText(&editor, QStringLiteral("tname"), QStringLiteral("'A,B=[1]"));
            EXPECT_EQ(Text(&editor, QStringLiteral("tname")), QStringLiteral("店长'A,B=[1]"));
            Click(&editor, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnAdd"));
    });
    EXPECT_EQ(ui.Texts(), QStringList());
    // The editor shows the characters as typed, and the change comes with the save: the quote and
    // the comma are stored in their full-width forms, while the equals sign and the brackets stay
    // as they are.
    EXPECT_EQ(Value(QStringLiteral("select r_name from jxc_role where r_sn='100002'")),
              QStringLiteral("店长‘A，B=[1]"));
}

TEST_F(RolesTest, UnusedRoleIsDeletedAfterTheQuestion) {
    Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name) values ('100002','临时')"));
    ScriptedUi ui;
    // The answers are used up in order: the first delete is declined and both roles remain, the
    // second is confirmed.
    ui.Answer(QStringLiteral("您确定要删除选中的角色吗？"), false)
        .Answer(QStringLiteral("您确定要删除选中的角色吗？"), true);
    Show(ui, Form(F_Role), [&](QDialog& list) {
        ASSERT_TRUE(F_Role->grid->Locate(QStringLiteral("r_sn"), QStringLiteral("100002")));
        Click(&list, QStringLiteral("btnDel"));
        EXPECT_EQ(Count(QStringLiteral("jxc_role")), 2);
        Click(&list, QStringLiteral("btnDel"));
        // The grid is checked while the window is open, so the deleted role must leave the list at
        // once and not just the table.
        EXPECT_EQ(F_Role->grid->RowCount(), 1);
    });
    EXPECT_EQ(Count(QStringLiteral("jxc_role")), 1);
}

}  // namespace

// Staff through their windows: names, commission settings, use counters, renames, deletion.
#include "common/ui/data_grid.h"
#include "masterdata/staff_edit_form.h"
#include "masterdata/staff_list_form.h"
#include "partner_test_support.h"

#include <QAction>

namespace {

// Runs the staff windows through scripted handlers and checks the stored rows, including the
// copies of a staff name kept in ledgers and customers. One helper adds a person through the add
// dialog and returns the code, the other prepares the list with that person's row current.
// Handlers are registered before ShowModalForm opens the list, since the list's buttons open the
// windows that the later handlers serve. Rows of other modules are inserted by SQL, so a test
// needs no sales or purchase windows.
class StaffTest : public ProgramFolderTest {
protected:
    // The extra step runs between typing the name and pressing OK. When OK is refused because the
    // name is taken, the query finds the person who already has it, so the result alone does not
    // prove that a row was added.
    QString addStaff(const QString& name, std::function<void(QDialog&)> more = {}) {
        ScriptedUi ui;
        Show(ui, Form(F_User_Add), [&](QDialog& d) {
            SetText(&d, QStringLiteral("u_name"), name);
            if (more) more(d);
            Click(&d, QStringLiteral("btnOK"));
        });
        // Trimmed so that a name passed with spaces around it still matches a stored name without
        // them.
        return Value(QStringLiteral("select u_sn from jxc_user where u_name=") + SqlQuote(name.trimmed()));
    }

    // The handler runs once the list opens, after this call has returned, so code and fn are
    // captured by copy.
    void driveList(ScriptedUi& ui, const QString& code, std::function<void(QDialog&)> fn) {
        ui.Drive(QStringLiteral("TF_User"), [code, fn](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("u_sn"), code));
            fn(d);
        });
    }
};

TEST_F(StaffTest, AddingStoresTheCommissionSettings) {
    const QString code = addStaff(QStringLiteral("王五"), [](QDialog& d) {
        // The threshold field is locked until commission by gross profit is chosen, so the method
        // has to be set before a threshold is typed.
        EXPECT_FALSE(Child(&d, QStringLiteral("u_zdlr"))->isEnabled());
        SetText(&d, QStringLiteral("comTcfs"), QStringLiteral("按毛利提成"));
        EXPECT_TRUE(Child(&d, QStringLiteral("u_zdlr"))->isEnabled());
        SetText(&d, QStringLiteral("u_zdlr"), QStringLiteral("3"));
        SetText(&d, QStringLiteral("u_tc"), QStringLiteral("5"));
        SetText(&d, QStringLiteral("u_xs"), QStringLiteral("0"));
    });
    // The built-in member of staff has 100001, so the first one added gets the next code.
    EXPECT_EQ(code, QStringLiteral("100002"));
    const QString row = QStringLiteral(" from jxc_user where u_sn='100002'");
    EXPECT_EQ(Value(QStringLiteral("select u_tc") + row), QStringLiteral("5"));
    // The method is stored twice, as the number 1 here and as its text in u_tctxt.
    EXPECT_EQ(Value(QStringLiteral("select u_tcfs") + row), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("select u_tctxt") + row), QStringLiteral("按毛利提成"));
    EXPECT_EQ(Value(QStringLiteral("select u_zdlr") + row), QStringLiteral("3"));
    // The short code is made from the first letters of the name's pinyin: 王五, Wang Wu, gives WW.
    EXPECT_EQ(Value(QStringLiteral("select u_jm") + row), QStringLiteral("WW"));
    // Read in column order: sales 0 because it was switched off above, purchasing and stock 1 by
    // default, and the disabled flag u_jy 0.
    EXPECT_EQ(Value(QStringLiteral("select u_xs||u_cg||u_kc||u_jy") + row), QStringLiteral("0110"));
    // Both use counters start at 0; a null in either would make the sum null and fail the check.
    EXPECT_EQ(Value(QStringLiteral("select u_cgpl+u_xspl") + row), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("select ck_sn||ck_name") + row), QStringLiteral("-1所有仓库"));
    ScriptedUi list;
    list.Drive(QStringLiteral("TF_User"), [](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        ASSERT_TRUE(g->Locate(QStringLiteral("u_sn"), QStringLiteral("100002")));
        // The table holds a plain 5; the percent sign and the two decimals are added by the grid
        // for display.
        EXPECT_EQ(g->DisplayText(g->CurrentRow(), QStringLiteral("u_tc")), QStringLiteral("5.00%"));
    });
    ShowModalForm(Form(F_User));

    // By sales amount the threshold is 0, whatever was typed before switching.
    addStaff(QStringLiteral("赵六"), [](QDialog& d) {
        SetText(&d, QStringLiteral("comTcfs"), QStringLiteral("按毛利提成"));
        SetText(&d, QStringLiteral("u_zdlr"), QStringLiteral("8"));
        // Switching back after typing 8 is the point of this case: the stored threshold must be 0,
        // not the leftover 8.
        SetText(&d, QStringLiteral("comTcfs"), QStringLiteral("按销售额提成"));
    });
    EXPECT_EQ(Value(QStringLiteral("select u_zdlr from jxc_user where u_name='赵六'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("select u_tctxt from jxc_user where u_name='赵六'")),
              QStringLiteral("按销售额提成"));

    // A name in use, also once trimmed, is refused.
    ScriptedUi ui;
    Show(ui, Form(F_User_Add), [](QDialog& d) {
        SetText(&d, QStringLiteral("u_name"), QStringLiteral("  王五 "));
        Click(&d, QStringLiteral("btnOK"));
    });
    EXPECT_EQ(ui.LastText(), QStringLiteral("员工姓名不能重复！"));
    // The message alone would not prove that the refused name was left unsaved, so the rows are
    // counted too.
    EXPECT_EQ(Count(QStringLiteral("jxc_user where u_name='王五'")), 1);
}

TEST_F(StaffTest, ModifyingKeepsTheUseCountersAndRenamesInTheLedgersAndCustomers) {
    const QString code = addStaff(QStringLiteral("王五"));
    // Values other than 0 are needed: a save that reset the counters to what a new person gets
    // would go unnoticed otherwise.
    Exec(QStringLiteral("update jxc_user set u_cgpl=7,u_xspl=9 where u_sn='%1'").arg(code));
    Exec(QStringLiteral("insert into jxc_goodslist (gl_djh,u_name) values ('XS1','王五')"));
    Exec(QStringLiteral("insert into jxc_zcmx (u_name) values ('王五')"));
    // 甲 has 王五 as the second entry of a list, 乙 has 王五五, which merely begins with the same
    // characters. The rename must match whole entries; a plain text replacement would turn 王五五
    // into 王武五.
    Exec(QStringLiteral(
             "insert into jxc_khxx (kh_sn,kh_name,kt_sn,kh_uname,kh_usn) values "
             "('100002','甲','1000','赵六,王五,','100009,%1,'),('100003','乙','1000','王五五,','100008,')")
             .arg(code));
    ScriptedUi ui;
    driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_User_Modi"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("u_name")), QStringLiteral("王五"));
        // This person was added without choosing gross profit, so the threshold is locked when the
        // editor opens as well.
        EXPECT_FALSE(Child(&d, QStringLiteral("u_zdlr"))->isEnabled());
        SetText(&d, QStringLiteral("u_name"), QStringLiteral("王武"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_User));
    EXPECT_EQ(Value(QStringLiteral("select u_cgpl||'/'||u_xspl from jxc_user where u_sn=") + SqlQuote(code)),
              QStringLiteral("7/9"));
    EXPECT_EQ(Value(QStringLiteral("select u_name from jxc_goodslist where gl_djh='XS1'")),
              QStringLiteral("王武"));
    EXPECT_EQ(Value(QStringLiteral("select u_name from jxc_zcmx")), QStringLiteral("王武"));
    // Just the renamed entry changes; 赵六 and the closing comma stay.
    EXPECT_EQ(Value(QStringLiteral("select kh_uname from jxc_khxx where kh_sn='100002'")),
              QStringLiteral("赵六,王武,"));
    EXPECT_EQ(Value(QStringLiteral("select kh_uname from jxc_khxx where kh_sn='100003'")),
              QStringLiteral("王五五,"));
}

TEST_F(StaffTest, DeletionAndDisabling) {
    {
        // A ScriptedUi of its own for this step, so that LastText can come from no other.
        ScriptedUi ui;
        driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_User));
        EXPECT_EQ(ui.LastText(), QStringLiteral("系统内置员工，不能删除！"));
    }
    const QString used = addStaff(QStringLiteral("有业务"));
    // One row with the person's code counts as business and blocks the deletion.
    Exec(QStringLiteral("insert into jxc_yyfy (u_sn) values ('%1')").arg(used));
    const QString free = addStaff(QStringLiteral("无业务"));
    // A saved but unposted document does not count.
    Exec(QStringLiteral("insert into jxc_lsxsd (gl_djh,u_sn,ls_status) values ('XS1','%1',0)").arg(free));
    {
        ScriptedUi ui;
        driveList(ui, used, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_User));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该员工已发生过业务，不能删除！"));
    }
    ScriptedUi ui;
    // The scripted answer is tied to the exact question text; true stands for Yes.
    ui.Answer(QStringLiteral("您确定要删除当前员工吗！"), true);
    driveList(ui, free, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
    ShowModalForm(Form(F_User));
    EXPECT_EQ(Count(QStringLiteral("jxc_user where u_sn=") + SqlQuote(free)), 0);

    ScriptedUi forbid;
    // The person whose deletion was refused above is still there and serves for the disabling
    // step.
    driveList(forbid, used, [](QDialog& d) {
        auto* item = Child<QAction>(&d, QStringLiteral("N4"));
        // Fixes the starting state: trigger flips a checkable action before its slot runs, so
        // starting from unchecked the slot sees it checked, whatever the menu showed before.
        item->setChecked(false);
        item->trigger();  // toggles it on
    });
    ShowModalForm(Form(F_User));
    EXPECT_EQ(Value(QStringLiteral("select u_jy from jxc_user where u_sn=") + SqlQuote(used)),
              QStringLiteral("True"));
}

TEST_F(StaffTest, FindShowsRowsMatchingAnyText) {
    addStaff(QStringLiteral("王五"),
             [](QDialog& d) { SetText(&d, QStringLiteral("u_duty"), QStringLiteral("司机")); });
    addStaff(QStringLiteral("赵六"),
             [](QDialog& d) { SetText(&d, QStringLiteral("u_tele"), QStringLiteral("139")); });
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_User"), [](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        // Three people: the built-in one and the two added here.
        EXPECT_EQ(g->FooterText(QStringLiteral("u_name")), QStringLiteral("合计人数：3"));
        Click(&d, QStringLiteral("btnFind"));
        // The conditions are joined by "or": 王五 matches by duty and 赵六 by telephone. Joined by
        // "and" they would leave no row.
        EXPECT_EQ(g->RowCount(), 2);
        TypeText(&d, QStringLiteral("tkey"), QStringLiteral("zl"));
        Click(&d, QStringLiteral("btnSearch"));
        // zl in lower case finds 赵六 by the short code ZL.
        EXPECT_EQ(g->RowCount(), 1);
    });
    ui.Drive(QStringLiteral("TF_User_Search"), [](QDialog& d) {
        // Part of the duty is enough: 司 finds 司机.
        SetText(&d, QStringLiteral("tduty"), QStringLiteral("司"));
        SetText(&d, QStringLiteral("ttele"), QStringLiteral("139"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_User));
}

}  // namespace

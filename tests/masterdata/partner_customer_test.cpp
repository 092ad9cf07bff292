// Customers through their windows: salesmen, levels, the sales forms' hand-over, deletion.
#include "common/clock.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/partner_check_tree.h"
#include "masterdata/partner_edit_form.h"
#include "masterdata/partner_list_form.h"
#include "masterdata/partner_type_level_form.h"
#include "partner_test_support.h"

#include <QComboBox>

namespace {

// Drives the customer windows by widget name and checks the rows they leave in the database. A
// test scripts its windows first and opens them last: Drive registers a handler under a window
// name, and ShowModalForm then starts the list, whose button clicks open the other windows and so
// run their handlers. One helper saves a customer through the add dialog and returns the new code;
// another makes a given list row current before the test's own step runs. Sales forms and customer
// windows share the globals RunMode and CallerTag, so a test sets or checks these around the
// windows it opens.
class CustomerTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        // The codes are fixed here because the tests compare stored salesman lists with 100002 and
        // 100003 literally.
        Exec(
            QStringLiteral("insert into jxc_user (u_sn,u_name,u_jm,u_cg,u_xs,u_kc,u_jy,ck_sn,ck_name) values "
                           "('100002','张三','ZS',1,1,1,0,'-1','所有仓库'),"
                           "('100003','李四','LS',1,1,1,0,'-1','所有仓库')"));
    }

    // The extra step runs after the name is typed and before OK, so it can fill further fields or
    // tick salesmen. The new code is found by name, so a test must give a name that no customer
    // has yet, or it may get someone else's code.
    QString addCustomer(const QString& name, std::function<void(QDialog&)> more = {}) {
        ScriptedUi ui;
        Show(ui, Form(F_Khgl_Add), [&](QDialog& d) {
            SetText(&d, QStringLiteral("kh_name"), name);
            if (more) more(d);
            Click(&d, QStringLiteral("btnOK"));
        });
        return Value(QStringLiteral("select kh_sn from jxc_khxx where kh_name=") + SqlQuote(name));
    }

    // Registers the handler and returns; the list is opened later by the test. code and fn are
    // captured by copy because the handler runs after this call has ended, when references to the
    // parameters would dangle.
    void driveList(ScriptedUi& ui, const QString& code, std::function<void(QDialog&)> fn) {
        ui.Drive(QStringLiteral("TF_Khgl"), [code, fn](QDialog& d) {
            // A failed ASSERT leaves just this lambda: fn is skipped, but the test body carries on
            // after the list closes.
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("kh_sn"), code));
            fn(d);
        });
    }

    // Static, so that the handlers written as lambdas without a capture can call it.
    static CodeCheckTree* tree(QDialog& d) { return Child<CodeCheckTree>(&d, QStringLiteral("chkTree")); }
};

TEST_F(CustomerTest, ACustomerWithTwoSalesmenSavesAndReopensWithBothTicked) {
    const QString code = addCustomer(QStringLiteral("城东超市"), [](QDialog& d) {
        // Ticked in the reverse of code order on purpose: the stored lists below still come out as
        // 100002 before 100003.
        ASSERT_TRUE(tree(d)->SetTicked(QStringLiteral("李四"), true));
        ASSERT_TRUE(tree(d)->SetTicked(QStringLiteral("张三"), true));
    });
    const QString row = QStringLiteral(" from jxc_khxx where kh_sn=") + SqlQuote(code);
    // Names and codes are two parallel lists in the same order, and the last entry also ends with
    // a comma.
    EXPECT_EQ(Value(QStringLiteral("select kh_uname") + row), QStringLiteral("张三,李四,"));
    EXPECT_EQ(Value(QStringLiteral("select kh_usn") + row), QStringLiteral("100002,100003,"));
    // No level was chosen in the dialog, so this is the level a new customer starts with; 1000 is
    // 零售客户.
    EXPECT_EQ(Value(QStringLiteral("select kt_sn") + row), QStringLiteral("1000"));

    // Stored in another order, or with a salesman who is gone, the others still show ticked.
    Exec(QStringLiteral("update jxc_khxx set kh_usn='100099,100003,100002,' where kh_sn=") + SqlQuote(code));
    ScriptedUi ui;
    driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Khgl_Modi"), [](QDialog& d) {
        EXPECT_TRUE(tree(d)->IsTicked(QStringLiteral("张三")));
        EXPECT_TRUE(tree(d)->IsTicked(QStringLiteral("李四")));
        // 100099 belongs to nobody, and it must not end up ticking some other salesman.
        EXPECT_FALSE(tree(d)->IsTicked(QStringLiteral("默认员工")));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Khgl));
    // Saving rebuilds both lists from the ticks, so the unknown 100099 is dropped and the order
    // goes back to 100002, 100003.
    EXPECT_EQ(Value(QStringLiteral("select kh_usn") + row), QStringLiteral("100002,100003,"));
    EXPECT_EQ(Value(QStringLiteral("select kh_uname") + row), QStringLiteral("张三,李四,"));

    // No salesman ticked stores empty lists.
    const QString none = addCustomer(QStringLiteral("无业务员"));
    // The bar shows that both columns are empty strings: a null in either would make the whole
    // expression null instead of "|".
    EXPECT_EQ(
        Value(QStringLiteral("select kh_uname||'|'||kh_usn from jxc_khxx where kh_sn=") + SqlQuote(none)),
        QStringLiteral("|"));
}

TEST_F(CustomerTest, SavedFromASalesFormTheOpeningReceivableAndTheHandOver) {
    // The clock is fixed before the save because the document number contains the date: YS, then
    // 240301, then 10001.
    SetFixedNow(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    RunMode = QStringLiteral("xs");
    const QString code = addCustomer(QStringLiteral("欠款客户"), [](QDialog& d) {
        SetText(&d, QStringLiteral("kh_lwje"), QStringLiteral("300"));
    });
    // A successful save from mode xs moves the mode on to xs9, which is how the sales form learns
    // that a customer was added.
    EXPECT_EQ(RunMode, QStringLiteral("xs9"));
    const QString row = QStringLiteral(" from jxc_ysyfk where k_type='kh' and k_ghskh=") + SqlQuote(code);
    EXPECT_EQ(Value(QStringLiteral("select gl_djh") + row), QStringLiteral("YS24030110001"));
    // This is the customer's first ledger row, so its amount and the running balance are both 300.
    EXPECT_EQ(Value(QStringLiteral("select k_yfje") + row), QStringLiteral("300"));
    EXPECT_EQ(Value(QStringLiteral("select k_ljje") + row), QStringLiteral("300"));
    EXPECT_EQ(Value(QStringLiteral("select k_djtxt") + row), QStringLiteral("期初应收款"));
    EXPECT_EQ(Value(QStringLiteral("select kh_lwje from jxc_khxx where kh_sn=") + SqlQuote(code)),
              QStringLiteral("300"));

    // Set again because the save above left xs9. The handler does not press OK, so nothing is
    // saved and the mode must stay as it is.
    RunMode = QStringLiteral("xs");
    ScriptedUi ui;
    Show(ui, Form(F_Khgl_Add),
         [](QDialog& d) { SetText(&d, QStringLiteral("kh_name"), QStringLiteral("取消的")); });
    EXPECT_EQ(RunMode, QStringLiteral("xs"));
}

TEST_F(CustomerTest, TheBuiltInCustomerKeepsItsLevelAndBinding) {
    ScriptedUi ui;
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
    ui.Drive(QStringLiteral("TF_Khgl_Modi"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("comType")), QStringLiteral("零售客户"));
        EXPECT_EQ(Text(&d, QStringLiteral("comCk")), QStringLiteral("所有仓库"));
        // Level and warehouse are shown but locked for the built-in customer; the handler ends
        // without OK, so the test changes nothing.
        EXPECT_FALSE(Child(&d, QStringLiteral("comType"))->isEnabled());
        EXPECT_FALSE(Child(&d, QStringLiteral("comCk"))->isEnabled());
        EXPECT_TRUE(tree(d)->IsTicked(QStringLiteral("默认员工")));
    });
    ShowModalForm(Form(F_Khgl));
}

TEST_F(CustomerTest, ALevelChosenInThePickerAndALevelRenamed) {
    // The picker gives a customer the chosen level, but leaves a retail customer's list alone.
    struct Case {
        const char* name;
        const char* level;
        // Code and name joined, as the final query returns them: "1001一级" is level 1001 with the
        // name 一级. mid(4) drops the four digits to get the text shown in comType.
        const char* after;
    };
    // Both customers get level 1001 picked. 二级户 moves from 二级 to 一级, while 零售户 stays at 1000.
    const Case cases[] = {{"二级户", "二级", "1001一级"}, {"零售户", "零售客户", "1000零售客户"}};
    QString code;
    for (const Case& c : cases) {
        code = addCustomer(QString::fromUtf8(c.name), [&](QDialog& d) {
            SetText(&d, QStringLiteral("comType"), QString::fromUtf8(c.level));
        });
        ScriptedUi ui;
        driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnModi")); });
        ui.Drive(QStringLiteral("TF_Khgl_Modi"), [&](QDialog& d) {
            EXPECT_EQ(CallerTag, QStringLiteral("khgl_modi"));
            // This click returns after the picker has closed, so the level it handed back can be
            // checked on the next line.
            Click(&d, QStringLiteral("btnType"));
            EXPECT_EQ(Text(&d, QStringLiteral("comType")), QString::fromUtf8(c.after).mid(4)) << c.name;
            Click(&d, QStringLiteral("btnOK"));
        });
        ui.Drive(QStringLiteral("TF_Khgl_Type"), [](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                            ->Locate(QStringLiteral("kt_sn"), QStringLiteral("1001")));
            // Opens the level editor from inside the picker, with its handler below; once that
            // closes, OK takes the current row, 1001.
            Click(&d, QStringLiteral("btnModi"));
            Click(&d, QStringLiteral("btnOK"));
        });
        ui.Drive(QStringLiteral("TF_Khgl_Type_Sele"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("一级"));
            Click(&d, QStringLiteral("btnSave"));  // unchanged
        });
        ShowModalForm(Form(F_Khgl));
        // The editor's tag must be cleared once the windows are closed, or it would still name a
        // caller that is gone.
        EXPECT_EQ(CallerTag, QString());
        EXPECT_EQ(Value(QStringLiteral("select kt_sn||kt_name from jxc_khxx where kh_sn=") + SqlQuote(code)),
                  QString::fromUtf8(c.after));
    }
    // The loop ends with code on the retail customer, so the one that now holds level 1001 is
    // looked up again.
    code = Value(QStringLiteral("select kh_sn from jxc_khxx where kh_name='二级户'"));

    // Renaming the level renames it in the list and in the customers' copy.
    ScriptedUi rename;
    rename.Drive(QStringLiteral("TF_Khgl_Type"), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("kt_sn"), QStringLiteral("1001")));
        Click(&d, QStringLiteral("btnModi"));
    });
    rename.Drive(QStringLiteral("TF_Khgl_Type_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tname"), QStringLiteral("批发一级"));
        Click(&d, QStringLiteral("btnSave"));
    });
    // The level window is opened on its own here, without the customer list before it, so the test
    // opens the customers query itself.
    OpenQuery(F_DataModule->Q_Khxx, QStringLiteral("select * from jxc_khxx"));
    ShowModalForm(Form(F_Khgl_Type));
    EXPECT_EQ(Value(QStringLiteral("select kt_name from jxc_khxx where kh_sn=") + SqlQuote(code)),
              QStringLiteral("批发一级"));
    ScriptedUi list;
    list.Drive(QStringLiteral("TF_Khgl"), [&code](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        ASSERT_TRUE(g->Locate(QStringLiteral("kh_sn"), code));
        EXPECT_EQ(g->CurrentText(QStringLiteral("ktname")), QStringLiteral("批发一级"));
        // The search dialog's type condition is on the level shown.
        Click(&d, QStringLiteral("btnFind"));
        // The search dialog has closed by now. 二级户 is the one customer on the renamed level; 零售户
        // and the built-in customer are 零售客户.
        EXPECT_EQ(g->RowCount(), 1);
    });
    list.Drive(QStringLiteral("TF_Khgl_Search"), [](QDialog& d) {
        SetText(&d, QStringLiteral("comType"), QStringLiteral("批发一级"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ShowModalForm(Form(F_Khgl));
}

TEST_F(CustomerTest, ACustomerWithASaleOrATillSaleIsNotDeleted) {
    // One row per table that can name a customer, with %1 replaced by the code. A sale with
    // ls_status 0 is enough to block the deletion here, although such a row does not block
    // deleting a member of staff.
    const char* references[] = {
        "insert into jxc_lsxsd (gl_djh,kh_sn,ls_status) values ('XS1','%1',0)",
        "insert into jxc_posxsd (kh_sn) values ('%1')",
        "insert into jxc_ysyfk (k_type,k_ghskh,k_djtxt) values ('kh','%1','期初应收款')",
        "insert into jxc_khjh (kh_sn) values ('%1')",
    };
    int n = 0;
    for (const char* ref : references) {
        // A fresh customer per round, so that the refusal can come from that round's row alone.
        // The counter keeps the names apart, as the code is looked up by name.
        const QString code = addCustomer(QStringLiteral("客户") + QString::number(++n));
        Exec(QString::fromUtf8(ref).arg(code));
        ScriptedUi ui;
        driveList(ui, code, [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
        ShowModalForm(Form(F_Khgl));
        EXPECT_EQ(ui.LastText(), QStringLiteral("该客户已发生过业务，不能删除！")) << ref;
        EXPECT_EQ(Count(QStringLiteral("jxc_khxx where kh_sn=") + SqlQuote(code)), 1) << ref;
    }
    ScriptedUi ui;
    driveList(ui, QStringLiteral("100001"), [](QDialog& d) { Click(&d, QStringLiteral("btnDele")); });
    ShowModalForm(Form(F_Khgl));
    EXPECT_EQ(ui.LastText(), QStringLiteral("该客户为系统内置客户，不能删除！"));
}

TEST_F(CustomerTest, ACustomerWithoutAKnownLevelIsNotListed) {
    const QString code = addCustomer(QStringLiteral("无级别"));
    // 9999 matches no level. The row stays in the table, but the list must not show it.
    Exec(QStringLiteral("update jxc_khxx set kt_sn='9999' where kh_sn=") + SqlQuote(code));
    ScriptedUi ui;
    // Scripted directly because driveList asserts that the row is found, and here it must be
    // missing.
    ui.Drive(QStringLiteral("TF_Khgl"), [&code](QDialog& d) {
        EXPECT_FALSE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))->Locate(QStringLiteral("kh_sn"), code));
    });
    ShowModalForm(Form(F_Khgl));
}

}  // namespace

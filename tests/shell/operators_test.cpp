// The operator list and its dialogs: saving, refusals, copy and paste, deletion and the
// warehouses' lists of bound operators.
#include "common/coded_lists.h"
#include "common/rights_log.h"
#include "operators_test_support.h"
#include "shell/operators_form.h"

#include <QAction>
#include <QComboBox>

namespace {

// Fixture for the operator window tests. They start from a database that holds one operator, admin
// with code 100001 and role 100001, and one warehouse with code 100001. Rows are put in by SQL,
// the list and its dialogs are driven by scripts, and results are read back by SQL, so a check
// does not depend on what the window displays.
class OperatorsTest : public ProgramFolderTest {
protected:
    // Writes the row directly, past the checks of the add dialog. The password goes into a_pwd
    // exactly as given, without hashing, and the role is fixed to the administrators' 100001. The
    // bound values follow the column list, so rounding comes before pwd although the parameters
    // stand the other way round.
    static void AddRow(const QString& sn, const QString& name, const QString& pwd = {}, double rounding = 0) {
        Db().exec(QStringLiteral(
                      "insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values (?,?,'100001',?,?)"),
                  {sn, name, rounding, pwd});
    }
    // The column name is pasted into the SQL text, since a bound value cannot stand for a column.
    // Pass only literal column names.
    static QString Warehouse(const QString& column) {
        return Value(QStringLiteral("select %1 from jxc_ckxx where ck_sn='100001'").arg(column));
    }
    // Runs fn on the open operator list.
    static void WithList(ScriptedUi& ui, std::function<void(QDialog&)> fn) {
        Show(ui, Form(F_Admin), std::move(fn));
    }
    // A fatal assertion returns only from this helper. If the name is not found the test is marked
    // failed, but the calling script goes on with whatever row is current.
    static void Select(const QString& name) {
        ASSERT_TRUE(F_Admin->grid->Locate(QStringLiteral("a_name"), name));
    }
};

// The dialog stays open through three refusals, and each click on OK reaches one check further
// than the last. The fourth click succeeds and closes it.
TEST_F(OperatorsTest, AddRefusesInOrderAndAcceptsEmptyPasswords) {
    AddRow(QStringLiteral("100002"), QStringLiteral("Bob"));
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        // The script for the inner dialog has to be registered before the click on btnAdd, because
        // that click opens the dialog.
        ui.Drive(QStringLiteral("TF_Admin_Add"), [](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("增加操作员"));
            EXPECT_EQ(Text(&d, QStringLiteral("comRole")), QStringLiteral("系统管理员"));
            Click(&d, QStringLiteral("btnOK"));
            // This name is a duplicate of Bob once trimmed and compared without case, and the
            // password has no matching repetition. Only the password message appears for this
            // click, so the passwords are compared before the name is looked up.
            SetText(&d, QStringLiteral("tname"), QStringLiteral("  bob  "));
            SetText(&d, QStringLiteral("tpwd"), QStringLiteral("1"));
            Click(&d, QStringLiteral("btnOK"));
            // With both password fields empty they agree again, which lets the same name reach the
            // duplicate check.
            SetText(&d, QStringLiteral("tpwd"), QString());
            Click(&d, QStringLiteral("btnOK"));
            EXPECT_TRUE(d.isVisible());
            SetText(&d, QStringLiteral("tname"), QStringLiteral("carol"));
            Click(&d, QStringLiteral("btnOK"));
            EXPECT_FALSE(d.isVisible());
        });
        Click(&list, QStringLiteral("btnAdd"));
        // admin, Bob and carol: the list has reloaded after the dialog closed.
        EXPECT_EQ(F_Admin->grid->RowCount(), 3);
    });
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("用户名称必须填写！"), QStringLiteral("两次密码输入不一致！"),
                           QStringLiteral("用户名称不能重复！")}));
    // The new code is one above the highest, 100002 + 1. An empty password is stored as an empty
    // string, not as a hash of nothing; a null would turn the whole concatenation null and fail
    // here too.
    EXPECT_EQ(Value(QStringLiteral("select a_sn||':'||a_pwd from jxc_admin where a_name='carol'")),
              QStringLiteral("100003:"));
    EXPECT_EQ(Value(QStringLiteral("select a_zreoje from jxc_admin where a_name='carol'")),
              QStringLiteral("0"));
}

// The warehouse lists hold BOB in capitals and bobby next to it, so the rename has to ignore case
// and still match whole entries only.
TEST_F(OperatorsTest, ModifyKeepsPasswordWhenEmptiedAndRenamesWholeWarehouseEntries) {
    AddRow(QStringLiteral("100002"), QStringLiteral("bob"), QStringLiteral("secret"), 1);
    AddRow(QStringLiteral("100003"), QStringLiteral("bobby"));
    Db().exec(
        QStringLiteral("update jxc_ckxx set ck_aname='admin,BOB,bobby,', ck_asn='100001,100002,100003,'"));
    Db().exec(QStringLiteral(
        "insert into jxc_ckxx (ck_sn,ck_name,ck_aname,ck_asn) values ('100002','二号库','bob,','100002,')"));
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        Select(QStringLiteral("bob"));
        ui.Drive(QStringLiteral("TF_Admin_Modi"), [](QDialog& d) {
            EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("bob"));
            // A stored password is never shown: empty fields mean "unchanged".
            EXPECT_EQ(Text(&d, QStringLiteral("tpwd")), QString());
            EXPECT_EQ(Text(&d, QStringLiteral("tpwd1")), QString());
            EXPECT_TRUE(Child(&d, QStringLiteral("comRole"))->isEnabled());
            SetText(&d, QStringLiteral("tname"), QStringLiteral("robert"));
            // Both fields are emptied explicitly, as if the user had cleared them, and the old
            // password must still survive.
            SetText(&d, QStringLiteral("tpwd"), QString());
            SetText(&d, QStringLiteral("tpwd1"), QString());
            SetText(&d, QStringLiteral("tzreoje"), QStringLiteral("2.5"));
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnModi"));
    });
    // The stored text is the very one AddRow wrote, neither emptied nor hashed again, while the
    // rounding changed from 1 to 2.5 in the same save.
    EXPECT_EQ(Value(QStringLiteral("select a_pwd||':'||a_zreoje from jxc_admin where a_name='robert'")),
              QStringLiteral("secret:2.5"));
    // BOB became robert at its old position and bobby was left alone, although it begins with the
    // same letters.
    EXPECT_EQ(Warehouse(QStringLiteral("ck_aname")), QStringLiteral("admin,robert,bobby,"));
    // A rename touches names only; the codes stay as they were.
    EXPECT_EQ(Warehouse(QStringLiteral("ck_asn")), QStringLiteral("100001,100002,100003,"));
    // The rename reaches every warehouse that lists the operator, here also one where he is the
    // only entry.
    EXPECT_EQ(Value(QStringLiteral("select ck_aname from jxc_ckxx where ck_sn='100002'")),
              QStringLiteral("robert,"));
}

TEST_F(OperatorsTest, BuiltInAdministratorKeepsHisRoleAndTheLoginFollowsARename) {
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        Select(QStringLiteral("admin"));
        ui.Drive(QStringLiteral("TF_Admin_Modi"), [](QDialog& d) {
            // The role box is locked for this operator, unlike for bob in the previous test, so a
            // save can change his name but not his role.
            EXPECT_FALSE(Child(&d, QStringLiteral("comRole"))->isEnabled());
            SetText(&d, QStringLiteral("tname"), QStringLiteral("boss"));
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnModi"));
    });
    EXPECT_EQ(Value(QStringLiteral("select r_sn from jxc_admin where a_name='boss'")),
              QStringLiteral("100001"));
    // The login state keeps its own copy of the name, so renaming the operator who is logged in
    // must update it as well as the table.
    EXPECT_EQ(CurOperatorName, QStringLiteral("boss"));
    EXPECT_EQ(Warehouse(QStringLiteral("ck_aname")), QStringLiteral("boss,"));
}

TEST_F(OperatorsTest, CopyAndPasteMakeOperatorsWithTheSameRightsAndPassword) {
    Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl) values ('100002','收银','1')"));
    // The password is stored hashed here, because the test later logs in with the copy through
    // OperatorPasswordMatches.
    Db().exec(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_zreoje,a_pwd) values "
                             "('100002','amy','100002',0.3,?1)"),
              {HashPassword(QStringLiteral("pw"))});
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        // Nothing has been copied yet, so there is nothing to paste.
        EXPECT_FALSE(F_Admin->mnuPaste->isEnabled());
        Select(QStringLiteral("amy"));
        Click(&list, QStringLiteral("mnuCopy"));
        Click(&list, QStringLiteral("mnuPaste"));
        // One copy serves several pastes: admin, amy and two new operators make four rows.
        Click(&list, QStringLiteral("mnuPaste"));
        EXPECT_EQ(F_Admin->grid->RowCount(), 4);
    });
    // The inner select sorts the rows before group_concat joins them. Each pasted name is the
    // prefix, the original name and the new code, which keeps two pastes of one operator distinct;
    // role and rounding are taken over unchanged.
    EXPECT_EQ(Value(QStringLiteral("select group_concat(a_sn||'|'||a_name||'|'||r_sn||'|'||a_zreoje, ';') "
                                   "from (select * from jxc_admin where a_sn>'100002' order by a_sn)")),
              QStringLiteral("100003|复制 amy100003|100002|0.3;100004|复制 amy100004|100002|0.3"));
    // The copy logs in with the original's password only, never with none.
    for (const char* wrong : {"", "pw2", "PW"})
        EXPECT_FALSE(OperatorPasswordMatches(QStringLiteral("复制 amy100004"), QString::fromUtf8(wrong)))
            << wrong;
    LoginAs(QStringLiteral("复制 amy100004"), QStringLiteral("pw"));
    // The right comes from the shared role, whose cggl is '1': number 1 is granted and number 2 is
    // not.
    EXPECT_TRUE(HasRight(QStringLiteral("cggl"), 1));
    EXPECT_FALSE(HasRight(QStringLiteral("cggl"), 2));

    // A new opening of the list forgets the copy.
    ScriptedUi again;
    WithList(again, [](QDialog& list) {
        EXPECT_FALSE(TF_Admin::Copied());
        // The exception shows that the paste item cannot be clicked in this state.
        EXPECT_THROW(Click(&list, QStringLiteral("mnuPaste")), std::runtime_error);
    });
}

// The deleted operator's code leaves every warehouse, so the next operator drawn with the
// same code is bound nowhere.
TEST_F(OperatorsTest, DeletedOperatorLeavesNoBindingForTheNextWithHisCode) {
    AddRow(QStringLiteral("100002"), QStringLiteral("dan"));
    Db().exec(QStringLiteral("update jxc_ckxx set ck_aname='admin,dan,', ck_asn='100001,100002,'"));
    ScriptedUi ui;
    // The answer must be known before btnDel is clicked, since the deletion waits for it.
    ui.Answer(QStringLiteral("您确定要删除当前操作员吗！"), true);
    WithList(ui, [&](QDialog& list) {
        Select(QStringLiteral("dan"));
        Click(&list, QStringLiteral("btnDel"));
        EXPECT_EQ(F_Admin->grid->RowCount(), 1);
        ui.Drive(QStringLiteral("TF_Admin_Add"), [](QDialog& d) {
            SetText(&d, QStringLiteral("tname"), QStringLiteral("eve"));
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnAdd"));
    });
    EXPECT_EQ(Warehouse(QStringLiteral("ck_aname")), QStringLiteral("admin,"));
    EXPECT_EQ(Warehouse(QStringLiteral("ck_asn")), QStringLiteral("100001,"));
    // With dan gone, the highest code is 100001 again and eve receives 100002, the code he had. A
    // binding left behind would therefore have become hers.
    EXPECT_EQ(Value(QStringLiteral("select a_sn from jxc_admin where a_name='eve'")),
              QStringLiteral("100002"));

    // With operators bound to warehouses, eve has no warehouse and so no right.
    Db().exec(QStringLiteral("insert into jxc_role (r_sn,r_name,qtcz) values ('100002','职员','1')"));
    Db().exec(QStringLiteral("update jxc_admin set r_sn='100002' where a_name='eve'"));
    // The parameter must be changed before LoginAs, which loads the system parameters into
    // ParamCgyh.
    Db().exec(QStringLiteral("update jxc_xtcs set cs_cgyh='1'"));
    LoginAs(QStringLiteral("eve"), QString());
    // Without this check a parameter that was not loaded could make the next result mean something
    // else.
    ASSERT_EQ(ParamCgyh, QStringLiteral("1"));
    // Her role does grant qtcz number 1, so the refusal comes from the missing warehouse and not
    // from the role.
    EXPECT_FALSE(HasRight(QStringLiteral("qtcz"), 1));
}

// No answer to the delete question is scripted, because each of the three clicks must end in a
// refusal.
TEST_F(OperatorsTest, DeleteRefusals) {
    AddRow(QStringLiteral("100002"), QStringLiteral("fay"));
    Db().exec(QStringLiteral("insert into jxc_lsxsd (a_name) values ('fay')"));
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        Select(QStringLiteral("fay"));
        Click(&list, QStringLiteral("btnDel"));
        Select(QStringLiteral("admin"));
        Click(&list, QStringLiteral("btnDel"));
        // Now both reasons apply to admin. The third message is the one about past business, so
        // that check comes before the one for the built-in administrator.
        Db().exec(QStringLiteral("insert into jxc_jhd (a_name) values ('admin')"));
        Click(&list, QStringLiteral("btnDel"));
    });
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("该操作员已发生过业务，不能删除！"),
                                       QStringLiteral("内置系统管理员不能删除！"),
                                       QStringLiteral("该操作员已发生过业务，不能删除！")}));
    EXPECT_EQ(Count(QStringLiteral("jxc_admin")), 2);
}

// The name takes what the operator types but the comma (the warehouses keep comma lists of
// names); it is stored through the remark sanitiser.
TEST_F(OperatorsTest, TheNameTakesEveryCharacterButTheComma) {
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        ui.Drive(QStringLiteral("TF_Admin_Add"), [](QDialog& d) {
            // The first character is set and the rest typed, so the comma is filtered out of input
            // that continues an existing text.
            SetText(&d, QStringLiteral("tname"), QStringLiteral("王"));
            TypeText(&d, QStringLiteral("tname"), QStringLiteral("O'Ne,il=[1]"));
            EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("王O'Neil=[1]"));
            Click(&d, QStringLiteral("btnOK"));
        });
        Click(&list, QStringLiteral("btnAdd"));
    });
    EXPECT_EQ(ui.Texts(), QStringList());
    // The sanitiser replaces the straight apostrophe by a typographic one; the equals sign and the
    // brackets are stored as typed.
    EXPECT_EQ(Value(QStringLiteral("select a_name from jxc_admin where a_sn='100002'")),
              QStringLiteral("王O‘Neil=[1]"));
}

// The key may stand anywhere in the name or code: 1000 is in all three codes, 003 only at the end
// of 100003, and an empty key brings back the full list.
TEST_F(OperatorsTest, SearchMatchesNameOrCodeWhateverTheCase) {
    AddRow(QStringLiteral("100002"), QStringLiteral("Zhang-San"));
    AddRow(QStringLiteral("100003"), QStringLiteral("li"));
    ScriptedUi ui;
    WithList(ui, [&](QDialog& list) {
        const std::pair<const char*, int> cases[] = {
            {"zhang-", 1}, {"1000", 3}, {"003", 1}, {"", 3}, {"none", 0}};
        for (const auto& [key, rows] : cases) {
            SetText(&list, QStringLiteral("tkey"), QString::fromUtf8(key));
            PressKey(&list, Qt::Key_F2);
            EXPECT_EQ(F_Admin->grid->RowCount(), rows) << key;
        }
        Screenshot(&list, QStringLiteral("TF_Admin"));
    });
}

// Checks the list functions without a window. Every entry, the last one included, ends with a
// comma.
TEST(ListEntries, WholeEntriesOnly) {
    EXPECT_EQ(
        RenameListEntry(QStringLiteral("admin,BOB,bobby,"), QStringLiteral("bob"), QStringLiteral("rob")),
        QStringLiteral("admin,rob,bobby,"));
    // 1000021 begins with the removed code and must stay, which a plain text replacement would not
    // ensure.
    EXPECT_EQ(RemoveListEntry(QStringLiteral("100001,100002,1000021,"), QStringLiteral("100002")),
              QStringLiteral("100001,1000021,"));
    // The comma goes with its entry, so removing the only one leaves an empty list.
    EXPECT_EQ(RemoveListEntry(QStringLiteral("100002,"), QStringLiteral("100002")), QString());
    EXPECT_EQ(RemoveListEntry(QString(), QStringLiteral("x")), QString());
}

}  // namespace

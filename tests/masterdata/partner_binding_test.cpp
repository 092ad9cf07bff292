// The warehouse binding of staff, suppliers and customers as a bound operator sees it.
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "masterdata/partner_list_form.h"
#include "masterdata/staff_edit_form.h"
#include "masterdata/staff_list_form.h"
#include "partner_test_support.h"

#include <QComboBox>

namespace {

// Sets up one employee, supplier and customer for each of three bindings: all warehouses (-1), the
// operator's warehouse 100002 and the foreign one 100003. The tests then open the list windows and
// the staff dialogs as operator 100002 and check what is shown, offered and stored. The operator
// and role are program-wide variables which the windows read, so a test changes the viewer by
// assigning them before it opens a window.
class BindingTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        AddOperator(QStringLiteral("100002"), QStringLiteral("小王"));
        // The last argument lists the operators of the warehouse, each code followed by a comma;
        // only this warehouse names 100002.
        AddWarehouse(QStringLiteral("100002"), QStringLiteral("二号仓"), QStringLiteral("100002,"));
        AddWarehouse(QStringLiteral("100003"), QStringLiteral("三号仓"), QStringLiteral("100001,"));
        // One record of each kind for all warehouses, his warehouse and another one.
        const struct {
            const char* ck;
            const char* name;
        } bindings[] = {{"-1", "全部"}, {"100002", "二号"}, {"100003", "三号"}};
        int n = 10;
        for (const auto& b : bindings) {
            // Adding to 1000000 and keeping six characters retains the leading zeros: 11 gives
            // 000011. The three records of one binding share that code in their separate tables.
            const QString sn = QString::number(1000000 + ++n).right(6);
            const QString ck = QLatin1String(b.ck), name = QString::fromUtf8(b.name);
            Db().exec(
                QStringLiteral("insert into jxc_user (u_sn,u_name,u_jy,ck_sn,ck_name) values (?,?,0,?,'')"),
                {sn, name + QStringLiteral("员工"), ck});
            Db().exec(
                QStringLiteral("insert into jxc_ghsxx (ghs_sn,ghs_name,ghs_forbid,ck_sn) values (?,?,0,?)"),
                {sn, name + QStringLiteral("供货商"), ck});
            Db().exec(
                QStringLiteral(
                    "insert into jxc_khxx (kh_sn,kh_name,kh_forbid,kt_sn,ck_sn) values (?,?,0,'1000',?)"),
                {sn, name + QStringLiteral("客户"), ck});
        }
        // The switch and the operator are set once all records are in place, so each test starts
        // out as the bound operator.
        ParamShtc = QStringLiteral("True");
        CurOperatorSn = QStringLiteral("100002");
        CurOperatorName = QStringLiteral("小王");
        CurRoleSn = QStringLiteral("100002");
    }

    // The names a list window shows.
    static QStringList shown(FormBase* form, const QString& field) {
        QStringList names;
        ScriptedUi ui;
        Show(ui, form, [&](QDialog& d) {
            auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
            // Names are collected in the order of the grid's rows, so the comparisons below check
            // the sorting as well.
            for (int row : g->Rows()) names << g->Text(row, field);
            EXPECT_TRUE(g->ColumnVisible(QStringLiteral("ck_name")));
        });
        return names;
    }
};

TEST_F(BindingTest, ABoundOperatorSeesOnlyHisStaffSuppliersAndCustomers) {
    // Three of the four employees remain: the default one, the one for all warehouses and his own.
    // 三号员工, bound to 100003, is missing.
    EXPECT_EQ(
        shown(Form(F_User), QStringLiteral("u_name")),
        (QStringList{QStringLiteral("默认员工"), QStringLiteral("全部员工"), QStringLiteral("二号员工")}));
    EXPECT_EQ(shown(Form(F_Ghsgl), QStringLiteral("ghs_name")),
              (QStringList{QStringLiteral("普通供货商"), QStringLiteral("全部供货商"),
                           QStringLiteral("二号供货商")}));
    EXPECT_EQ(
        shown(Form(F_Khgl), QStringLiteral("kh_name")),
        (QStringList{QStringLiteral("普通客户"), QStringLiteral("全部客户"), QStringLiteral("二号客户")}));

    // The administrator sees everyone.
    CurOperatorSn = CurRoleSn = QStringLiteral("100001");
    // The default record and the three from SetUp make four, with the one of warehouse 100003
    // among them.
    EXPECT_EQ(shown(Form(F_User), QStringLiteral("u_name")).size(), 4);
    EXPECT_EQ(shown(Form(F_Ghsgl), QStringLiteral("ghs_name")).size(), 4);
}

TEST_F(BindingTest, TheStaffDialogOffersABoundOperatorHisWarehousesOnly) {
    ScriptedUi ui;
    Show(ui, Form(F_User_Add), [](QDialog& d) {
        auto* ck = Child<QComboBox>(&d, QStringLiteral("comCk"));
        // The other warehouses are left out, and so is a choice for all of them; the assertion
        // also makes item 0 certain to exist.
        ASSERT_EQ(ck->count(), 1);
        EXPECT_EQ(ck->itemText(0), QStringLiteral("二号仓"));
        SetText(&d, QStringLiteral("u_name"), QStringLiteral("新员工"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // The test never touched the warehouse box, so its only entry is what gets stored, code and
    // name together.
    EXPECT_EQ(Value(QStringLiteral("select ck_sn||ck_name from jxc_user where u_name='新员工'")),
              QStringLiteral("100002二号仓"));

    // Modifying a member of all warehouses, whose binding his list does not offer, keeps it.
    ScriptedUi modi;
    // The change dialog works on the current record of Q_User, which is therefore opened on this
    // one employee beforehand.
    OpenQuery(F_DataModule->Q_User, QStringLiteral("select * from jxc_user where u_name='全部员工'"));
    Show(modi, Form(F_User_Modi), [](QDialog& d) {
        // This -1 is Qt's index for no selection, not the stored code for all warehouses.
        EXPECT_EQ(Child<QComboBox>(&d, QStringLiteral("comCk"))->currentIndex(), -1);
        SetText(&d, QStringLiteral("u_duty"), QStringLiteral("司机"));
        Click(&d, QStringLiteral("btnOK"));
    });
    // Saving with nothing selected must write the new duty and leave the binding alone; taking it
    // from the empty box would cut the employee off from the other warehouses.
    EXPECT_EQ(Value(QStringLiteral("select ck_sn||'/'||u_duty from jxc_user where u_name='全部员工'")),
              QStringLiteral("-1/司机"));
}

}  // namespace

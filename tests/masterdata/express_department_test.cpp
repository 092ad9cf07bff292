// Express companies and departments: codes, refusals, the waybill template and the hand-back.
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "masterdata/department_list_form.h"
#include "masterdata/express_list_form.h"
#include "partner_test_support.h"
#include "platform/sys/program_dir.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <memory>

namespace {

// Works the express company and department lists through their modal dialogs, then checks the
// tables, the messages and the combos of waiting caller forms. A click inside a list's handler
// opens the add or edit dialog, whose own handler runs nested in it. Handlers registered for the
// same dialog name are used up in order of registration, so they must follow the order of the
// clicks. Callers have to exist before the list opens, since confirming fills their combo.
class ExpressDepartmentTest : public ProgramFolderTest {};

// A caller of another folder, made the way its windows are: a kept top-level window.
class CallerProbe : public FormBase {
public:
    // The tests never pass the probe to a list dialog, so form name and combo name must be exactly
    // those the hand-back looks for.
    explicit CallerProbe(const QString& name, const QString& comboName) : FormBase(name) {
        combo = new CodedCombo(this);
        combo->setObjectName(comboName);
        (new QVBoxLayout(this))->addWidget(combo);
    }
    // Owned by the form as its Qt child, so it is valid only as long as the probe lives.
    CodedCombo* combo;
};

// Four openings of the edit dialog, in order: an add that becomes 1024, an add refused for a name
// already present, an edit that keeps its own name and passes, and an edit refused for another
// company's name. Only the first adds a row, so 23 becomes 24.
TEST_F(ExpressDepartmentTest, ExpressCompaniesNumberOnAndRefuseRepeatedNames) {
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Kdgs"), [](QDialog& d) {
        auto* g = Child<DataGrid>(&d, QStringLiteral("cxGrid"));
        EXPECT_EQ(g->RowCount(), 23);
        Click(&d, QStringLiteral("btnAdd"));
        Click(&d, QStringLiteral("btnAdd"));
        ASSERT_TRUE(g->Locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
        Click(&d, QStringLiteral("btnModi"));
        // Selected again, so the second edit does not depend on where the first save left the
        // grid.
        ASSERT_TRUE(g->Locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
        Click(&d, QStringLiteral("btnModi"));
    });
    ui.Drive(QStringLiteral("TF_Kdgs_Add"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tname"), QStringLiteral("极速快递"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Drive(QStringLiteral("TF_Kdgs_Add"), [](QDialog& d) {
        // The second add starts blank; the name typed in the first must not linger.
        EXPECT_EQ(Text(&d, QStringLiteral("tname")), QString());
        SetText(&d, QStringLiteral("tname"), QStringLiteral("顺丰快递"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ui.Drive(QStringLiteral("TF_Kdgs_Add"), [](QDialog& d) {
        EXPECT_EQ(Text(&d, QStringLiteral("tname")), QStringLiteral("极速快递"));
        Click(&d, QStringLiteral("btnSave"));  // its own name
    });
    ui.Drive(QStringLiteral("TF_Kdgs_Add"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tname"), QStringLiteral("EMS"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Kdgs));
    // Adding and editing refuse a repeated name in different words. Just two texts also means that
    // neither successful save reports anything.
    EXPECT_EQ(ui.Texts(),
              (QStringList{QStringLiteral("公司名称已经存在！"), QStringLiteral("公司名称不能重复！")}));
    EXPECT_EQ(Value(QStringLiteral("select kg_name from jxc_kdgs where kg_sn='1024'")),
              QStringLiteral("极速快递"));
    EXPECT_EQ(Count(QStringLiteral("jxc_kdgs")), 24);
    EXPECT_EQ(DialogMode, QString());
}

TEST_F(ExpressDepartmentTest, TheWaybillTemplateOfACompanyOpensInTheDesigner) {
    // Kept outside the handler because the designer window is closed by the time its title is
    // checked.
    QString designed;
    Exec(QStringLiteral("insert into jxc_kdgs (kg_sn,kg_name) values ('1024','极速快递')"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Kdgs"), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("kg_sn"), QStringLiteral("1024")));
        Click(&d, QStringLiteral("btnDesign"));
    });
    ui.Drive(QStringLiteral("DesignerWindow"), [&designed](QDialog& d) { designed = d.windowTitle(); });
    ShowModalForm(Form(F_Kdgs));
    EXPECT_TRUE(designed.contains(QStringLiteral("kd1024.fr3"))) << designed.toStdString();
    // The template name is "kd", the company code and ".fr3", so 1024 gives kd1024.fr3.
    EXPECT_EQ(WaybillTemplateName(QStringLiteral("1024")), QStringLiteral("kd1024.fr3"));
}

// Both callers are open throughout, so each list has to find its own form and combo among them.
TEST_F(ExpressDepartmentTest, ConfirmingHandsTheEntryToTheFormThatAsked) {
    auto waybill = std::make_unique<CallerProbe>(QStringLiteral("TF_Kdddy_Sele"), QStringLiteral("comKdgs"));
    auto expense = std::make_unique<CallerProbe>(QStringLiteral("TF_Fyjsr_Add"), QStringLiteral("comDept"));
    ScriptedUi ui;
    ui.Drive(QStringLiteral("TF_Kdgs"), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("kg_sn"), QStringLiteral("1003")));
        Click(&d, QStringLiteral("btnOK"));
        EXPECT_FALSE(d.isVisible());
    });
    ShowModalForm(Form(F_Kdgs));
    // The 23 companies and one closing entry for adding a new one, at index 23 with the code -1
    // instead of a company's.
    ASSERT_EQ(waybill->combo->count(), 24);
    EXPECT_EQ(waybill->combo->currentText(), QStringLiteral("中通快递"));
    EXPECT_EQ(waybill->combo->CurrentCode(), QStringLiteral("1003"));
    EXPECT_EQ(waybill->combo->Code(23), QStringLiteral("-1"));
    EXPECT_EQ(waybill->combo->itemText(23), QStringLiteral("增加新公司....."));

    // Set before the department list opens; the company list above ran without a tag.
    CallerTag = QStringLiteral("fyjsr_add");
    // No row is located between add and confirm, so the list must stand on the department just
    // saved for OK to hand it over.
    ui.Drive(QStringLiteral("TF_Dept"), [](QDialog& d) {
        Click(&d, QStringLiteral("btnAdd"));
        Click(&d, QStringLiteral("btnOK"));
    });
    ui.Drive(QStringLiteral("TF_Dept_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tname"), QStringLiteral("财务部"));
        Click(&d, QStringLiteral("btnSave"));
    });
    ShowModalForm(Form(F_Dept));
    EXPECT_EQ(Value(QStringLiteral("select de_sn from jxc_dept where de_name='财务部'")),
              QStringLiteral("100002"));
    // The built-in department, the new one and the closing entry for adding another.
    ASSERT_EQ(expense->combo->count(), 3);
    EXPECT_EQ(expense->combo->currentText(), QStringLiteral("财务部"));
    EXPECT_EQ(expense->combo->itemText(2), QStringLiteral("添加新部门..."));
}

// Three departments, three outcomes: 100001 is built in, 100002 is used by a row in jxc_yyfy, and
// 100003 is free and goes after a confirmation.
TEST_F(ExpressDepartmentTest, TheBuiltInDepartmentAndOneInUseStay) {
    Exec(QStringLiteral(
        "insert into jxc_dept (de_sn,de_name) values ('100002','销售部'),('100003','仓储部')"));
    Exec(QStringLiteral("insert into jxc_yyfy (de_sn) values ('100002')"));
    const struct {
        const char* code;
        const char* message;
    } cases[] = {{"100001", "该部门是系统内置部门，不能删除！"}, {"100002", "该部门已经在使用，不能删除！"}};
    for (const auto& c : cases) {
        // A new script for each case, so Texts holds that case's message alone. One text also
        // shows that the refusal comes before the question whether to delete.
        ScriptedUi ui;
        ui.Drive(QStringLiteral("TF_Dept"), [&c](QDialog& d) {
            ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                            ->Locate(QStringLiteral("de_sn"), QLatin1String(c.code)));
            Click(&d, QStringLiteral("btnDele"));
        });
        ShowModalForm(Form(F_Dept));
        EXPECT_EQ(ui.Texts(), QStringList{QString::fromUtf8(c.message)});
    }
    ScriptedUi ui;
    ui.Answer(QStringLiteral("您确定要删除该部门信息吗！"), true);
    ui.Drive(QStringLiteral("TF_Dept"), [](QDialog& d) {
        ASSERT_TRUE(Child<DataGrid>(&d, QStringLiteral("cxGrid"))
                        ->Locate(QStringLiteral("de_sn"), QStringLiteral("100003")));
        Click(&d, QStringLiteral("btnDele"));
        // A blank name is refused; the dialog stays.
        Click(&d, QStringLiteral("btnAdd"));
    });
    ui.Drive(QStringLiteral("TF_Dept_Sele"), [](QDialog& d) {
        SetText(&d, QStringLiteral("tname"), QStringLiteral("  "));
        Click(&d, QStringLiteral("btnSave"));
        EXPECT_TRUE(d.isVisible());
    });
    ShowModalForm(Form(F_Dept));
    // Only the last text is compared, because the question about deleting was shown earlier in the
    // same script.
    EXPECT_EQ(ui.LastText(), QStringLiteral("部门名称必须填写！"));
    // Three less the deleted 100003; the refused blank name added none.
    EXPECT_EQ(Count(QStringLiteral("jxc_dept")), 2);
}

}  // namespace

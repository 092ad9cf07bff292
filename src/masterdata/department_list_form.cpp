/*
 * Describes departments as data for the shared code-and-name forms: table, fields, texts, delete
 * rules and the dialog to report back to. The list form and the edit form both pass this one
 * description to their base class, which does the work, so a change here reaches both.
 */
#include "masterdata/department_list_form.h"

#include "common/data_module.h"
#include "common/login_state.h"

TF_Dept* F_Dept = nullptr;
TF_Dept_Sele* F_Dept_Sele = nullptr;

namespace {

// The description keeps this function and not the query itself, so F_DataModule is read when the
// function is called and need not exist when the description is built.
db::Query& departments() {
    return F_DataModule->Q_Dept;
}

// Built at the first call and kept until the program ends, so the reference handed to both forms
// stays valid.
const CodeNameDictionary& departmentKind() {
    static const CodeNameDictionary k{
        .listClass = QStringLiteral("TF_Dept"),
        .listCaption = QStringLiteral("部门管理"),
        .editClass = QStringLiteral("TF_Dept_Sele"),
        .editCaption = QStringLiteral("部门信息"),
        .table = QStringLiteral("jxc_dept"),
        .snField = QStringLiteral("de_sn"),
        .nameField = QStringLiteral("de_name"),
        .snHeader = QStringLiteral("部门编号"),
        .nameHeader = QStringLiteral("部门名称"),
        .nameLabel = QStringLiteral("部门名称："),
        .query = &departments,
        .doubleClickConfirms = false,
        .clearOnAdd = false,
        .msgEmpty = QStringLiteral("部门名称必须填写！"),
        .msgDupAdd = {},
        .msgDupModi = {},
        .builtInCode = QStringLiteral("100001"),
        .msgBuiltIn = QStringLiteral("该部门是系统内置部门，不能删除！"),
        .usedByTable = QStringLiteral("jxc_yyfy"),
        .usedByField = QStringLiteral("de_sn"),
        .msgInUse = QStringLiteral("该部门已经在使用，不能删除！"),
        .msgAskDelete = QStringLiteral("您确定要删除该部门信息吗！"),
        // The expense and income dialogs that opened the list.
        .target =
            [] {
                // CallerTag is read at each call, so one description serves both dialogs:
                // "fyjsr_add1" gives TF_Fyjsr_Add1. With another tag the form name stays empty and
                // the target names no dialog.
                QString form;
                if (CallerTag == QLatin1String("fyjsr_add")) form = QStringLiteral("TF_Fyjsr_Add");
                if (CallerTag == QLatin1String("fyjsr_add1")) form = QStringLiteral("TF_Fyjsr_Add1");
                return CodeNameDictionary::Target{form, QStringLiteral("comDept"),
                                                  QStringLiteral("添加新部门...")};
            },
        .editForm = [] { return static_cast<CodeNameEditForm*>(Form(F_Dept_Sele)); },
    };
    return k;
}

}  // namespace

TF_Dept::TF_Dept() : CodeNameListForm(departmentKind()) {}

TF_Dept_Sele::TF_Dept_Sele() : CodeNameEditForm(departmentKind()) {}

/*
 * Describes the express companies as data for the shared code-and-name forms and adds one action
 * of its own, the design of a waybill. The list and edit forms share the description and leave
 * loading, editing and deleting to their base classes. btnDesignClick works on the list's current
 * row, whose code decides which template file is opened.
 */
#include "masterdata/express_list_form.h"

#include "common/ui/waybill_template.h"

#include "common/data_module.h"
#include "masterdata/partner_util.h"
#include "platform/report/report.h"

#include <QAbstractButton>
#include <QLayout>

TF_Kdgs* F_Kdgs = nullptr;
TF_Kdgs_Add* F_Kdgs_Add = nullptr;

namespace {

// The list runs on the data module's Q_Khhk, looked up at each call; other code that reopens this
// query changes the rows behind the list.
db::Query& companies() {
    return F_DataModule->Q_Khhk;
}

// The built-in and in-use entries are empty: no company is named as protected, and no table as a
// user of companies.
const CodeNameDictionary& expressKind() {
    static const CodeNameDictionary k{
        .listClass = QStringLiteral("TF_Kdgs"),
        .listCaption = QStringLiteral("快递公司管理"),
        .editClass = QStringLiteral("TF_Kdgs_Add"),
        .editCaption = QStringLiteral("快递公司设置"),
        .table = QStringLiteral("jxc_kdgs"),
        .snField = QStringLiteral("kg_sn"),
        .nameField = QStringLiteral("kg_name"),
        .snHeader = QStringLiteral("编号"),
        .nameHeader = QStringLiteral("快递公司名称"),
        .nameLabel = QStringLiteral("公司名称："),
        .query = &companies,
        .doubleClickConfirms = true,
        .clearOnAdd = true,
        .msgEmpty = QStringLiteral("公司名称必须填写！"),
        .msgDupAdd = QStringLiteral("公司名称已经存在！"),
        .msgDupModi = QStringLiteral("公司名称不能重复！"),
        .builtInCode = {},
        .msgBuiltIn = {},
        .usedByTable = {},
        .usedByField = {},
        .msgInUse = {},
        .msgAskDelete = QStringLiteral("您确定要删除该公司信息吗！"),
        // The waybill dialog of the sales forms, when it is open.
        .target =
            [] {
                return CodeNameDictionary::Target{QStringLiteral("TF_Kdddy_Sele"), QStringLiteral("comKdgs"),
                                                  QStringLiteral("增加新公司.....")};
            },
        .editForm = [] { return static_cast<CodeNameEditForm*>(Form(F_Kdgs_Add)); },
    };
    return k;
}

}  // namespace

// The base constructor has already made buttonBar_, so the extra button can be appended to its
// layout here.
TF_Kdgs::TF_Kdgs() : CodeNameListForm(expressKind()) {
    QAbstractButton* design = MakeButton(buttonBar_, QStringLiteral("btnDesign"), QStringLiteral("表单设计"));
    connect(design, &QAbstractButton::clicked, this, [this] { btnDesignClick(); });
    buttonBar_->layout()->addWidget(design);
}

void TF_Kdgs::btnDesignClick() {
    // Without a current row there is no kg_sn to form the template name from.
    if (query().IsEmpty()) return;
    report::Report r;
    // A company without a template yet starts from the default waybill, saved under its name.
    const QString file =
        report::TemplatePath(WaybillTemplateName(query().FieldByName(QStringLiteral("kg_sn")).AsString()));
    // Load is the one call that gives r the path, so it comes before Design even when the file
    // does not exist yet. A file that loads but holds nothing is treated like an absent one.
    if (!r.Load(file) || r.IsEmpty()) r.SetDefinition(DefaultWaybillTemplate());
    r.Design(this);
}

TF_Kdgs_Add::TF_Kdgs_Add() : CodeNameEditForm(expressKind()) {}

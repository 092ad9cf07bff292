/*
 * Gives suppliers and customers one shared wizard that differs by its PartnerKind and its texts.
 * There is no leading page: activation goes straight to the mapping.
 */
#include "masterdata/import_partner_form.h"

#include "masterdata/import_targets.h"
#include "masterdata/partner_kind.h"
#include "masterdata/partner_util.h"

TF_Ghsgl_Import* F_Ghsgl_Import = nullptr;
TF_Khgl_Import* F_Khgl_Import = nullptr;

namespace {

// Builds the captions from the noun, so "客户" gives "客户资料" and "客户名称". The unique-name caption and
// autoNumber keep their defaults, unlike in the goods and member wizards.
ImportWizardText partnerText(const QString& noun, const QString& templateFile, const QString& previewNote) {
    ImportWizardText t;
    t.templateFile = templateFile;
    t.subject = noun + QStringLiteral("资料");
    t.keyCaption = noun + QStringLiteral("名称");
    t.mappingTitle = QStringLiteral("请选择要导入的字段");
    t.mappingNote = QStringLiteral("Excel表格的第一行为标题信息,即导入数据的项目名称");
    t.previewNote = previewNote;
    return t;
}

}  // namespace

// The base is built before kind_ is set, so PartnerImport has to be made from the parameter kind.
PartnerImportForm::PartnerImportForm(const PartnerKind& kind, const QString& name, const QString& caption,
                                     const ImportWizardText& text)
    : ImportWizardForm(name, caption, std::make_unique<PartnerImport>(kind), text), kind_(kind) {}

void PartnerImportForm::FormActivate() {
    ImportWizardForm::FormActivate();
    StartMapping();
}

// The kind names the list to reopen, so both wizards share this step.
void PartnerImportForm::AfterImport() {
    ReopenAt(kind_.list());
}

TF_Ghsgl_Import::TF_Ghsgl_Import()
    : PartnerImportForm(SupplierKind(), QStringLiteral("TF_Ghsgl_Import"), QStringLiteral("导入供货商信息"),
                        partnerText(QStringLiteral("供货商"), QStringLiteral("供货商模板.xlsx"),
                                    QStringLiteral("说明：不能导入重复的供货商名称"))) {}

TF_Khgl_Import::TF_Khgl_Import()
    : PartnerImportForm(CustomerKind(), QStringLiteral("TF_Khgl_Import"), QStringLiteral("导入客户数据"),
                        partnerText(QStringLiteral("客户"), QStringLiteral("客户模板.xlsx"), QString())) {}

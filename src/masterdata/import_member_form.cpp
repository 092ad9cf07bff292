/*
 * Puts one page before the mapping of the base wizard, on which the operator picks the member
 * level and the discount scheme for the whole run. FormActivate prepares everything, including the
 * mapping, and then returns to that page; the next button merely turns to the mapping already
 * made. FillOptions reads the two combos when the options are gathered, so they hold no copy in
 * this class.
 */
#include "masterdata/import_member_form.h"

#include "common/ui/coded_combo.h"
#include "masterdata/import_targets.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

TF_Hygl_Import* F_Hygl_Import = nullptr;

namespace {

ImportWizardText memberText() {
    ImportWizardText t;
    t.templateFile = QStringLiteral("会员信息模板.xlsx");
    t.subject = QStringLiteral("会员资料");
    t.keyCaption = QStringLiteral("会员卡号及姓名");
    t.mappingTitle = QStringLiteral("请选择要导入的字段");
    t.uniqueNameCaption = QStringLiteral("会员名称不允许重复");
    t.autoNumber = true;
    return t;
}

}  // namespace

TF_Hygl_Import::TF_Hygl_Import()
    : ImportWizardForm(QStringLiteral("TF_Hygl_Import"), QStringLiteral("导入会员信息"),
                       std::make_unique<MemberImport>(), memberText()) {
    // This is the single leading page, hence page 0 in FormActivate.
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("pnlLevel"));
    auto* v = new QVBoxLayout(page);
    v->addWidget(WizardHeading(page, QStringLiteral("请选择会员等级及优惠方式")));
    auto* form = new QFormLayout;
    comHyfl_ = new CodedCombo(page);
    comHyfl_->setObjectName(QStringLiteral("comHyfl"));
    comHyyh_ = new CodedCombo(page);
    comHyyh_->setObjectName(QStringLiteral("comHyyh"));
    form->addRow(QStringLiteral("会员等级："), comHyfl_);
    form->addRow(QStringLiteral("优惠方式："), comHyyh_);
    v->addLayout(form);
    v->addWidget(TemplateLink(page));
    v->addStretch();
    auto* foot = new QHBoxLayout;
    QPushButton* next = FootButton(page, QStringLiteral("btnNext1"), QStringLiteral("下一步"));
    connect(next, &QPushButton::clicked, this, &TF_Hygl_Import::btnNext1Click);
    foot->addStretch();
    foot->addWidget(next);
    foot->addWidget(FootButton(page, QStringLiteral("btnCancel1"), QStringLiteral("取消")));
    v->addLayout(foot);
    AddLeadingPage(page);
}

void TF_Hygl_Import::FormActivate() {
    ImportWizardForm::FormActivate();
    FillCodedCombo(comHyfl_, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"), QString(), QStringLiteral("id"),
                   QStringLiteral("hl_sn"));
    FillCodedCombo(comHyyh_, QStringLiteral("jxc_hyyh"), QStringLiteral("hh_name"), QString(), QStringLiteral("id"),
                   QStringLiteral("hh_sn"));
    // The first entry is preselected; an empty table gives -1, which is no selection.
    comHyfl_->setCurrentIndex(comHyfl_->count() ? 0 : -1);
    comHyyh_->setCurrentIndex(comHyyh_->count() ? 0 : -1);
    StartMapping();
    // Has to follow StartMapping, so that the level page is the one on show when activation ends.
    ShowPage(0);
    // Blocks the signals of chkAll until the function returns, so ticking it here sets off no
    // handler. chkAuto is not blocked and reports its change as usual.
    const QSignalBlocker block(chkAll);
    chkAuto->setChecked(true);
    chkAll->setChecked(true);
}

// Does not call StartMapping again, so the mapping made on activation is kept.
void TF_Hygl_Import::btnNext1Click() {
    ShowPage(MappingPage());
}

void TF_Hygl_Import::FillOptions(ImportOptions& options) const {
    options.levelCode = comHyfl_->CurrentCode();
    options.schemeCode = comHyyh_->CurrentCode();
}

// The goods and partner wizards reopen a list at this point; this one closes itself.
void TF_Hygl_Import::AfterImport() {
    close();
}

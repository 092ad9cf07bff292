#pragma once

#include "masterdata/import_wizard_form.h"

class CodedCombo;

// "导入会员信息": the level and discount scheme first, then the mapping and the preview.
class TF_Hygl_Import : public ImportWizardForm {
    Q_OBJECT
public:
    TF_Hygl_Import();
    void FormActivate() override;

    // "下一步" of the level panel.
    void btnNext1Click();

protected:
    void FillOptions(ImportOptions& options) const override;
    void AfterImport() override;

private:
    CodedCombo* comHyfl_;
    CodedCombo* comHyyh_;
};

extern TF_Hygl_Import* F_Hygl_Import;

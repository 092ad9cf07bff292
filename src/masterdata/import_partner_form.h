/*
 * Declares the shared partner wizard and its two concrete forms, which add nothing but their
 * constructor arguments.
 */
#pragma once

#include "masterdata/import_wizard_form.h"

struct PartnerKind;

// The supplier and customer imports: the mapping panel first, then the preview.
class PartnerImportForm : public ImportWizardForm {
    Q_OBJECT
public:
    PartnerImportForm(const PartnerKind& kind, const QString& name, const QString& caption,
                      const ImportWizardText& text);
    void FormActivate() override;

protected:
    void AfterImport() override;

private:
    // A reference, not a copy: the kind passed to the constructor has to outlive the form.
    const PartnerKind& kind_;
};

// "导入供货商信息".
class TF_Ghsgl_Import : public PartnerImportForm {
    Q_OBJECT
public:
    TF_Ghsgl_Import();
};

// "导入客户数据".
class TF_Khgl_Import : public PartnerImportForm {
    Q_OBJECT
public:
    TF_Khgl_Import();
};

extern TF_Ghsgl_Import* F_Ghsgl_Import;
extern TF_Khgl_Import* F_Khgl_Import;

#pragma once

#include "common/ui/form_base.h"
#include "masterdata/partner_kind.h"

class QComboBox;
class QLineEdit;

// "供货商查找" and "客户查找": six texts handed to the list, which shows the partners
// matching all that are given.
class PartnerSearchForm : public FormBase {
    Q_OBJECT
public:
    explicit PartnerSearchForm(const PartnerKind& kind);
    void FormActivate() override;
    void btnOKClick();

private:
    const PartnerKind& kind_;
    QLineEdit* name_;
    QLineEdit* lxr_;
    QLineEdit* tele_;
    QLineEdit* address_;
    QComboBox* type_;
    QComboBox* zone_;
};

class TF_Ghsgl_Search : public PartnerSearchForm {
    Q_OBJECT
public:
    TF_Ghsgl_Search() : PartnerSearchForm(SupplierKind()) {}
};
class TF_Khgl_Search : public PartnerSearchForm {
    Q_OBJECT
public:
    TF_Khgl_Search() : PartnerSearchForm(CustomerKind()) {}
};

extern TF_Ghsgl_Search* F_Ghsgl_Search;
extern TF_Khgl_Search* F_Khgl_Search;

PartnerSearchForm* PartnerSearchFormOf(const PartnerKind& kind);

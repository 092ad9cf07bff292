#pragma once

#include "masterdata/partner_kind.h"
#include "masterdata/partner_list_base.h"

class QAction;
class QAbstractButton;

// The supplier list "供货商信息" and the customer list "客户信息": one window for both kinds.
class PartnerListForm : public MasterListForm {
    Q_OBJECT
public:
    explicit PartnerListForm(const PartnerKind& kind);

    const PartnerKind& kind() const { return kind_; }

    void FormActivate() override;
    void FormClose() override;
    void searchKeys() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnFindClick();
    void btnAllClick();
    void btnPrinClick();
    void btnExportClick();
    void btnImportClick();
    void btnRJmClick();
    // The right-button menu's "禁用(&V)" after it was toggled.
    void forbidClick();

    // The search dialog's six texts (name, contact, phone, address, type, zone): rows
    // matching all that are given; all empty runs the quick search over an empty box.
    void filterData(const QStringList& texts);

protected:
    void beforePopup() override;

private:
    const PartnerKind& kind_;
    QAction* forbid_;
    QAbstractButton* import_;
};

// "供货商信息", with "复制" (a customer copied into the suppliers).
class TF_Ghsgl : public PartnerListForm {
    Q_OBJECT
public:
    TF_Ghsgl();
    void btnCopyClick();
};

// "客户信息".
class TF_Khgl : public PartnerListForm {
    Q_OBJECT
public:
    TF_Khgl() : PartnerListForm(CustomerKind()) {}
};

extern TF_Ghsgl* F_Ghsgl;
extern TF_Khgl* F_Khgl;

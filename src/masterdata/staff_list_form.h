#pragma once

#include "masterdata/partner_list_base.h"

class QAction;

// The staff list "员工信息": handlers and salesmen with their commission settings.
class TF_User : public MasterListForm {
    Q_OBJECT
public:
    TF_User();

    void FormActivate() override;
    void FormClose() override;
    void searchKeys() override;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnFindClick();
    void btnPrinClick();
    void btnAllClick();
    // The right-button menu's "禁用(&W)" after it was toggled.
    void forbidClick();

    // The find dialog's texts: all empty runs the quick search over an empty box,
    // otherwise a row matching any one of them is shown.
    void filterData(const QString& name, const QString& duty, const QString& tele, const QString& address);

protected:
    void beforePopup() override;

private:
    QAction* forbid_;
};

extern TF_User* F_User;

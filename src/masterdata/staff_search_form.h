#pragma once

#include "common/ui/form_base.h"

class QLineEdit;

// "员工查询": hands four texts to the staff list, which shows the rows matching any of them.
class TF_User_Search : public FormBase {
    Q_OBJECT
public:
    TF_User_Search();
    void FormActivate() override;
    void btnOKClick();

private:
    QLineEdit* name_;
    QLineEdit* duty_;
    QLineEdit* tele_;
    QLineEdit* address_;
};

extern TF_User_Search* F_User_Search;

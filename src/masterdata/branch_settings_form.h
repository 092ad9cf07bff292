#pragma once

#include "common/ui/form_base.h"

class QLineEdit;

// "分店名设置": the code and name of this shop, the one row of jxc_fd.
class TF_Fdsz : public FormBase {
    Q_OBJECT
public:
    TF_Fdsz();
    void FormActivate() override;
    // "确定(F5)".
    void btnOK2Click();

private:
    QLineEdit* tsn_;
    QLineEdit* tname_;
};

extern TF_Fdsz* F_Fdsz;

#pragma once

#include "common/ui/form_base.h"

class QLineEdit;

// "仓库查找": narrows the warehouse list by name, keeper, phone and address. The fields
// keep what was typed between openings.
class TF_Ckgl_Search : public FormBase {
    Q_OBJECT
public:
    TF_Ckgl_Search();
    void btnOKClick();

private:
    QLineEdit* name_;
    QLineEdit* fzr_;
    QLineEdit* tele_;
    QLineEdit* address_;
};

extern TF_Ckgl_Search* F_Ckgl_Search;

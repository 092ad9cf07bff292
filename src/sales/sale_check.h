#pragma once

#include "documents/check_confirm_dialog.h"

// The check confirmation of a pending sale (TF_Spxs_Check) or customer return
// (TF_Xsth_Check): one dialog, told apart by the kind it is made for. A new one for each
// check, freed after it closes.
class SaleCheckDialog : public CheckConfirmDialog {
    Q_OBJECT
public:
    enum class Kind { Sale, Return };
    explicit SaleCheckDialog(Kind kind);
    ~SaleCheckDialog() override;
};

class TF_Spxs_Check : public SaleCheckDialog {
    Q_OBJECT
public:
    TF_Spxs_Check() : SaleCheckDialog(Kind::Sale) {}
};

class TF_Xsth_Check : public SaleCheckDialog {
    Q_OBJECT
public:
    TF_Xsth_Check() : SaleCheckDialog(Kind::Return) {}
};

extern SaleCheckDialog* F_Spxs_Check;
extern SaleCheckDialog* F_Xsth_Check;

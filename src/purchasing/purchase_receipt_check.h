#pragma once

#include "documents/check_confirm_dialog.h"

// The check confirmation of a pending purchase receipt, opened from the receipt window's
// pending tab: a new one for each check, freed after it closes.
class TF_Cgjh_Check : public CheckConfirmDialog {
    Q_OBJECT
public:
    TF_Cgjh_Check();
    ~TF_Cgjh_Check() override;
};

extern TF_Cgjh_Check* F_Cgjh_Check;

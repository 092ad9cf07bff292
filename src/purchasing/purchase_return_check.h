#pragma once

#include "documents/check_confirm_dialog.h"

// The check confirmation of a pending purchase return, opened from the return window's
// pending tab: a new one for each check, freed after it closes.
class TF_Cgth_Check : public CheckConfirmDialog {
    Q_OBJECT
public:
    TF_Cgth_Check();
    ~TF_Cgth_Check() override;
};

extern TF_Cgth_Check* F_Cgth_Check;

#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QLineEdit;

// "修改简码": the caller shows a partner's name and short code, and writes the code when
// the dialog was saved (SelectedKey "1").
class TF_Ghsgl_Jm : public FormBase {
    Q_OBJECT
public:
    TF_Ghsgl_Jm();
    void SetPartner(const QString& name, const QString& shortCode);
    QString ShortCode() const;
    void btnSaveClick();

private:
    QLabel* name_;
    QLineEdit* jm_;
};

extern TF_Ghsgl_Jm* F_Ghsgl_Jm;

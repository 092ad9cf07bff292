#pragma once

#include "common/ui/form_base.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// "打印设置": how till receipts print (jxc_posprint). Opened by the till (CallerTag "posxs")
// and by the member desk (CallerTag "hygl", where printing after checkout is only shown).
class TF_PosPrinSet : public FormBase {
    Q_OBJECT
public:
    TF_PosPrinSet();
    void FormActivate() override;
    void btnSaveClick();

    QCheckBox* chkZjdy;
    QCheckBox* chkDkqx;
    QCheckBox* chkZdqz;
    QComboBox* cbDyfs;
    QComboBox* cbDyj;
    QComboBox* cbKd;
    QLineEdit* tBt1;
    QLineEdit* tBt2;
    QLineEdit* tJz1;
    QLineEdit* tJz2;
    QLineEdit* tKhs;
    QSpinBox* tFs;
    QCheckBox* chkXfjf;
    QCheckBox* chkFkfs;
    QCheckBox* chkJedx;
    QCheckBox* chkBzxx;
    QPushButton* btnSave;
    QPushButton* btnExit;
};

extern TF_PosPrinSet* F_PosPrinSet;

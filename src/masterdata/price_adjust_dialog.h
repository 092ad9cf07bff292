#pragma once

#include "common/ui/form_base.h"

class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QTimeEdit;

// "调价管理": the prices, discount rate, stop flag and special prices of the goods item
// handed over in SelectedKey; every change is written to the price change log.
class TF_Spxxgl_Tj : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Tj();
    void FormActivate() override;

    // "该商品是特价商品" ticked or unticked.
    void chkTjspCheckBoxClick();
    // "该商品有特价期限" ticked or unticked.
    void chkTjqxClick();
    // "保存(F5)".
    void btnSaveClick();

private:
    void enablePeriod(bool on);

    QLineEdit* tsn_;
    QLineEdit* tname_;
    QDoubleSpinBox* tjj_;
    QDoubleSpinBox* tsj_;
    QDoubleSpinBox* tdzll_;
    QCheckBox* chkJy_;
    QCheckBox* chkTjsp_;
    QDoubleSpinBox* ttj_;
    QDoubleSpinBox* thyj_;
    QCheckBox* chkTjqx_;
    QDateEdit* tksDate_;
    QTimeEdit* tksTime_;
    QDateEdit* tjsDate_;
    QTimeEdit* tjsTime_;
};

extern TF_Spxxgl_Tj* F_Spxxgl_Tj;

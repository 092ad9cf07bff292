#pragma once

#include "common/ui/form_base.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

// "批量定义批发价": one price column of the goods list's current class, or of every goods
// item, set to another price column times a factor.
class TF_Spxxgl_Pfj : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Pfj();
    void FormActivate() override;
    // "保存(F5)".
    void btnSaveClick();

private:
    QLabel* lClass_;
    QComboBox* comJb_;
    QComboBox* comSource_;
    QDoubleSpinBox* tXs_;
    QComboBox* comFw_;
};

extern TF_Spxxgl_Pfj* F_Spxxgl_Pfj;

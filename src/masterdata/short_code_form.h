#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QLineEdit;
class QPushButton;

// "简码修改": the short code of the goods list's current item.
class TF_Spxxgl_JmModi : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_JmModi();

    void FormActivate() override;
    void btnSaveClick();

    QLabel* lName;
    QLineEdit* g_jm;
    QPushButton* btnSave;
    QPushButton* btnExit;

private:
    qint64 id_ = 0;
    QString code_;
};

extern TF_Spxxgl_JmModi* F_Spxxgl_JmModi;

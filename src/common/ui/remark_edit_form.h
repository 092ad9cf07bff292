#pragma once

#include "common/ui/form_base.h"

class QLineEdit;
class QPushButton;
namespace db {
class Query;
}

// Adds (btnFlag "1") or modifies (any other value) a preset remark of the remark dialog's
// list, which it posts into and which shows the change at once.
class TF_Djbz_Add : public FormBase {
    Q_OBJECT
public:
    TF_Djbz_Add();

    void FormActivate() override;
    void btnSaveClick();

    QLineEdit* tname;
    QPushButton* btnSave;
    QPushButton* btnExit;

    QString btnFlag;
    // The preset list, standing on the preset to modify.
    db::Query* presets = nullptr;

private:
    bool adding() const { return btnFlag == QLatin1String("1"); }
};

extern TF_Djbz_Add* F_Djbz_Add;

#pragma once

#include "common/ui/form_base.h"

#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// "批量删除商品": deletes the goods selected in the goods list, skipping the built-in item
// and items used in business, each reported on its own line.
class TF_Spxxgl_Dele : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Dele();

    // The selected goods (code, name), in selection order; set by the list before showing.
    void SetGoods(std::vector<std::pair<QString, QString>> goods) { goods_ = std::move(goods); }

    void FormActivate() override;
    void btnOKClick();

    QLabel* lNum;
    QPlainTextEdit* mResult;
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Runs after a deletion (the goods list reloads).
    std::function<void()> onDeleted;

private:
    std::vector<std::pair<QString, QString>> goods_;
};

extern TF_Spxxgl_Dele* F_Spxxgl_Dele;

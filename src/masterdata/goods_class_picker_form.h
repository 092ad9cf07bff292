#pragma once

#include "common/ui/form_base.h"

class GoodsClassTree;
class QLabel;
class QPushButton;

// "修改商品类别": chooses the class the selected goods move to. The caller hands over the
// number of goods in SelectedKey; the chosen class's code comes back in SelectedKey, which
// is empty when nothing was chosen.
class TF_Spxxgl_Class : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Class();

    void FormActivate() override;
    void FormClose() override;
    void btnOKClick();

    QLabel* lNum;
    QLabel* lClass;
    GoodsClassTree* DBTreeView;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    QString chosen_;
    bool confirmed_ = false;
};

extern TF_Spxxgl_Class* F_Spxxgl_Class;

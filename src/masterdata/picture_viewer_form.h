#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QPushButton;
class QScrollArea;

// "图片查看": shows picture/<FormParam6> (a file name with its extension).
class TF_Spxxgl_Pic2 : public FormBase {
    Q_OBJECT
public:
    TF_Spxxgl_Pic2();

    void FormActivate() override;

    QScrollArea* scroll;
    QLabel* Image1;
    QPushButton* btnExit;
};

extern TF_Spxxgl_Pic2* F_Spxxgl_Pic2;

#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QTimer;

// Fills the brand and version texts (MakerUrl … VersionLabel) of the login state.
void SetMakerInfo();

// The start-up splash: three one-second steps, then it closes.
class TF_Loading : public FormBase {
    Q_OBJECT
public:
    TF_Loading();

    void FormActivate() override;
    void FormClose() override;
    void KeyEsc() override {}  // the splash closes by itself only
    void Timer1Timer();

    int Step() const { return step_; }

    QLabel* Image1;
    QLabel* lMsg;
    QTimer* Timer1;

private:
    int step_ = 0;
};

extern TF_Loading* F_Loading;

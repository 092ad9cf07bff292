#pragma once

#include "common/ui/form_base.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The screen lock: only the logged-in operator's password closes it; after the login was lost
// to another workstation, only a login that is let in again.
class TF_Xtsd : public FormBase {
    Q_OBJECT
public:
    TF_Xtsd();

    void FormActivate() override;
    bool FormCloseQuery() override { return unlocked_; }
    void KeyEsc() override {}
    void btnOKClick();

    QLabel* Image1;
    QLabel* caption;
    QLabel* lAdmin;
    QLineEdit* tpwd;
    QPushButton* btnOK;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Spreads the lock over the screen the program is on.
    void coverScreen();
    bool unlocked_ = false;
};

extern TF_Xtsd* F_Xtsd;

// A program whose login another workstation took over locks its screen until the operator logs in
// again (the program's start installs it).
void InstallLostLoginLock();

#pragma once

#include "common/ui/form_base.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;

// "每日一贴": one usage tip of jxc_mryt per start, the one after the tip shown last
// (wrapping round to the first); the operator may step through them.
class TF_Mryt : public FormBase {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose() override;

    void btnNextClick();
    void btnPriorClick();

    // The jxc_mryt id of the tip shown, 0 when there is none.
    qint64 CurrentTip() const { return current_; }

    QGroupBox* GroupBox1;  // "操作提示"
    QLabel* lblTip;
    QCheckBox* chkShow;  // "启动时显示"
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnExit;

private:
    // Shows the tip, marks it as the one shown last (today) and stores the start-up switch.
    void showTip(qint64 id);
    void saveStartupSwitch();
    qint64 current_ = 0;
};

extern TF_Mryt* F_Mryt;

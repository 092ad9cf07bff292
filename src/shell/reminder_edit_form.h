#pragma once

#include "common/ui/form_base.h"

#include <array>

class CodedCombo;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The reminder dialog: what to remind of (low stock, or goods about to expire with the
// days ahead), how often (once on a date, daily, on weekdays, on a day of the month),
// whom (everybody or one operator) and, where it concerns one goods item, which.
// TF_Sjtxgl_Add and TF_Sjtxgl_Modi are its two modes.
class ReminderEditForm : public FormBase {
    Q_OBJECT
public:
    ReminderEditForm(const QString& name, const QString& caption, bool modify);

    void FormActivate() override;
    void btnOKClick();

    QRadioButton* rbKc;  // "库存报警提醒"
    QRadioButton* rbGq;  // "商品过期提醒"
    QLineEdit* tts;      // days ahead
    QComboBox* comFs;    // schedule
    CodedCombo* comDx;   // target
    QLineEdit* tgoods;   // goods code
    QLabel* lblGoods;    // its name
    QWidget* pnlDate;
    QDateEdit* tdate;
    QWidget* pnlWeek;
    std::array<QCheckBox*, 7> chkWeek;  // 周一 … 周日
    QWidget* pnlMonth;
    QComboBox* comDay;  // "01" … "31"
    QPushButton* btnOK;
    QPushButton* btnExit;

    // Modify: the jxc_tx id of the entry, set by the window that opens the dialog.
    qint64 reminderId = 0;

private:
    void contentChanged();
    void scheduleChanged();
    void showGoodsName();
    const bool modify_;
};

class TF_Sjtxgl_Add : public ReminderEditForm {
    Q_OBJECT
public:
    TF_Sjtxgl_Add();
};

class TF_Sjtxgl_Modi : public ReminderEditForm {
    Q_OBJECT
public:
    TF_Sjtxgl_Modi();
};

extern TF_Sjtxgl_Add* F_Sjtxgl_Add;
extern TF_Sjtxgl_Modi* F_Sjtxgl_Modi;

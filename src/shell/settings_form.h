#pragma once

#include "common/ui/form_base.h"

#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class NumberEdit;

// "系统设置": the company, the business parameters (jxc_xtcs) and the till devices (jxc_poscs).
class TF_Xtcs : public FormBase {
    Q_OBJECT
public:
    explicit TF_Xtcs(QWidget* parent = nullptr);

    void FormActivate() override;
    // Checks and saves; true when saved (the window then closes).
    bool saveValue();
    void btnOKClick();
    void btnDefaultClick();
    void chkCgyhClick();
    void chkShtcClick();
    void lSqbClick();

    QTabWidget* pages;
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QCheckBox* chkSprk;
    QCheckBox* chkSpck;
    QCheckBox* chkCgyh;
    QCheckBox* chkShtc;
    QCheckBox* chkJhzk;
    QCheckBox* chkHs;
    QCheckBox* chkZjews;
    NumberEdit* tzdzk;
    NumberEdit* tTax;
    QLineEdit* tzjews;
    QLineEdit* tjews;
    QLineEdit* tdjws;
    QLineEdit* tzlws;
    QLineEdit* tjzqz;
    QLineEdit* tjsqz;
    QComboBox* comXsjgts;
    QGroupBox* groupPay;
    QLabel* lSqb;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnDefault;

    // A control bound to a column of jxc_xtcs or jxc_poscs.
    struct Setting {
        // List: the entry's index; Check: 1/0 in a bit column; CheckOne: 1/0 in an int column,
        // checked only by "1"; Number: an amount; Digits: a few digits; Text: trimmed text.
        enum Kind { List, Check, CheckOne, Number, Digits, Text };
        QString table;
        QString column;
        Kind kind;
        QWidget* control;
    };

private:
    void loadValues();
    void loadTable(const QString& table);
    // The purchase or sales line still waiting to be received or issued, as a text.
    static QString pendingReceipt();
    static QString pendingIssue();
    // Refuses (with its message) while goods receipt or issue has lines in progress.
    static bool pendingLinesRefuse(bool receiptOff, bool issueOff);
    void saveTable(const QString& table);

    std::vector<Setting> settings_;
    bool loading_ = false;
    bool sprkOnLoad_ = false;
    bool spckOnLoad_ = false;
};

extern TF_Xtcs* F_Xtcs;

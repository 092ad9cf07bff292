#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class CodedCombo;
class DataGrid;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

// "兑换赠品": a member's points exchanged for gift goods, as a redemption document DH.
class TF_Dhzp : public FormBase {
    Q_OBJECT
public:
    TF_Dhzp();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    // Enter in the member field.
    void tHybhEnter();
    void chkPtgkClick();
    void btnPickClick();
    // Takes the picker's current gift.
    void btnPickOKClick();
    void btnDelClick();
    void btnSlClick();
    void btnSlOKClick();
    // Confirms the redemption; true when it was posted.
    bool btnOKClick();

    QString Number() const { return number_; }

    QLabel* lblDjh;
    QLineEdit* tHybh;
    QLabel* lblHybh;
    QLabel* lblHyname;
    QLabel* lblHyfl;
    QLabel* lblHyjf;
    QCheckBox* chkPtgk;
    CodedCombo* cbCk;
    QLineEdit* tZpmc;
    QToolButton* btnPick;
    DataGrid* grid;
    QPushButton* btnDel;
    QPushButton* btnSl;
    QPushButton* btnOK;
    QPushButton* btnExit;
    QWidget* pnlPick;
    DataGrid* gridPick;
    QPushButton* btnPickOK;
    QPushButton* btnPickExit;
    QWidget* pnlSl;
    QLabel* lblSlName;
    QLabel* lblOldSl;
    QSpinBox* tNewSl;
    QPushButton* btnSlOK;
    QPushButton* btnSlExit;

private:
    void start();
    void openLines();
    void clearMember();
    db::Query lines_;
    db::Query pick_;
    QString number_;
};

extern TF_Dhzp* F_Dhzp;

#pragma once

#include "common/ui/form_base.h"
#include "members/member_credit.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TenderPanel;

// "收费窗口": takes the payment of a member's deposit or top-up, split over the tenders,
// and works out the change. It writes nothing: its caller books the credit after a
// confirmation ("1" in DialogMode), reading the tenders from here.
class TF_Hygl_Sf : public FormBase {
    Q_OBJECT
public:
    TF_Hygl_Sf();

    // The amount due, set before the window is shown.
    void SetDue(double due);
    // The print box and copies (the top-up window prints on its own and hides them).
    void SetPrintVisible(bool visible);

    void FormActivate() override;
    void FormClose() override;
    void btnOKClick();

    // The tenders and the change as confirmed.
    Tenders Paid() const;
    bool PrintTicked() const;
    // Copies of the receipt: the whole part of the field, 1 for 0, none for less.
    int Copies() const;

    TenderPanel* tender;
    QCheckBox* chkPrint;
    QSpinBox* tFs;
    QLabel* lFs;  // "份" after the copies
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    double due_ = 0;
};

extern TF_Hygl_Sf* F_Hygl_Sf;

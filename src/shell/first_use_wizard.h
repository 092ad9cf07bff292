#pragma once

#include "common/ui/form_base.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "使用向导": five steps from the way of use to the opening stock.
class TF_Guide : public FormBase {
    Q_OBJECT
public:
    explicit TF_Guide(QWidget* parent = nullptr);

    void FormActivate() override;
    void btnOK1Click();
    void rDataClick();
    void rUseClick();
    // Loads the company fields of step 2.
    void setCompanyVaue();
    void btnNext2Click();
    void btnNext3Click();
    void btnNext4Click();
    void btnNext5Click();
    void btnPrevClick();
    // Step 4's buttons (1) to (7).
    void btnSetClick(int number);
    // The link to the backup window of step 3.
    void btnUrlClick();
    void btnExit1Click();

    // The step shown, 1 to 5.
    int Step() const;

    QStackedWidget* steps;
    QLabel* lTitle;
    QLabel* lFoot;
    QList<QLabel*> stepLabels;
    QRadioButton* rData;
    QRadioButton* rUse;
    QPushButton* btnOK1;
    QLineEdit* tname;
    QLineEdit* tjc;
    QLineEdit* ttele;
    QLineEdit* taddress;
    QList<QRadioButton*> rClear;  // step 3's four choices
    QLabel* btnUrl;
    QList<QPushButton*> btnSet;  // step 4's seven buttons
    QRadioButton* rQc;
    QRadioButton* rCg;

private:
    void showStep(int step);
};

extern TF_Guide* F_Guide;

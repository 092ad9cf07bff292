#pragma once

#include "common/scan_pay.h"
#include "common/ui/form_base.h"

class NumberEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The scan-code payment window of both programs. The caller hands over FormParam7 (the
// document number), FormParam8 (the amount to collect) and FormParam9 (its tag, "spxs" or
// "pos"), shows it with ShowModalForm(Form(F_Wxfk)), then reads the amount collected from
// FormParam8 and clears the three.
class TF_Wxfk : public FormBase {
    Q_OBJECT
public:
    TF_Wxfk();

    void FormActivate() override;
    void FormClose() override;

    void btnFkClick();
    void btnFkcxClick();

    QLineEdit* tddh;
    NumberEdit* tzje;
    QLineEdit* tsqm;
    QPlainTextEdit* rfk;
    QPushButton* btnFk;
    QPushButton* btnFkcx;
    QPushButton* btnExit;

    // The protocol state, kept for the run like the window itself.
    ScanPaySession session;

private:
    void showOutcome(const PayOutcome& out);
    void setBusy(bool busy);
};

extern TF_Wxfk* F_Wxfk;

// The whole hand-over for a caller: FormParam7/8/9 set, the window shown, the three
// cleared again; returns the amount collected as text (the amount handed in while the
// payment is still waiting for its answer).
QString ShowScanPayWindow(const QString& docNo, const QString& amount, const QString& callerTag);

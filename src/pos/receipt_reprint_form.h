#pragma once

#include "common/ui/form_base.h"

class QPushButton;
class TillDocumentList;

// "补打当天小票": today's till documents of every cashier, newest first, and the receipt of
// the current one printed again. Held sales are left out: they have no receipt.
class TF_Posxs_Dyxp : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Dyxp();
    void FormActivate() override;
    void FormClose() override;
    void btnPrintClick();

    TillDocumentList* page;
    QPushButton* btnPrint;
    QPushButton* btnExit;
};

extern TF_Posxs_Dyxp* F_Posxs_Dyxp;

#pragma once

#include "statistics/purchase_stat_form.h"

class CodedCombo;

// "业务员采购统计": a purchasing handler's checked receipts and returns (with their lines),
// his posted purchase lines and his goods, under the search dialog's supplier, kind and
// warehouse until the window closes.
class TF_Ywycgtj : public PurchaseStatWindow {
    Q_OBJECT
public:
    enum View { DocumentView = 0, DetailView = 1, SummaryView = 2 };

    TF_Ywycgtj();

    void FormActivate() override;

    // "查找": the search dialog, on every page.
    void btnFindClick();
    void btnViewClick();

    CodedCombo* comYwy;

private:
    QString conditions(const QString& alias) const;

    bool activating_ = false;
};

extern TF_Ywycgtj* F_Ywycgtj;

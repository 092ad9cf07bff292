#pragma once

#include "common/ui/form_base.h"

class QTabWidget;
class StatPage;

// "入库日报月报" and "出库日报月报": the posted receipts and purchase returns per supplier (or
// the sales and customer returns per customer, with cost and profit), goods and day or month,
// with the ledger rows of the current row under each.
class TF_Rkrbyb : public FormBase {
    Q_OBJECT
public:
    enum Tab { DailyTab = 0, MonthlyTab = 1 };

    TF_Rkrbyb();

    void FormActivate() override;
    void FormClose() override;

    void btnSearch1Click();  // daily
    void btnSearch2Click();  // monthly

    bool Outbound() const { return outbound_; }
    StatPage* DailyPage() const { return daily_; }
    StatPage* MonthlyPage() const { return monthly_; }
    QTabWidget* Tabs() const { return tabs_; }

protected:
    explicit TF_Rkrbyb(bool outbound);

private:
    bool outbound_;
    QTabWidget* tabs_;
    StatPage* daily_;
    StatPage* monthly_;
    bool activating_ = false;
};

class TF_Ckrbyb : public TF_Rkrbyb {
    Q_OBJECT
public:
    TF_Ckrbyb();
};

extern TF_Rkrbyb* F_Rkrbyb;
extern TF_Ckrbyb* F_Ckrbyb;

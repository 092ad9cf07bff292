#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class QTabWidget;
class StatPage;

// "POS 销售排行": the till's sales and returns (ledger rows marked "99") ranked by goods, by
// cashier and by goods class, each as a list or a chart.
class TF_Posxs_Ph : public FormBase {
    Q_OBJECT
public:
    enum Tab { GoodsTab = 0, CashierTab = 1, ClassTab = 2 };

    TF_Posxs_Ph();

    void FormActivate() override;
    void FormClose() override;

    StatPage* Page(int tab) const { return pages_[tab]; }
    QTabWidget* Tabs() const { return tabs_; }
    CodedCombo* comSyy;

private:
    QTabWidget* tabs_;
    StatPage* pages_[3];
    bool activating_ = false;
};

extern TF_Posxs_Ph* F_Posxs_Ph;

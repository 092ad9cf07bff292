#pragma once

#include "common/ui/form_base.h"

class QTabWidget;
class StatPage;

// "商品销售排行": goods ranked by net sold quantity (all goods, one class), one goods' sales by
// customer type, region or name, goods per customer, and the slow movers by turnover ratio.
class TF_Spxsph : public FormBase {
    Q_OBJECT
public:
    enum Tab { GoodsTab = 0, ClassTab = 1, OneGoodsTab = 2, CustomerTab = 3, SlowTab = 4 };
    enum OneGoodsView { ByTypeView = 0, ByRegionView = 1, ByNameView = 2 };

    TF_Spxsph();

    void FormActivate() override;
    void FormClose() override;

    // F2: the query of the page shown.
    void Search();
    StatPage* Page(int tab) const { return pages_[tab]; }
    QTabWidget* Tabs() const { return tabs_; }

private:
    void pageEntered(int tab);

    QTabWidget* tabs_;
    StatPage* pages_[5];
    bool activating_ = false;
};

extern TF_Spxsph* F_Spxsph;

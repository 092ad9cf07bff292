#pragma once

#include "common/ui/form_base.h"

#include <memory>

namespace db {
class Query;
}

class QLabel;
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
    ~TF_Spxsph() override;

    void FormActivate() override;
    // F2: the query of the page shown.
    void KeyF2() override;
    void FormClose() override;

    // F2: the query of the page shown.
    void Search();
    StatPage* Page(int tab) const { return pages_[tab]; }
    // The one-goods page's labels: 商品编号, 商品名称, 单位, 规格型号.
    QLabel* lblGsn;
    QLabel* lblGname;
    QLabel* lblDw;
    QLabel* lblGg;
    QTabWidget* Tabs() const { return tabs_; }

private:
    void pageEntered(int tab);

    std::unique_ptr<db::Query> goods_;  // Q_Goods6, the pickers' goods list
    QTabWidget* tabs_;
    StatPage* pages_[5];
    bool activating_ = false;
};

extern TF_Spxsph* F_Spxsph;

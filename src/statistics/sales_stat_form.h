#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_dialogs.h"

class QComboBox;
class QPushButton;
class StatChart;
class QTabWidget;
class StatPage;

// "商品销售统计": the posted sales and customer returns of the goods ledger, net of returns,
// on three pages: by goods (lines, per goods, per class and the class chart), by supplier
// (bought against sold, with the supplier's rows under it) and by customer (per customer with
// its lines or its goods, per customer and class).
class TF_Spxstj : public FormBase {
    Q_OBJECT
public:
    enum GoodsView { DetailView = 0, SummaryView = 1, ClassView = 2, ChartView = 3 };
    // The customer page's modes, and what the per-customer mode shows of the current customer.
    enum CustomerMode { ByCustomerMode = 0, ByClassMode = 1 };
    enum CustomerLower { CustomerLinesChoice = 0, CustomerGoodsChoice = 1, CustomerChartChoice = 2 };
    enum Tab { GoodsTab = 0, SupplierTab = 1, CustomerTab = 2 };

    TF_Spxstj();

    void FormActivate() override;
    // F2: the query of the page shown.
    void KeyF2() override;
    void FormClose() override;

    // "查询(F2)" of the page shown.
    void btnSearch1Click();  // goods
    void btnSearch2Click();  // suppliers
    void btnSearch3Click();  // customers
    // "过滤": the goods page's search dialog.
    void btnFilterClick();
    // "单品分析" of the goods or customer page.
    void btnFxClick();
    // "查看单据" of the page shown.
    void btnViewClick();
    // "高级查询" of the supplier and customer pages.
    void btnAdvGhsClick();
    void btnAdvKhClick();
    void SetTab(int tab);

    StatPage* GoodsPage() const { return goods_; }
    StatPage* SupplierPage() const { return suppliers_; }
    StatPage* CustomerPage() const { return customers_; }
    QTabWidget* Tabs() const { return tabs_; }

    // The goods page's sales lines under the page's filter and the search dialog's choice.
    db::PartedList GoodsSalesLines(const struct StatFilter& f) const;

    // The goods page's search dialog's choice, in force until the window closes.
    const StatFilterChoice& FilterChoice() const { return filter_; }
    QString RegionFilter() const { return region_; }
    QString TypeFilter() const { return type_; }

    QPushButton* btnFilter;
    QPushButton* btnFx;
    QPushButton* btnView1;
    QPushButton* btnAdvGhs;
    QPushButton* btnView2;
    // "导出Excel" of the supplier's lines.
    QPushButton* btnExportGhsMx;
    QPushButton* btnAdvKh;
    QPushButton* btnView3;
    QPushButton* btnFx3;
    QPushButton* btnExit;
    // The customer's goods as a pie (图表 below the customer list), by the content chosen.
    StatChart* chartKhHz;
    QComboBox* comKhHzContent;
    void DrawCustomerGoodsChart();

private:
    void tabEntered(int tab);
    QString goodsCondition(const struct StatFilter& f, bool classSummary) const;
    // The ledger kinds the search dialog's document kind takes: sales, returns or both.
    QStringList chosenKinds() const;

    QTabWidget* tabs_;
    StatPage* goods_;
    StatPage* suppliers_;
    StatPage* customers_;
    StatFilterChoice filter_;
    QString region_;
    QString type_;
    bool activating_ = false;
};

extern TF_Spxstj* F_Spxstj;

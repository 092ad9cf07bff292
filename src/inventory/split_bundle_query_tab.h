#pragma once

#include "inventory/stock_query_filter.h"

#include <QWidget>

class QPushButton;
class QueryPage;

// 拆分查询 / 捆绑查询: the checked splits or bundles of a period whose goods contain the key,
// with the lines of the one selected; the advanced query's warehouse and handler, shared by
// both pages; the cancel of a check and the preview of a document.
class ConversionQueryTab : public QWidget {
    Q_OBJECT
public:
    ConversionQueryTab(bool bundle, QWidget* parent = nullptr);

    QueryPage* Page() const { return page_; }
    // Entering the page: this month, no key, searched.
    void Enter();
    void btnSearchClick();   // 查询(F2)
    void btn_CxClick();      // 高级查询
    void btn_UnChkClick();   // 取消审核
    void btn_ChaKanClick();  // 查看单据

    QPushButton* btn_Cx;
    QPushButton* btn_UnChk;
    QPushButton* btn_ChaKan;

    // The advanced query's warehouse and handler ("" all), shared by both query pages.
    static QString filterWarehouse;
    static QString filterHandler;

private:
    QString currentNumber() const;

    bool bundle_;
    QueryPage* page_;
};

// "拆分/捆绑查询": the advanced query of the split and bundle query pages.
class TF_Cfkb_Cx : public StockQueryFilter {
    Q_OBJECT
public:
    TF_Cfkb_Cx();
    // The warehouse caption of the page that opens it.
    void SetBundle(bool bundle);
};

extern TF_Cfkb_Cx* F_Cfkb_Cx;

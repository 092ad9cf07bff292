#pragma once

#include "common/ui/form_base.h"

class DataGrid;
class NumberEdit;
class QChartView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QueryPage;

// "库存报警查询": goods below their minimum stock, with the receipts and sales of the chosen one.
class TF_Kcbj : public FormBase {
    Q_OBJECT
public:
    TF_Kcbj();
    void FormActivate() override;
    void btnCxClick();
    // "修改数量": the minimum stock, only over all warehouses.
    void btnModi1Click();
    void btn_KcpcClick();

    QueryPage* Page() const { return page_; }
    DataGrid* Grid() const;
    DataGrid* Movements() const;

private:
    QueryPage* page_;
};
extern TF_Kcbj* F_Kcbj;

// "修改商品库存下限".
class TF_Kcbj_Modi : public FormBase {
    Q_OBJECT
public:
    TF_Kcbj_Modi();
    void FormActivate() override;
    void btnOKClick();

    QLabel* facts;
    NumberEdit* tsl;
    QPushButton* btnOK;
};
extern TF_Kcbj_Modi* F_Kcbj_Modi;

// "库存成本统计": per month the stock cost, the net purchases and the net sales; as a list
// and as a bar chart.
class TF_Kccb : public FormBase {
    Q_OBJECT
public:
    TF_Kccb();
    void FormActivate() override;
    void btnSearch1Click();

    QueryPage* Page() const { return page_; }
    DataGrid* Grid() const;

    QSpinBox* nian1;
    QSpinBox* yue1;
    QSpinBox* nian2;
    QSpinBox* yue2;
    QTabWidget* cxPage;
    QChartView* DBChart_Kccbtj;

private:
    void setChartValue();
    QueryPage* page_;
};
extern TF_Kccb* F_Kccb;

// "保质期查询": batches expiring within a number of days, expired ones included.
class TF_Bzqcx : public FormBase {
    Q_OBJECT
public:
    TF_Bzqcx();
    void FormActivate() override;
    void btnSearch1Click();

    QueryPage* Page() const { return page_; }
    DataGrid* Grid() const;
    QLineEdit* tts;

private:
    QueryPage* page_;
};
extern TF_Bzqcx* F_Bzqcx;

/*
 * Declares the finance report window, whose handlers are grouped by tab and work through shared
 * member queries and widgets. A search method reopens a query, its grid shows the rows, and a
 * change of row leads to the matching detail method. The monthly charts also depend on state kept
 * between clicks.
 */
#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class QCheckBox;
class QChart;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QWidget;

// 财务报表管理: the parties with a balance and their ledger rows, the operating statement, the
// balance sheet and the charts.
class TF_Cwbb : public FormBase {
    Q_OBJECT
public:
    TF_Cwbb();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;

    void cxPageChange(int page);
    void btnSearch1Click();
    void btnCxClick();
    void btnDyClick();
    void btnSearch2Click();
    void dispList();
    void btnSearch3Click();
    void btnSearch4Click();
    void xmTreeViewClick();
    void setSrlBt();
    void setZclBt();
    void btn_PrinClick();
    void btn_ExportClick();

    // Queries 1 and 2 feed the first tab, 3 and 4 the second and 5 the third. The chart queries
    // serve the pies and the monthly chart.
    db::Query Q_Cwbb1, Q_Cwbb2, Q_Cwbb3, Q_Cwbb4, Q_Cwbb5, Q_ChartCwbb, Q_ChartCwbb2;
    QTabWidget* cxPage;
    // page 1
    QLineEdit* tkey;
    QPushButton* btnSearch1;
    DataGrid* cxGrid11View;
    QDateEdit* tdate11;
    QDateEdit* tdate12;
    QToolButton* btnMenu1;
    QComboBox* comGl;
    QPushButton* btnCx;
    QPushButton* btnDy;
    QLabel* ysyfmx;
    DataGrid* cxGrid12View;
    // page 2
    QDateEdit* tdate21;
    QDateEdit* tdate22;
    QToolButton* btnMenu2;
    QPushButton* btnSearch2;
    DataGrid* cxGrid21View;
    DataGrid* cxGrid22View;
    // page 3
    QDateEdit* tdate31;
    QLabel* zcfzr;
    QPushButton* btnSearch3;
    DataGrid* cxGrid2View;
    // page 4
    QTreeWidget* xmTreeView;
    QChartView* DBChart_Tjh;
    QWidget* RzPanel_Tjt;
    QSpinBox* nian1;
    QSpinBox* yue1;
    QSpinBox* nian2;
    QSpinBox* yue2;
    QPushButton* btnSearch4;
    QRadioButton* rZxt;
    QRadioButton* rQxt;
    QChartView* DBChart1;
    QPushButton* btn_Prin;
    QPushButton* btn_Export;
    QPushButton* btn_Exit;

private:
    void setBtChartValue(const QString& title);
    void setTjtChart();
    // Caption of the monthly chart last chosen; it selects the SQL as well as the title.
    QString chartTitle_;
    // True while FormActivate runs, so that row and filter changes do not start ledger queries of
    // their own.
    bool activating_ = false;
};

extern TF_Cwbb* F_Cwbb;

#pragma once

#include "documents/document_query_form.h"
#include "platform/db/query.h"

#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class DataGrid;
class StatChart;

// "销售退货查询": the checked sales and customer returns as documents with their posted lines
// ("单据表"), per-goods totals with the goods' rows ("汇总表"), the posted rows ("明细表")
// and the sales of each day as a chart ("日销售统计图"). From here checks are cancelled (one
// or all listed), a sale is returned whole, a document is paid, its contract shown and its
// waybill printed, and the lists are printed and exported. Opened by the customer return with
// DialogMode "xsth" it is in pick mode: the whole return fills that return and closes.
class TF_Xsdjcx : public DocumentQueryForm {
    Q_OBJECT
public:
    enum View { DocumentView = 0, SummaryView = 1, DetailView = 2, ChartView = 3 };

    TF_Xsdjcx();

    void FormActivate() override;
    void FormClose() override;

    // "查询(F2)".
    void btnSearch2Click();
    // "数据过滤": "" all, "xs" sales, "xt" returns, "qk" documents still owed on.
    void SetFilterKind(const QString& kind);
    QString FilterKind() const { return filterKind_; }
    // "高级查询".
    void btn_ChaZhaoClick();
    // "查看单据", a double click.
    void btn_ChaKanClick();
    // "取消审核", popup "取消审核(&W)".
    void btn_UnChkClick();
    // "全部取消".
    void btn_UnChkAllClick();
    // "整单退货", popup "整单退货(&X)".
    void btn_ZdthClick();
    // "销售收款", popup "单据收款(&Y)".
    void btn_FukuanClick();
    // Popup "查看合同(&Z)".
    void btnRHtClick();
    // "打快递单".
    void btnKddClick();
    // The daily chart: the goods picker, the chart of the picked goods, the redraw.
    void btnGoodsClick();
    void btnKhOKClick();
    void btnKhExitClick();
    void setChartValue();

    QString FilterCkSn() const { return advWarehouse_; }
    QString FilterOperator() const { return advOperator_; }
    QString FilterClassSn() const { return advClass_; }

    // ---- controls (objectName = the name)
    QPushButton* btn_GuoLv;
    QMenu* PopupMenu_Filter;
    QPushButton* btn_ChaZhao;
    QPushButton* btn_ChaKan;
    QPushButton* btn_UnChk;
    QPushButton* btn_UnChkAll;
    QPushButton* btn_Zdth;
    QPushButton* btn_Fukuan;
    QPushButton* btnKdd;
    QPushButton* btn_Exit;
    QMenu* barPopupMenu;
    QAction* btnRUnCheck;
    QAction* btnRZdth;
    QAction* btnRSk;
    QAction* btnRHt;
    // The daily chart.
    StatChart* DBChart_Tjh = nullptr;
    QComboBox* comNr = nullptr;
    QRadioButton* rZxt = nullptr;
    QRadioButton* rQxt = nullptr;
    QPushButton* btnGoods = nullptr;
    QLineEdit* tTjtKey = nullptr;
    QFrame* RzPanel_Goods = nullptr;
    DataGrid* cxGrid6 = nullptr;
    QPushButton* btnKhOK = nullptr;
    QPushButton* btnKhExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* buildChartPanel(QWidget* panel);
    void applyRightsAndColumns();
    void afterChartSearch();

    std::unique_ptr<db::Query> goodsList_;  // Q_GoodsCX
};

extern TF_Xsdjcx* F_Xsdjcx;

#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class GoodsClassTree;
class QAction;
class QDateEdit;
class QLineEdit;
class QTabWidget;

// "商品调价": the goods in use by class with what every kind of customer pays for the
// current one, the adjustment dialog, and the price change log.
class TF_Sptj : public FormBase {
    Q_OBJECT
public:
    TF_Sptj();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override { btnTjClick(); }

    // "商品调价(F2)", a double click or F2: the adjustment dialog for the current goods item.
    void btnTjClick();
    // A class chosen in the tree: its goods and its sub-classes' goods.
    void DBTreeViewClick(int key);
    // A key typed into "类别名称：".
    void tnameChange();
    // The search box.
    void tkeyChange();
    // The list's menu.
    void N1Click();  // "该商品调价记录(&X)"
    void N2Click();  // "只显示特价商品(&Y)"
    void N3Click();  // "只显示禁用商品(&Z)"
    // "查询(F2)" of the log page.
    void btnSearch1Click();
    // "导出" and "打印" of the log page.
    void btnExportClick();
    void btnPrintClick();
    // The price panel of the current goods item.
    void setGridMx();

    GoodsClassTree* DBTreeView;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* buildAdjustPage();
    QWidget* buildLogPage();
    void openGoods();
    void pageChanged(int index);
    QString currentCode() const;

    db::Query classes_;
    db::Query goods_;
    db::Query panel_;
    db::Query log_;
    QTabWidget* pages_;
    QLineEdit* tname_;
    QLineEdit* tkey_;
    DataGrid* goodsGrid_;
    DataGrid* panelGrid_;
    DataGrid* logGrid_;
    QAction* n2_;
    QAction* n3_;
    QDateEdit* tdate1_;
    QDateEdit* tdate2_;
    QLineEdit* tgkey_;
    bool fromLogMenu_ = false;
};

extern TF_Sptj* F_Sptj;

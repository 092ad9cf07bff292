#pragma once

#include "common/ui/form_base.h"

#include <QPair>
#include <functional>

class CodedCombo;
class StockClassBox;
class DataGrid;
class PartyBox;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QueryPage;
struct QueryFilter;
struct StockListFilter;

namespace db {
class Query;
}

// "当前库存查询" / "库存商品变动查询": the stock of every goods item over all warehouses or in
// one (page 1), per batch (page 2) and at the end of a day from the ledger (page 3); from
// here the batches, the stock check, the average edit and the statistics of one goods open.
class TF_Kccx : public FormBase {
    Q_OBJECT
public:
    TF_Kccx();

    void FormActivate() override;
    void FormClose() override;

    void btnSearch1Click();
    void btnSearch2Click();
    void btnSearch3Click();
    // "全部".
    void btnAllClick();
    // "查找": the filter dialog.
    void btnFindClick();
    // "查看明细", a double click: the statistics of the goods.
    void btnMxClick();
    // "库存批次".
    void btnPcClick();
    // "库存核对".
    void btnHdClick();
    // "修改均价".
    void btnJjClick();
    // "删除库存为0 的数据".
    void btnDelZeroClick();
    // "单品核对".
    void btnDphdClick();
    // "打印" of page 1: the template kccx.fr3 over the list.
    void printStockList();

    QueryPage* Page(int page) const { return pages_[page]; }
    db::Query& List(int page);
    DataGrid* Grid(int page) const;

    QTabWidget* cxPage;
    StockClassBox* tsplb;
    StockClassBox* tsplb2;
    StockClassBox* tsplb3;
    CodedCombo* comCk3;
    QDateEdit* tdate1;
    QCheckBox* chk0;
    QCheckBox* chkJy;
    QPushButton* btnHd;
    QPushButton* btnJj;
    QPushButton* btnMx;
    QPushButton* btnDphd;
    QMenu* PopupMenu1;
    QAction* N_Jj;
    QAction* N_Layout;

private:
    void pageChanged(int page);
    // A page's filter: its warehouse and key, and the class of its class box.
    StockListFilter pageFilter(const QueryFilter& f, const StockClassBox* classBox) const;
    // The class box of a page, searching at each choice.
    StockClassBox* addClassBox(QueryPage* page, const QString& name, const std::function<void()>& search);
    QueryPage* pages_[3];
    bool activating_ = false;
};

extern TF_Kccx* F_Kccx;

// "查找": the supplier and a stock comparison for page 1 of the stock query.
class TF_Kccx_Cx : public FormBase {
    Q_OBJECT
public:
    TF_Kccx_Cx();
    void FormActivate() override;
    void btnOKClick();

    PartyBox* tGhs;
    CodedCombo* comCk;
    QComboBox* comKc;
    QLineEdit* tkc;
    QPushButton* btnOK;
    QPushButton* btnExit;
};

extern TF_Kccx_Cx* F_Kccx_Cx;

// "商品批次信息": the batches of the goods in SelectedKey, in the warehouse of the opener
// (CallerTag "kccx" the stock query, "kcbj" the stock alarm).
class TF_Kccx_Pc : public FormBase {
    Q_OBJECT
public:
    TF_Kccx_Pc();
    void FormActivate() override;
    void FormClose() override;

    QLabel* gsn;
    QLabel* gname;
    QLabel* gdw;
    QLabel* ggg;
    QLabel* ckname;
    DataGrid* cxGrid1;
    db::Query* Q_Tkcpc;
};

extern TF_Kccx_Pc* F_Kccx_Pc;

// The warehouse the batch view shows for its opener: text and code ("-1" all).
void SetBatchViewWarehouseSource(const QString& callerTag, std::function<QPair<QString, QString>()> source);

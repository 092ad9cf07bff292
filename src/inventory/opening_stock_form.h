#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class CodedCombo;
class DataGrid;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// "库存商品期初建帐": the goods and, per warehouse, their opening entries.
class TF_Qcjz : public FormBase {
    Q_OBJECT
public:
    TF_Qcjz();
    ~TF_Qcjz() override;
    void FormActivate() override;
    void FormClose() override;

    void LoadGoods();
    void LoadStock();
    // "增加到仓库(F2)".
    void btnAddClick();
    // "修改数量或成本价(F3)".
    void btnModiClick();
    // "删除该商品(&Y)".
    void N_DeleClick();
    // "商品查询(F4)".
    void btnFindClick();
    // "显示该类别商品(&X)".
    void N_ClassClick();
    // "显示所有商品(&Z)".
    void N_AllClick();

    CodedCombo* comCkxx;
    QLineEdit* tKey;
    QLineEdit* tkey2;
    DataGrid* cxGrid1;  // goods
    DataGrid* cxGrid2;  // stock
    db::Query* Q_Goods;
    db::Query* Q_Stock;
    QMenu* PopupMenu1;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString warehouse() const;
    bool loading_ = false;
};
extern TF_Qcjz* F_Qcjz;

// The entry: quantity, cost and production date of one goods item in the warehouse.
class TF_Qcjz_Add : public FormBase {
    Q_OBJECT
public:
    TF_Qcjz_Add();
    void btnOKClick();

    // Mode "1" add, "2" change (with the former quantity and cost).
    QString btnFlag;
    double oldSl = 0;
    double OldCbj = 0;
    QString goods;
    QString warehouseCode;

    QLabel* lblSn;
    QLabel* lblName;
    QLabel* lblDw;
    QLabel* lblGg;
    QLabel* lblCk;
    QLabel* lblBzq;
    QLabel* lblSccs;
    QLabel* lblGqrq;
    NumberEdit* tcbj;
    NumberEdit* tsl;
    QDateEdit* tdate1;
    QPushButton* btnOK;

    void ShowExpiry();
};
extern TF_Qcjz_Add* F_Qcjz_Add;

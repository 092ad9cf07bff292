#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

class DataGrid;
class GoodsClassTree;
class NumberEdit;
class QTabWidget;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The stocktake's lines: TF_Kcpd_Add lists the batches in stock in the stocktake's warehouse
// and stages the operator's picks with their counted quantities in jxc_tempspxf (ts_dj the
// book quantity, ts_sl counted, ts_dzl the warehouse cost, ts_zje the value of the
// difference); OK copies them into the document. TF_Kcpd_Sele shows one batch and takes the
// counted quantity and the production date, for a pick, a picked row, an entry line or a line
// of a pending stocktake (DialogMode).

// "盘点商品添加".
class TF_Kcpd_Add : public FormBase {
    Q_OBJECT
public:
    TF_Kcpd_Add();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF5() override { btnOKClick(); }
    void KeyF9() override { btnModiClick(); }

    void LoadBatches();
    // 商品清单 or 商品列表 shown, a class clicked: the list is read again.
    void cxPageChange();
    // The batch list on show.
    DataGrid* VisibleList() const;
    void tkeyChange();
    void tkeyEnter();
    void goodsDblClick();
    void btnSeleClick();    // 加入所选商品 (F8)
    void AutoSelect();      // quick selection: counted = book
    void btnModiClick();    // 修改 (F9)
    void btnDelClick();     // 删除 (Del)
    void btnDelAllClick();  // 删除全部
    void btnOKClick();      // 确定 (F5)
    void OpenPicked();

    QLabel* Label5;
    QLineEdit* tkey;
    QTabWidget* cxPage;
    DataGrid* cxGridView;        // batches in stock (Q_GoodsJh)
    GoodsClassTree* DBTreeView;  // the classes of 商品列表
    DataGrid* cxGridGoods2View;  // the batches of the class (Q_Goods2)
    DataGrid* cxGrid1View;       // the picked batches
    QPushButton* btnSele;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnDelAll;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    db::Query Q_GoodsJh;
    db::Query Q_Goods2;
    db::Query Q_Picked;

private:
    // The goods and date are already picked or already a line of the document.
    bool alreadyTaken(const QString& goods, const QString& date) const;
    // The batches in stock in the warehouse, of the class (null: of every class).
    db::PartedList batches(const QString& goodsClass) const;
    void openBatches(db::Query& q, const QString& goodsClass);
    // The number the picks go to: the entry's (claimed) or the selected pending document's.
    QString targetNumber(bool claim) const;

    QString warehouse_;
};

// "盘点商品设置".
class TF_Kcpd_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Kcpd_Sele();

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();
    void dateScrqChange();

    QLabel* tspbh;    // 商品编号
    QLabel* tspmc;    // 商品名称
    QLabel* tggxh;    // 规格型号
    QLabel* tdw;      // 单位
    QLabel* tsccs;    // 生产厂商
    QLabel* tkcsl;    // 当前库存
    QLabel* tbz;      // 备注
    QLabel* tbzq;     // 保质期
    QLabel* tgqrq;    // 过期日期
    NumberEdit* tsl;  // 盘点数量
    QDateEdit* dateScrq;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    // The batch quantity of the goods in the warehouse at a date, 0 without a batch.
    double batchQty(const QString& date) const;

    QString warehouse_;
    QString goods_;
    QString recordDate_;  // the production date of the record being edited ("" none)
    double recordBook_ = 0;
    double recordCost_ = 0;
    qint64 recordId_ = 0;
    bool undated_ = false;  // an imported line: no batch, no date
    int shelfDays_ = 0;
};

extern TF_Kcpd_Add* F_Kcpd_Add;
extern TF_Kcpd_Sele* F_Kcpd_Sele;

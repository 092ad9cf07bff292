#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

class DataGrid;
class DocHost;
class GoodsClassTree;
class NumberEdit;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The picker of a goods receipt "增加商品(商品入库)": the open lines of the checked purchase
// receipts of the receipt's supplier and warehouse, listed flat or by goods class. Lines are
// staged for the operator in jxc_tempspxf2 (ghs_sn = the purchase line's id2, t_zp = its
// receipt) through the line editor, and OK copies them into the goods receipt at once: the
// entry tab's (DocKind "cgjh") or the selected pending receipt's ("cgjhsh"). "整单入库" takes
// every open line of the current row's purchase receipt into an empty entry.
class TF_Cgrk_Add : public FormBase {
    Q_OBJECT
public:
    TF_Cgrk_Add();

    void FormActivate() override;
    bool FormCloseQuery() override;
    void FormClose() override;
    void KeyF5() override { btnOKClick(); }
    void KeyF9() override { btnModiClick(); }

    void LoadLists();
    void tkeyChange();
    void btnSeleClick();   // 加入所选商品 (F8)
    void goodsDblClick();  // quick take with ParamTmzdsc, else the editor
    void btnModiClick();   // 修改(F9)
    void btnDelClick();    // 删除(Del)
    void btnOKClick();     // 确定(F5)
    void btnZdrkClick();   // 整单入库
    // 整单入库 is offered only for an empty entry with nothing staged.
    void setZdrk();

    // The list on show and its current purchase line's id2 ("" when none).
    DataGrid* VisibleList() const;
    QString CurrentLink() const;
    // The staged rows; the current one is the row the editor changes.
    db::Query Q_Staged;

    QLineEdit* tkey;
    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    DataGrid* cxGridView;
    GoodsClassTree* DBTreeView;
    DataGrid* cxGridGoods2View;
    DataGrid* cxGrid1View;
    QPushButton* btnSele;
    QPushButton* btnZdrk;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool forPending() const;
    QString targetNumber() const;
    void openStaged();
    bool refusedAsDuplicate(const QString& link, const QString& receipt);
    bool copyStaged();

    db::Query Q_Open;
    db::Query Q_Open2;
    DocHost* host_ = nullptr;
    QString warehouse_;
    QString party_;
};

extern TF_Cgrk_Add* F_Cgrk_Add;

// The line editor of a goods receipt "商品信息(商品入库)": one purchase line (SelectedKey = its
// id2) with what was bought and received, and the quantity to receive now with its delivery
// date. DialogMode "cgjh" edits the entry line, "cgjh_add" stages a new row, "cgjh_modi" the
// picker's staged row and "cgjh_modish" the pending receipt's line.
class TF_Cgrk_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Cgrk_Sele();

    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* ggname;
    QLabel* dwname;
    QLabel* gcolor;
    QLabel* gbz;
    QLabel* gsccs;
    QLabel* gkc;
    NumberEdit* tsl;
    NumberEdit* tjhsl;
    NumberEdit* trksl;
    QLabel* tscrq;
    QLabel* tjsn;
    QDateEdit* tjhrq;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    db::Query* editedRows() const;

    DocHost* host_ = nullptr;
    QString mode_;
    QString link_;
    QString barcode_;
};

extern TF_Cgrk_Sele* F_Cgrk_Sele;

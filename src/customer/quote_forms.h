#pragma once

#include "common/ui/form_base.h"
#include "documents/goods_picker.h"
#include "platform/db/query.h"

class DataGrid;
class NumberEdit;
class PartyBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;
struct DocWindowKind;

// The quotations of customers (我方报价, jxc_khbj) and of suppliers (供货商报价, jxc_ghsbj)
// as pickers of the document-window family: goods collected with a price each, saved for
// one partner at once.
const DocWindowKind& CustomerQuoteKind();
const DocWindowKind& SupplierQuoteKind();

// "报价管理": both lists with their searches.
class TF_Bjgl : public FormBase {
    Q_OBJECT
public:
    TF_Bjgl();

    void FormActivate() override;
    void FormClose() override;
    void KeyF2() override;
    void KeyF5() override;
    void KeyEsc() override;

    void btnSearch1Click();
    void btnSearch2Click();
    void chkAllClick();
    void chkAll2Click();
    void btnCxClick();
    void btnAddClick();
    void btnModiClick();
    void btnDelClick();
    void btnPrintClick();
    void btnExportClick();
    bool Suppliers() const;

    QTabWidget* cxPage;
    QWidget* cxTab1;
    QWidget* cxTab2;
    QDateEdit* tdate1;
    QDateEdit* tdate2;
    QToolButton* btnPeriod1;
    PartyBox* kh;
    QCheckBox* chkAll;
    QLineEdit* tSpxx;
    QPushButton* btnSearch1;
    QPushButton* btnCx;
    DataGrid* cxGrid1;
    QDateEdit* tdate3;
    QDateEdit* tdate4;
    QToolButton* btnPeriod2;
    PartyBox* ghs;
    QCheckBox* chkAll2;
    QLineEdit* tSpxx2;
    QPushButton* btnSearch2;
    DataGrid* cxGrid2;
    QPushButton* btnAdd;
    QPushButton* btnModi;
    QPushButton* btnDel;
    QPushButton* btnPrint;
    QPushButton* btnExport;

    db::Query Q_Khbj2;
    db::Query Q_Ghsbj2;

private:
    // What the advanced search left for the next search only.
    QString cxGoods_, cxHandler_;
};

// "添加报价商品": goods with their quoted prices for one customer (TF_Bjgl_Add) or supplier
// (TF_Bjgl_Add2).
class TF_Bjgl_Add : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_Bjgl_Add(bool suppliers = false);
};

// "报价商品信息": the price of a picked goods item (a new line, or a line being changed).
class TF_Bjgl_Sele : public FormBase {
    Q_OBJECT
public:
    TF_Bjgl_Sele();
    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();

    QLabel* lBj;
    QLabel* gsn;
    QLabel* gname;
    QLabel* gjj;
    QLabel* gsj;
    NumberEdit* tBj;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    qint64 rowId_ = 0;
};

// "报价商品信息": the price of a saved quotation (DialogMode "bjgl" or "bjgl2").
class TF_Bjgl_Modi : public TF_Bjgl_Sele {
    Q_OBJECT
public:
    TF_Bjgl_Modi();
    void FormActivate() override;
    void KeyF5() override { btnOKClick(); }
    void btnOKClick();
};

// "我方报价高级查询": customer, quoting person and goods for one search.
class TF_Bjgl_Cx : public FormBase {
    Q_OBJECT
public:
    TF_Bjgl_Cx();
    void FormActivate() override;
    void KeyF5() override;
    void KeyEsc() override;
    void btnOKClick();

    PartyBox* kh;
    QComboBox* comUser;
    QLineEdit* tspxx;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

extern TF_Bjgl* F_Bjgl;
extern TF_Bjgl_Add* F_Bjgl_Add;
extern TF_Bjgl_Add* F_Bjgl_Add2;
extern TF_Bjgl_Sele* F_Bjgl_Sele;
extern TF_Bjgl_Modi* F_Bjgl_Modi;
extern TF_Bjgl_Cx* F_Bjgl_Cx;

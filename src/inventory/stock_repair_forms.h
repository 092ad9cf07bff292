#pragma once

#include "common/ui/form_base.h"
#include "inventory/stock_repair.h"

class CodedCombo;
class DataGrid;
class NumberEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QueryPage;

namespace db {
class Query;
}

// "库存核对": the goods and warehouses whose stock differs from their ledger balance, with
// the recomputation and the synchronisation that mend them.
class TF_kccx_Hd : public FormBase {
    Q_OBJECT
public:
    TF_kccx_Hd();
    void FormActivate() override;

    void btnSearchClick();
    void btnJsClick();
    void btnTbClick();

    QueryPage* Page() const { return page_; }
    db::Query& List();
    DataGrid* Grid() const;

private:
    QueryPage* page_;
};
extern TF_kccx_Hd* F_kccx_Hd;

// The dialogs that run over many goods-and-warehouse pairs show their progress.
class RepairDialog : public FormBase {
    Q_OBJECT
public:
    RepairDialog(const QString& name, const QString& caption, const QString& note);

    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    virtual void btnOKClick() = 0;
    // Fills the progress form as the pairs go by; false once 停止 was pressed.
    bool progressStep(int done, int total);
    void endProgress();
    class QGridLayout* fields;

private:
    class ProgressForm* progress_ = nullptr;
};

// A repair from a date on (tdate1, the first day of last month at opening) in one warehouse
// or all (comCk).
class DatedRepairDialog : public RepairDialog {
    Q_OBJECT
public:
    using RepairDialog::RepairDialog;
    void FormActivate() override;

    QDateEdit* tdate1 = nullptr;
    CodedCombo* comCk = nullptr;

protected:
    struct RepairTexts {
        QString ask;      // the question before anything changes
        QString stopped;  // with %1 the pairs done
        QString done;
    };
    using DatedRepair = RepairRun (*)(const QString& fromDate, const QString& warehouse,
                                      const PairProgress& progress);
    void addDateAndWarehouse(const QString& dateCaption);
    // Asks, runs from the date in the warehouse ("-1" all) with progress, refreshes the list
    // that opened it and reports; a "no" rejects the dialog.
    void runRepair(const RepairTexts& texts, DatedRepair repair, const std::function<void()>& refresh);
};

// "重新计算结存数据".
class TF_Kccx_Js : public DatedRepairDialog {
    Q_OBJECT
public:
    TF_Kccx_Js();
    void btnOKClick() override;
};
extern TF_Kccx_Js* F_Kccx_Js;

// "库存同步": the rows of the stock check list.
class TF_Kccx_Tb : public RepairDialog {
    Q_OBJECT
public:
    TF_Kccx_Tb();
    void FormActivate() override;
    void btnOKClick() override;

    QComboBox* comKctb;
};
extern TF_Kccx_Tb* F_Kccx_Tb;

// "库存核对-单品核对": the quantity of the batch chosen on page 2 of the stock query.
class TF_Kccx_Dphd : public FormBase {
    Q_OBJECT
public:
    TF_Kccx_Dphd();
    void FormActivate() override;
    void btnOKClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* ggg;
    QLabel* gdw;
    QLabel* gsccs;
    QLabel* gscrq;
    QLabel* gbzq;
    NumberEdit* tsl;
    QPushButton* btnOK;

private:
    qint64 batchId_ = 0;
};
extern TF_Kccx_Dphd* F_Kccx_Dphd;

// "修改当前库存均价": one goods item's average cost in a warehouse or in all ("-1").
class AverageCostDialog : public FormBase {
    Q_OBJECT
public:
    AverageCostDialog(const QString& name, const QString& editName);
    void Fill(const QString& goods, const QString& name, const QString& warehouseText, const QString& warehouse,
              double cost);
    void btnOKClick();

    QLabel* gsn;
    QLabel* gname;
    QLabel* gkc;
    QLabel* gbz;
    QLabel* RSN;
    NumberEdit* newCost;
    QPushButton* btnOK;
};

class TF_Kccx_Jj : public AverageCostDialog {
    Q_OBJECT
public:
    TF_Kccx_Jj();
};
extern TF_Kccx_Jj* F_Kccx_Jj;

class TF_Spjjxg_Modi : public AverageCostDialog {
    Q_OBJECT
public:
    TF_Spjjxg_Modi();
    void FormActivate() override;
};
extern TF_Spjjxg_Modi* F_Spjjxg_Modi;

// "商品均价修改": the stock rows with their warehouse average cost.
class TF_Spjjxg : public FormBase {
    Q_OBJECT
public:
    TF_Spjjxg();
    void FormActivate() override;
    void btnModiClick();

    QueryPage* Page() const { return page_; }
    DataGrid* Grid() const;
    QCheckBox* chkZero;

private:
    QueryPage* page_;
};
extern TF_Spjjxg* F_Spjjxg;

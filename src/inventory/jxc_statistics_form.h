#pragma once

#include "common/ui/form_base.h"
#include "inventory/jxc_statistics.h"
#include "inventory/stock_repair_forms.h"

class CodedCombo;
class StockClassBox;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QueryPage;

namespace db {
class Query;
}

// "进销存统计": the goods ledger of a range, each row as stock in or out (明细表), or per goods
// the opening, receipts, issues and closing (汇总表). From a detail row the source document
// is previewed or its check cancelled, and the outbound costs are synchronised.
class TF_Jxctj : public FormBase {
    Q_OBJECT
public:
    enum View { DetailView = 0, SummaryView = 1 };

    TF_Jxctj();
    void FormActivate() override;
    void FormClose() override;

    void btnSearch1Click();
    void btnChakan2Click();
    void btn_UnChkClick();
    void btn_JgtbClick();

    QueryPage* Page() const { return page_; }
    DataGrid* Grid(int view) const;
    db::Query& List(int view);
    JxcFilter CurrentFilter() const;

    StockClassBox* tsplb;
    QCheckBox* chkCbj;
    QCheckBox* chkBq;
    QCheckBox* chkJq;
    QPushButton* btnChakan2;
    QPushButton* btn_UnChk;
    QPushButton* btn_Jgtb;

private:
    void viewShown();
    QueryPage* page_;
};
extern TF_Jxctj* F_Jxctj;

// "出库成本价同步".
class TF_Jxctj_Tb : public DatedRepairDialog {
    Q_OBJECT
public:
    TF_Jxctj_Tb();
    void btnOKClick() override;
};
extern TF_Jxctj_Tb* F_Jxctj_Tb;

// The preview of the source document of a ledger row, chosen by its number's prefix; false
// when the prefix has no print.
bool PreviewLedgerDocument(const QString& number, QWidget* parent = nullptr);

#pragma once

#include "common/ui/form_base.h"

class CodedCombo;
class QCheckBox;
class QLabel;
class QPushButton;

// The advanced query of a stock document window's query tab: warehouse (for a transfer the
// out and the in warehouse), handler and, for losses, only the stocktake losses. OK sets
// LoginMode "1"; the tab reads the boxes' codes ("-1" all).
class StockQueryFilter : public FormBase {
    Q_OBJECT
public:
    StockQueryFilter(const QString& name, bool transfer);

    void FormActivate() override;
    void btnOKClick();
    void KeyF5() override { btnOKClick(); }

    QLabel* lCk;
    CodedCombo* comCk;
    CodedCombo* comCk2 = nullptr;
    CodedCombo* comUser;
    QCheckBox* chkPd = nullptr;
    QPushButton* btnOK;
    QPushButton* btnExit;

private:
    bool transfer_;
};

// "库存调拨高级查询".
class TF_Kcdb_Cx : public StockQueryFilter {
    Q_OBJECT
public:
    TF_Kcdb_Cx();
};

// "库存报损查询" / "库存报溢查询", by the query tab's kind.
class TF_Bsby_Cx : public StockQueryFilter {
    Q_OBJECT
public:
    TF_Bsby_Cx();
    // The loss or overflow captions before showing.
    void SetOverflow(bool overflow);
};

extern TF_Kcdb_Cx* F_Kcdb_Cx;
extern TF_Bsby_Cx* F_Bsby_Cx;

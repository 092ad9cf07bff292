#pragma once

#include "common/ui/form_base.h"

class StatPage;
class QAction;

// "日结管理": the settlements of a period; "日结" gathers the unsettled till documents into a
// new settlement, "查看明细" opens its lines.
class TF_Posxs_Rj : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Rj();

    void FormActivate() override;
    void FormClose() override;

    void btnRjClick();
    void btnMxClick();

    StatPage* Page() const { return page_; }

private:
    StatPage* page_;
};

// "日结单明细信息": the settlement in DocKind, its lines per sale day and goods and the till
// documents behind the current line.
class TF_Posxs_Rjmx : public FormBase {
    Q_OBJECT
public:
    TF_Posxs_Rjmx();

    void FormActivate() override;
    void FormClose() override;

    void btnViewClick();
    // "日结单明细表(&Y)" and "商品明细表(&Z)".
    void PrintLines();
    void PrintDocuments();

    StatPage* Page() const { return page_; }
    QAction* mnuPrintLines;
    QAction* mnuPrintDocs;

private:
    StatPage* page_;
    QString settlement_;
};

extern TF_Posxs_Rj* F_Posxs_Rj;
extern TF_Posxs_Rjmx* F_Posxs_Rjmx;

#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_dialogs.h"

class QPushButton;
struct ListReport;
class StatPage;

// "商品采购统计": the posted purchase receipts and returns of the goods ledger, net of
// returns, as lines, per goods, per class and as a class chart. The search dialog's choice
// restricts the one query that follows it.
class TF_Spcgtj : public FormBase {
    Q_OBJECT
public:
    enum View { DetailView = 0, SummaryView = 1, ClassView = 2, ChartView = 3 };

    TF_Spcgtj();

    void FormActivate() override;
    // F2: the query of the page shown.
    void KeyF2() override;
    void FormClose() override;

    void btnSearch1Click();
    // "高级查找": on the lines and per-goods pages only.
    void btnFindClick();
    // "查看单据": the receipt or return of the current line.
    void btnViewClick();

    StatPage* Page() const { return page_; }
    const StatFilterChoice& Choice() const { return choice_; }

    QPushButton* btnFind;
    QPushButton* btnView;
    QPushButton* btnExit;

private:
    // The choices' conditions, after the kinds of rows taken.
    QString condition(const struct StatFilter& f, const QString& flags) const;
    // The lines of the detail: up to hundreds of thousands, read in parts.
    db::PartedList purchaseLines(const struct StatFilter& f) const;

    StatPage* page_;
    StatFilterChoice choice_;
};

extern TF_Spcgtj* F_Spcgtj;

// The printed purchase lines, which the purchase statistics share but for the title and the
// date column.
ListReport PurchaseLinesDesign(const QString& title, const QString& dateCaption, int dateWidth);

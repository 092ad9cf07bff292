#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_dialogs.h"

class QPushButton;
struct ListReport;
class StatPage;

// What the two purchase statistics windows share: one statistics page, the search dialog's
// choice, F2 for the query, and the preview of a receipt or return named by a list.
class PurchaseStatWindow : public FormBase {
    Q_OBJECT
public:
    // F2: the query of the page shown.
    void KeyF2() override;
    // The dialog's choice and supplier end with the window.
    void FormClose() override;

    void btnSearch1Click();

    StatPage* Page() const { return page_; }
    const StatFilterChoice& Choice() const { return choice_; }

    QPushButton* btnFind = nullptr;
    QPushButton* btnView = nullptr;

protected:
    PurchaseStatWindow(const QString& name, const QString& caption);
    // The receipt or return whose number the field of the shown list's current row holds.
    void previewCurrent(const QString& numberField);

    StatPage* page_ = nullptr;
    StatFilterChoice choice_;
};

// "商品采购统计": the posted purchase receipts and returns of the goods ledger, net of
// returns, as lines, per goods, per class and as a class chart. The search dialog's choice
// restricts the one query that follows it.
class TF_Spcgtj : public PurchaseStatWindow {
    Q_OBJECT
public:
    enum View { DetailView = 0, SummaryView = 1, ClassView = 2, ChartView = 3 };

    TF_Spcgtj();

    void FormActivate() override;

    // "高级查找": on the lines and per-goods pages only.
    void btnFindClick();
    // "查看单据": the receipt or return of the current line.
    void btnViewClick();

    QPushButton* btnExit;

private:
    // The choices' conditions, after the kinds of rows taken; `supplierJoined`: the statement
    // joins jxc_ghsxx as c, else the supplier's row is a condition of its own.
    // `keyed`: the supplier's row found by the codes' keys, for a statement over every line on
    // the server.
    QString condition(const struct StatFilter& f, const QString& flags, bool supplierJoined = true,
                      bool keyed = false) const;
    // The lines of the detail: up to hundreds of thousands, read in parts.
    db::PartedList purchaseLines(const struct StatFilter& f) const;
};

extern TF_Spcgtj* F_Spcgtj;

// The printed purchase lines, which the purchase statistics share but for the title and the
// date column.
ListReport PurchaseLinesDesign(const QString& title, const QString& dateCaption, int dateWidth);
// The printed per-goods purchases ("商品采购汇总表") of both purchase statistics.
ListReport PurchaseGoodsDesign();
// The page options both purchase statistics start from: printing with the right to see cost
// prices, the tax columns by the purchase tax rule.
StatPageOptions PurchaseStatOptions();

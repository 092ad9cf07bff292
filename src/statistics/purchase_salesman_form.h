#pragma once

#include "common/ui/form_base.h"
#include "statistics/stat_dialogs.h"

class CodedCombo;
class QPushButton;
class StatPage;

// "业务员采购统计": a purchasing handler's checked receipts and returns (with their lines),
// his posted purchase lines and his goods, under the search dialog's supplier, kind and
// warehouse until the window closes.
class TF_Ywycgtj : public FormBase {
    Q_OBJECT
public:
    enum View { DocumentView = 0, DetailView = 1, SummaryView = 2 };

    TF_Ywycgtj();

    void FormActivate() override;
    // F2: the query of the page shown.
    void KeyF2() override;
    void FormClose() override;

    void btnSearch1Click();
    // "查找": the search dialog, on every page.
    void btnFindClick();
    void btnViewClick();

    StatPage* Page() const { return page_; }
    const StatFilterChoice& Choice() const { return choice_; }
    CodedCombo* comYwy;
    QPushButton* btnFind;
    QPushButton* btnView;

private:
    QString conditions(const QString& alias) const;

    StatPage* page_;
    StatFilterChoice choice_;
    bool activating_ = false;
};

extern TF_Ywycgtj* F_Ywycgtj;

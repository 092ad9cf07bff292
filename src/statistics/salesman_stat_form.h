#pragma once

#include "common/ui/form_base.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_dialogs.h"

class CodedCombo;
class QComboBox;
class QPushButton;
class QTabWidget;
class StatPage;

// "业务员销售统计": a salesman's posted sales and returns as documents (with their lines), per
// goods (with the goods' lines) and as ledger lines; and on its second page the commission of
// each salesman as a summary or as the lines behind it.
class TF_Ywyxstj : public FormBase {
    Q_OBJECT
public:
    enum View { DocumentView = 0, GoodsView = 1, LinesView = 2 };
    enum CommissionView { SummaryView = 0, CommissionLinesView = 1 };
    enum Tab { SalesTab = 0, CommissionTab = 1 };

    TF_Ywyxstj();

    void FormActivate() override;
    void FormClose() override;

    // "统计(F2)" of the first page; "查询": its dialog; "查看单据".
    void btnSearch1Click();
    void btnQueryClick();
    void btnViewClick();
    // "统计(F2)" of the commission page.
    void btnSearch2Click();

    StatPage* SalesPage() const { return sales_; }
    StatPage* CommissionPage() const { return commission_; }
    QTabWidget* Tabs() const { return tabs_; }
    const StatFilterChoice& Choice() const { return choice_; }
    // The documents of the documents view, read in portions.
    db::UnitedList salesDocuments(const StatFilter& f) const;

    CodedCombo* comYwy;
    CodedCombo* comYwy2;
    QComboBox* comLb;
    QPushButton* btnQuery;
    QPushButton* btnView;
    QPushButton* btnView2;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString staffCondition(const QString& column) const;
    // The query dialog's customer and warehouse, on the given columns.
    QString choiceCondition(const QString& customer, const QString& warehouse) const;
    // The lines of the lines view, read in parts.
    db::PartedList salesLines(const struct StatFilter& f) const;
    void commissionEntered();

    QTabWidget* tabs_;
    StatPage* sales_;
    StatPage* commission_;
    StatFilterChoice choice_;
    bool activating_ = false;
};

extern TF_Ywyxstj* F_Ywyxstj;

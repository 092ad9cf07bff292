#pragma once

#include "common/ui/form_base.h"
#include "platform/db/query.h"

#include <QMap>

class CodedCombo;
class DataGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class StatChart;
class StatPage;

// "营业分析": the business at a glance for a period and a warehouse (documents counted and
// totalled, stock, payments and receipts, sales margin) with links to the detailed windows,
// and the purchases and sales per ledger date and per month beside the monthly stock.
class TF_Yyfx : public FormBase {
    Q_OBJECT
public:
    enum Tab { OverviewTab = 0, DayTab = 1, MonthTab = 2 };

    TF_Yyfx();

    void FormActivate() override;
    void FormClose() override;

    // "统计(F2)" of the overview, "今日统计(F3)".
    void btnSearch1Click();
    void btnTodayClick();
    // "统计" of the monthly page.
    void btnSearch3Click();
    // The links: open a registered window by class name (none when it is not registered).
    void OpenLink(const QString& className);

    // A figure of the overview by its field name (cgds, xszje, xsmll …) as shown.
    QString Figure(const QString& name) const;

    QTabWidget* Tabs() const { return tabs_; }
    StatPage* DayPage() const { return day_; }

    QDateEdit* tdate1;
    QDateEdit* tdate2;
    CodedCombo* comCk;
    QPushButton* btnSearch1;
    QPushButton* btnToday;
    QLabel* lblPeriod;
    QLabel* lblNow;
    QSpinBox* nian1;
    QLineEdit* yue1;
    QSpinBox* nian2;
    QLineEdit* yue2;
    QComboBox* comMonthContent;
    DataGrid* gridMonth;
    StatChart* chartMonth;
    QPushButton* btnMonthChart;
    db::Query Q_Yyfx2;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setFigure(const QString& name, const QString& text);
    void drawMonthChart();

    QTabWidget* tabs_;
    StatPage* day_;
    QMap<QString, QLabel*> figures_;
    QMap<QString, QPushButton*> links_;
    bool activating_ = false;
};

extern TF_Yyfx* F_Yyfx;

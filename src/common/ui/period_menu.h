#pragma once

#include <QDate>
#include <functional>

class QDateEdit;
class QMenu;
class QToolButton;
class QWidget;

// The period presets of the query windows' date menus.
enum class PeriodPreset {
    Today,             // 今天
    Yesterday,         // 昨天
    DayBefore,         // 前天
    LastSevenDays,     // 最近七天: seven days ago to today
    LastMonth,         // 最近一月: the first of the previous month to today
    LastSixMonths,     // 最近6个月: the first of the month six months back to today
    LastTwelveMonths,  // 最近12个月: the first of the month twelve months back to today
    ThisMonth,         // 本月: the first of this month to today
    PreviousMonth,     // 上月: the whole previous month
    AllTime,           // 所有时间: 2000-01-01 to 9999-12-31
};

struct DatePeriod {
    QDate from;
    QDate to;
};

DatePeriod PresetPeriod(PeriodPreset preset, const QDate& today);

// The menu "今天(&T)" … "所有时间(&A)" (three days, a separator, the two recent periods, a
// separator, the last three), opened below the button: an item sets both dates from
// Today() and then calls `chosen`. The actions are named mnuToday, mnuYesterday,
// mnuDayBefore, mnuLastSevenDays, mnuLastMonth, mnuThisMonth, mnuPreviousMonth, mnuAllTime.
// With `recentMonths` the two longer periods "最近6个月(&6)" (mnuLastSixMonths) and
// "最近12个月(&1)" (mnuLastTwelveMonths) follow "上月(&Z)", for the lists that offer them.
QMenu* AttachPeriodMenu(QToolButton* button, QDateEdit* from, QDateEdit* to, std::function<void()> chosen,
                        bool recentMonths = false);

// The button "▼" by its name with that menu attached.
QToolButton* NewPeriodButton(QWidget* parent, const QString& name, QDateEdit* from, QDateEdit* to,
                             std::function<void()> chosen);

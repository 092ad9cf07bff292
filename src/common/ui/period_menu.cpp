/*
 * Turns a named period into a pair of dates and offers these periods as a menu on a tool button.
 * PresetPeriod does the date arithmetic from the day it is given; AttachPeriodMenu builds the
 * actions from a table, and each action writes both date fields before it calls the owner's
 * callback. NewPeriodButton only wraps the two in a ready button, without the longer periods.
 */
#include "common/ui/period_menu.h"

#include "common/clock.h"

#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

DatePeriod PresetPeriod(PeriodPreset preset, const QDate& today) {
    // Month steps start from the first, which exists in every month; stepping back from 31 March
    // itself would be clamped to the end of February.
    const QDate monthStart(today.year(), today.month(), 1);
    switch (preset) {
        case PeriodPreset::Today:
            return {today, today};
        case PeriodPreset::Yesterday:
            return {today.addDays(-1), today.addDays(-1)};
        case PeriodPreset::DayBefore:
            return {today.addDays(-2), today.addDays(-2)};
        case PeriodPreset::LastSevenDays:
            return {today.addDays(-7), today};
        case PeriodPreset::LastMonth:
            return {monthStart.addMonths(-1), today};
        case PeriodPreset::LastSixMonths:
            return {monthStart.addMonths(-6), today};
        case PeriodPreset::LastTwelveMonths:
            return {monthStart.addMonths(-12), today};
        case PeriodPreset::ThisMonth:
            return {monthStart, today};
        case PeriodPreset::PreviousMonth:
            // The day before this month's first is the previous month's last, whatever its length:
            // 15 March 2024 gives 1 to 29 February.
            return {monthStart.addMonths(-1), monthStart.addDays(-1)};
        case PeriodPreset::AllTime:
            break;
    }
    return {QDate(2000, 1, 1), QDate(9999, 12, 31)};
}

QMenu* AttachPeriodMenu(QToolButton* button, QDateEdit* from, QDateEdit* to, std::function<void()> chosen,
                        bool recentMonths) {
    struct Item {
        PeriodPreset preset;
        const char* text;
        const char* name;
        bool separatorAfter;
        bool recent;  // only with recentMonths
    };
    // The table order is the menu order.
    static const Item items[] = {
        {PeriodPreset::Today, "今天(&T)", "mnuToday", false, false},
        {PeriodPreset::Yesterday, "昨天(&U)", "mnuYesterday", false, false},
        {PeriodPreset::DayBefore, "前天(&V)", "mnuDayBefore", true, false},
        {PeriodPreset::LastSevenDays, "最近七天(&W)", "mnuLastSevenDays", false, false},
        {PeriodPreset::LastMonth, "最近一月(&X)", "mnuLastMonth", true, false},
        {PeriodPreset::ThisMonth, "本月(&Y)", "mnuThisMonth", false, false},
        {PeriodPreset::PreviousMonth, "上月(&Z)", "mnuPreviousMonth", false, false},
        {PeriodPreset::LastSixMonths, "最近6个月(&6)", "mnuLastSixMonths", false, true},
        {PeriodPreset::LastTwelveMonths, "最近12个月(&1)", "mnuLastTwelveMonths", false, true},
        {PeriodPreset::AllTime, "所有时间(&A)", "mnuAllTime", false, false},
    };
    // setMenu does not take ownership, so the button is made the parent and deletes the menu with
    // itself.
    auto* menu = new QMenu(button);
    for (const Item& item : items) {
        if (item.recent && !recentMonths) continue;
        QAction* a = menu->addAction(QString::fromUtf8(item.text));
        a->setObjectName(QString::fromLatin1(item.name));
        // Today() is read at the click, so a window left open past midnight uses the new day. The
        // two date fields are captured as plain pointers and must live as long as the button.
        QObject::connect(a, &QAction::triggered, button, [preset = item.preset, from, to, chosen] {
            const DatePeriod p = PresetPeriod(preset, Today());
            from->setDate(p.from);
            to->setDate(p.to);
            if (chosen) chosen();
        });
        if (item.separatorAfter) menu->addSeparator();
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

QToolButton* NewPeriodButton(QWidget* parent, const QString& name, QDateEdit* from, QDateEdit* to,
                             std::function<void()> chosen) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("▼"));
    AttachPeriodMenu(b, from, to, std::move(chosen));
    return b;
}

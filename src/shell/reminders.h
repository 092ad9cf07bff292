#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "platform/db/parted_list.h"

// The reminder entries of jxc_tx and the lists of today's reminders: the entries due,
// goods below their minimum stock, stock batches close to expiry and customers who owe.

inline constexpr char kAllOperators[] = "全体人员";
inline constexpr char kAtEveryStart[] = "程序启动时";

// Schedules (tx_fs) and their texts (tx_fstxt).
enum class ReminderSchedule { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };
QString ScheduleText(ReminderSchedule schedule);  // "提醒一次" …

// tx_sj of a weekly entry: "每周" + the day numbers (周一 1 … 周日 7) joined by commas;
// empty when no day is chosen. Of a monthly entry: "每月" + "05" + "日".
QString WeeklyWhen(const QList<int>& days);
QString MonthlyWhen(int day);
// The weekday number the entries store: Monday 1 … Sunday 7.
int WeekdayNumber(const QDate& day);

// One entry as the reminder dialog saves it.
struct ReminderEntry {
    ReminderSchedule schedule = ReminderSchedule::Once;
    QString when;        // tx_sj
    bool expiry = true;  // "商品过期提醒", else "库存报警提醒"
    int days = 10;       // expiry only: days ahead
    QString target;      // "全体人员" or an operator's name
    QString goodsSn;     // may be empty
};
// Writes the entry (id 0: a new one dated today) in one transaction; returns its id.
qint64 SaveReminder(const ReminderEntry& entry, qint64 id);
void DeleteReminder(qint64 id);

// The start-up rule: entries for everybody or for the operator that run at every start,
// are one-time for today and not yet reminded, monthly for today's day or weekly for
// today's weekday. A where clause for jxc_tx.
QString DueReminderCondition(const QString& operatorName, const QDate& today);
bool HasDueReminder(const QString& operatorName, const QDate& today);
// Marks the due entries reminded, so that a one-time entry is not shown again.
void MarkDueRemindersShown(const QString& operatorName, const QDate& today);

// The statements of the four lists of today's reminders. Keys are what the operator
// typed; they pass the SQL sanitiser here.
// Entries: one-time entries of the period matching the key, daily entries, weekly entries
// of today's weekday (all weekly ones over a period of more than 6 days) and monthly
// entries of today's day (all monthly ones over more than 30 days), for everybody or an
// existing operator, with their goods where they name one.
QString ReminderListSql(const QString& key, const QDate& from, const QDate& to, const QDate& today);
// Goods below their minimum stock (warehouse "-1"), or every goods item stocked in the warehouse,
// least stock first.
db::PartedList LowStockList(const QString& key, const QString& warehouseSn);
// The same list read in parts: which goods and their stock at once, their names as they show.
void OpenLowStock(db::Query& q, const QString& key, const QString& warehouseSn);
// Batches in stock whose shelf life ends before today + days (expired ones included);
// warehouse "" for all.
QString ExpirySql(const QString& key, int days, const QString& warehouseSn, const QDate& today);
// The same list read in parts, as the reminders shown at every start have it: which batches
// and their stock at once, the rest as it shows.
void OpenExpiry(db::Query& q, const QString& key, int days, const QString& warehouseSn, const QDate& today);
// The days the expiry list looks ahead: those of the newest expiry entry not yet reminded,
// else of the newest, else 1.
int ExpiryDaysAhead();
// Each active customer's last ledger row with a balance other than zero; customerSn ""
// for all customers.
QString DebtSql(const QString& customerSn);

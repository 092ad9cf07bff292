/*
 * Stores reminder entries in jxc_tx, decides which are due, and builds the queries for the
 * reminder, low stock, expiry and customer debt lists. SaveReminder writes the schedule number to
 * tx_fs, its text to tx_sj and the shown mark to tx_zt; DueReminderCondition reads all three.
 * HasDueReminder and MarkDueRemindersShown share that condition, so the question has to come
 * before the marking. Weekly and monthly entries are matched by patterns on tx_sj, so the texts
 * and the patterns must change together.
 */
#include "shell/reminders.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/expiry_list.h"
#include "common/login_state.h"
#include "common/text_format.h"

#include <QStringList>

namespace {

// A quoted "%key%" pattern of a typed key.
QString likeKey(const QString& key) {
    return SqlQuote(QLatin1Char('%') + SafeSqlText(key.trimmed()) + QLatin1Char('%'));
}

// Unlike likeKey this takes the text as it stands: "05" becomes the quoted pattern '%05%'.
QString contains(const QString& text) {
    return SqlQuote(QLatin1Char('%') + text + QLatin1Char('%'));
}

}  // namespace

QString ScheduleText(ReminderSchedule schedule) {
    switch (schedule) {
        case ReminderSchedule::Once:
            return QStringLiteral("提醒一次");
        case ReminderSchedule::Daily:
            return QStringLiteral("每日提醒");
        case ReminderSchedule::Weekly:
            return QStringLiteral("每周提醒");
        case ReminderSchedule::Monthly:
            break;
    }
    // Monthly leaves the switch and ends here, so a value outside the four also gets a text.
    return QStringLiteral("每月提醒");
}

// Days 1 and 3 give "每周1,3"; an empty list gives an empty text without the prefix. The edit dialog
// relies on the prefix being two characters long.
QString WeeklyWhen(const QList<int>& days) {
    QStringList numbers;
    for (int d : days) numbers << QString::number(d);
    return numbers.isEmpty() ? QString() : QStringLiteral("每周") + numbers.join(QLatin1Char(','));
}

// Day 5 gives "每月05日". The leading zero keeps the pattern for the 5th from matching the 15th or
// 25th.
QString MonthlyWhen(int day) {
    return QStringLiteral("每月%1日").arg(day, 2, 10, QLatin1Char('0'));
}

int WeekdayNumber(const QDate& day) {
    return day.dayOfWeek();  // Qt counts Monday 1 … Sunday 7 as well
}

// Inserts for id 0, otherwise updates that row, and returns the row's id. An exception leaves
// before the commit.
qint64 SaveReminder(const ReminderEntry& e, qint64 id) {
    db::Transaction tx(Db());
    db::Query q(&Db(), QStringLiteral("Q_TxSave"));
    if (id == 0) {
        // The condition is never true: the query opens with the table's fields but no rows, ready
        // for Append.
        q.Open(QStringLiteral("select * from jxc_tx where 1>2"));
        q.Append();
        q.FieldByName(QStringLiteral("tx_lb")).SetAsInteger(0);
        // Set for new rows only, so a changed entry keeps its day of adding and its place in the
        // list's period.
        q.FieldByName(QStringLiteral("tx_tjsj")).SetAsString(DateText(Today()));
    } else {
        q.Open(QStringLiteral("select * from jxc_tx where id=%1").arg(id));
        // The row may have been deleted while the dialog was open; the error stops the save, and
        // no new row is made.
        if (q.IsEmpty()) throw db::DbError(QStringLiteral("该事件提醒已被删除！"));
        q.Edit();
    }
    q.FieldByName(QStringLiteral("g_sn")).SetAsString(e.goodsSn);
    q.FieldByName(QStringLiteral("tx_dx")).SetAsString(e.target);
    q.FieldByName(QStringLiteral("tx_fs")).SetAsInteger(static_cast<int>(e.schedule));
    q.FieldByName(QStringLiteral("tx_fstxt")).SetAsString(ScheduleText(e.schedule));
    q.FieldByName(QStringLiteral("a_name")).SetAsString(CurOperatorName);
    // Saving resets the shown mark, so a one-time entry that was already shown can come due again
    // after a change.
    q.FieldByName(QStringLiteral("tx_zt")).SetAsString(QStringLiteral("0"));
    q.FieldByName(QStringLiteral("tx_flag"))
        .SetAsString(e.expiry ? QStringLiteral("2") : QStringLiteral("1"));
    // Days belong to expiry entries only; a low stock entry stores an empty text.
    q.FieldByName(QStringLiteral("tx_ts")).SetAsString(e.expiry ? QString::number(e.days) : QString());
    q.FieldByName(QStringLiteral("tx_note"))
        .SetAsString(e.expiry ? QStringLiteral("商品过期提醒") : QStringLiteral("库存报警提醒"));
    q.FieldByName(QStringLiteral("tx_sj")).SetAsString(e.when);
    q.Post();
    // Read after Post, so that a new row's id can be returned as well.
    const qint64 saved = q.FieldByName(QStringLiteral("id")).AsLargeInt();
    tx.commit();
    return saved;
}

void DeleteReminder(qint64 id) {
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_tx where id=?"), {id});
    tx.commit();
}

// True for entries to everybody or to this operator that are due today. Only the one-time entry
// looks at tx_zt; the others come due again whatever the mark says. On a Wednesday the 5th the
// patterns are '%05%' and '%3%', which match "每月05日" and "每周1,3"; the test on tx_fs keeps '%3%'
// away from "每月13日". The values go in by a single arg call, because a later one would read '%05%'
// as a place marker.
QString DueReminderCondition(const QString& operatorName, const QDate& today) {
    return QStringLiteral(
               "(tx_dx=%1 or tx_dx=%2) and (tx_sj=%3 or (tx_sj=%4 and tx_zt='0') "
               "or (tx_sj like %5 and tx_fs=4) or (tx_sj like %6 and tx_fs=3))")
        .arg(SqlQuote(QString::fromUtf8(kAllOperators)), SqlQuote(operatorName),
             SqlQuote(QString::fromUtf8(kAtEveryStart)), SqlQuote(DateText(today)),
             contains(today.toString(QStringLiteral("dd"))), contains(QString::number(WeekdayNumber(today))));
}

// Asks for tx_dx because the condition compares it with the two names: a row found gives a text
// that is not empty, provided the operator name is not.
bool HasDueReminder(const QString& operatorName, const QDate& today) {
    return !GetSqlValue(QStringLiteral("select tx_dx from jxc_tx where ") +
                        DueReminderCondition(operatorName, today) + QStringLiteral(" limit 1"))
                .isEmpty();
}

// Marks repeating entries too, but only for one-time entries does the mark change what is due.
void MarkDueRemindersShown(const QString& operatorName, const QDate& today) {
    db::Transaction tx(Db());
    ExecSql(QStringLiteral("update jxc_tx set tx_zt='1' where ") + DueReminderCondition(operatorName, today));
    tx.commit();
}

QString ReminderListSql(const QString& key, const QDate& from, const QDate& to, const QDate& today) {
    const QString k = likeKey(key);
    // The left join keeps entries that name no goods item. The inner select passes entries for
    // everybody or for a name found in jxc_admin.
    QString sql =
        QStringLiteral(
            "select * from (select a.*,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.color_name from jxc_tx a "
            "left join jxc_goods b on a.g_sn=b.g_sn where a.tx_dx=%1 or a.tx_dx in "
            "(select a_name from jxc_admin)) where (g_sn like %2 or g_name like %2 or g_jm like %2 "
            "or tx_note like %2) and tx_sj>=%3 and tx_sj<=%4 and tx_fs=1 or tx_fs=2 "
            "or tx_fs=3 and tx_sj like %5 or tx_fs=4 and tx_sj like %6")
            .arg(SqlQuote(QString::fromUtf8(kAllOperators)), k, SqlQuote(DateText(from)),
                 SqlQuote(DateText(to) + QStringLiteral(" 23:59:59")),
                 contains(QString::number(WeekdayNumber(today))),
                 contains(today.toString(QStringLiteral("dd"))));
    // daysTo counts the difference: from the 1st to the 10th it is 9, so weekly entries are listed
    // whatever their weekday. Monthly entries join in the same way once the difference is over 30.
    const qint64 span = from.daysTo(to);
    if (span > 6) sql += QStringLiteral(" or tx_fs=3");
    if (span > 30) sql += QStringLiteral(" or tx_fs=4");
    return sql + QStringLiteral(" order by tx_tjsj");
}

db::PartedList LowStockList(const QString& key, const QString& warehouseSn) {
    const QString k = likeKey(key);
    // The code "-1" stands for all warehouses: stock is then g_kc of the goods row, otherwise
    // kc_sl of the warehouse's row in jxc_kcsp. Both are named kc, so readers of the list need not
    // know which.
    const bool all = warehouseSn == QLatin1String("-1");
    db::PartedList l;
    l.columns = {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.dw_name"),
                 QStringLiteral("a.gg_name"), QStringLiteral("a.color_name"), QStringLiteral("a.g_zdkc"),
                 all ? QStringLiteral("a.g_kc as kc") : QStringLiteral("b.kc_sl as kc")};
    // No key, no condition on it: "like '%%'" holds for every goods item, yet a planner takes it
    // for a rare one.
    const QString keyCondition =
        key.trimmed().isEmpty()
            ? QString()
            : QStringLiteral(" and (a.g_sn like %1 or a.g_name like %1 or a.g_jm like %1)").arg(k);
    if (all) {
        l.tables = QStringLiteral(" from jxc_goods a");
        // Every goods item is read and sorted by its stock: the placeholder goods code is left
        // out by a plain comparison, where a case-blind one lowercased every code.
        l.where = QStringLiteral("a.g_kc<a.g_zdkc and ") + db::FilterOnly(QStringLiteral("a.g_sn<>'00000000'")) +
                  QStringLiteral(" and a.g_jy=0") + keyCondition;
        l.id = QStringLiteral("a.id");
        // The id as second key gives rows with equal stock a fixed order.
        l.order = {{QStringLiteral("a.g_kc")}, {QStringLiteral("a.id")}};
        l.rowPart = QStringLiteral(" from jxc_goods a where ");
    } else {
        l.tables = QStringLiteral(" from jxc_goods a,jxc_kcsp b");
        // The key condition is appended after arg has run, so percent signs in its pattern are not
        // taken for place markers.
        l.where = QStringLiteral("a.g_sn=b.g_sn and b.ck_sn=%1").arg(SqlQuote(warehouseSn)) + keyCondition;
        l.id = QStringLiteral("b.id");
        l.order = {{QStringLiteral("b.kc_sl")}, {QStringLiteral("b.id")}};
        l.rowPart = QStringLiteral(" from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and ");
    }
    // The count and the stock's sum with the rows, the names as they show.
    l.key = {QStringLiteral("kc")};
    return l;
}

void OpenLowStock(db::Query& q, const QString& key, const QString& warehouseSn) {
    const db::PartedList l = LowStockList(key, warehouseSn);
    q.Close();
    q.SetSql(l.Sql(), l.Read());
    q.Open();
}

namespace {

// The batches' conditions; the list is in the order of the batches (a.id). A batch without a
// production date is left out by the expiry condition.
QString expiryConditions(const QString& key, int days, const QString& warehouseSn, const QDate& today) {
    // The pieces written here end in "and" because the key and day conditions follow; as a last
    // piece they would break the statement. An empty warehouse code adds no condition.
    QString sql = ExpiryListJoin() + QStringLiteral("a.t_sl>0 and b.g_bzq>0 and ");
    if (!warehouseSn.isEmpty()) sql += QStringLiteral("a.ck_sn like %1 and ").arg(contains(warehouseSn));
    return sql + ExpiryGoodsKeyCondition(SafeSqlText(key.trimmed())) + ExpiresWithinCondition(days, today);
}

}  // namespace

// Shares expiryConditions with OpenExpiry, whose select of the ids must pick the same batches as
// this full statement.
QString ExpirySql(const QString& key, int days, const QString& warehouseSn, const QDate& today) {
    return QStringLiteral("select ") + kExpiryListColumns + ExpiryListFrom() +
           expiryConditions(key, days, warehouseSn, today) + QStringLiteral(" order by a.id");
}

void OpenExpiry(db::Query& q, const QString& key, int days, const QString& warehouseSn, const QDate& today) {
    // A busy shop's old batches are nearly all past their day: their ids come in portions along
    // the batches, so the first rows show at once and the rest reads on.
    OpenExpiryList(q, ExpirySql(key, days, warehouseSn, today), QStringLiteral("select a.id,a.t_sl") + ExpiryListFrom(),
                   expiryConditions(key, days, warehouseSn, today));
}

// Takes the days from one expiry entry: those with the lowest mark first, so "0" before "1", and
// among them the highest id. No entry, or a text that is no number, gives 1.
int ExpiryDaysAhead() {
    const QString days = GetSqlValue(
        QStringLiteral("select tx_ts from jxc_tx where tx_flag='2' order by tx_zt,id desc limit 1"));
    bool ok = false;
    const int n = days.trimmed().toInt(&ok);
    return ok ? n : 1;
}

// A customer bound to "-1" is in every warehouse; the binding is a condition, not a
// join, so that no customer is listed twice.
QString DebtSql(const QString& customerSn) {
    // With a binding in force the customers come from a filtered subselect, otherwise from the
    // whole table; both are named b, so the rest of the statement fits either.
    const QString customers =
        WarehouseBindingApplies()
            ? QStringLiteral("(select m.* from jxc_khxx m where m.kh_forbid=0 and %1) b ")
                  .arg(WarehouseBindingSql(QStringLiteral("m.")))
            : QStringLiteral("jxc_khxx b ");
    // Takes one row per customer: the latest date first, then the highest id on that date. With
    // ids 5 and 6 on the later day and id 7 on an earlier one, row 6 is taken. The test for a
    // balance other than 0 applies to that chosen row, so a customer whose last row is 0 drops out
    // and no older row steps in.
    QString sql = QStringLiteral(
                      "select a.*,b.kh_name,b.kh_tele,b.kh_address,c.u_name from jxc_ysyfk a "
                      "left join jxc_user c on a.u_sn=c.u_sn, ") +
                  customers +
                  QStringLiteral(
                      "where a.k_ghskh=b.kh_sn and a.k_type='kh' and b.kh_forbid=0 and a.k_ljje<>0 and "
                      "a.id in (select max(id) from jxc_ysyfk where k_type='kh' and k_rq||k_ghskh in "
                      "(select max(k_rq)||k_ghskh from jxc_ysyfk where k_type='kh' group by k_ghskh) "
                      "group by k_ghskh)");
    // An empty customer code lists all customers that pass the conditions above.
    if (!customerSn.isEmpty()) sql += QStringLiteral(" and a.k_ghskh=") + SqlQuote(customerSn);
    return sql + QStringLiteral(" order by a.k_ghskh,a.k_rq,a.id");
}

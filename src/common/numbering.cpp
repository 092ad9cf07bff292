/*
 * Hands out the next free codes and document numbers and records which running program is using a
 * number. A new number is one above the largest stored, found by a query at the time of the call;
 * nothing is reserved until HoldDjh writes a row to jxc_djhzy. Holds carry the login token of
 * their program and count against others only while that token is still in jxc_login. GetNewDjh
 * and IsDjhUsed both take such holds into account, and ReleaseDjh removes the program's own. Class
 * and goods codes follow their own digit schemes and use no holds.
 */
#include "common/numbering.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/login_state.h"
#include "common/pinyin.h"
#include "common/posted_lines.h"
#include "common/schema.h"
#include "platform/db/functions.h"

#include <functional>

namespace {

// Throws on empty or non-numeric text instead of yielding 0, so a damaged code stops the numbering
// rather than restarting it. GetNewClassSn also relies on it to put only a number into its SQL.
qint64 wholeNumber(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) throw db::DbError(QStringLiteral("'%1' 不是有效的整数值").arg(text));
    return n;
}

// The largest code compared as a number: a longer digit string is larger, so the codes
// keep growing past 999999 instead of repeating.
QString nextMasterCode(const std::function<QString(const QString&)>& valueOf, const QString& table,
                       const QString& column) {
    const QString m =
        valueOf(QStringLiteral("select %1 as sn from %2 where %1<>'' order by length(%1) desc,%1 desc "
                               "limit 1")
                    .arg(column, table));
    if (m.isEmpty()) return QStringLiteral("100001");
    return QString::number(wholeNumber(m) + 1);
}

// The largest number of the table that begins with the stem. A range on the number column
// rather than a pattern, so the index answers it with one probe.
QString largestWithStem(const QString& table, const QString& column, const QString& stem) {
    // Descending text order finds the highest counter because the counters under one stem all have
    // five digits.
    return GetSqlValue(QStringLiteral("select %1 as sn from %2 where %3 order by %1 desc limit 1")
                           .arg(column, table, db::SqlPrefixRange(column, stem)));
}

// Appends the limit itself, so the statement passed in must not end in one, and it must select a
// value that is not empty, such as the constant 1.
bool exists(const QString& sql) {
    return !GetSqlValue(sql + QStringLiteral(" limit 1")).isEmpty();
}

bool numberIn(const QString& table, const QString& number) {
    return exists(QStringLiteral("select 1 from %1 where gl_djh=%2").arg(table, SqlQuote(number)));
}

// Counters must stay at five digits because numbers are compared as text: 100000 would sort below
// 99999, and the same number would be given out again.
constexpr int kMaxCounter = 99999;

const QString kHolds = QStringLiteral("jxc_djhzy");
const QString kLogins = QStringLiteral("jxc_login");

// Only rows of running programs hold a number; without the login table nobody else runs.
bool othersMayHold() {
    db::Database& d = Db();
    return d.tableExists(kHolds) && d.tableExists(kLogins);
}

// The condition that the hold row `h` belongs to another program that is still running.
const char* const kHeldByOtherRun =
    "h.lg_token<>?1 and exists (select 1 from jxc_login l where l.lg_token=h.lg_token)";

// The largest number of the stem held by another running program, "" when none.
QString largestHeldElsewhere(const QString& stem) {
    if (!othersMayHold()) return {};
    return db::ValueToText(Db().scalar(QStringLiteral("select h.gl_djh from jxc_djhzy h where %1 and %2 order by "
                                                      "h.gl_djh desc limit 1")
                                           .arg(db::SqlPrefixRange(QStringLiteral("h.gl_djh"), stem),
                                                QLatin1String(kHeldByOtherRun)),
                                       {ThisLoginSeat().token}));
}

// Holds are stored and looked up under the lower-case name, so callers that spell a table
// differently still meet the same row.
QString holdTable(const QString& lineTable) {
    return lineTable.toLower();
}

}  // namespace

QString GetNewSn(const QString& table, const QString& column) {
    return nextMasterCode([](const QString& sql) { return GetSqlValue(sql); }, table, column);
}

// Applies the same rule as GetNewSn, with GetSqlValueZT doing the lookup.
QString GetNewSnZT(const QString& table, const QString& column) {
    return nextMasterCode([](const QString& sql) { return GetSqlValueZT(sql); }, table, column);
}

QString GetTodayDjh(const QString& table, const QString& column, const QString& prefix) {
    return GetNewDjh(table, column, prefix, Today().toString(QStringLiteral("yyyy-MM-dd")));
}

// Covers lines whose header is not stored yet. If the headers end at counter 10003 and the lines
// at 10007, the candidates are 10004 and 10008, and the larger is returned; with equal stems, text
// order picks it.
QString GetTodayDjhPastLines(const QString& headerTable, const QString& lineTable, const QString& prefix) {
    const QString byHeader = GetTodayDjh(headerTable, QStringLiteral("gl_djh"), prefix);
    const QString byLines = GetTodayDjh(lineTable, QStringLiteral("gl_djh"), prefix);
    return byLines > byHeader ? byLines : byHeader;
}

// The result is one above the largest counter found in the tables and in other programs' holds.
// With 10007 stored and 10009 held elsewhere for the same stem, the new number ends in 10010. The
// date may be any valid one, not just today.
QString GetNewDjh(const QString& table, const QString& column, const QString& prefix, const QString& date) {
    const QDate d = db::ParseDateTimeText(date).date();
    if (!d.isValid()) throw db::DbError(QStringLiteral("'%1' 不是有效的日期").arg(date));
    const QString stem = prefix + d.toString(QStringLiteral("yyMMdd"));

    // Some prefixes share their number series with further tables, which must be searched too or a
    // number could be given twice. The caller's column applies only to the first table; the added
    // ones use gl_djh.
    QStringList tables = {table};
    QString p = prefix.toUpper();
    if (p == QLatin1String("XS"))
        tables << QStringLiteral("jxc_posxssp") << QStringLiteral("jxc_lsxssptemp");
    else if (p == QLatin1String("XT"))
        tables << QStringLiteral("jxc_posthsp");
    else if (p == QLatin1String("YF") || p == QLatin1String("FK") || p == QLatin1String("YS") ||
             p == QLatin1String("SK"))
        tables << QStringLiteral("jxc_ysyfk_dj");

    QString m;
    for (int i = 0; i < tables.size(); ++i) {
        const QString v = largestWithStem(tables[i], i == 0 ? column : QStringLiteral("gl_djh"), stem);
        if (!v.isEmpty() && v.compare(m, Qt::CaseInsensitive) > 0) m = v;
    }
    // A number another program shows for its document being entered is its own.
    const QString held = largestHeldElsewhere(stem);
    if (!held.isEmpty() && held.compare(m, Qt::CaseInsensitive) > 0) m = held;
    // Thirteen characters are a two-letter prefix, six date digits and five counter digits.
    // Anything shorter, including no number at all, starts the day at 10001.
    if (m.size() < 13) return stem + QStringLiteral("10001");
    // The counter is read from position 8, which requires a two-character prefix. A stored counter
    // below 10000 is raised first, so 00012 is followed by 10001.
    const qint64 counter = std::max<qint64>(wholeNumber(m.mid(8, 5)), 10000) + 1;
    if (counter > kMaxCounter)
        throw db::DbError(QStringLiteral("%1 这一天的单据号已用完（每天最多 89999 张），请换一个日期。")
                              .arg(d.toString(QStringLiteral("yyyy-MM-dd"))));
    return stem + QString::number(counter);
}

bool IsDjhUsed(const QString& table, const QString& column, const QString& number) {
    if (DjhHeldElsewhere(table, number)) return true;
    const QString sql = QStringLiteral("select 1 from %1 where %2=%3").arg(table, column, SqlQuote(number));
    // Lines under the number count as someone else's only when none of them carries the current
    // operator's name, so operators can return to their own unfinished document.
    if (exists(sql) && !exists(sql + QStringLiteral(" and a_name=") + SqlQuote(CurOperatorName))) return true;
    // A posted document's number is its own, whoever's lines stand under it.
    if (NumberIsPosted(number)) return true;
    // The tables behind these prefixes are checked without regard to the operator: any line there
    // makes the number used.
    if (number.startsWith(QLatin1String("XS")))
        return numberIn(QStringLiteral("jxc_lsxssptemp"), number) ||
               numberIn(QStringLiteral("jxc_posxssp"), number);
    if (number.startsWith(QLatin1String("XT"))) return numberIn(QStringLiteral("jxc_posthsp"), number);
    return false;
}

void EnsureNumberHolds() {
    if (!Db().tableExists(kHolds)) CreateTableNamed(kHolds);
}

// The program's own token counts as running even without a login table; any other token needs its
// row in jxc_login.
bool LoginRunIsRunning(const QString& token) {
    if (token == ThisLoginSeat().token) return true;
    if (!Db().tableExists(kLogins)) return false;
    return !Db().scalar(QStringLiteral("select 1 from jxc_login where lg_token=?1 limit 1"), {token}).isNull();
}

// Parameter ?1 is taken by the token inside kHeldByOtherRun, so the table and number follow as ?2
// and ?3, and the token must stay first in the list.
bool DjhHeldElsewhere(const QString& lineTable, const QString& number) {
    if (number.isEmpty() || !othersMayHold()) return false;
    return !Db().scalar(QStringLiteral("select 1 from jxc_djhzy h where h.hd_table=?2 and h.gl_djh=?3 and %1 limit 1")
                            .arg(QLatin1String(kHeldByOtherRun)),
                        {ThisLoginSeat().token, holdTable(lineTable), number})
                .isNull();
}

// Returns false only when another running program holds the number. An empty number needs no hold
// and succeeds.
bool HoldDjh(const QString& lineTable, const QString& number) {
    if (number.isEmpty()) return true;
    db::Database& d = Db();
    EnsureNumberHolds();
    const LoginSeat& me = ThisLoginSeat();
    const QString table = holdTable(lineTable);
    // Holding a number twice from the same run succeeds without adding a second row.
    if (!d.scalar(QStringLiteral("select 1 from jxc_djhzy where hd_table=?1 and gl_djh=?2 and lg_token=?3 limit 1"),
                  {table, number, me.token})
             .isNull())
        return true;
    if (DjhHeldElsewhere(lineTable, number)) return false;
    // A hold left by a program that is no longer running goes with the take-over.
    d.exec(QStringLiteral("delete from jxc_djhzy where hd_table=?1 and gl_djh=?2"), {table, number});
    d.exec(QStringLiteral("insert into jxc_djhzy (hd_table,gl_djh,lg_token,lg_program,lg_machine,a_name,hd_time) "
                          "values (?1,?2,?3,?4,?5,?6,?7)"),
           {table, number, me.token, me.program, me.machine, CurOperatorName,
            Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
    return true;
}

// True when the hold was written under a different lg_program and its run has ended. Without the
// login table no run can be shown to be alive, so the program name alone decides.
bool DjhLeftByOtherProgram(const QString& lineTable, const QString& number) {
    if (number.isEmpty() || !Db().tableExists(kHolds)) return false;
    const bool logins = Db().tableExists(kLogins);
    return !Db().scalar(QStringLiteral("select 1 from jxc_djhzy h where h.hd_table=?1 and h.gl_djh=?2 and "
                                       "h.lg_program<>?3 %1 limit 1")
                            .arg(logins ? QStringLiteral("and not exists (select 1 from jxc_login l where "
                                                         "l.lg_token=h.lg_token)")
                                        : QString()),
                        {holdTable(lineTable), number, ThisLoginSeat().program})
                .isNull();
}

// The token in the condition limits the delete to this run's hold, so releasing a number held by
// another program changes nothing.
void ReleaseDjh(const QString& lineTable, const QString& number) {
    if (number.isEmpty() || !Db().tableExists(kHolds)) return;
    Db().exec(QStringLiteral("delete from jxc_djhzy where hd_table=?1 and gl_djh=?2 and lg_token=?3"),
              {holdTable(lineTable), number, ThisLoginSeat().token});
}

// The class row must already be stored with its parent, as both are looked up by key. Classes
// under parent 1 get four digits from 1000; deeper ones get the parent's code plus three digits
// from 100. Under "1000" with "1000104" as the largest child, the next is "1000105". The length
// test keeps grandchildren out of the maximum.
QString GetNewClassSn(const QString& key) {
    const QString parent = GetSqlValue(
        QStringLiteral("select gc_pid from jxc_goodsclass where gc_key=%1").arg(wholeNumber(key)));
    if (parent.isEmpty()) throw db::DbError(QStringLiteral("商品类别 %1 不存在").arg(key));
    if (parent == QLatin1String("1")) {
        const QString m = GetSqlValue(
            QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where length(gc_sn)=4"));
        if (m.isEmpty()) return QStringLiteral("1000");
        const qint64 next = wholeNumber(m) + 1;
        if (next > 9999) throw db::DbError(QStringLiteral("一级商品类别已满（最多 9000 个），不能再增加。"));
        return QString::number(next);
    }
    const QString s = GetSqlValue(
        QStringLiteral("select gc_sn from jxc_goodsclass where gc_key=%1").arg(wholeNumber(parent)));
    const QString m =
        GetSqlValue(QStringLiteral("select max(gc_sn) as gcsn from jxc_goodsclass where gc_sn like %1 "
                                   "and length(gc_sn)=%2")
                        .arg(SqlQuote(s + QLatin1Char('%')), QString::number(s.size() + 3)));
    if (m.isEmpty()) return s + QStringLiteral("100");
    const qint64 next = wholeNumber(m.right(3)) + 1;
    if (next > 999) throw db::DbError(QStringLiteral("该类别下的子类别已满（最多 900 个），不能再增加。"));
    return m.left(m.size() - 3) + QString::number(next);
}

void SetClassCodes(db::Query& query) {
    const QString key = query.FieldByName(QStringLiteral("gc_key")).AsString();
    const QString name = query.FieldByName(QStringLiteral("gc_name")).AsString();
    // Fetched before Edit, so a full class level or a missing parent throws while the row is still
    // unedited.
    const QString sn = GetNewClassSn(key);
    query.Edit();
    query.FieldByName(QStringLiteral("gc_jm")).SetAsString(GetPyJm(name));
    query.FieldByName(QStringLiteral("gc_sn")).SetAsString(sn);
    query.FieldByName(QStringLiteral("gc_cid")).SetAsString(key);
    query.Post();
}

// The name and its gc_jm change together, while the class code stays as it is.
void SetClassName(db::Query& query, const QString& name) {
    query.Edit();
    query.FieldByName(QStringLiteral("gc_name")).SetAsString(name);
    query.FieldByName(QStringLiteral("gc_jm")).SetAsString(GetPyJm(name));
    query.Post();
}

// Goods codes have eight digits and begin with the class code. For class "1000" the first is
// "10000001", and "10000007" is followed by "10000008". Stored codes of another length or with
// other characters are ignored.
QString GetNewGoodsSn(const QString& classNumber) {
    const QString m = GetSqlValue(QStringLiteral("select max(g_sn) from jxc_goods where isnumeric(g_sn) and "
                                                 "length(g_sn)=8 and g_sn like %1")
                                      .arg(SqlQuote(classNumber + QLatin1Char('%'))));
    bool ok = false;
    const qint64 n = m.toLongLong(&ok);
    if (!m.isEmpty() && ok) return QString::number(n + 1);
    return (classNumber + QStringLiteral("000000")).left(7) + QLatin1Char('1');
}

QString GetImportFieldId(const QString& caption, const QString& table) {
    return GetSqlValue(
        QStringLiteral("select i_fieldid from jxc_import where i_tablename=%1 and i_fieldname=%2")
            .arg(SqlQuote(table), SqlQuote(caption)));
}

// The clause is added as it stands, so it must bring its own "where" or be empty. The column
// should be one that is filled in the matching rows, since an empty value reads as no record.
bool HasRecord(const QString& table, const QString& column, const QString& whereClause) {
    return !GetSqlValue(QStringLiteral("select %1 from %2 %3 limit 1").arg(column, table, whereClause))
                .isEmpty();
}

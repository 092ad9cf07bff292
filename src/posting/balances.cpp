/*
 * Maintains the running balance stored on each row of three ledgers: parties, invoices and cash. A
 * BalanceLedger constant describes each one, and the shared functions build their SQL from it.
 * Balances are brought up to date in two ways: the Recalc functions walk the rows from a date and
 * correct them one by one, while the Append functions insert a row and shift the later balances in
 * two queued statements. Both rely on the same order, date and then id, which the readers also use
 * to find the latest balance. For parties the final balance is copied to the customer or supplier
 * record as well.
 */
#include "posting/balances.h"

#include "common/data_module.h"
#include "posting/ledger_scan.h"
#include "posting/posting_rows.h"

#include <vector>

namespace {

// One running-balance ledger: its table, the condition naming one party or account
// (parameters ?1, ?2), the order and balance columns and the signed amount columns.
struct BalanceLedger {
    const char* table;
    // Its parameters start at ?1, so statements number their own from keyCount + 1 or shift these
    // with RenumberedParameters.
    const char* filter;
    int keyCount;
    const char* keyColumns[2];  // the columns ?1, ?2 of the filter compare
    const char* date;
    // Each row holds the balance of the row before it plus plus1 and plus2 less minus.
    const char* balance;
    const char* plus1;
    // This one and minus may be null for a ledger without such a column; the amount then counts as
    // 0.
    const char* plus2;
    const char* minus;
};

// The keys run type first, then party, the reverse of the argument order of the public functions.
const BalanceLedger kParty{
    "jxc_ysyfk", "k_type=?1 and k_ghskh=?2", 2, {"k_type", "k_ghskh"}, "k_rq", "k_ljje", "k_qcje", "k_yfje",
    "k_sfje"};
// Rows with fp_check 0 take no part: they neither count in a balance nor get one rewritten.
const BalanceLedger kInvoice{"jxc_fpdjb", "fp_check<>0 and fp_type=?1 and fp_ghskh=?2",
                             2,           {"fp_type", "fp_ghskh"},
                             "fp_rq",     "fp_ljje",
                             "fp_qcje",   "fp_yfje",
                             "fp_kpje"};
// A single amount column and nothing to subtract, so a payment out lowers the balance only if
// xj_je is negative.
const BalanceLedger kCash{
    "jxc_xjyh", "xj_chk='1' and xj_kmmc=?1", 1, {"xj_kmmc", nullptr}, "xj_rq", "xj_ljje", "xj_je", nullptr,
    nullptr};

QString text(const char* s) {
    return QString::fromLatin1(s);
}

QString orZero(const QString& v) {
    return v.isEmpty() ? QStringLiteral("0") : v;
}

// The balance of the last row at or before the date (below rowId unless it is "0").
QString balanceAt(const BalanceLedger& l, QVariantList keys, const QString& rowId, const QString& date) {
    const int n = l.keyCount;
    // The date comes right after the keys and the optional row id after that: ?3 and ?4 with two
    // keys, ?2 and ?3 with one.
    QString sql = QStringLiteral("select %1 from %2 where %3 and %4<=?%5")
                      .arg(text(l.balance), text(l.table), text(l.filter), text(l.date))
                      .arg(n + 1);
    keys << date;
    const QString limit = rowId.trimmed().isEmpty() ? QStringLiteral("0") : rowId.trimmed();
    if (limit != QLatin1String("0")) {
        sql += QStringLiteral(" and id<?%1").arg(n + 2);
        keys << limit.toLongLong();
    }
    // Among rows of the same date the highest id is the latest.
    sql += QStringLiteral(" order by %1 desc,id desc limit 1").arg(text(l.date));
    return orZero(db::ValueToText(Db().scalar(sql, keys)));
}

// The first callback takes the stored balance to start from, 0 if it is not called, and the second
// collects the rows to recompute. Starting at 100, a row with plus2 50 and minus 20 gets 130. The
// result is the last balance, or the starting one when there are no rows.
double walkBalances(const BalanceLedger& l, const QVariantList& keys, const QString& date, qint64 id) {
    db::Database& d = Db();
    const LedgerScan scan{text(l.table), text(l.filter), text(l.date), keys};
    double balance = 0;
    struct Row {
        qint64 id;
        double plus1, plus2, minus;
        QVariant stored;
    };
    // Collected first, so that the updates do not change the ledger while it is being scanned.
    std::vector<Row> rows;
    // The callbacks read by position: c is the id, c + 1 to c + 3 the amounts and c + 4 the
    // balance. A change of order here needs the same change there.
    const QString columns = QStringLiteral("id,%1,%2,%3,%4")
                                .arg(text(l.plus1), l.plus2 ? text(l.plus2) : QStringLiteral("0"),
                                     l.minus ? text(l.minus) : QStringLiteral("0"), text(l.balance));
    scan.walk(
        d, columns, date, id, [&balance](db::Statement& st, int c) { balance = st.value(c + 4).toDouble(); },
        [&rows](db::Statement& st, int c) {
            rows.push_back({st.value(c).toLongLong(), st.value(c + 1).toDouble(), st.value(c + 2).toDouble(),
                            st.value(c + 3).toDouble(), st.value(c + 4)});
        });

    db::Statement update(
        d, QStringLiteral("update %1 set %2=?1 where id=?2").arg(text(l.table), text(l.balance)));
    for (const Row& r : rows) {
        balance = balance + r.plus1 + r.plus2 - r.minus;
        // Only rows whose balance is missing or different are written; the sum continues from the
        // computed value either way.
        if (!r.stored.isValid() || r.stored.isNull() || r.stored.toDouble() != balance)
            update.executeLater({balance, r.id});
    }
    return balance;
}

// The party's record that keeps its current balance, or null for another type.
const char* partyRecord(const QString& type) {
    // The part of an update after its first word; %1 takes the new balance and %2 the party, and
    // the two callers fill them differently.
    if (type == QLatin1String("kh")) return "jxc_khxx set kh_lwje=%1 where kh_sn=%2";
    if (type == QLatin1String("ghs")) return "jxc_ghsxx set ghs_lwje=%1 where ghs_sn=%2";
    return nullptr;
}

// The ledger and the party's record change in one transaction, so the record cannot be left with a
// balance that the ledger no longer ends in.
void recalcParty(const QString& party, const QString& type, const QString& date, qint64 id) {
    db::Database& d = Db();
    db::Transaction tx(d);
    const double last = walkBalances(kParty, {type, party}, date, id);
    if (const char* record = partyRecord(type))
        d.execLater(QStringLiteral("update ") +
                        QString::fromLatin1(record).arg(QStringLiteral("?1"), QStringLiteral("?2")),
                    {last, party});
    tx.commit();
}

// The value of a row's column, 0 when the ledger or the row has none (an amount not given).
QVariant valueOf(const RowValues& values, const char* column) {
    if (!column) return 0;
    for (const auto& [name, value] : values)
        if (name == QLatin1String(column)) return value.isNull() ? QVariant(0) : value;
    return 0;
}

// Inserts the row with its balance (the last row's up to its date, plus its own amounts) and
// rewrites the balances dated after it, all on the server's side: nothing is read back, so the
// statements go with the posting's next one. The row must belong to the ledger's filter.
void appendRow(const BalanceLedger& l, RowValues values) {
    db::Database& d = Db();
    const QString balance = text(l.balance);
    // A balance supplied by the caller is dropped, because the insert computes its own and would
    // otherwise name the column twice.
    values.removeIf([&balance](const auto& v) { return v.first == balance; });
    QStringList columns;
    QVariantList params;
    QVariantList keys;
    QString date;
    for (const auto& [column, value] : values) {
        columns << column;
        params << value;
        if (column == QLatin1String(l.date)) date = value.toString();
    }
    // The outer loop runs over the key columns, so the keys come out in the order of ?1 and ?2,
    // however the caller arranged the values.
    for (int i = 0; i < l.keyCount; ++i)
        for (const auto& [column, value] : values)
            if (column == QLatin1String(l.keyColumns[i])) keys << value;
    // Catches a missing key column in debug builds only; a missing date column is not noticed
    // here.
    Q_ASSERT(keys.size() == l.keyCount);
    const int n = static_cast<int>(params.size());
    const QString table = text(l.table);
    const QString dateColumn = text(l.date);
    // The last balance up to the date; the ledger's keys and the date are parameters from base+1 on.
    const auto lastUpTo = [&](int base) {
        return QStringLiteral(
                   "coalesce((select %1 from %2 where %3 and %4<=?%5 order by %4 desc,id desc limit 1),0)")
            .arg(balance, table, RenumberedParameters(text(l.filter), base), dateColumn)
            .arg(base + l.keyCount + 1);
    };
    // The order must match the numbers used in the insert. With 6 columns and two keys, the keys
    // are ?7 and ?8, the date ?9 and the amounts ?10 to ?12.
    params << keys << date << valueOf(values, l.plus1) << valueOf(values, l.plus2)
           << valueOf(values, l.minus);
    d.execLater(QStringLiteral("insert into %1 (%2,%3) select %4,%5+?%6+?%7-?%8")
                    .arg(table, columns.join(QLatin1Char(',')), balance, Placeholders(1, n), lastUpTo(n))
                    .arg(n + l.keyCount + 2)
                    .arg(n + l.keyCount + 3)
                    .arg(n + l.keyCount + 4),
                params);

    // Rows dated after it: the new row's balance plus their running sum, written where it differs.
    const QString amount =
        QStringLiteral("coalesce(%1,0)+%2-%3")
            .arg(text(l.plus1),
                 l.plus2 ? QStringLiteral("coalesce(%1,0)").arg(text(l.plus2)) : QStringLiteral("0"),
                 l.minus ? QStringLiteral("coalesce(%1,0)").arg(text(l.minus)) : QStringLiteral("0"));
    // Keys and date go in twice, once for the starting balance and once for the rows to change: ?1
    // to ?3 and ?4 to ?6 with two keys.
    QVariantList later = keys;
    later << date << keys << date;
    // Runs after the insert, so its starting balance already includes the new row. With 100 on day
    // 1 and 130 on day 3, adding 20 on day 2 stores 120 there and turns the 130 into 150. The
    // comparison with "is not" also catches rows whose balance is null.
    d.execLater(
        QStringLiteral("update %1 set %2=s.run_ from (select id as id_,%3+sum(%4) over (order by %5,id) as "
                       "run_ from %1 where %6 and %5>?%7) s where %1.id=s.id_ and %1.%2 is not s.run_")
            .arg(table, balance, lastUpTo(0), amount, dateColumn,
                 RenumberedParameters(text(l.filter), l.keyCount + 1))
            .arg(2 * l.keyCount + 2),
        later);
}

void recalc(const BalanceLedger& l, const QVariantList& keys, const QString& date, qint64 id) {
    db::Transaction tx(Db());
    walkBalances(l, keys, date, id);
    tx.commit();
}

}  // namespace

QString GetLedgerBalance(const QString& party, const QString& type, const QString& rowId,
                         const QString& date) {
    return balanceAt(kParty, {type, party}, rowId, date);
}

// Looks at the latest row whatever its date and rounds to two decimals, which GetLedgerBalance
// does not do.
QString GetLastLedgerBalance(const QString& party, const QString& type) {
    return orZero(
        db::ValueToText(Db().scalar(QStringLiteral("select round(k_ljje+0.000,2) from jxc_ysyfk where "
                                                   "k_type=?1 and k_ghskh=?2 order by k_rq desc,id desc "
                                                   "limit 1"),
                                    {type, party})));
}

void RecalcLedger(const QString& party, const QString& type, const QString& date) {
    recalcParty(party, type, date, 0);
}

void RecalcLedgerFrom(const QString& party, const QString& type, const QString& date, qint64 id) {
    recalcParty(party, type, date, id);
}

QString GetInvoiceBalance(const QString& party, const QString& type, const QString& rowId,
                          const QString& date) {
    return balanceAt(kInvoice, {type, party}, rowId, date);
}

void RecalcInvoiceLedger(const QString& party, const QString& type, const QString& date) {
    recalc(kInvoice, {type, party}, date, 0);
}

void RecalcInvoiceLedgerFrom(const QString& party, const QString& type, const QString& date, qint64 id) {
    recalc(kInvoice, {type, party}, date, id);
}

// The latest balance of the account without a date limit, given as stored; only rows with xj_chk
// '1' count.
QString GetCashBalance(const QString& account) {
    return orZero(
        db::ValueToText(Db().scalar(QStringLiteral("select xj_ljje from jxc_xjyh where xj_chk='1' and "
                                                   "xj_kmmc=?1 order by xj_rq desc,id desc limit 1"),
                                    {account})));
}

void RecalcCashAccount(const QString& account, const QString& date) {
    recalc(kCash, {account}, date, 0);
}

void RecalcCashAccountFrom(const QString& account, const QString& date, qint64 id) {
    recalc(kCash, {account}, date, id);
}

// The record takes the balance of the ledger's last row, not of the row just added, because a
// back-dated row is not the last: in the case of 120 on day 2 and 150 on day 3 it must get 150.
// The update is therefore queued after both statements of appendRow. Other types change the ledger
// only.
void AppendPartyRow(const RowValues& values) {
    appendRow(kParty, values);
    const QString type = valueOf(values, "k_type").toString();
    if (const char* record = partyRecord(type)) {
        const QVariant party = valueOf(values, "k_ghskh");
        Db().execLater(
            QStringLiteral("update ") +
                QString::fromLatin1(record).arg(
                    QStringLiteral("coalesce((select k_ljje from jxc_ysyfk where k_type=?1 and k_ghskh=?2 "
                                   "order by k_rq desc,id desc limit 1),0)"),
                    QStringLiteral("?3")),
            {type, party, party});
    }
}

// The values must carry a nonzero fp_check. It is part of the filter but not of the key columns,
// so the assertion does not cover it.
void AppendInvoiceRow(const RowValues& values) {
    appendRow(kInvoice, values);
}

// Likewise xj_chk must be '1' in the values, or later balances would be computed without this row.
void AppendCashRow(const RowValues& values) {
    appendRow(kCash, values);
}

/*
 * Builds and runs the SQL that postings and cancels share: inserting rows, deleting ledger rows,
 * looking up names and writing out parameter lists. Values are bound as numbered parameters, while
 * table names, column names and conditions are spliced into the statement text and so have to be
 * SQL written by the program. Deleting money rows only notes what changed in the caller's
 * LedgerRecalc; the caller runs it afterwards.
 */
#include "posting/posting_rows.h"

#include "common/data_module.h"
#include "posting/ledger_recalc.h"

#include <QSet>
#include <QStringList>

// Columns and parameters grow in step, so the nth pair is bound to ?n: two pairs a and b give
// "(a,b) values (?1,?2)". The list must not be empty. The id is read straight after the insert,
// before another insert can replace it.
qint64 InsertRow(const QString& table, const RowValues& values) {
    QStringList columns;
    QVariantList params;
    for (const auto& [column, value] : values) {
        columns << column;
        params << value;
    }
    db::Database& d = Db();
    d.exec(QStringLiteral("insert into %1 (%2) values (%3)")
               .arg(table, columns.join(QLatin1Char(',')), Placeholders(1, static_cast<int>(params.size()))),
           params);
    return d.lastInsertRowId();
}

std::unique_ptr<db::Statement> ServerReadAhead(const QString& sql, const QVariantList& params,
                                               bool planOnce) {
    db::Database& d = Db();
    // A null result is the normal answer on a file database, so callers must test the pointer and
    // read in their own way.
    if (!d.isServer()) return nullptr;
    auto st = std::make_unique<db::Statement>(d, sql);
    if (planOnce) st->planOnce();
    st->bindAll(params);
    st->sendAhead();
    return st;
}

// Placeholders(4,3) gives "?4,?5,?6"; a count of 0 gives an empty string.
QString Placeholders(int first, int count) {
    QStringList marks;
    for (int i = 0; i < count; ++i) marks << QStringLiteral("?%1").arg(first + i);
    return marks.join(QLatin1Char(','));
}

// "Ab1" and "ab1" fold to the same text and give true. An exact repeat would do so too, which is
// why the codes must be distinct.
bool CodesDifferInCaseAlone(const QStringList& codes) {
    QSet<QString> folded;
    for (const QString& code : codes) {
        const QString f = code.toCaseFolded();
        if (folded.contains(f)) return true;
        folded.insert(f);
    }
    return false;
}

// With the columns Text and Id, two rows and first 3, the result is "(values (cast(?3 as
// text),cast(?4 as bigint)),(cast(?5 as text),cast(?6 as bigint)))". At least one row is needed,
// since an empty list of values is not valid SQL.
QString TypedValues(const std::vector<ValueType>& columns, int rows, int first) {
    QStringList types;
    for (ValueType t : columns) switch (t) {
            // A code compares case-blind as the tables' codes do.
            case ValueType::Code:
                types << (Db().isServer() ? QStringLiteral("citext") : QStringLiteral("text"));
                break;
            case ValueType::Text:
                types << QStringLiteral("text");
                break;
            case ValueType::Id:
                types << QStringLiteral("bigint");
                break;
            case ValueType::Number:
                types << QStringLiteral("double precision");
                break;
        }
    QStringList out;
    for (int r = 0, at = first; r < rows; ++r) {
        QStringList row;
        // The position runs on across the rows and is not reset, so the caller binds the values
        // row by row without gaps.
        for (const QString& type : types) row << QStringLiteral("cast(?%1 as %2)").arg(at++).arg(type);
        out << QLatin1Char('(') + row.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return QStringLiteral("(values %1)").arg(out.join(QLatin1Char(',')));
}

// The rows are read before they are deleted because their party or account, type and date are
// known only from the rows themselves. The condition is used twice with the same parameters, so it
// must select the same rows both times.
void DeleteMoneyRows(MoneyLedger ledger, const QString& where, const QVariantList& params,
                     LedgerRecalc& recalc) {
    QString table, columns;
    switch (ledger) {
        case MoneyLedger::Party:
            table = QStringLiteral("jxc_ysyfk");
            columns = QStringLiteral("id,k_ghskh,k_type,k_rq");
            break;
        case MoneyLedger::Invoice:
            table = QStringLiteral("jxc_fpdjb");
            columns = QStringLiteral("id,fp_ghskh,fp_type,fp_rq");
            break;
        case MoneyLedger::Cash:
            table = QStringLiteral("jxc_xjyh");
            // Cash rows have no type; the empty literal keeps the date in the fourth column as for
            // the other ledgers.
            columns = QStringLiteral("id,xj_kmmc,'',xj_rq");
            break;
    }
    db::Database& d = Db();
    {
        // The block finishes this read before the delete on the same table begins.
        db::Statement rows(d, QStringLiteral("select %1 from %2 where %3").arg(columns, table, where));
        rows.bindAll(params);
        while (rows.step()) {
            const qint64 id = rows.value(0).toLongLong();
            const QString key = rows.value(1).toString();
            const QString type = rows.value(2).toString();
            const QString date = rows.value(3).toString();
            switch (ledger) {
                case MoneyLedger::Party:
                    recalc.touchParty(key, type, date, id);
                    break;
                case MoneyLedger::Invoice:
                    recalc.touchInvoice(key, type, date, id);
                    break;
                case MoneyLedger::Cash:
                    recalc.touchCash(key, date, id);
                    break;
            }
        }
    }
    d.exec(QStringLiteral("delete from %1 where %2").arg(table, where), params);
}

std::optional<QString> RecordName(const char* table, const char* nameColumn, const char* keyColumn,
                                  const QString& code) {
    // The result has one entry per key, so front() exists even when the record does not.
    return RecordNames({{table, nameColumn, keyColumn, code}}).front();
}

// Each key becomes one subselect of a single row, so a missing record leaves a NULL in its own
// column and does not affect the others. The list must not be empty, or the statement would select
// nothing.
std::vector<std::optional<QString>> RecordNames(const std::vector<RecordKey>& keys) {
    QStringList columns;
    QVariantList codes;
    for (const RecordKey& k : keys) {
        // Appended first, so that the size is the 1-based number of this key's parameter.
        codes << k.code;
        columns << RecordNameColumn(k, QStringLiteral("?%1").arg(codes.size()));
    }
    db::Statement st(Db(), QStringLiteral("select ") + columns.join(QLatin1Char(',')));
    st.keepPlan();
    st.bindAll(codes);
    std::vector<std::optional<QString>> out(keys.size());
    if (st.step())
        for (size_t i = 0; i < keys.size(); ++i)
            if (!st.value(static_cast<int>(i)).isNull()) out[i] = db::ValueToText(st.value(static_cast<int>(i)));
    return out;
}

// The code is spliced in as SQL, so it has to be a placeholder such as "?1" or a column name, not
// the code's value.
QString RecordNameColumn(const RecordKey& key, const QString& code) {
    // A name of no value reads as empty: NULL is left to say there is no record.
    return QStringLiteral("(select ifnull(%1,'') from %2 where %3=%4 limit 1)")
        .arg(QLatin1String(key.nameColumn), QLatin1String(key.table), QLatin1String(key.keyColumn), code);
}

QString MissingRecordText(const QString& title, const QString& number, const QString& role,
                          const QString& code) {
    // All four texts are filled in by one call, so a "%1" inside a code or number is not taken for
    // a placeholder.
    return QStringLiteral("%1%2的%3“%4”不存在，不能审核！").arg(title, number, role, code);
}

#include "common/number_audit.h"

#include "common/data_module.h"
#include "common/schema.h"
#include "common/ledger_month_sums.h"
#include "common/stock_totals.h"

namespace {

// Columns every line of their table holds a number in: the lines' arithmetic reads them
// without a default. (A goods price left empty reads as 0 everywhere.)
const char* const kRequired[][2] = {
    {"jxc_jhsp", "jh_sl"},
    {"jxc_jhsp", "jh_dj"},
    {"jxc_jhsp", "jh_zje"},
};

bool isNumberType(const QString& declared) {
    const QString t = declared.trimmed().toLower();
    return t.startsWith(QLatin1String("numeric")) || t.startsWith(QLatin1String("real")) ||
           t == QLatin1String("int") || t == QLatin1String("integer");
}

bool required(const QString& table, const QString& column) {
    for (const auto& r : kRequired)
        if (table == QLatin1String(r[0]) && column == QLatin1String(r[1])) return true;
    return false;
}

}  // namespace

QStringList StoredNonNumbers() {
    QStringList found;
    db::Database& d = Db();
    for (const TableDef& def : AllTableDefs()) {
        const QString table = QString::fromLatin1(def.name);
        if (table == QLatin1String(kStockTotalsTable) || table == QLatin1String(kLedgerMonthSumsTable)) continue;
        QStringList columns, tests;
        for (const SchemaColumn& c : def.columns) {
            if (!isNumberType(QString::fromLatin1(c.type))) continue;
            const QString column = QString::fromLatin1(c.name);
            // Beyond every finite double: an infinity, and on the server a NaN (it sorts above
            // every number there; the embedded engine keeps a NaN as no value).
            QString bad = QStringLiteral("abs(%1)>1e308").arg(column);
            if (required(table, column)) bad += QStringLiteral(" or %1 is null").arg(column);
            columns << column;
            tests << QStringLiteral("sum(case when %1 then 1 else 0 end)").arg(bad);
        }
        // One pass over each table, and none over a table an older database lacks.
        if (tests.isEmpty() || !d.tableExists(table)) continue;
        bool complete = true;
        for (const QString& c : columns) complete = complete && d.columnExists(table, c);
        if (!complete) continue;
        db::Statement st(d, QStringLiteral("select %1 from %2").arg(tests.join(QLatin1Char(',')), table));
        if (!st.step()) continue;
        for (int i = 0; i < columns.size(); ++i) {
            const qint64 n = st.value(i).toLongLong();
            if (n > 0) found << QStringLiteral("%1.%2：%3行").arg(table, columns[i]).arg(n);
        }
    }
    return found;
}

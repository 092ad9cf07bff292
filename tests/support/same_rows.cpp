/*
 * Renders query results as text lines, column names first, and reports the first place where two
 * such lists part. SQL strings and portioned lists both end in the RowsOf that takes a query, so
 * values are formatted alike however they were read. The tie-tolerant comparison runs RowsDiffer
 * twice, on sorted rows and on the order columns.
 */
#include "support/same_rows.h"

#include "common/data_module.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"

#include <algorithm>
#include <cmath>

QStringList RowsOf(const db::Query& q) {
    q.ReadAll();
    QStringList rows, names;
    for (int i = 0; i < q.FieldCount(); ++i) names << q.FieldName(i);
    rows << names.join(QLatin1Char('|'));
    for (const std::vector<QVariant>& row : q.Rows()) {
        QStringList fields;
        for (int i = 0; i < q.FieldCount(); ++i) fields << db::ValueToText(row[i], q.IsBitColumn(i));
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList RowsOf(const QString& sql) {
    db::Query q(&Db());
    q.Open(sql);
    return RowsOf(q);
}

namespace {

QStringList rowsInPortions(const QString& sql, db::DeferredRead few, int portion) {
    few.portion = portion;
    db::Query q(&Db());
    q.SetSql(sql, few);
    q.Open();
    // Each call fetches a further portion until none is left, so the rows arrive piecemeal before
    // RowsOf asks for the rest.
    while (q.ReadMore()) {
    }
    return RowsOf(q);
}

}  // namespace

QStringList RowsInPortions(const db::UnitedList& list, int portion) {
    return rowsInPortions(list.Sql(), list.Read(), portion);
}

QStringList RowsInPortions(const db::PartedList& list, int portion) {
    return rowsInPortions(list.Sql(), list.Read(), portion);
}

QString RowsDiffer(const QString& before, const QString& after) { return RowsDiffer(RowsOf(before), RowsOf(after)); }

QString RowsDiffer(const QStringList& a, const QStringList& b) {
    // Index 0 is the header, so i is also the data row's number counted from 1.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return QStringLiteral("%1: %2\n  now: %3").arg(i == 0 ? QStringLiteral("columns") : QStringLiteral("row %1").arg(i), a[i], b[i]);
    // Reached only when one list begins with the whole of the other; sizes 4 and 6 include the
    // header, giving "3 rows, now 5".
    if (a.size() != b.size()) return QStringLiteral("%1 rows, now %2").arg(a.size() - 1).arg(b.size() - 1);
    return {};
}

QString RowsDifferUpToTies(const QStringList& before, const QStringList& after,
                           const QStringList& orderColumns) {
    auto sorted = [](QStringList rows) {
        // The header stays first, and the check keeps begin() + 1 valid.
        if (!rows.isEmpty()) std::sort(rows.begin() + 1, rows.end());
        return rows;
    };
    auto ordered = [&orderColumns](const QStringList& rows) {
        const QStringList header = rows.value(0).split(QLatin1Char('|'));
        QStringList out;
        for (const QString& row : rows) {
            const QStringList fields = row.split(QLatin1Char('|'));
            QStringList key;
            for (const QString& name : orderColumns) key << fields.value(header.indexOf(name));
            out << key.join(QLatin1Char('|'));
        }
        return out;
    };
    const QString rows = RowsDiffer(sorted(before), sorted(after));
    return rows.isEmpty() ? RowsDiffer(ordered(before), ordered(after)) : rows;
}

QStringList RowsToMillionths(QStringList rows) {
    for (QString& row : rows) {
        QStringList fields = row.split(QLatin1Char('|'));
        for (QString& f : fields) {
            bool number = false;
            const double v = f.toDouble(&number);
            // Requiring a point leaves whole numbers and digit codes as they are; 0.1234567 is
            // rounded to 0.123457.
            if (number && f.contains(QLatin1Char('.'))) f = db::FormatReal(std::round(v * 1e6) / 1e6);
        }
        row = fields.join(QLatin1Char('|'));
    }
    return rows;
}

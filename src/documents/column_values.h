#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// Column names and bound values of one statement, built side by side. A column a kind does not
// keep comes as an empty name and is left out.
struct ColumnValues {
    QStringList cols;
    QVariantList vals;
    void add(const QString& col, const QVariant& v) {
        if (col.isEmpty()) return;
        cols << col;
        vals << v;
    }
    QString insert(const QString& table) const {
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        return QStringLiteral("insert into %1 (%2) values (%3)")
            .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    // Ends in "where id=?": the row's id is bound after the values.
    QString update(const QString& table) const {
        QStringList sets;
        for (const QString& c : cols) sets << c + QStringLiteral("=?");
        return QStringLiteral("update %1 set %2 where id=?").arg(table, sets.join(QLatin1Char(',')));
    }
};

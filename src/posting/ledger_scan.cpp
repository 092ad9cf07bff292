/*
 * Reads a running-balance ledger around a position with one SQL statement and hands its rows to
 * two callbacks. walk builds four selects from the ledger's table, filter and keys, and
 * RenumberedParameters gives each its own parameter numbers. Joined by union all and sorted by
 * part, they deliver the row before the position ahead of the rows from it on. Values are appended
 * to one list in the order of the numbers, so text and bindings must change together.
 */
#include "posting/ledger_scan.h"

#include <QRegularExpression>

// The text is rebuilt piece by piece instead of replaced in place, so a number just written is
// never matched again. With base 4, "?1 and ?2" becomes "?5 and ?6".
QString RenumberedParameters(const QString& sql, int base) {
    static const QRegularExpression mark(QStringLiteral(R"(\?(\d+))"));
    QString out;
    qsizetype at = 0;
    for (auto it = mark.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(sql).mid(at, m.capturedStart() - at);
        out += QStringLiteral("?%1").arg(base + m.captured(1).toInt());
        at = m.capturedEnd();
    }
    out += QStringView(sql).mid(at);
    return out;
}

bool LedgerScan::walk(db::Database& d, const QString& columns, const QString& date, qint64 id,
                      const std::function<void(db::Statement&, int)>& before,
                      const std::function<void(db::Statement&, int)>& each) const {
    // Each arm is one index range, and numbers its parameters apart: the server types a
    // parameter used twice as the codes' case-blind type, which the dates' index cannot serve.
    struct Arm {
        int part;
        const char* condition;
        const char* order;
        bool withId;
    };
    static constexpr Arm arms[] = {{0, "<date>=<d> and id<<id>", " order by id desc limit 1", true},
                                   {1, "<date><<d>", " order by <date> desc,id desc limit 1", false},
                                   {2, "<date>=<d> and id>=<id>", " order by id", true},
                                   {3, "<date>><d>", " order by <date>,id", false}};
    const int n = static_cast<int>(keys.size());
    QStringList selects;
    QVariantList params;
    for (const Arm& a : arms) {
        // With two keys the arms start from 0, 4, 7 and 11: keys and date take three numbers, and
        // an arm with withId takes a fourth.
        const int base = static_cast<int>(params.size());
        // The ledger's own parameters ?1..?n, renumbered from the arm's first.
        const QString filter = RenumberedParameters(this->filter, base);
        const QString sql =
            QStringLiteral("select %1 as part_,%2 as date_,id as id_,%3 from %4 where %5 and %6")
                .arg(QString::number(a.part), dateColumn, columns, table, filter,
                     QString::fromLatin1(a.condition)
                         .replace(QLatin1String("<date>"), dateColumn)
                         .replace(QLatin1String("<d>"), QStringLiteral("?%1").arg(base + n + 1))
                         .replace(QLatin1String("<id>"), QStringLiteral("?%1").arg(base + n + 2))) +
            QString::fromLatin1(a.order).replace(QLatin1String("<date>"), dateColumn);
        selects << QStringLiteral("select * from (%1) a%2").arg(sql).arg(a.part);
        params << keys << date;
        if (a.withId) params << id;
    }
    db::Statement st(d, selects.join(QStringLiteral(" union all ")) + QStringLiteral(" order by part_,date_,id_"));
    st.planOnce();
    st.bindAll(params);
    bool found = false;
    while (st.step()) {
        const int part = st.value(0).toInt();
        // Parts 0 and 1 give at most one row each and part 0 sorts first, so an earlier id on the
        // same date wins and the row of an earlier date is ignored.
        if (part < 2) {
            if (!found) before(st, 3);
            found = true;
        } else {
            each(st, 3);
        }
    }
    return found;
}

#include "posting/ledger_scan.h"

namespace {

QString select(const LedgerScan& s, const QString& columns, const char* condition, const char* order) {
    const int n = static_cast<int>(s.keys.size());
    return QStringLiteral("select %1 from %2 where %3 and %4")
               .arg(columns, s.table, s.filter,
                    QString::fromLatin1(condition)
                        .replace(QLatin1String("<date>"), s.dateColumn)
                        .replace(QLatin1String("<d>"), QStringLiteral("?%1").arg(n + 1))
                        .replace(QLatin1String("<id>"), QStringLiteral("?%1").arg(n + 2))) +
           QString::fromLatin1(order).replace(QLatin1String("<date>"), s.dateColumn);
}

bool run(db::Database& d, const QString& sql, QVariantList params,
         const std::function<void(db::Statement&)>& fn, bool firstOnly) {
    db::Statement st(d, sql);
    st.bindAll(params);
    bool any = false;
    while (st.step()) {
        any = true;
        fn(st);
        if (firstOnly) break;
    }
    return any;
}

}  // namespace

bool LedgerScan::lastBefore(db::Database& d, const QString& columns, const QString& date, qint64 id,
                            const std::function<void(db::Statement&)>& take) const {
    const QVariantList params = keys + QVariantList{date, id};
    if (id > 0 && run(d, select(*this, columns, "<date>=<d> and id<<id>", " order by id desc limit 1"),
                      params, take, true))
        return true;
    return run(d, select(*this, columns, "<date><<d>", " order by <date> desc,id desc limit 1"),
               keys + QVariantList{date}, take, true);
}

void LedgerScan::from(db::Database& d, const QString& columns, const QString& date, qint64 id,
                      const std::function<void(db::Statement&)>& each) const {
    run(d, select(*this, columns, "<date>=<d> and id>=<id>", " order by id"), keys + QVariantList{date, id},
        each, false);
    run(d, select(*this, columns, "<date>><d>", " order by <date>,id"), keys + QVariantList{date}, each,
        false);
}

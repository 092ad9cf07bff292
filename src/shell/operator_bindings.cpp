/*
 * Keeps the comma lists of operators in jxc_ckxx in step when an operator is renamed or removed.
 * The list functions are pure text work built on mapEntries; the warehouse functions pass them to
 * rewriteWarehouses, which picks the candidate rows and stores each list that really changed. No
 * transaction is opened here.
 */
#include "shell/operator_bindings.h"

#include "common/data_module.h"

#include <QStringList>
#include <functional>

namespace {

// Rebuilds a comma list entry by entry; `map` returns the new entry, or a null text to drop it.
QString mapEntries(const QString& list, const std::function<QString(const QString&)>& map) {
    QString out;
    // "admin,bob," splits into "admin", "bob" and an empty tail, which the loop drops. A list
    // lacking its last comma gains one: "admin,bob" comes back as "admin,bob,".
    const QStringList parts = list.split(QLatin1Char(','));
    for (int i = 0; i < parts.size(); ++i) {
        // The text after the last comma is no entry unless something stands there.
        if (i == parts.size() - 1 && parts[i].isEmpty()) break;
        const QString e = map(parts[i]);
        if (!e.isNull()) out += e + QLatin1Char(',');
    }
    return out;
}

bool sameEntry(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Applies `rewrite` to the column of every warehouse whose column holds `entry`.
void rewriteWarehouses(const QString& column, const QString& entry,
                       const std::function<QString(const QString&)>& rewrite) {
    db::Query q(&Db(), QStringLiteral("Q_CkBinding"));
    // Only a coarse filter: for "bob" the pattern '%bob,%' also fetches a list holding "jimbob,".
    // The whole-entry comparison in `rewrite` leaves that list as it was, and the equality test
    // below then skips the update.
    q.Open(QStringLiteral("select id,%1 from jxc_ckxx where %1 like %2")
               .arg(column, SqlQuote(QLatin1Char('%') + entry + QStringLiteral(",%"))));
    for (q.First(); !q.Eof(); q.Next()) {
        const QString old = q.FieldByName(column).AsString();
        const QString now = rewrite(old);
        if (now == old) continue;
        Db().exec(QStringLiteral("update jxc_ckxx set %1=? where id=?").arg(column),
                  {now, q.FieldByName(QStringLiteral("id")).AsLargeInt()});
    }
}

}  // namespace

QString RenameListEntry(const QString& list, const QString& oldEntry, const QString& newEntry) {
    return mapEntries(list, [&](const QString& e) { return sameEntry(e, oldEntry) ? newEntry : e; });
}

QString RemoveListEntry(const QString& list, const QString& entry) {
    return mapEntries(list, [&](const QString& e) { return sameEntry(e, entry) ? QString() : e; });
}

void RenameOperatorInWarehouses(const QString& oldName, const QString& newName) {
    rewriteWarehouses(QStringLiteral("ck_aname"), oldName,
                      [&](const QString& list) { return RenameListEntry(list, oldName, newName); });
}

// Codes and names stand in separate columns, so each needs its own pass.
void RemoveOperatorFromWarehouses(const QString& code, const QString& name) {
    rewriteWarehouses(QStringLiteral("ck_asn"), code,
                      [&](const QString& list) { return RemoveListEntry(list, code); });
    rewriteWarehouses(QStringLiteral("ck_aname"), name,
                      [&](const QString& list) { return RemoveListEntry(list, name); });
}

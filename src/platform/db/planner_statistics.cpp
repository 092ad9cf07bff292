/*
 * Empties the sqlite_stat tables of an embedded database in one transaction, then has the engine
 * load its statistics anew; a server, or tables without a row, are left untouched.
 */
#include "platform/db/planner_statistics.h"

#include "platform/db/database.h"

#include <QStringList>

namespace db {

bool ForgetPlannerStatistics(Database& db) {
    if (db.isServer()) return false;
    QStringList tables;
    {
        // The underscore is escaped, as LIKE would otherwise match it with any one character.
        Statement st(db, QStringLiteral("select name from sqlite_master where type='table' and name like "
                                        "'sqlite\\_stat%' escape '\\'"));
        while (st.step()) tables << st.value(0).toString();
    }
    bool any = false;
    for (const QString& t : tables)
        any = any || db.scalar(QStringLiteral("select count(*) from %1").arg(t)).toLongLong() > 0;
    if (!any) return false;
    {
        Transaction tx(db);
        for (const QString& t : tables) db.exec(QStringLiteral("delete from %1").arg(t));
        tx.commit();
    }
    // The planner reads them again: none now.
    db.exec(QStringLiteral("analyze sqlite_schema"));
    return true;
}

}  // namespace db

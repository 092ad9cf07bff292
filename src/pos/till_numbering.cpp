#include "pos/till_sale.h"

#include "common/data_module.h"
#include "common/numbering.h"

// The sale's number: drawn when a sale starts, and exchanged for a fresh one when another
// till or document took it meanwhile.

QString NewTillSaleNumber() {
    return GetTodayDjhPastLines(QStringLiteral("jxc_lsxsd"), QStringLiteral("jxc_lsxssp"),
                                QStringLiteral("XS"));
}

bool KeepNumberFree(TillSale& sale) {
    db::Database& d = Db();
    const QString n = sale.number;
    const bool mine = !n.isEmpty() && sale.claimed == n;
    const bool taken =
        !d.scalar(mine ? QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 and a_name<>?2 limit 1")
                       : QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 limit 1"),
                  mine ? QVariantList{n, sale.cashier} : QVariantList{n})
             .isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_posxssp where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
        !d.scalar(QStringLiteral("select 1 from jxc_lsxssptemp where gl_djh=?1 limit 1"), {n}).isNull();
    if (!taken) {
        sale.claimed = n;
        return false;
    }
    const QString fresh = NewTillSaleNumber();
    // A posted line (its ledger rows point to it by id2) stays with its document.
    if (mine)
        d.exec(QStringLiteral(
                   "update jxc_lsxssp set gl_djh=?1 where gl_djh=?2 and a_name=?3 and ifnull(id2,0)=0"),
               {fresh, n, sale.cashier});
    sale.number = fresh;
    sale.claimed = fresh;
    return true;
}

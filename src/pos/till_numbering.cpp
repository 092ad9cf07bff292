#include "pos/till_sale.h"

#include "common/data_module.h"
#include "common/numbering.h"
#include "common/posted_lines.h"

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
    // A line that a posting under the number took in stays with its document.
    if (mine) MoveUnpostedLines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), n, fresh, sale.cashier);
    sale.number = fresh;
    sale.claimed = fresh;
    return true;
}

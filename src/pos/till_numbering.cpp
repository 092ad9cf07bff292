#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_claim.h"
#include "common/numbering.h"
#include "common/posted_lines.h"
#include "pos/till_sale_internal.h"

#include <algorithm>
#include <functional>

// The sale's number: drawn and held for this run when a sale starts, exchanged for a fresh one
// when another till, program or document took it meanwhile, and the sale a till left open when
// it stopped taken up again.

namespace {

const QString kLines = QStringLiteral("jxc_lsxssp");

// A number with a till copy, a held sale, a sale document or a posting is not a sale being entered.
bool storedElsewhere(const QString& n) {
    db::Database& d = Db();
    return !d.scalar(QStringLiteral("select 1 from jxc_posxssp where gl_djh=?1 limit 1"), {n}).isNull() ||
           !d.scalar(QStringLiteral("select 1 from jxc_posxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
           !d.scalar(QStringLiteral("select 1 from jxc_lsxsd where gl_djh=?1 limit 1"), {n}).isNull() ||
           !d.scalar(QStringLiteral("select 1 from jxc_lsxssptemp where gl_djh=?1 limit 1"), {n}).isNull();
}

// Whether the lines under the number were left by a till that stopped: held by a till run of
// this machine that no longer runs, or, lines from before the numbers were held, by nobody.
bool leftByStoppedTill(const QString& n) {
    if (!Db().tableExists(QStringLiteral("jxc_djhzy"))) return true;
    const LoginSeat& me = ThisLoginSeat();
    db::Statement st(Db(), QStringLiteral("select lg_token,lg_program,lg_machine from jxc_djhzy where hd_table=?1 and "
                                          "gl_djh=?2"));
    st.bindAll({kLines, n});
    QStringList tokens;
    bool tillHere = true;
    while (st.step()) {
        tokens << till_internal::txt(st.value(0));
        tillHere = tillHere && till_internal::txt(st.value(1)) == me.program && till_internal::txt(st.value(2)) == me.machine;
    }
    if (!tillHere) return false;
    for (const QString& token : tokens)
        if (token == me.token || LoginRunIsRunning(token)) return false;
    return true;
}

// The cashier's lines under the number are a sale a stopped till left open: no other lines,
// no sale, held sale or posting under it, and no program running holds it.
bool leftOpen(const QString& n, const QString& cashier) {
    db::Database& d = Db();
    return !d.scalar(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 and a_name=?2 limit 1"), {n, cashier})
                .isNull() &&
           d.scalar(QStringLiteral("select 1 from jxc_lsxssp where gl_djh=?1 and a_name<>?2 limit 1"), {n, cashier})
               .isNull() &&
           !storedElsewhere(n) && !NumberIsPosted(n) && leftByStoppedTill(n);
}

}  // namespace

QString NewTillSaleNumber() {
    return GetTodayDjhPastLines(QStringLiteral("jxc_lsxsd"), kLines, QStringLiteral("XS"));
}

void DrawTillSaleNumber(TillSale& sale) {
    const QString old = sale.number;
    QString n;
    try {
        db::Transaction tx(Db());
        // Drawn and held under one write lock: another program's draw passes over it.
        n = NewTillSaleNumber();
        HoldDjh(kLines, n);
        if (old != n) ReleaseDjh(kLines, old);
        tx.commit();
    } catch (const db::DbError&) {
        // A database that cannot be written now: the number is held with the first line.
        if (n.isEmpty()) n = NewTillSaleNumber();
    }
    sale.number = n;
    sale.claimed.clear();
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
        storedElsewhere(n) || !HoldDjh(kLines, n);
    if (!taken) {
        sale.claimed = n;
        return false;
    }
    const QString fresh = NewTillSaleNumber();
    HoldDjh(kLines, fresh);
    // A line that a posting under the number took in stays with its document, and the lines
    // under another program's number are that program's.
    if (mine) MoveUnpostedLines(kLines, QStringLiteral("gl_djh"), n, fresh, sale.cashier);
    ReleaseDjh(kLines, n);
    sale.number = fresh;
    sale.claimed = fresh;
    return true;
}

QStringList LeftOpenTillSales(const QString& cashier) {
    db::Database& d = Db();
    const LoginSeat& me = ThisLoginSeat();
    QStringList candidates;
    // The numbers tills of this machine held when they stopped.
    if (d.tableExists(QStringLiteral("jxc_djhzy"))) {
        db::Statement st(d, QStringLiteral("select gl_djh from jxc_djhzy where hd_table=?1 and lg_program=?2 and "
                                           "lg_machine=?3 and lg_token<>?4"));
        st.bindAll({kLines, me.program, me.machine, me.token});
        while (st.step()) candidates << till_internal::txt(st.value(0));
    }
    // Lines from before the numbers were held: those of the last month's numbers. The headers
    // looked at are the same month's: the server then merges the two ranges of numbers, where it
    // hashed every sale's number, or compared them case-blind down the index line by line.
    {
        db::Statement st(d, QStringLiteral("select distinct a.gl_djh from jxc_lsxssp a where %1 and a.gl_djh>=?2 and "
                                           "a.a_name=?1 and not exists (select 1 from jxc_lsxsd b where %2 and "
                                           "b.gl_djh>=?2 and b.gl_djh=a.gl_djh)")
                                .arg(db::SqlPrefixRange(QStringLiteral("a.gl_djh"), QStringLiteral("XS")),
                                     db::SqlPrefixRange(QStringLiteral("b.gl_djh"), QStringLiteral("XS"))));
        st.bindAll({cashier, QStringLiteral("XS") + Today().addDays(-31).toString(QStringLiteral("yyMMdd"))});
        while (st.step()) candidates << till_internal::txt(st.value(0));
    }
    candidates.removeDuplicates();
    QStringList left;
    for (const QString& n : candidates)
        if (leftOpen(n, cashier)) left << n;
    std::sort(left.begin(), left.end(), std::greater<QString>());
    return left;
}

bool TakeLeftOpenSale(TillSale& sale, const QString& number) {
    db::Transaction tx(Db());
    // Looked at again under the write lock: a program may have saved or taken it meanwhile.
    if (!leftOpen(number, sale.cashier) || !HoldDjh(kLines, number)) return false;
    if (sale.number != number) ReleaseDjh(kLines, sale.number);
    tx.commit();
    sale.number = number;
    sale.claimed = number;
    return true;
}

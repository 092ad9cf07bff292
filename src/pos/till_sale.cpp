/*
 * Keeps the lines of one sale as rows of jxc_lsxssp, with no copy in memory: each function goes to
 * the table by the sale's number and the cashier's name. AddTillLine is the insert path, and
 * SaveLinePanel calls it again when a changed quantity has to be spread over several stock
 * batches. The number in TillSale can change while a line is added or the sale is cleared, so
 * those functions pair a KeptNumber with their transaction to keep the struct and the rows in
 * step. The totals are read back from the rows, and TillTotal may round the stored amounts first.
 */
#include "pos/till_sale.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/posted_lines.h"
#include "common/number_reader.h"
#include "common/numbering.h"
#include "pos/till_sale_internal.h"
#include "posting/goods_ledger.h"
#include "posting/posting_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The lines of the sale being entered: writing one, the totals, the quantity and price
// panel, gifts and deletes.

using till_internal::dbl;
using till_internal::KeptNumber;
using till_internal::txt;

qint64 AddTillLine(TillSale& sale, const TillLineValues& l) {
    // Declared before the transaction, so it is destroyed after it: when the insert throws, the
    // open transaction ends first and then the old number returns to the sale.
    KeptNumber kept(sale);
    db::Transaction tx(Db());
    // May put another number into sale.number, so it has to run before the row below reads it.
    KeepNumberFree(sale);
    // The cost comes per main unit and is stored per unit of the line. With cost 2.5, factor 12
    // and quantity 3, ls_cbj is 30, ls_zcb 90, ls_zsl 36 main units, and ls_cbj2 keeps the 2.5.
    const double cost = l.cost * l.factor;
    const qint64 id = InsertRow(QStringLiteral("jxc_lsxssp"), {{"gl_djh", sale.number},
                                                               {"g_sn", l.goods},
                                                               {"ls_dj", l.price},
                                                               {"ls_dzl", l.discount},
                                                               {"ls_dhdj", l.price * l.discount},
                                                               {"ls_sl", l.qty},
                                                               {"ls_zje", l.amount},
                                                               {"ls_zhje", l.amount},
                                                               {"ls_je", l.amount},
                                                               {"ls_taxdj", l.price},
                                                               {"ls_tax", 0},
                                                               {"ls_taxje", 0},
                                                               {"ls_cksl", l.qty},
                                                               {"ls_zsl", l.qty * l.factor},
                                                               {"ls_lsj", l.retail},
                                                               {"ls_cbj2", l.cost},
                                                               {"ls_cbj", cost},
                                                               {"ls_zcb", cost * l.qty},
                                                               {"dw_name", l.unit},
                                                               {"g_sptm", l.barcode},
                                                               {"g_zhxs", l.factor},
                                                               {"t_scrq", l.batch},
                                                               {"t_zp", l.gift},
                                                               {"a_name", sale.cashier}});
    tx.commit();
    // Only once the commit has returned may the sale keep a changed number; an exception before
    // this point puts the former one back.
    kept.committed();
    return id;
}

// Not a plain read: with ParamZjews on, the rounded amounts are written back to the lines, so a
// second call sums the values the first one stored.
QString TillTotal(const TillSale& sale) {
    if (StrIsTrue(ParamZjews)) {
        // Text that is not a number gives 0 here, which rounds to whole units.
        const int n = ParamJews.toInt();
        // Each line is rounded before the sum is taken. Two lines of 1.04 at one decimal become
        // 1.0 each and total 2.0, where rounding only the sum would give 2.1.
        Db().exec(QStringLiteral("update jxc_lsxssp set ls_zje=round(ls_zje,%1),ls_je=round(ls_je,%1),"
                                 "ls_zcb=round(ls_zcb,%1) where gl_djh=?1 and a_name=?2")
                      .arg(n),
                  {sale.number, sale.cashier});
    }
    return txt(Db().scalar(QStringLiteral("select round(sum(ls_zje),2) as zje from jxc_lsxssp where gl_djh=?1 "
                                          "and a_name=?2"),
                           {sale.number, sale.cashier}));
}

// Unlike TillTotal this neither rounds nor writes.
QString TillQuickTotal(const TillSale& sale) {
    const QString t = txt(Db().scalar(QStringLiteral("select sum(ls_zje) as zje from jxc_lsxssp where "
                                                     "g_sn<>'00000000' and gl_djh=?1 and a_name=?2"),
                                      {sale.number, sale.cashier}));
    // A sum over no rows is null and arrives as empty text; a sale holding nothing but the
    // '00000000' line ends here too.
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// Counts every row, including the '00000000' line that the quick total leaves out.
int TillLineCount(const TillSale& sale) {
    return Db().scalar(QStringLiteral("select count(*) from jxc_lsxssp where gl_djh=?1 and a_name=?2"),
                       {sale.number, sale.cashier})
        .toInt();
}

// Tries the line's own batch first. If that is too small, the line keeps what fits and the rest
// goes to other batches as new lines. With factor 1, a batch of 5, 2 of it on other lines and a
// new quantity of 4, the line keeps 3 and 1 moves on. All refusals return before the first write.
QString SaveLinePanel(TillSale& sale, qint64 lineId, double price, double qty, bool permanentPrice) {
    if (price < 0) return QStringLiteral("单价不能为负数，请重新输入！");
    if (qty <= 0) return QStringLiteral("数量必须大于0，请重新输入！");
    db::Database& d = Db();
    QString goods, batch;
    double factor = 1, cost = 0;
    {
        db::Statement st(d, QStringLiteral("select g_sn,t_scrq,g_zhxs,ls_cbj from jxc_lsxssp where id=?1 and "
                                           "gl_djh=?2 and a_name=?3"));
        st.bindAll({lineId, sale.number, sale.cashier});
        // When the line is not under this sale and cashier, nothing is written and the result is
        // the same empty text as after a save.
        if (!st.step()) return {};
        goods = txt(st.value(0));
        batch = txt(st.value(1));
        // A line without a factor counts as one in the main unit.
        factor = st.value(2).isNull() ? 1 : st.value(2).toDouble();
        cost = dbl(st.value(3));
    }
    // The price and the quantity each fit their columns; the line's amounts must too.
    for (const double amount : {price * qty, qty * factor, qty * cost})
        if (!FitsNumberColumn(amount)) return NumberTooLargeText();
    // Parameters ?1 to ?4 of both sums over the other lines; the first sum adds the batch as ?5.
    // The line itself is left out by its id, because its old quantity is about to be replaced.
    const QVariantList own{sale.number, sale.cashier, goods, lineId};
    db::Transaction tx(d);
    const double othersOnBatch =
        dbl(d.scalar(QStringLiteral("select sum(ls_sl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and "
                                    "g_sn=?3 and id<>?4 and t_scrq=?5"),
                     own + QVariantList{batch}));
    const double batchNeed = othersOnBatch + qty;
    double batchStock = 0;
    // Stays 0 when the batch has no stock row; the later c.id<>?6 then excludes no ordinary row.
    qint64 batchId = 0;
    {
        db::Statement st(d, QStringLiteral("select id,t_sl from jxc_tkc where t_sl>0 and ck_sn=?1 and g_sn=?2 and "
                                           "t_scrq=?3 order by id limit 1"));
        st.bindAll({sale.warehouse, goods, batch});
        if (st.step()) {
            batchId = st.value(0).toLongLong();
            batchStock = dbl(st.value(1));
        }
    }
    // The typed price replaces price and discounted price alike, and the discount goes back to 1.
    // Main units and cost are worked out from the row's own g_zhxs and ls_cbj: price 4, quantity
    // 3, factor 12 and cost 30 give amount 12, ls_zsl 36 and ls_zcb 90.
    auto setLine = [&](double q, const QString& date) {
        d.exec(QStringLiteral("update jxc_lsxssp set ls_dj=?1,ls_dhdj=?1,ls_taxdj=?1,ls_dzl=1,ls_sl=?2,ls_cksl=?2,"
                              "ls_zsl=?2*g_zhxs,ls_zje=?3,ls_zhje=?3,ls_je=?3,ls_zcb=?2*ls_cbj,t_scrq=?4 "
                              "where id=?5 and a_name=?6"),
               {price, q, price * q, date, lineId, sale.cashier});
    };
    if (batchStock >= batchNeed) {
        setLine(qty, batch);
    } else {
        const double othersOfGoods =
            dbl(d.scalar(QStringLiteral("select sum(ls_sl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and "
                                        "g_sn=?3 and id<>?4"),
                         own));
        const double available =
            dbl(d.scalar(QStringLiteral("select sum(t_sl) as sl from jxc_tkc where ck_sn=?1 and g_sn=?2 and t_sl>0"),
                         {sale.warehouse, goods}));
        // Leaves with the transaction uncommitted; only reads have run so far.
        if (available < othersOfGoods + qty) return QStringLiteral("库存数量不足，不能出库！");
        // The line keeps of its batch only the room the sale's other lines leave in it.
        const double room = std::max(0.0, batchStock - othersOnBatch * factor);
        // Rounded to six decimals, so that a division such as 10 / 12 is stored as 0.833333.
        const double kept = std::min(qty, std::floor(room / factor * 1e6 + 0.5) / 1e6);
        double rest = qty - kept;
        // False means the row still carries its old quantity and batch; the first entry of takes
        // must then overwrite it instead of adding a line beside it.
        bool lineSet = kept > 0;
        if (lineSet) setLine(kept, batch);
        QString mainUnit, mainBarcode;
        double retail = 0;
        {
            db::Statement g(d, QStringLiteral("select dw_name,g_sptm,g_lsj from jxc_goods where g_sn=?1 order by id "
                                              "limit 1"));
            g.bind(1, goods);
            if (g.step()) {
                mainUnit = txt(g.value(0));
                mainBarcode = txt(g.value(1));
                retail = dbl(g.value(2));
            }
        }
        const double avg = GetAvgCost(goods, sale.warehouse, TodayText());
        // Offers the other batches in t_scrq order, each less what the sale's other lines already
        // claim from it: a stock of 10 with 4 claimed offers 6. The row of batchId is excluded
        // because its room has been used above.
        db::Statement batches(
            d, QStringLiteral("select c.t_scrq,c.t_sl,ifnull(e.sl,0) from jxc_tkc c left outer join (select g_sn,"
                              "t_scrq,sum(ls_zsl) as sl from jxc_lsxssp where gl_djh=?1 and a_name=?2 and id<>?3 "
                              "group by g_sn,t_scrq) e on e.g_sn=c.g_sn and e.t_scrq=c.t_scrq where c.ck_sn=?4 and "
                              "c.g_sn=?5 and c.id<>?6 and c.t_sl>ifnull(e.sl,0) order by c.t_scrq"));
        batches.bindAll({sale.number, sale.cashier, lineId, sale.warehouse, goods, batchId});
        struct Take {
            QString date;
            double qty;
        };
        // Collected before anything is written, since the query reads jxc_lsxssp and the loop
        // below changes that same table.
        std::vector<Take> takes;
        // The tolerance absorbs binary remainders: 0.8 - 0.7 - 0.1 leaves about 8e-17 in doubles,
        // which must not become a line of its own.
        while (rest > 1e-9 && batches.step()) {
            const double take = std::min(dbl(batches.value(1)) - dbl(batches.value(2)), rest);
            if (take <= 0) continue;
            takes.push_back({txt(batches.value(0)), take});
            rest -= take;
        }
        // Ends the read before the updates and inserts start.
        batches.reset();
        for (const Take& t : takes) {
            if (!lineSet) {
                // The line's own batch had no room left: the line moves to the first batch that has.
                setLine(t.qty, t.date);
                lineSet = true;
                continue;
            }
            // Discount and factor stay at their defaults of 1, and the cost is the average fetched
            // above, not the cost of the edited line.
            TillLineValues l;
            l.goods = goods;
            l.unit = mainUnit;
            l.barcode = mainBarcode;
            l.batch = t.date;
            l.price = price;
            l.qty = t.qty;
            l.amount = price * t.qty;
            l.retail = retail;
            l.cost = avg;
            AddTillLine(sale, l);
        }
    }
    if (permanentPrice) d.exec(QStringLiteral("update jxc_goods set g_sj=?1 where g_sn=?2"), {price, goods});
    tx.commit();
    return {};
}

// Only price and amounts become zero. Quantity, main units and cost stay, so the gift still counts
// with its cost when the sale is saved.
void SetGiftLine(const TillSale& sale, qint64 lineId) {
    Db().exec(QStringLiteral("update jxc_lsxssp set t_zp=?1,ls_dj=0,ls_taxdj=0,ls_zje=0,ls_zhje=0,ls_je=0,ls_dhdj=0 "
                             "where id=?2 and gl_djh=?3 and a_name=?4"),
              {QStringLiteral("(赠品)"), lineId, sale.number, sale.cashier});
}

// The posted condition reuses ?2, the sale's number. Where it holds, the delete matches no row and
// the caller is not told.
void DeleteTillLine(const TillSale& sale, qint64 lineId) {
    Db().exec(QStringLiteral("delete from jxc_lsxssp where id=?1 and gl_djh=?2 and a_name=?3 and not %1")
                  .arg(PostedNumberCondition(QStringLiteral("?2"))),
              {lineId, sale.number, sale.cashier});
}

void DeleteAllTillLines(TillSale& sale) {
    KeptNumber kept(sale);
    db::Transaction tx(Db());
    DeleteUnpostedLines(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), sale.number, sale.cashier);
    // Lines a posting under the number took in stay with that document; the till starts
    // afresh under a number of its own.
    if (TillLineCount(sale) > 0) {
        // Kept aside because sale.number is overwritten next, while the old number still has to be
        // released.
        const QString old = sale.number;
        sale.number = NewTillSaleNumber();
        // The fresh number counts as this window's own at once, before any line stands under it.
        sale.claimed = sale.number;
        HoldDjh(QStringLiteral("jxc_lsxssp"), sale.number);
        ReleaseDjh(QStringLiteral("jxc_lsxssp"), old);
    }
    tx.commit();
    kept.committed();
}

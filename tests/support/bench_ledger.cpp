/*
 * Writes goods ledger rows in bulk, with matching stock rows, in one transaction per fill.
 * FillBenchLedger carries each goods item's balance from row to row through NextGoodsBalance,
 * while FillReceiptLedger uses plain formulas, as its receipts are all 10 at 5. Both build
 * multi-row inserts with numbered parameters, so values must be appended in the order of the
 * column list. Commit syncing goes off before the transaction starts and on again after the
 * commit.
 */
#include "support/bench_ledger.h"

#include "common/data_module.h"
#include "platform/db/database.h"
#include "posting/goods_ledger.h"
#include "support/posting_fixtures.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <memory>
#include <vector>

// Zero-padded to six digits, so 42 gives B000042 and the codes sort in number order.
QString BenchGoodsCode(int g) {
    return QStringLiteral("B%1").arg(g, 6, 10, QLatin1Char('0'));
}

QString BenchLedgerDay(const BenchLedgerShape& shape, int d) {
    return shape.first.addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
}

QString BenchCustomerCode(int c) {
    return QStringLiteral("K%1").arg(c, 5, 10, QLatin1Char('0'));
}

void FillBenchLedger(const BenchLedgerShape& shape) {
    db::Database& d = Db();
    d.setSyncCommits(false);
    db::Transaction tx(d);
    const bool stats = shape.statistics;
    if (stats) {
        for (int c = 0; c < shape.customers; ++c) fx::addCustomer(BenchCustomerCode(c), QStringLiteral("客户%1").arg(c));
        fx::addHandler(kBenchSalesman, QStringLiteral("业务员甲"));
        d.exec(QStringLiteral("update jxc_user set u_tcfs=0,u_tc=5 where u_sn=?"), {kBenchSalesman});
    }
    // Both lists start with the same twelve columns, which lets row() append the statistics values
    // after the common ones.
    const QString columns =
        stats ? QStringLiteral("gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje,"
                               "g_name,gl_je,gl_zje,gl_taxje,gl_cbj,gl_zcb,gl_lr,ghs_sn,ghs_name,u_name,ck_name,gl_fdmc")
              : QStringLiteral("gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje");
    // Parameters per row: 24 or 12 columns, less the two that are literals in the SQL.
    const int per = stats ? 22 : 10;
    // The insert of n rows: gl_djh and ck_sn fixed, the parameters fill the rest in column order.
    auto insertOf = [&d, &columns, per](int n) {
        QStringList rows;
        for (int t = 0; t < n; ++t) {
            // With 10 parameters a row, t = 2 takes ?21 to ?30.
            const int p = t * per;
            QStringList marks;
            for (int i = 1; i <= per; ++i) marks << QStringLiteral("?%1").arg(p + i);
            // The lower position goes in first, so that 6 is then the place of ck_sn in the full
            // column list.
            marks.insert(1, QStringLiteral("''"));
            marks.insert(6, QStringLiteral("'100001'"));
            rows << QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        return std::make_unique<db::Statement>(
            d, QStringLiteral("insert into jxc_goodslist (") + columns + QStringLiteral(") values ") +
                   rows.join(QLatin1Char(',')));
    };
    db::Statement stock(d, QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                                          "(?1,'100001',?2,?2,?3,0)"));
    const GoodsWalkDecimals decimals = GoodsWalkDecimals::current();
    // Kept across calls of row(), so the days of a goods item must be produced in ascending order,
    // as both loops below do.
    std::vector<GoodsBalance> balances(shape.goods);
    // One row of goods g on day t, its running values carried on.
    auto row = [&](int g, int t, QVariantList& values) {
        const QString code = BenchGoodsCode(g);
        GoodsBalance& b = balances[g];
        // Receipts every third day, sales in between.
        const bool receipt = t % 3 == 0;
        const QString flag = receipt ? QStringLiteral("cj") : QStringLiteral("xs");
        // Three days bring in 30 and sell 18, so stock grows by 12 a cycle and a sale always finds
        // enough.
        const double qty = receipt ? 30 : 9;
        // Receipt prices run from 5 to 11, which keeps the average cost moving: goods 3 on day 6
        // costs 5 + 9 % 7 = 7.
        const double price = receipt ? 5 + (g + t) % 7 : 12;
        const GoodsBalance next = NextGoodsBalance(b, flag, qty, price, decimals);
        // b is still the balance before this row and next the one after it; the row stores both.
        values << flag << BenchLedgerDay(shape, t) << code << qty << price << b.qty << b.value << next.avg << next.qty
               << next.value;
        if (stats) {
            const double amount = qty * price;
            // A sale is costed at the average before it: at an average of 6, 9 sold at 12 give
            // amount 108, cost 54 and profit 54. Receipts carry neither cost nor profit.
            const double cost = receipt ? 0 : qty * b.avg;
            // The modulo needs at least one customer when statistics are on.
            const QString partner = receipt ? fx::kSupplier : BenchCustomerCode((g + t) % shape.customers);
            values << QStringLiteral("商品") + code << amount << amount << 0 << b.avg << cost
                   << (receipt ? 0 : amount - cost) << partner << partner << QStringLiteral("业务员甲")
                   << QStringLiteral("仓库") << QString();
        }
        b = next;
    };
    if (!stats) {
        // One statement per goods item's days: a million single-row round trips would make the
        // set-up on the server take minutes.
        auto insert = insertOf(shape.days);
        for (int g = 0; g < shape.goods; ++g) {
            QVariantList values;
            values.reserve(shape.days * per);
            for (int t = 0; t < shape.days; ++t) row(g, t, values);
            insert->execute(values);
        }
    } else {
        // Day by day, as a ledger grows: a period's rows lie together as they do in a shop's file.
        for (int g = 0; g < shape.goods; ++g) fx::addGoods(BenchGoodsCode(g), QStringLiteral("商品") + BenchGoodsCode(g));
        // Bounds a statement's size: 500 rows of 22 parameters bind 11000 values.
        constexpr int kChunk = 500;
        auto full = insertOf(kChunk);
        // 1200 goods take two full chunks and a rest of 200. When the goods divide evenly this is
        // null, and it is then not used, as n equals kChunk in every round.
        auto rest = shape.goods % kChunk ? insertOf(shape.goods % kChunk) : nullptr;
        for (int t = 0; t < shape.days; ++t) {
            for (int g0 = 0; g0 < shape.goods; g0 += kChunk) {
                const int n = std::min(kChunk, shape.goods - g0);
                QVariantList values;
                values.reserve(n * per);
                for (int g = g0; g < g0 + n; ++g) row(g, t, values);
                (n == kChunk ? full : rest)->execute(values);
            }
        }
    }
    // Runs after all ledger rows, when the balances hold the closing quantity and average of each
    // goods item.
    for (int g = 0; g < shape.goods; ++g) stock.execute({BenchGoodsCode(g), balances[g].qty, balances[g].avg});
    tx.commit();
    d.setSyncCommits(true);
    // A shop's server keeps planner statistics; a database filled a moment ago has none yet, and
    // the plans measured over it would be guesses no shop runs.
    if (d.isServer()) d.exec(QStringLiteral("analyze"));
}

QString ReceiptLedgerGoods(QChar prefix, int g) {
    return prefix + QStringLiteral("%1").arg(g, 6, 10, QLatin1Char('0'));
}

void FillReceiptLedger(QChar prefix, int goods, int days, const QStringList& extra) {
    db::Database& d = Db();
    d.setSyncCommits(false);
    db::Transaction tx(d);
    QStringList rows;
    for (int t = 0; t < days; ++t) {
        QStringList marks;
        // Eight parameters a row, so t = 2 takes ?17 to ?24. The flag, number, warehouse and the
        // closing 0 are literals.
        for (int i = 1; i <= 8; ++i) marks << QStringLiteral("?%1").arg(t * 8 + i);
        rows << QStringLiteral("('cj','',%1,%2,%3,%4,'100001',%5,%6,%7,%8,0)")
                    .arg(marks[0], marks[1], marks[2], marks[3], marks[4], marks[5], marks[6], marks[7]);
    }
    // gl_sqje stands last here, unlike in FillBenchLedger, to line up with that literal 0.
    db::Statement insert(
        d, QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,ck_sn,"
                          "gl_sqsl,gl_pjjj,gl_kc,gl_kczje,gl_sqje) values ") +
               rows.join(QLatin1Char(',')));
    db::Statement stock(d,
                        QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                                       "(?1,'100001',?2,?2,5,0)"));
    db::Statement record(
        d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_pjjj,g_kc,g_jy) values "
                          "(?1,?1,?1,'个',5,?2,0)"));
    for (int g = 0; g < goods; ++g) {
        const QString code = ReceiptLedgerGoods(prefix, g);
        QVariantList values;
        for (int t = 0; t < days; ++t) {
            // Day t opens with the stock of t receipts: on t = 3 it is 30 before, 40 after, and
            // the value after is 200.
            const double before = t * 10.0;
            values << QDate(2024, 1, 1).addDays(t).toString(QStringLiteral("yyyy-MM-dd")) << code << 10 << 5
                   << before << 5 << before + 10 << (before + 10) * 5;
        }
        insert.execute(values);
        // The closing stock equals the last ledger row's: 100 days leave 1000.
        stock.execute({code, days * 10});
        record.execute({code, days * 10});
    }
    // Comes after the fill, so these statements can refer to the goods and ledger rows already
    // written.
    for (const QString& sql : extra) d.exec(sql);
    tx.commit();
    d.setSyncCommits(true);
}

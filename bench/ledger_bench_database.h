#pragma once

#include "support/bench_folder.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/goods_ledger.h"

#include <QDate>
#include <QStringList>
#include <memory>

// The ledger database of the benchmarks, shared by the files that measure over it.
namespace ledger_bench {

// A database of 1,000,000 goods-ledger rows: 10,000 goods with 100 rows each, one a day,
// in warehouse 100001,
// their running values already computed; and a cash account and the walk-in customer.
inline constexpr int kGoods = 10000;
inline constexpr int kDays = 100;

struct BenchDatabase {
    BenchProgramFolder folder;
    int goodsCount;
    int days;

    // By default the full database; the goods and days can be fewer or more.
    explicit BenchDatabase(int goodsCount_ = kGoods, int days_ = kDays) : goodsCount(goodsCount_), days(days_) {
        CurOperatorName = QStringLiteral("admin");
        CurRoleSn = QStringLiteral("100001");
        ParamCgyh = QStringLiteral("0");
        ParamKp = QStringLiteral("True");
        ParamKc = QStringLiteral("True");
        AmountDecimals = 2;
        QtyDecimals = 2;
        ParamZjews = QStringLiteral("False");
        ParamCs009 = QStringLiteral("False");
        fillLedger();
    }

    static QString day(int d) { return QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("yyyy-MM-dd")); }
    static QString goods(int g) { return QStringLiteral("B%1").arg(g, 6, 10, QLatin1Char('0')); }

    void fillLedger() {
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        // One statement per goods item's days: a million single-row round trips would make
        // the set-up on the server take minutes.
        QStringList rows;
        for (int t = 0; t < days; ++t) {
            const int p = t * 10;
            rows << QStringLiteral("(?%1,'',?%2,?%3,?%4,?%5,'100001',?%6,?%7,?%8,?%9,?%10)")
                        .arg(p + 1)
                        .arg(p + 2)
                        .arg(p + 3)
                        .arg(p + 4)
                        .arg(p + 5)
                        .arg(p + 6)
                        .arg(p + 7)
                        .arg(p + 8)
                        .arg(p + 9)
                        .arg(p + 10);
        }
        db::Statement insert(
            d, QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,gl_sl,gl_dj,"
                              "ck_sn,gl_sqsl,gl_sqje,gl_pjjj,gl_kc,gl_kczje) values ") +
                   rows.join(QLatin1Char(',')));
        db::Statement stock(
            d, QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_zsl,kc_cbj,kc_xssl) values "
                              "(?1,'100001',?2,?2,?3,0)"));
        const GoodsWalkDecimals decimals = GoodsWalkDecimals::current();
        for (int g = 0; g < goodsCount; ++g) {
            GoodsBalance b;
            QVariantList values;
            values.reserve(days * 10);
            for (int t = 0; t < days; ++t) {
                // Receipts every third day, sales in between.
                const bool receipt = t % 3 == 0;
                const QString flag = receipt ? QStringLiteral("cj") : QStringLiteral("xs");
                const double qty = receipt ? 30 : 9;
                const double price = receipt ? 5 + (g + t) % 7 : 12;
                const GoodsBalance next = NextGoodsBalance(b, flag, qty, price, decimals);
                values << flag << day(t) << goods(g) << qty << price << b.qty << b.value << next.avg << next.qty
                       << next.value;
                b = next;
            }
            insert.execute(values);
            stock.execute({goods(g), b.qty, b.avg});
        }
        tx.commit();
        d.setSyncCommits(true);
    }
};

inline BenchDatabase& benchDatabase() {
    static std::unique_ptr<BenchDatabase> db = std::make_unique<BenchDatabase>();
    return *db;
}

}  // namespace ledger_bench

#pragma once

#include "support/bench_folder.h"
#include "support/bench_ledger.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "posting/goods_ledger.h"

#include <QDate>
#include <QStringList>
#include <memory>

// The ledger database of the benchmarks, shared by the files that measure over it.
namespace ledger_bench {

// A database of 1,000,000 goods-ledger rows: 10,000 goods with 100 rows each, one a day,
// in warehouse 100001, their running values already computed (FillBenchLedger).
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

    static QString day(int d) { return BenchLedgerDay({}, d); }
    static QString goods(int g) { return BenchGoodsCode(g); }

    void fillLedger() { FillBenchLedger({.goods = goodsCount, .days = days}); }
};

inline BenchDatabase& benchDatabase() {
    static std::unique_ptr<BenchDatabase> db = std::make_unique<BenchDatabase>();
    return *db;
}

}  // namespace ledger_bench

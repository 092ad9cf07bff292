#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "common/data_module.h"
#include "common/numbering.h"
#include "common/pinyin.h"
#include "common/schema.h"
#include "platform/sys/program_dir.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

namespace {

// A database whose line tables hold 100,000 lines on 2019-04-05 (50,000 documents of two
// lines; a kind's counter stops at 99999) and 200,000 lines on the days around it, for
// purchases (CJ) and for sales spread over the back office's and the till's tables (XS).
struct NumberingDb {
    BenchProgramFolder folder;

    NumberingDb() {
        db::Transaction t(Db());
        fill(QStringLiteral("jxc_jhsp"), QStringLiteral("j_sn"), QStringLiteral("CJ"), 0, 50000);
        fill(QStringLiteral("jxc_lsxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), 0, 20000);
        fill(QStringLiteral("jxc_posxssp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), 20000, 25000);
        fill(QStringLiteral("jxc_lsxssptemp"), QStringLiteral("gl_djh"), QStringLiteral("XS"), 45000, 5000);
        t.commit();
    }

    // Two lines per number; the same counters on the day before and after.
    static void fill(const QString& table, const QString& column, const QString& prefix, int first,
                     int count) {
        db::Statement st(Db(), QStringLiteral("insert into %1 (%2,a_name) values (?,?)").arg(table, column));
        for (const char* day : {"190404", "190405", "190406"})
            for (int i = first; i < first + count; ++i) {
                const QString number = prefix + QLatin1String(day) + QString::number(10001 + i);
                for (int line = 0; line < 2; ++line) st.execute({number, QStringLiteral("admin")});
            }
    }
};

NumberingDb& numberingDb() {
    return BuiltOnce<NumberingDb>();
}

void BM_GetNewDjhOnAFullDay(benchmark::State& state) {
    numberingDb();
    for (auto _ : state) benchmark::DoNotOptimize(GetNewDjh("jxc_jhsp", "j_sn", "CJ", "2019-04-05"));
}
BENCHMARK(BM_GetNewDjhOnAFullDay)->Unit(benchmark::kMicrosecond);

void BM_GetNewDjhSalesOverTillTables(benchmark::State& state) {
    numberingDb();
    for (auto _ : state) benchmark::DoNotOptimize(GetNewDjh("jxc_lsxssp", "gl_djh", "XS", "2019-04-05"));
}
BENCHMARK(BM_GetNewDjhSalesOverTillTables)->Unit(benchmark::kMicrosecond);

void BM_IsDjhUsedOnAFullDay(benchmark::State& state) {
    numberingDb();
    for (auto _ : state) benchmark::DoNotOptimize(IsDjhUsed("jxc_lsxssp", "gl_djh", "XS19040560001"));
}
BENCHMARK(BM_IsDjhUsedOnAFullDay)->Unit(benchmark::kMicrosecond);

// Names of goods: common characters of the trade, any CJK character now and then, a size and a unit.
QStringList goodsNames(int n) {
    static const QString common = QStringLiteral(
        "可口乐百事雪碧芬达农夫山泉康师傅统一娃哈哈牛奶酸奶饼干面包方便面火腿肠巧克力糖果瓜子花生"
        "大米面粉食用油酱油醋盐味精鸡精啤酒白酒葡萄红茶绿茶果汁矿泉水咖啡蛋糕月饼粽子汤圆水饺冰淇淋"
        "薯片辣条豆腐干牛肉猪羊鸡鸭鱼虾蟹海带紫菜木耳香菇蘑菇枸杞红枣核桃杏仁腰果开心果葡萄干蜂蜜");
    QRandomGenerator rng(42);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString name;
        const int chars = 2 + static_cast<int>(rng.bounded(6));
        for (int c = 0; c < chars; ++c)
            name += rng.bounded(10) == 0 ? QChar(static_cast<char16_t>(0x4E00 + rng.bounded(0x9FA5 - 0x4E00)))
                                         : common.at(static_cast<int>(rng.bounded(common.size())));
        name += QString::number(100 + i % 900) + QStringLiteral("ml");
        names << name;
    }
    return names;
}

void BM_PinyinOf100000Names(benchmark::State& state) {
    static const QStringList names = goodsNames(100000);
    GetPyJm(QStringLiteral("预热"));  // the character table is built on first use
    for (auto _ : state)
        for (const QString& name : names) benchmark::DoNotOptimize(GetPyJm(name));
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_PinyinOf100000Names)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}

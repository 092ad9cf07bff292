// The goods import over a workbook of 20,000 rows: reading the sheet, staging the preview and
// importing every row with running codes, as the wizard does after its three steps.
#include "support/bench_folder.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "masterdata/import_engine.h"
#include "masterdata/import_targets.h"
#include "platform/excel/workbook_writer.h"
#include "platform/sys/program_dir.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 20000;

// A program folder with a new database and a goods workbook of the template's columns.
struct ImportDb {
    BenchProgramFolder folder{true};
    QString workbook;

    ImportDb() {

        static const QString words = QStringLiteral("可口乐百事雪碧芬达农夫山泉康师傅统一娃哈哈牛奶酸奶饼干面包方便面火腿肠");
        static const QStringList units{QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("袋"),
                                       QStringLiteral("盒"), QStringLiteral("包")};
        excel::SheetData sheet;
        sheet.name = QStringLiteral("Sheet1");
        sheet.captions = QStringList{"商品编号", "商品名称", "商品条码", "单位",     "产品规格", "预设进价",
                                     "预设售价", "一级价格", "二级价格", "三级价格", "四级价格", "五级价格",
                                     "零售价",   "最低库存", "生产厂商", "保质期",   "备注"};
        for (int i = 0; i < kRows; ++i) {
            QString name;
            for (int c = 0; c < 4; ++c) name += words.at((i * 7 + c * 13) % words.size());
            name += QString::number(i);
            const double price = 1 + (i % 500) / 10.0;
            sheet.rows << QVariantList{QString::number(i), name, QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                                       units[i % units.size()], QStringLiteral("500ml"), price, price * 1.3,
                                       price * 1.25, price * 1.2, price * 1.15, price * 1.1, price * 1.05, price * 1.4,
                                       10.0, QStringLiteral("本地厂"), 180.0, QString()};
        }
        workbook = folder.path() + QStringLiteral("/商品信息.xlsx");
        excel::WriteWorkbook(workbook, {sheet});
    }
};

ImportDb& importDb() {
    static auto* d = new ImportDb;  // built once for every benchmark of the run
    return *d;
}

void BM_ImportTwentyThousandGoods(benchmark::State& state) {
    ImportDb& d = importDb();
    ImportOptions options;
    options.autoNumber = true;
    options.classId = QStringLiteral("2");
    options.classCode = QStringLiteral("1000");
    for (auto _ : state) {
        ImportSheet sheet;
        if (!ReadImportSheet(d.workbook, true, &sheet)) state.SkipWithError("workbook not read");
        MapImportColumns(sheet.columns, QStringLiteral("jxc_goods"));
        GoodsImport goods;
        std::vector<int> previewRows;
        StageImportRows(goods, sheet, options, &previewRows);
        const ImportCounts counts = RunImport(goods, sheet, previewRows, options);
        if (counts.imported != kRows) state.SkipWithError("not every row imported");
        state.PauseTiming();
        Db().exec(QStringLiteral("delete from jxc_goods where g_sn<>'00000000'"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportTwentyThousandGoods)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

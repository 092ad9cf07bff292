// The goods import as the wizard runs it after its three steps (reading the sheet, staging
// the preview, importing every row with running codes), over a workbook of 20,000 and one of
// 200,000 rows; and a workbook whose one row holds a cell of 100 MB. Each prints the peak
// resident memory of the import itself ("peak_rss_MB"; "start_rss_MB" is what the process
// held before it).
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "masterdata/import_engine.h"
#include "masterdata/import_targets.h"
#include "platform/excel/workbook_writer.h"
#include "platform/sys/program_dir.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Writes the workbook in a child process, so that building it leaves nothing in this one's
// memory to count against the import.
bool writeApart(const QString& path, const std::function<void()>& write) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        write();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && QFile::exists(path);
}

// The resident memory now, or its peak since ResetPeakMemory, in MB.
double statusMegabytes(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void resetPeakMemory() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

const QStringList kCaptions{"商品编号", "商品名称", "商品条码", "单位",     "产品规格", "预设进价",
                            "预设售价", "一级价格", "二级价格", "三级价格", "四级价格", "五级价格",
                            "零售价",   "最低库存", "生产厂商", "保质期",   "备注"};

excel::SheetData goodsSheet(int rows) {
    static const QString words =
        QStringLiteral("可口乐百事雪碧芬达农夫山泉康师傅统一娃哈哈牛奶酸奶饼干面包方便面火腿肠");
    static const QStringList units{QStringLiteral("瓶"), QStringLiteral("箱"), QStringLiteral("袋"),
                                   QStringLiteral("盒"), QStringLiteral("包")};
    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    sheet.captions = kCaptions;
    for (int i = 0; i < rows; ++i) {
        QString name;
        for (int c = 0; c < 4; ++c) name += words.at((i * 7 + c * 13) % words.size());
        name += QString::number(i);
        const double price = 1 + (i % 500) / 10.0;
        sheet.rows << QVariantList{QString::number(i),
                                   name,
                                   QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')),
                                   units[i % units.size()],
                                   QStringLiteral("500ml"),
                                   price,
                                   price * 1.3,
                                   price * 1.25,
                                   price * 1.2,
                                   price * 1.15,
                                   price * 1.1,
                                   price * 1.05,
                                   price * 1.4,
                                   10.0,
                                   QStringLiteral("本地厂"),
                                   180.0,
                                   QString()};
    }
    return sheet;
}

// A goods workbook whose one row has a remark of 100 MB, as a shared string. No spreadsheet
// writes such a cell (Excel's hold 32,767 characters at most): the package is made by hand.
void writeHugeCellWorkbook(const QString& path) {
    QByteArray shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray captions;
    for (int i = 0; i < kCaptions.size(); ++i) {
        shared += "<si><t>" + kCaptions[i].toUtf8() + "</t></si>";
        captions += QStringLiteral("<c r=\"%1\" t=\"s\"><v>%2</v></c>")
                        .arg(QString(QChar('A' + i)) + QLatin1Char('1'))
                        .arg(i)
                        .toUtf8();
    }
    shared += "<si><t>" + QByteArray(100 * 1024 * 1024, 'x') + "</t></si></sst>";
    const QByteArray sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<dimension ref=\"A1:Q2\"/><sheetData><row r=\"1\">" +
        captions +
        "</row><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>大备注</t></is></c>"
        "<c r=\"D2\" t=\"inlineStr\"><is><t>瓶</t></is></c><c r=\"F2\"><v>1</v></c><c r=\"G2\"><v>2</v></c>"
        "<c r=\"Q2\" t=\"s\"><v>17</v></c></row></sheetData></worksheet>";
    const QList<QPair<const char*, QByteArray>> parts{
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/sharedStrings.xml", shared},
        {"xl/worksheets/sheet1.xml", sheet}};
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za) _exit(1);
    for (const auto& [name, data] : parts) {
        zip_source_t* src = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        if (!src || zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8) < 0) _exit(1);
    }
    if (zip_close(za) != 0) _exit(1);
}

// A program folder with a new database.
struct ImportDb {
    BenchProgramFolder folder{true};
};

ImportDb& importDb() {
    return BuiltOnce<ImportDb>();
}

// Imports the workbook `rows` times per run and checks the count.
void runImport(benchmark::State& state, const QString& workbook, int expected) {
    ImportOptions options;
    options.autoNumber = true;
    options.classId = QStringLiteral("2");
    options.classCode = QStringLiteral("1000");
    double start = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        start = statusMegabytes("VmRSS:");
        state.ResumeTiming();
        ImportSheet sheet;
        if (!ReadImportSheet(workbook, &sheet)) state.SkipWithError("workbook not read");
        MapImportColumns(sheet.columns, QStringLiteral("jxc_goods"));
        GoodsImport goods;
        std::vector<int> previewRows;
        StageImportRows(goods, sheet, options, &previewRows);
        const std::optional<ImportCounts> counts = RunImport(goods, sheet, previewRows, options);
        state.PauseTiming();
        peak = std::max(peak, statusMegabytes("VmHWM:"));
        if (!counts || counts->imported + int(counts->failedRows.size()) != expected)
            state.SkipWithError("not every row imported or refused");
        Db().exec(QStringLiteral("delete from jxc_goods where g_sn<>'00000000'"));
        state.ResumeTiming();
    }
    state.counters["start_rss_MB"] = start;
    state.counters["peak_rss_MB"] = peak;
}

void BM_ImportGoods(benchmark::State& state) {
    importDb();
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir tmp;
    const QString workbook = tmp.path() + QStringLiteral("/商品信息.xlsx");
    if (!writeApart(workbook, [&workbook, rows] { excel::WriteWorkbook(workbook, {goodsSheet(rows)}); })) {
        state.SkipWithError("workbook not written");
        return;
    }
    runImport(state, workbook, rows);
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ImportGoods)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportGoods)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The row of the huge cell is refused: the remark is longer than its column. The cell is read
// no further than a cell holds.
void BM_ImportHugeCell(benchmark::State& state) {
    importDb();
    QTemporaryDir tmp;
    const QString workbook = tmp.path() + QStringLiteral("/商品信息.xlsx");
    if (!writeApart(workbook, [&workbook] { writeHugeCellWorkbook(workbook); })) {
        state.SkipWithError("workbook not written");
        return;
    }
    runImport(state, workbook, 1);
}
BENCHMARK(BM_ImportHugeCell)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}

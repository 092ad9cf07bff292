/*
 * Times the export of a grouped goods list of 1,000 rows to a PDF file. The layout is put together
 * in code as a list of bands, whose expressions name the columns of a table filled in an in-memory
 * database. The sorted query over that table is bound to the report once, and only the export is
 * repeated in the timed loop. The data set name "goods" and the column names have to agree between
 * the template, the table and the binding.
 */
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "support/bench_main.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

// A goods list of 1,000 lines in 20 classes: column header, groups with subtotals, page
// footers with page numbers, a grand total.
report::Template listTemplate() {
    using namespace report;
    auto text = [](const QString& t, double left, double width, HAlign align = HAlign::Left) {
        ReportObject o;
        o.text = t;
        o.left = left;
        o.width = width;
        o.height = 6;
        o.hAlign = align;
        o.frame = Frame{true, true, true, true, 0.2, Qt::black};
        return o;
    };
    auto band = [](BandKind kind, std::vector<ReportObject> objects, const QString& ds = {}) {
        Band b;
        b.kind = kind;
        b.name = BandKindName(kind) + QStringLiteral("1");
        b.height = 6;
        b.dataSet = ds;
        b.objects = std::move(objects);
        return b;
    };
    Template t;
    t.bands.push_back(
        band(BandKind::ReportTitle, {text(QStringLiteral("[comName]商品清单"), 0, 190, HAlign::Center)}));
    // The five columns fill the title's width of 190 without a gap: 0+15, 15+30, 45+75, 120+30,
    // 150+40. The MasterData texts repeat these edges and widths, so a column moved here has to
    // move there too.
    t.bands.push_back(band(BandKind::ColumnHeader,
                           {text(QStringLiteral("序号"), 0, 15), text(QStringLiteral("商品编号"), 15, 30),
                            text(QStringLiteral("商品名称"), 45, 75), text(QStringLiteral("数量"), 120, 30),
                            text(QStringLiteral("金额"), 150, 40)}));
    // A new group begins where cls differs from the row before, so the query has to sort by cls
    // first; otherwise one class would break into several groups.
    Band group = band(BandKind::GroupHeader, {text(QStringLiteral("类别：[goods.\"cls\"]"), 0, 190)});
    group.condition = QStringLiteral("[goods.\"cls\"]");
    t.bands.push_back(group);
    ReportObject je = text(QStringLiteral("[goods.\"je\"]"), 150, 40, HAlign::Right);
    je.format = FormatKind::Number;
    je.formatPattern = QStringLiteral("#,##0.00");
    ReportObject name = text(QStringLiteral("[goods.\"name\"]"), 45, 75);
    name.wordWrap = true;
    name.stretch = true;
    t.bands.push_back(
        band(BandKind::MasterData,
             {text(QStringLiteral("[Line#]"), 0, 15), text(QStringLiteral("[goods.\"sn\"]"), 15, 30), name,
              text(QStringLiteral("[goods.\"qty\"]"), 120, 30, HAlign::Right), je},
             QStringLiteral("goods")));
    ReportObject sub = text(QStringLiteral("小计：[SUM(<goods.\"je\">)]"), 0, 190, HAlign::Right);
    sub.format = FormatKind::Number;
    sub.formatPattern = QStringLiteral("#,##0.00");
    t.bands.push_back(band(BandKind::GroupFooter, {sub}));
    // The copy keeps the frame, alignment and number format. The SUM is the same too, and the band
    // decides its range: class 0 (rows 0 to 49) has quantities adding up to 197, times 2.5 is
    // 492.50; the whole list comes to 9,992.50.
    ReportObject total = sub;
    total.text = QStringLiteral("合计：[SUM(<goods.\"je\">)]");
    t.bands.push_back(band(BandKind::Summary, {total}));
    t.bands.push_back(band(BandKind::PageFooter,
                           {text(QStringLiteral("第[Page#]页 共[TotalPages#]页"), 0, 190, HAlign::Center)}));
    return t;
}

void BM_ListReportToPdf(benchmark::State& state) {
    db::Database d;
    d.open(QStringLiteral(":memory:"));
    d.exec(
        "create table goods (sn varchar (32), cls nvarchar (20), name nvarchar (64), qty real(28,6), je "
        "real(28,6))");
    {
        db::Transaction tx(d);
        for (int i = 0; i < 1000; ++i)
            d.exec(
                "insert into goods values (?1, ?2, ?3, ?4, ?5)",
                {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("类别%1").arg(i / 50),
                 QStringLiteral("商品名称%1号").arg(i), i % 7 + 1, (i % 7 + 1) * 2.5});
        tx.commit();
    }
    db::Query q(&d);
    q.Open("select * from goods order by cls, sn");
    report::Report r;
    r.SetDefinition(listTemplate());
    r.SetVariable(QStringLiteral("comName"), QStringLiteral("'华联超市'"));
    // The report is handed the address of q, so d and q are declared before r and outlive it.
    r.AddDataSet(QStringLiteral("goods"), &q);
    QTemporaryDir tmp;
    const QString pdf = tmp.path() + QStringLiteral("/list.pdf");
    for (auto _ : state)
        if (!r.ExportPdf(pdf)) state.SkipWithError("export failed");
    state.counters["pages"] = static_cast<double>(r.Prepare().pages.size());
}
BENCHMARK(BM_ListReportToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

// The sales line imports over workbooks of 2,000 and 20,000 rows (reading, staging with the
// verdicts, and writing whole sale lines with cost and batch): the time per row should stay
// flat. And the order query's line list ("明细表") over one month of 200,000 order lines,
// beside the bare select of the same lines.
#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "documents/query_page.h"
#include "platform/excel/workbook_writer.h"
#include "sales/sale_kinds.h"
#include "sales/sales_line_import_form.h"
#include "sales/sales_order_form.h"
#include "sales/sales_order_kinds.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "support/test_doc_host.h"

#include <benchmark/benchmark.h>
#include <QDateEdit>
#include <QDateTime>

namespace {

constexpr int kGoods = 1000;

// The workbook and the order lines take their goods from this function with an index below kGoods,
// so each code they name exists in jxc_goods.
QString goodsCode(int i) {
    return QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0'));
}

// Goods with stock, a batch and a purchase each in the warehouse; a workbook of the template.
struct ImportData {
    // The folder comes first because the database and the workbook are made in the constructor's
    // body. The destructor frees the forms and takes back the hook while ui still exists.
    BenchProgramFolder folder{true};
    BenchYesUi ui;
    QString workbook;

    explicit ImportData(int rows) {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        ParamZjews = QStringLiteral("1");
        ParamJews = QStringLiteral("2");
        db::Database& d = Db();
        d.setSyncCommits(false);
        {
            // The block ends the transaction and its four statements before synchronous commits
            // are switched on again and afterBulkLoad runs.
            db::Transaction tx(d);
            db::Statement g(
                d, QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc,g_lsj) "
                                  "values (?1,?2,?1,'个','1000',0,9)"));
            db::Statement k(
                d,
                QStringLiteral("insert into jxc_kcsp (g_sn,ck_sn,kc_sl,kc_cbj) values (?1,'100001',100,4)"));
            db::Statement b(
                d, QStringLiteral("insert into jxc_tkc (g_sn,ck_sn,t_sl,t_scrq) values (?1,'100001',100,"
                                  "'2024-01-10')"));
            // The purchase agrees with the stock row above: 100 pieces at 4 make 400, and 100 at a
            // cost of 4 are in the warehouse. It is dated before the fixed day, 2024-03-15, so the
            // sale lines find both a cost and a quantity.
            db::Statement l(
                d, QStringLiteral("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,gl_sl,"
                                  "gl_dj,gl_zje,gl_je,ck_sn,gl_chkrq,gl_kc,gl_kczje,gl_pjjj) values "
                                  "('cj','CJ1','2024-03-01',?1,?2,100,4,400,400,'100001','2024-03-01',"
                                  "100,400,4)"));
            for (int i = 0; i < kGoods; ++i) {
                const QString name = QStringLiteral("商品%1").arg(i);
                g.execute({goodsCode(i), name});
                k.execute({goodsCode(i)});
                b.execute({goodsCode(i)});
                l.execute({goodsCode(i), name});
            }
            tx.commit();
        }
        d.setSyncCommits(true);
        d.afterBulkLoad();
        // Cells are placed by position, so they have to follow the order of the template's
        // captions. Row 123 reads G000123, its name, 3.3 (1 + 23 / 10), 1, 5 (1 + 123 % 7) and an
        // empty text. Codes repeat after 1,000 rows: each goods comes twice in the small workbook
        // and 20 times in the large one.
        excel::SheetData sheet;
        sheet.name = QStringLiteral("Sheet1");
        sheet.captions = SalesImportTemplateCaptions();
        for (int i = 0; i < rows; ++i)
            sheet.rows << QVariantList{goodsCode(i % kGoods),
                                       QStringLiteral("商品%1").arg(i % kGoods),
                                       1 + (i % 50) / 10.0,
                                       1,
                                       1 + i % 7,
                                       QString()};
        workbook = folder.path() + QStringLiteral("/lines.xlsx");
        excel::WriteWorkbook(workbook, {sheet});
    }
    ~ImportData() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

// Form is named by the caller and Instance is deduced from the global pointer. The template
// parameter hides the function of the same name, hence ::Form below. The kind and the table have
// to belong together, since the table is emptied after each pass.
template <class Form, class Instance>
void importRows(benchmark::State& state, const DocWindowKind& kind, Instance*& instance,
                const QString& table) {
    const int rows = static_cast<int>(state.range(0));
    ImportData data(rows);
    // The document number is the kind's prefix, the day as 240315 and the running number 10001;
    // the day agrees with the host's date and the fixed clock.
    TestDocHost host(kind, kind.prefix + QStringLiteral("24031510001"), QDate(2024, 3, 15));
    host.warehouse = QStringLiteral("100001");
    Form* form = ::Form(instance);
    for (auto _ : state) {
        form->FormActivate();
        if (!form->ReadWorkbook(data.workbook)) state.SkipWithError("workbook not read");
        form->btnImportClick();
        // The imported lines are removed untimed, so each pass writes into an empty table. Without
        // this the second pass would add to the lines of the first and measure a different state.
        // The fixture puts no rows of its own into either table.
        state.PauseTiming();
        Db().exec(QStringLiteral("delete from %1").arg(table));
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    // A rate divides the count by the time, and the inversion turns that into seconds per row. The
    // time covers the whole loop, so the rows are multiplied by the passes: 2,000 rows in 2 passes
    // taking 8 seconds give 8 / 4,000 = 0.002.
    state.counters["per_row"] = benchmark::Counter(static_cast<double>(rows) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaleLineImport(benchmark::State& state) {
    importRows<TF_Spxs_Import>(state, SaleKind(), F_Spxs_Import, QStringLiteral("jxc_lsxssp"));
}
// With a fixed number of passes the function is not called again to find a suitable count, so the
// workbook is written once for each size.
BENCHMARK(BM_SaleLineImport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OrderLineImport(benchmark::State& state) {
    importRows<TF_Spdd_Import>(state, SalesOrderKind(), F_Spdd_Import, QStringLiteral("jxc_xssp"));
}
BENCHMARK(BM_OrderLineImport)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

// 20,000 orders of 10 lines over 20 months (1,000 a month), the last month queried.
constexpr int kOrders = 20000;
constexpr int kOrdersPerMonth = 1000;
constexpr int kLinesPerOrder = 10;
// The bare select further down spells out this month's first and last day in its text; a change
// here has to be made there as well.
const QDate kLastMonth(2024, 2, 1);

struct OrderData {
    BenchProgramFolder folder{true};
    BenchYesUi ui;

    OrderData() {
        SetUiHook(&ui);
        SetFixedNow(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        AmountDecimals = 2;
        RightShowSalePrice = true;
        db::Database& d = Db();
        d.setSyncCommits(false);
        db::Transaction tx(d);
        db::Statement g(d,
                        QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,gc_sn,g_kc) values "
                                       "(?1,?2,?1,'个','1000',0)"));
        for (int i = 0; i < kGoods; ++i) g.execute({goodsCode(i), QStringLiteral("商品%1").arg(i)});
        // The amounts of 50 are the ten lines of 5 that follow. The order's date serves as its
        // check date too.
        db::Statement h(
            d, QStringLiteral("insert into jxc_xsd (gl_djh,kh_sn,ck_sn,ls_xsrq,ls_yfje,ls_sfje,u_sn,ls_note,"
                              "a_name,ls_qk,ls_status,ls_checker,ls_chkrq,ls_jsfs,ls_kmmc) values (?1,"
                              "'100001','100001',?2,50,50,'100001',?3,'admin',0,1,'admin',?2,1,'')"));
        db::Statement l(
            d, QStringLiteral("insert into jxc_xssp (gl_djh,g_sn,ls_dj,ls_sl,ls_zje,ls_je,ls_dzl,ls_zsl,"
                              "dw_name,a_name,id2) values (?1,?2,5,1,5,5,1,1,'个','admin',0)"));
        const int months = kOrders / kOrdersPerMonth;
        for (int o = 0; o < kOrders; ++o) {
            // Order 0 falls 19 months before the last month, on 2022-07-01; order 19,999 falls on
            // 2024-02-08. At most 27 days are added, so no order slips into the next month, not
            // even in February.
            const QDate day = kLastMonth.addMonths(o / kOrdersPerMonth - months + 1).addDays(o % 28);
            // The running number starts again each month and the date tells the months apart, so
            // numbers stay unique: order 19,999 is XD24020811000.
            const QString number = QStringLiteral("XD%1%2")
                                       .arg(day.toString(QStringLiteral("yyMMdd")))
                                       .arg(10001 + o % kOrdersPerMonth);
            h.execute(
                {number, day.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("备注%1").arg(o % 10)});
            // Ten consecutive goods, wrapping at kGoods: order 123 takes goods 230 to 239. A
            // month's 10,000 lines name each goods ten times.
            for (int i = 0; i < kLinesPerOrder; ++i)
                l.execute({number, goodsCode((o * kLinesPerOrder + i) % kGoods)});
        }
        tx.commit();
        d.setSyncCommits(true);
        d.afterBulkLoad();
    }
    ~OrderData() {
        FreeForms();
        SetUiHook(nullptr);
    }
};

// Both order benchmarks share one filled database; they only query it, so neither changes what the
// other measures.
OrderData& orderData() {
    return BuiltOnce<OrderData>();
}

void BM_OrderLineList(benchmark::State& state) {
    orderData();
    TF_Spdd* f = Form(F_Spdd);
    f->FormActivate();
    QueryPage* page = f->Page();
    // View 1 is the line list, and the same index picks the grid counted at the end. The dates are
    // set once before the loop, leaving only the search itself timed.
    page->SetCurrentView(1);
    page->FromEdit()->setDate(kLastMonth);
    page->ToEdit()->setDate(kLastMonth.addMonths(1).addDays(-1));
    for (auto _ : state) page->Search();
    state.counters["listed"] = page->MasterGrid(1)->RowCount();
}
BENCHMARK(BM_OrderLineList)->Unit(benchmark::kMillisecond);

// The same month's lines by the plainest join, for comparison.
void BM_OrderLineBareSelect(benchmark::State& state) {
    orderData();
    db::Query q(&Db());
    // The query object is kept and reopened, so the last result is still open for the count after
    // the loop. Order dates are stored without a time, so the upper bound takes in the whole of
    // February 29.
    for (auto _ : state)
        q.Open(QStringLiteral(
            "select a.* from jxc_xssp a,jxc_xsd f where a.gl_djh=f.gl_djh and f.ls_xsrq>='2024-02-01' "
            "and f.ls_xsrq<='2024-02-29 23:59:59'"));
    state.counters["listed"] = q.RecordCount();
}
BENCHMARK(BM_OrderLineBareSelect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}

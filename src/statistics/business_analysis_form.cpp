/*
 * Computes and shows the business figures of a period in three tabs: an overview of totals, a list
 * per day and a list with chart per month. The overview builds many one-row SQL parts, reads them
 * together through oneRowFigures and writes the results into labels kept by field name; printing
 * takes its figures from those labels. The day tab is left to a StatPage fed with a statement
 * builder, and the month tab runs one query that its grid and chart share. FormActivate sets
 * dates, warehouses and rights, with activating_ holding back the calculations that these changes
 * would start.
 */
#include "statistics/business_analysis_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/ledger_month_sums.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/stat_chart.h"
#include "common/ui/window_registry.h"
#include "platform/db/parted_list.h"
#include "platform/db/side_read.h"
#include "platform/report/report.h"
#include "platform/report/report_template.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

TF_Yyfx* F_Yyfx = nullptr;

using namespace statcol;

namespace {

// Every figure is a sum of amounts and quantities kept at six decimals: what adding reals leaves
// beyond them (a sale and its cancel summing to 1e-16) is no part of it, nor is a negative zero.
double yyfxFigure(double v) {
    // 0.1+0.2 comes out as 0.3 and not 0.30000000000000004. A residue of -1e-16 rounds to negative
    // zero, and adding 0.0 turns that into plain zero, so that no label reads "-0".
    return std::round(v * 1e6) / 1e6 + 0.0;
}

// The shortest decimal text of a value, as the labels show their figures.
QString yyfxNumber(double v) {
    // Fifteen significant digits are what a double holds reliably, and 'g' drops trailing zeros:
    // 12.50 is shown as "12.5".
    return QString::number(yyfxFigure(v), 'g', 15);
}

// The totals and the payment figures: two decimals.
QString yyfxAmount(double v) {
    // The decimals are fixed here: 1234.5 is shown as "1234.50".
    return QString::number(yyfxFigure(v), 'f', 2);
}

// One box of the overview. A figure's field serves as the object name of its label, as its key in
// figures_ and as its variable in the printed report, so it must be unique over all sections.
struct YyfxSection {
    const char* title;
    std::vector<std::pair<const char*, const char*>> figures;  // field, caption
};

// The window and btnPrint1Click both walk this list, so a figure added here gets its label and its
// printed place by itself. btnSearch1Click must also set it, or the label stays at the "0" it is
// created with.
const std::vector<YyfxSection>& yyfxSections() {
    static const std::vector<YyfxSection> s = {
        {"采购情况",
         {{"cgds", "采购单数："}, {"cgthds", "退货单数："}, {"cgsl", "采购数量："}, {"cgje", "采购金额："},
          {"cgthsl", "退货数量："}, {"cgthje", "退货金额："}, {"cgzsl", "总数量："}, {"cgzje", "总金额："}}},
        {"销售情况",
         {{"xsds", "销售单数："}, {"xsthds", "退货单数："}, {"xssl", "销售数量："}, {"xsje", "销售金额："},
          {"xsthsl", "退货数量："}, {"xsthje", "退货金额："}, {"xszsl", "总数量："}, {"xszje", "总金额："}}},
        {"库存调拨情况", {{"djzs", "单据总数："}, {"dczl", "调出总量："}, {"drzl", "调入总量："}}},
        {"报损报溢情况",
         {{"bsds", "报损单数："}, {"byds", "报溢单数："}, {"bssl", "报损数量："}, {"bsje", "报损金额："},
          {"bysl", "报溢数量："}, {"byje", "报溢金额："}}},
        {"库存状况", {{"kczl", "库存总量："}, {"kczj", "库存总价："}}},
        {"付款收款情况",
         {{"ghsds", "向供货商付款单数："}, {"yfghs", "应付供货商："}, {"sfghs", "实付供货商："},
          {"khds", "向客户收款单数："}, {"yskh", "应收客户："}, {"sskh", "实收客户："}}},
        {"财务分析", {{"xscb", "销售成本："}, {"xslr", "销售毛利："}, {"xsmll", "销售毛利率："}}},
    };
    return s;
}

// The link of each section: the window it opens.
const char* const kYyfxLinks[][2] = {{"采购情况", "TF_Spcgtj"}, {"销售情况", "TF_Spxstj"},
                                     {"库存调拨情况", "TF_Kcdb"}, {"报损报溢情况", "TF_Bsby"},
                                     {"库存状况", "TF_Kccx"},     {"付款收款情况", "TF_Cwbb"},
                                     {"财务分析", "TF_Spxsph"}};

// The figures of one-row statements (each "(select …) fN"), by their columns' names. `apart`:
// each group one statement, the groups side by side on connections of their own where the
// database allows it; else, or should one of them fail, all of them in one statement on the
// window's connection.
QHash<QString, double> oneRowFigures(const std::vector<QStringList>& groups, bool apart) {
    QHash<QString, double> out;
    // Accepts exactly two rows of equal length, the column names and then the values, and files
    // each value under its lower-case name. Any other shape gives false, so that a part without a
    // row is noticed and does not pass for zeros.
    auto take = [&out](const db::SideRead::Rows& rows) {
        if (rows.size() != 2 || rows[0].size() != rows[1].size()) return false;
        for (size_t i = 0; i < rows[0].size(); ++i)
            out.insert(rows[0][i].toString().toLower(), rows[1][i].toDouble());
        return true;
    };
    db::Database& d = Db();
    // Inside a transaction only the window's connection sees what it wrote.
    if (apart && d.transactionDepth() == 0 && db::SideRead::Possible(d.location())) {
        // The callbacks hold references to ok and take, and through take to the result, so each
        // read is waited for below before any of these goes out of scope.
        bool ok = true;
        std::vector<std::unique_ptr<db::SideRead>> reads;
        for (const QStringList& g : groups)
            if (!g.isEmpty())
                reads.push_back(std::make_unique<db::SideRead>(
                    d.location(), QStringLiteral("select * from ") + g.join(QLatin1Char(',')), QVariantList{},
                    [&ok, &take](db::SideRead::Rows rows, const QString& error) {
                        ok = ok && error.isEmpty() && take(rows);
                    },
                    true));
        // All reads are created before the first wait. Waiting inside the loop above would run
        // them one after another and lose the gain.
        for (const auto& r : reads) r->Wait();
        if (ok) return out;
        // One failed group discards the figures of the others too; the single statement below then
        // reads everything afresh.
        out.clear();
    }
    // The parts are joined without a condition, which works because each yields one row: one times
    // one is still one row. It also requires that aliases and column names differ across all
    // groups, not just within one.
    QStringList all;
    for (const QStringList& g : groups) all << g;
    if (!take(db::SideRead::ReadRows(d, QStringLiteral("select * from ") + all.join(QLatin1Char(',')), {},
                                     true)))
        throw db::DbError(QStringLiteral("营业分析：统计结果不完整"));
    return out;
}

}  // namespace

// Builds the three tabs and connects their controls but reads no figures; the first calculation is
// started by FormActivate.
TF_Yyfx::TF_Yyfx()
    : FormBase(QStringLiteral("TF_Yyfx"), QStringLiteral("营业分析")), Q_Yyfx2(&Db(), QStringLiteral("Q_Yyfx2")) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);

    // ---- overview
    auto* ov = new QWidget(tabs_);
    auto* ol = new QVBoxLayout(ov);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("统计日期："), ov));
    tdate1 = new QDateEdit(ov);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate2 = new QDateEdit(ov);
    tdate2->setObjectName(QStringLiteral("tdate2"));
    tdate2->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), ov));
    filters->addWidget(tdate2);
    auto* period = new QToolButton(ov);
    period->setObjectName(QStringLiteral("btnPeriod"));
    period->setArrowType(Qt::DownArrow);
    AttachPeriodMenu(period, tdate1, tdate2, [this] { btnSearch1Click(); });
    filters->addWidget(period);
    filters->addWidget(new QLabel(QStringLiteral("仓库："), ov));
    comCk = new CodedCombo(ov);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(110);
    filters->addWidget(comCk);
    // Another warehouse recalculates at once, except while FormActivate fills the list.
    connect(comCk, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) btnSearch1Click();
    });
    btnSearch1 = NewButton(ov, QStringLiteral("btnSearch1"), QStringLiteral("统计(F2)"));
    btnToday = NewButton(ov, QStringLiteral("btnToday"), QStringLiteral("今日统计(F3)"));
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Yyfx::btnSearch1Click);
    connect(btnToday, &QPushButton::clicked, this, &TF_Yyfx::btnTodayClick);
    btnPrint1 = NewButton(ov, QStringLiteral("btnPrint1"), QStringLiteral("打印"));
    connect(btnPrint1, &QPushButton::clicked, this, &TF_Yyfx::btnPrint1Click);
    filters->addWidget(btnSearch1);
    filters->addWidget(btnToday);
    filters->addWidget(btnPrint1);
    filters->addStretch(1);
    ol->addLayout(filters);
    auto* times = new QHBoxLayout;
    lblPeriod = new QLabel(ov);
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    lblNow = new QLabel(ov);
    lblNow->setObjectName(QStringLiteral("lblNow"));
    times->addWidget(lblPeriod);
    times->addStretch(1);
    times->addWidget(lblNow);
    ol->addLayout(times);
    auto* grid = new QGridLayout;
    int cell = 0;
    for (const YyfxSection& s : yyfxSections()) {
        auto* box = new QGroupBox(QString::fromUtf8(s.title), ov);
        auto* bl = new QGridLayout(box);
        int row = 0;
        for (const auto& [field, caption] : s.figures) {
            bl->addWidget(new QLabel(QString::fromUtf8(caption), box), row / 2, (row % 2) * 2);
            auto* value = new QLabel(QStringLiteral("0"), box);
            value->setObjectName(QLatin1String(field));
            value->setMinimumWidth(90);
            bl->addWidget(value, row / 2, (row % 2) * 2 + 1);
            figures_[QLatin1String(field)] = value;
            ++row;
        }
        // Links are matched to their box by the title text, so a title changed in one table must
        // be changed in the other or the box loses its button.
        for (const auto& link : kYyfxLinks) {
            if (QString::fromUtf8(link[0]) != QString::fromUtf8(s.title)) continue;
            const QString cls = QLatin1String(link[1]);
            QPushButton* b = NewButton(box, QStringLiteral("lnk_") + cls, QString::fromUtf8(s.title));
            b->setFlat(true);
            connect(b, &QPushButton::clicked, this, [this, cls] { OpenLink(cls); });
            bl->addWidget(b, (row + 1) / 2, 0, 1, 4, Qt::AlignRight);
            // Kept by class name so that FormActivate can disable the links whose window is not
            // registered.
            links_[cls] = b;
        }
        // Boxes fill a grid two wide: the fifth section (cell 4) lands in row 2, column 0.
        grid->addWidget(box, cell / 2, cell % 2);
        ++cell;
    }
    ol->addLayout(grid, 1);
    tabs_->addTab(ov, QStringLiteral("综合分析"));

    // ---- per day
    StatPageOptions d;
    d.query.fromName = QStringLiteral("tdate3");
    d.query.toName = QStringLiteral("tdate4");
    d.query.keyName = QStringLiteral("tKeyDay");
    std::vector<StatView> dv(1);
    dv[0].name = QStringLiteral("rbDay");
    dv[0].caption = QStringLiteral("表格显示");
    dv[0].master = {QStringLiteral("Q_Yyfx1"),
                    QStringLiteral("Q_Yyfx1"),
                    {text("gl_kdrq", "日期", 100), qty("cgsl", "采购数量"), amount("cgje", "采购金额", kStatCost | kStatTaxAnd),
                     amount("cgtaxje", "采购税额", kStatCost | kStatTaxAnd), amount("cgzje", "采购总金额", kStatCost),
                     qty("xssl", "销售数量"), amount("xsje", "销售金额", kStatTax), amount("xstaxje", "销售税额", kStatCost | kStatTaxAnd),
                     amount("xszje", "销售总金额"), amount("xscb", "销售成本", kStatCost),
                     amount("xslr", "销售毛利", kStatCost), rate("lrl", "毛利率(%)", kStatCost)},
                    QStringLiteral("gl_kdrq")};
    // A day's sums for each of up to years of days: read in portions along the date index, a
    // few days' ledger rows each, where the whole ledger was summed before the first day showed.
    // The kinds only filter, so that the date index gives the order; both sides of a day come
    // from one pass, each row's side told by its kind.
    auto dayList = [](const StatFilter& f) {
        // On the server each row's side is told once, its kind lowered once: written in each sum,
        // the case-blind kind was lowered ten times a row, most of a portion's time.
        const bool server = Db().isServer();
        // The two conditions tell a ledger row's side. On the server they test the number worked
        // out once per row by the lateral part added below; elsewhere they compare the kind
        // itself, so no such part is needed.
        const QString purchase =
            server ? QStringLiteral("k.side=1") : QStringLiteral("a.gl_flag in ('cj','ct')");
        const QString sale = server ? QStringLiteral("k.side=2") : QStringLiteral("a.gl_flag in ('xs','xt')");
        // Sums a column over the rows of one side: a row of the other side adds 0, so purchases
        // and sales of a day come out of the same group without a second read.
        auto side = [](const QString& kinds, const char* value) {
            return QStringLiteral("sum(case when %1 then a.%2 else 0 end)").arg(kinds, QLatin1String(value));
        };
        // Kept as whole expressions because the cost and the rate use them again, and a select
        // list cannot refer to its own aliases. Sales of 200 with a margin of 50 give a cost of
        // 150 and a rate of 25.00; a day whose sales round to zero gets the rate 0.
        const QString xsje = side(sale, "gl_je"), xslr = side(sale, "gl_lr");
        db::PartedList l;
        l.columns = {QStringLiteral("a.gl_kdrq"),
                     side(purchase, "gl_sl") + QStringLiteral(" as cgsl"),
                     side(purchase, "gl_zje") + QStringLiteral(" as cgzje"),
                     side(sale, "gl_sl") + QStringLiteral(" as xssl"),
                     side(sale, "gl_zje") + QStringLiteral(" as xszje"),
                     xslr + QStringLiteral(" as xslr"),
                     side(purchase, "gl_je") + QStringLiteral(" as cgje"),
                     side(purchase, "gl_taxje") + QStringLiteral(" as cgtaxje"),
                     xsje + QStringLiteral(" as xsje"),
                     side(sale, "gl_taxje") + QStringLiteral(" as xstaxje"),
                     QStringLiteral("round(%1-%2,6) as xscb").arg(xsje, xslr),
                     QStringLiteral("iif(round(%1,6)<>0,round(round(%2,6)/round(%1,6)*100.00,2),0) as lrl")
                         .arg(xsje, xslr)};
        l.tables = QStringLiteral(" from jxc_goodslist a");
        // Kinds other than the four get no side at all, so the filter drops them. The "offset 0"
        // keeps the server from merging this small select into the outer one, which would work the
        // kind out again in each sum.
        if (server)
            l.tables += QStringLiteral(
                            " cross join lateral (select case %1 when 'cj' then 1 when 'ct' then 1 when 'xs' "
                            "then 2 when 'xt' then 2 end as side offset 0) k")
                            .arg(CaseKey(QStringLiteral("a.gl_flag")));
        l.where = db::FilterOnly(QStringLiteral("(%1 or %2)").arg(purchase, sale)) +
                  f.ledgerPeriod(QStringLiteral("a.gl_kdrq"));
        l.group = QStringLiteral("a.gl_kdrq");
        l.id = QStringLiteral("a.id");
        l.groupId = QStringLiteral("min(a.id)");
        l.order = {{QStringLiteral("a.gl_kdrq")}};
        // The names are taken from the columns themselves, so the key follows when a column is
        // added or renamed.
        for (const QString& c : l.columns) l.key << db::PartedList::NameOf(c);
        l.portions = true;
        return l;
    };
    // The full statement and the portioned read come from the same builder and cannot drift apart.
    // The builder is captured by copy because the page keeps these functions after the constructor
    // has ended.
    dv[0].statement = [dayList](const StatFilter& f) { return dayList(f).Sql(); };
    dv[0].parts = [dayList](const StatFilter& f) {
        db::DeferredRead r = dayList(f).Read();
        // A busy shop's day is a thousand ledger rows or more: a few dozen days a portion.
        r.portion = 30;
        return r;
    };
    dv[0].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    dv[0].design = {.title = QStringLiteral("营业(每日)分析"),
                    .dateCaption = QStringLiteral("打印时间："),
                    .columns = {{QStringLiteral("日期"), QStringLiteral("gl_kdrq"), 24},
                                {QStringLiteral("采购数量"), QStringLiteral("cgsl"), 20, 2},
                                {QStringLiteral("采购金额"), QStringLiteral("cgzje"), 22, 2},
                                {QStringLiteral("销售数量"), QStringLiteral("xssl"), 20, 2},
                                {QStringLiteral("销售金额"), QStringLiteral("xszje"), 22, 2},
                                {QStringLiteral("销售成本"), QStringLiteral("xscb"), 22, 2},
                                {QStringLiteral("销售毛利"), QStringLiteral("xslr"), 22, 2},
                                {QStringLiteral("毛利率(%)"), QStringLiteral("lrl"), 18}},
                    .printTime = true,
                    .periodCaption = QStringLiteral("统计时间：")};
    dv[0].printEmpty = true;
    dv[0].chart.labelField = QStringLiteral("gl_kdrq");
    // The captions and the fields on the next line are matched by position, so both lists must be
    // changed together.
    dv[0].chart.contents = {QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")};
    dv[0].chart.contentFields = {QStringLiteral("xszje"), QStringLiteral("xssl"), QStringLiteral("xslr")};
    dv[0].chart.kinds = {StatChartKind::Bar};
    dv[0].chart.title = [](const StatFilter&) { return QStringLiteral("按日分析"); };
    // The views are moved into the page, so everything about dv has to be set before this line.
    day_ = new StatPage(d, std::move(dv), tabs_);
    day_->setObjectName(QStringLiteral("pageDay"));
    // The statement above filters by period and kind alone, so a search key would have no effect
    // on this page.
    day_->KeyEdit()->hide();
    tabs_->addTab(day_, QStringLiteral("按日分析"));

    // ---- per month
    auto* mp = new QWidget(tabs_);
    auto* ml = new QVBoxLayout(mp);
    auto* mrow = new QHBoxLayout;
    mrow->addWidget(new QLabel(QStringLiteral("统计月份："), mp));
    auto year = [mp](const char* name) {
        auto* s = new QSpinBox(mp);
        s->setObjectName(QLatin1String(name));
        // The lower bound keeps the year at four digits, which the text comparison of months in
        // btnSearch3Click depends on.
        s->setRange(2000, 9999);
        return s;
    };
    nian1 = year("nian1");
    nian2 = year("nian2");
    yue1 = new QLineEdit(mp);
    yue1->setObjectName(QStringLiteral("yue1"));
    yue2 = new QLineEdit(mp);
    yue2->setObjectName(QStringLiteral("yue2"));
    for (QLineEdit* e : {yue1, yue2}) {
        e->setMaxLength(2);
        e->setMaximumWidth(40);
    }
    mrow->addWidget(nian1);
    mrow->addWidget(yue1);
    mrow->addWidget(new QLabel(QStringLiteral("至"), mp));
    mrow->addWidget(nian2);
    mrow->addWidget(yue2);
    QPushButton* ms = NewButton(mp, QStringLiteral("btnSearch3"), QStringLiteral("统计(F2)"));
    connect(ms, &QPushButton::clicked, this, &TF_Yyfx::btnSearch3Click);
    mrow->addWidget(ms);
    mrow->addWidget(new QLabel(QStringLiteral("统计内容："), mp));
    comMonthContent = new QComboBox(mp);
    comMonthContent->setObjectName(QStringLiteral("comMonthContent"));
    comMonthContent->addItems({QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
    mrow->addWidget(comMonthContent);
    // Connected after the items are added: the first item changes the index, and drawMonthChart
    // would then use a chart that is created further down.
    connect(comMonthContent, &QComboBox::currentIndexChanged, this, [this] { drawMonthChart(); });
    QPushButton* printMonth = NewButton(mp, QStringLiteral("btnPrintMonth"), QStringLiteral("打印"));
    connect(printMonth, &QPushButton::clicked, this, [this] {
        ListReport list;
        list.title = QStringLiteral("营业(每月)分析");
        list.dateCaption = QStringLiteral("打印时间：");
        list.printTime = true;
        // Each arg call fills the lowest placeholder still open, so the calls must keep the order
        // first year, first month, last year, last month.
        list.subtitle = QStringLiteral("统计日期：%1年 %2月 至 %3年 %4月")
                            .arg(nian1->value())
                            .arg(yue1->text().trimmed())
                            .arg(nian2->value())
                            .arg(yue2->text().trimmed());
        list.columns = {{QStringLiteral("统计月份"), QStringLiteral("js_rq"), 20},
                        {QStringLiteral("库存数量"), QStringLiteral("sl"), 18},
                        {QStringLiteral("库存总额"), QStringLiteral("zje"), 20},
                        {QStringLiteral("采购数量"), QStringLiteral("cgsl"), 18, 2},
                        {QStringLiteral("采购金额"), QStringLiteral("cgje"), 20, 2},
                        {QStringLiteral("销售数量"), QStringLiteral("xssl"), 18, 2},
                        {QStringLiteral("销售金额"), QStringLiteral("xsje"), 20, 2},
                        {QStringLiteral("销售成本"), QStringLiteral("xscb"), 20, 2},
                        {QStringLiteral("销售毛利"), QStringLiteral("xslr"), 20, 2},
                        {QStringLiteral("毛利率(%)"), QStringLiteral("lrl"), 16}};
        list.landscape = true;
        PreviewGridList(gridMonth, list, this);
    });
    mrow->addWidget(printMonth);
    QPushButton* exportMonth = NewButton(mp, QStringLiteral("btnExportMonth"), QStringLiteral("导出"));
    connect(exportMonth, &QPushButton::clicked, this, [this] { gridMonth->ExportToExcel(); });
    mrow->addWidget(exportMonth);
    mrow->addStretch(1);
    ml->addLayout(mrow);
    gridMonth = new DataGrid(mp);
    gridMonth->setObjectName(QStringLiteral("Q_Yyfx2"));
    const std::vector<std::pair<const char*, const char*>> monthCols = {
        {"js_rq", "统计月份"},   {"sl", "库存数量"},     {"zje", "库存总金额"},  {"cgsl", "采购数量"},
        {"cgje3", "采购金额"},   {"cgtaxje3", "采购税额"}, {"cgje", "采购总金额"}, {"xssl", "销售数量"},
        {"xsje3", "销售金额"},   {"xstaxje3", "销售税额"}, {"xsje", "销售总金额"}, {"xscb", "销售成本"},
        {"xslr", "销售毛利"},    {"lrl", "毛利率(%)"}};
    for (const auto& [f, c] : monthCols) gridMonth->AddColumn(QLatin1String(f), QString::fromUtf8(c), 80);
    gridMonth->SetQuery(&Q_Yyfx2);
    AttachStatMenu(gridMonth, QStringLiteral("gridMonthMenu"), {StatExportItem(QStringLiteral("导出为Excel(&E)"))}, this);
    ml->addWidget(gridMonth, 2);
    chartMonth = new StatChart(mp);
    chartMonth->setObjectName(QStringLiteral("chartMonth"));
    ml->addWidget(chartMonth, 1);
    tabs_->addTab(mp, QStringLiteral("按月分析"));

    // Connected once all tabs are in place, since adding the first one already changes the current
    // index. Choosing the day or month tab starts it over, the month tab with January to December
    // of the current year; the overview has no branch and keeps the figures it last showed.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (activating_) return;
        if (tab == DayTab) {
            day_->Reset();
            day_->ApplyRights();
            day_->Search();
        } else if (tab == MonthTab) {
            const int y = Today().year();
            nian1->setValue(y);
            nian2->setValue(y);
            yue1->setText(QStringLiteral("01"));
            yue2->setText(QStringLiteral("12"));
            btnSearch3Click();
        }
    });
    resize(900, 640);
}

// F2 recalculates whichever tab is in front, while F3 acts on the overview alone. A key used here
// is not passed on; the rest goes to the base form, F3 on the other tabs included.
void TF_Yyfx::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F3 && tabs_->currentIndex() == OverviewTab) {
        btnTodayClick();
        return;
    }
    if (e->key() == Qt::Key_F2) {
        if (tabs_->currentIndex() == OverviewTab) btnSearch1Click();
        else if (tabs_->currentIndex() == DayTab) day_->Search();
        else btnSearch3Click();
        return;
    }
    FormBase::keyPressEvent(e);
}

void TF_Yyfx::FormActivate() {
    // Filling the warehouses and switching the tab raise change signals. The flag makes their
    // handlers do nothing, so that the opening costs one calculation, the direct call below.
    activating_ = true;
    tdate1->setDate(Today());
    tdate2->setDate(Today());
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    tabs_->setCurrentIndex(OverviewTab);
    for (auto it = links_.begin(); it != links_.end(); ++it) it.value()->setEnabled(IsWindowRegistered(it.key()));
    btnSearch1Click();
    activating_ = false;
    // Per month: cost, then the tax flag.
    const bool tax = StrIsTrue(ParamHs);
    for (const char* f : {"xscb", "xslr", "lrl", "zje", "cgje", "cgje3"})
        gridMonth->SetColumnAllowed(QLatin1String(f), RightShowCost);
    // Overrides what the loop above has just set for this column: cgje3 needs the cost right and
    // the tax flag together, so it must come after the loop. With the right but without the flag
    // it is not allowed.
    gridMonth->SetColumnAllowed(QStringLiteral("cgje3"), tax && RightShowCost);
    // These three depend on the tax flag alone, whatever the cost right is.
    for (const char* f : {"cgtaxje3", "xsje3", "xstaxje3"}) gridMonth->SetColumnAllowed(QLatin1String(f), tax);
    day_->ApplyRights();
}

void TF_Yyfx::FormClose() {
    day_->CloseQueries();
    Q_Yyfx2.Close();
}

void TF_Yyfx::setFigure(const QString& name, const QString& text) {
    // A name without a label is ignored, so a misspelt field raises no error and leaves its label
    // unchanged.
    if (QLabel* l = figures_.value(name)) l->setText(text);
}

// An unknown name gives an empty text, which differs from the "0" of a figure not yet calculated.
QString TF_Yyfx::Figure(const QString& name) const {
    QLabel* l = figures_.value(name);
    return l ? l->text() : QString();
}

void TF_Yyfx::btnTodayClick() {
    tdate1->setDate(Today());
    tdate2->setDate(Today());
    btnSearch1Click();
}

// Works in three steps: collect one-row selects into four groups, read them all through
// oneRowFigures, then copy the results by name into the labels. The labels are set after every
// value has been read, so a failing read leaves the figures of the last calculation in place.
void TF_Yyfx::btnSearch1Click() {
    const QString start = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Dates are compared as texts, and one that carries a time, "2024-05-31 14:20:00", sorts after
    // the bare "2024-05-31". The added end of day keeps the last day's documents in; the caption
    // below cuts it off again.
    const QString end = tdate2->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    const QString w = comCk->CurrentCode();
    // Both an empty code and "-1" stand for all warehouses, and the parts then get no warehouse
    // condition.
    const bool all = w.isEmpty() || w == QLatin1String("-1");
    lblPeriod->setText(QStringLiteral("统计时间：") + start + QStringLiteral(" 至 ") + end.left(10));
    lblNow->setText(QStringLiteral("当前时间：") + Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                    QLatin1Char(' ') + GetWeekdayName());
    // Every figure in a few statements of one-row parts: the purchases, the sales, the stock and
    // the payments each a statement of their own, read side by side over a long period, where
    // one statement of them all took as long as every part's time added up. The server plans
    // and answers four times, not twenty.
    enum Group { Purchases, Sales, Stock, Payments };
    std::vector<QStringList> parts(4);
    // The counter runs on through all groups and gives f0, f1 and so on, because the groups may
    // end up in a single FROM, where a repeated alias would fail.
    int group = Purchases, named = 0;
    // Adds to the group that is current at the time of the call, so group has to be set before the
    // parts that belong to it.
    auto part = [&parts, &group, &named](const QString& sql) {
        parts[group] << QLatin1Char('(') + sql + QStringLiteral(") f") + QString::number(named++);
    };
    // Describes one kind of document: its header and line tables, the summed columns, the number
    // that joins them, and the header's status, date and warehouse columns. A null amount means
    // that the kind has no amount to sum.
    struct Kind {
        const char* head;
        const char* lines;
        const char* qty;
        const char* amount;
        const char* key;
        const char* status;
        const char* date;
        const char* warehouse;
    };
    // The position in this table is the number in the result names: row 0 gives n0, q0 and a0,
    // read back below as count[0], qty[0] and amount[0]. Purchases, their returns, sales, their
    // returns, transfers, losses and surpluses must keep this order, or the labels show each
    // other's figures. Transfers are filtered by the warehouse the goods leave.
    const Kind kinds[] = {{"jxc_jhd", "jxc_jhsp", "jh_sl", "jh_zje", "j_sn", "j_status", "j_jhrq", "ck_sn"},
                          {"jxc_thd", "jxc_thsp", "th_sl", "th_zje", "gl_djh", "th_status", "th_thrq", "ck_sn"},
                          {"jxc_lsxsd", "jxc_lsxssp", "ls_sl", "ls_zje", "gl_djh", "ls_status", "ls_xsrq", "ck_sn"},
                          {"jxc_xsthd", "jxc_xsthsp", "th_sl", "th_zje", "gl_djh", "th_status", "th_xsrq", "ck_sn"},
                          {"jxc_kcdbd", "jxc_dbsp", "db_sl", nullptr, "gl_djh", "db_status", "db_dbrq", "ck_out"},
                          {"jxc_bsd", "jxc_bssp", "bs_sl", "bs_zje", "gl_djh", "bs_status", "bs_bsrq", "ck_sn"},
                          {"jxc_byd", "jxc_bysp", "by_sl", "by_zje", "gl_djh", "by_status", "by_byrq", "ck_sn"}};
    const bool server = Db().isServer();
    for (int i = 0; i < 7; ++i) {
        const Kind& k = kinds[i];
        // Rows 0 and 1 go to the purchases and 2 and 3 to the sales; transfers, losses and
        // surpluses (4 to 6) are read together with the stock.
        group = i < 2 ? Purchases : i < 4 ? Sales : Stock;
        const QString head = QLatin1String(k.head), lines = QLatin1String(k.lines), key = QLatin1String(k.key);
        // The condition sits on the header, under the alias passed in: status 1, a date within the
        // period with both ends included, and the warehouse if one is chosen. The count and the
        // sums use it alike, so both speak of the same documents.
        auto meets = [&](const QString& b) {
            QString c = QStringLiteral("%1.%2=1 and %1.%3>=%4 and %1.%3<=%5")
                            .arg(b, QLatin1String(k.status), QLatin1String(k.date), SqlQuote(start), SqlQuote(end));
            if (!all) c += QStringLiteral(" and %1.%2=%3").arg(b, QLatin1String(k.warehouse), SqlQuote(w));
            return c;
        };
        // A kind without amounts still returns a column, as the loop that reads the results asks
        // for a0 to a6 without exception.
        const QString amount =
            k.amount ? QStringLiteral("coalesce(sum(a.%1),0)").arg(QLatin1String(k.amount)) : QStringLiteral("0");
        // Over most of a kind's documents the server compares their dates as plain texts, and
        // while no number is on two headers a line meets at most one header: joined by the
        // numbers' keys, each lowered once and compared as bytes, a join the server can share
        // among its workers.
        if (server && db::WideRange(Db(), head, QLatin1String(k.date), start, end) && CodesUnique(head, key)) {
            // Documents are counted on the header alone. Counted over the join with its lines, a
            // document of three lines would count three times.
            part(QStringLiteral("select count(*) as n%1 from %2 b where ").arg(i).arg(head) +
                 db::FilterOnly(meets(QStringLiteral("b"))));
            part(QStringLiteral(
                     "select coalesce(sum(a.%1),0) as q%2,%3 as a%2 from %4 a join %5 b on %6 where ")
                     .arg(QLatin1String(k.qty))
                     .arg(i)
                     .arg(amount, lines, head,
                          CaseKeysEqual(QStringLiteral("a.") + key, QStringLiteral("b.") + key)) +
                 db::FilterOnly(meets(QStringLiteral("b"))));
            // The two parts of this kind are complete; going on would add n, q and a of the same
            // number a second time.
            continue;
        }
        const QString where = QStringLiteral(" where ") + meets(QStringLiteral("b"));
        part(QStringLiteral("select count(*) as n%1 from %2 b").arg(i).arg(head) + where);
        // Header and lines are joined by the plain document number here, and coalesce turns the
        // empty sum of a period without documents into 0.
        part(QStringLiteral("select coalesce(sum(a.%1),0) as q%2,%3 as a%2 from %4 a join %5 b on a.%6=b.%6")
                 .arg(QLatin1String(k.qty))
                 .arg(i)
                 .arg(amount, lines, head, key) +
             where);
    }
    // The condition on a goods row, written for any alias, so that both forms of the stock
    // statement below count the same goods.
    auto onSale = [](const QString& b) {
        return QStringLiteral("%1.g_jy=0 and ").arg(b) + NotGiftCode(b + QStringLiteral(".g_sn"));
    };
    // A stock row counts once per goods row of its code. On the server, while the goods' codes
    // are unique without regard to case, it meets at most one: the goods row of its very text,
    // met by a hash of the texts as they are, or else the one of its key. Met by the keys alone,
    // the planner sorted both tables by them in each of its processes.
    QString stock;
    if (server && CodesUnique(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"))) {
        // A goods row found by its exact text decides alone: if it fails the condition, the stock
        // row is left out and no second search is made. Only a stock row without such a match, say
        // "ab1" against the goods code "AB1", is looked up by its key.
        stock = QStringLiteral(
                    "select coalesce(sum(a.kc_sl),0) as kcsl,coalesce(round(sum(a.kc_sl*a.kc_cbj),2),0) as "
                    "kcje from jxc_kcsp a left join jxc_goods e on e.g_sn::text=a.g_sn::text where ((e.id is "
                    "not null and %1) or (e.id is null and %2 in (select %3 from jxc_goods b where %4)))")
                    .arg(onSale(QStringLiteral("e")), CaseKey(QStringLiteral("a.g_sn")),
                         CaseKey(QStringLiteral("b.g_sn")), onSale(QStringLiteral("b")));
    } else {
        stock = QStringLiteral("select coalesce(sum(a.kc_sl),0) as kcsl,coalesce(round(sum(a.kc_sl*a.kc_cbj),2),0) as "
                               "kcje from jxc_kcsp a,jxc_goods b where a.g_sn=b.g_sn and ") +
                onSale(QStringLiteral("b"));
    }
    // Can simply be appended, since both forms end inside their WHERE. The outer brackets around
    // the "or" in the server's form are needed for this: without them the warehouse would limit
    // just the second branch.
    if (!all) stock += QStringLiteral(" and a.ck_sn=") + SqlQuote(w);
    group = Stock;
    part(stock);
    group = Payments;
    // Over most of the payments the server tests each one's kind and date as plain texts. The
    // receipts, most of them, tell the payments' first and last day along their kind's index.
    const bool widePayments = server && db::WideRange(Db(), QStringLiteral("jxc_ysyfk"), QStringLiteral("k_rq"), start,
                                                      end, QStringLiteral("k_djlx='SK'"));
    // Returns the rest of a WHERE, beginning with "and", so the statement it is added to must
    // already have a condition. The chosen warehouse plays no part in the payments: they are
    // limited by kind, period and party alone.
    auto payments = [&start, &end, widePayments](const QString& kind) {
        const QString c = kind + QStringLiteral(" and a.k_rq>=%1 and a.k_rq<=%2").arg(SqlQuote(start), SqlQuote(end));
        return QStringLiteral(" and ") + (widePayments ? db::FilterOnly(c) : c);
    };
    // The four payment parts come in pairs, suppliers and then customers. In each pair the number
    // of documents is selected by k_djlx and the amounts by k_type, so count and sums need not
    // cover the same rows. Parties whose forbid flag is not 0 are left out of both.
    part(QStringLiteral("select count(*) as fkds from jxc_ysyfk a,jxc_ghsxx b where a.k_ghskh=b.ghs_sn and "
                        "b.ghs_forbid=0") +
         payments(QStringLiteral("a.k_djlx='FK'")));
    part(QStringLiteral("select coalesce(sum(a.k_yfje),0) as fkyf,coalesce(sum(a.k_sfje),0) as fksf from jxc_ysyfk a,"
                        "jxc_ghsxx b where a.k_ghskh=b.ghs_sn and b.ghs_forbid=0") +
         payments(QStringLiteral("a.k_type='ghs'")));
    part(QStringLiteral("select count(*) as skds from jxc_ysyfk a,jxc_khxx b where a.k_ghskh=b.kh_sn and "
                        "b.kh_forbid=0") +
         payments(QStringLiteral("a.k_djlx='SK'")));
    part(QStringLiteral("select coalesce(sum(a.k_yfje),0) as skyf,coalesce(sum(a.k_sfje),0) as sksf from jxc_ysyfk a,"
                        "jxc_khxx b where a.k_ghskh=b.kh_sn and b.kh_forbid=0") +
         payments(QStringLiteral("a.k_type='kh'")));
    // The sales' margin: whole months from the month sums the ledger keeps, the days around
    // them from the ledger itself.
    QString sales = KeptPeriodSalesSql(start, end, all ? QString() : w);
    // An empty text means that the kept month sums cannot serve this period, and the ledger rows
    // are read instead. Either source must deliver the columns lr, cb and zje, which the margin
    // part below sums.
    if (sales.isEmpty()) {
        // The brackets around the two kinds are needed: "and" binds tighter than "or", and without
        // them the period would limit the returns alone.
        QString sold = QStringLiteral("(gl_flag='xs' or gl_flag='xt') and gl_kdrq>=%1 and gl_kdrq<=%2")
                           .arg(SqlQuote(start), SqlQuote(end));
        if (!all) sold += QStringLiteral(" and ck_sn=") + SqlQuote(w);
        // Over most of the ledger the server tests each row's kind and date as plain texts.
        if (server && db::WideRange(Db(), QStringLiteral("jxc_goodslist"), QStringLiteral("gl_kdrq"), start, end))
            sold = db::FilterOnly(sold);
        sales = QStringLiteral("select gl_lr as lr,gl_zcb as cb,gl_zje as zje from jxc_goodslist where ") + sold;
    }
    // The margin rate of the sums at their scale: a total that is nothing but a residue is no base.
    part(QStringLiteral("select coalesce(sum(lr),0) as mlr,coalesce(sum(cb),0) as mcb,"
                        "iif(round(coalesce(sum(zje),0),6)<>0,round(round(sum(lr),6)*100/round(sum(zje),6),2),"
                        "0) as mll from (") +
         sales + QStringLiteral(") s"));
    // A server connection costs tens of milliseconds to open (its collation loaded afresh), more
    // than a month's figures take to read: only a longer period's are read side by side.
    const bool apart = tdate1->date().daysTo(tdate2->date()) > 31;
    // The limit counts the days between the two dates: January 1 to February 1 is 31 and still
    // goes into one statement, January 1 to February 2 is 32 and is read side by side.
    const QHash<QString, double> figures = oneRowFigures(parts, apart);
    // A figure missing from the results raises an error, where a plain lookup would show a
    // believable 0. Names must be asked for in lower case, as oneRowFigures stores them.
    auto v = [&figures](const QString& name) {
        const auto f = figures.constFind(name);
        if (f == figures.cend()) throw db::DbError(QStringLiteral("营业分析：缺少统计项 '%1'").arg(name));
        return *f;
    };
    // Filled completely before the first label is touched; the index is the row of the kinds
    // table.
    double count[7], qty[7], amount[7];
    for (int i = 0; i < 7; ++i) {
        count[i] = v(QStringLiteral("n%1").arg(i));
        qty[i] = v(QStringLiteral("q%1").arg(i));
        amount[i] = v(QStringLiteral("a%1").arg(i));
    }
    const QString yuan = QStringLiteral("元");
    setFigure(QStringLiteral("cgds"), yyfxNumber(count[0]));
    setFigure(QStringLiteral("cgthds"), yyfxNumber(count[1]));
    setFigure(QStringLiteral("cgsl"), yyfxNumber(qty[0]));
    setFigure(QStringLiteral("cgje"), yyfxNumber(amount[0]) + yuan);
    setFigure(QStringLiteral("cgthsl"), yyfxNumber(qty[1]));
    setFigure(QStringLiteral("cgthje"), yyfxNumber(amount[1]) + yuan);
    // Net figures are the documents less their returns: 100 bought and 5 sent back show 95. They
    // are worked out from the sums already read, so they agree with the figures beside them.
    setFigure(QStringLiteral("cgzsl"), yyfxNumber(qty[0] - qty[1]));
    setFigure(QStringLiteral("cgzje"), yyfxAmount(amount[0] - amount[1]));
    setFigure(QStringLiteral("xsds"), yyfxNumber(count[2]));
    setFigure(QStringLiteral("xsthds"), yyfxNumber(count[3]));
    setFigure(QStringLiteral("xssl"), yyfxNumber(qty[2]));
    setFigure(QStringLiteral("xsje"), yyfxNumber(amount[2]) + yuan);
    setFigure(QStringLiteral("xsthsl"), yyfxNumber(qty[3]));
    setFigure(QStringLiteral("xsthje"), yyfxNumber(amount[3]) + yuan);
    setFigure(QStringLiteral("xszsl"), yyfxNumber(qty[2] - qty[3]));
    setFigure(QStringLiteral("xszje"), yyfxAmount(amount[2] - amount[3]));
    setFigure(QStringLiteral("djzs"), yyfxNumber(count[4]));
    setFigure(QStringLiteral("dczl"), yyfxNumber(qty[4]));
    // Both labels take the one quantity read from the transfers' lines; no separate sum is made
    // for the receiving side.
    setFigure(QStringLiteral("drzl"), yyfxNumber(qty[4]));
    setFigure(QStringLiteral("bsds"), yyfxNumber(count[5]));
    setFigure(QStringLiteral("byds"), yyfxNumber(count[6]));
    setFigure(QStringLiteral("bssl"), yyfxNumber(qty[5]));
    setFigure(QStringLiteral("bsje"), yyfxNumber(amount[5]) + yuan);
    setFigure(QStringLiteral("bysl"), yyfxNumber(qty[6]));
    setFigure(QStringLiteral("byje"), yyfxNumber(amount[6]) + yuan);

    setFigure(QStringLiteral("kczl"), yyfxNumber(v(QStringLiteral("kcsl"))));
    setFigure(QStringLiteral("kczj"), yyfxNumber(v(QStringLiteral("kcje"))) + yuan);

    setFigure(QStringLiteral("ghsds"), yyfxNumber(v(QStringLiteral("fkds"))));
    setFigure(QStringLiteral("yfghs"), yyfxAmount(v(QStringLiteral("fkyf"))) + yuan);
    setFigure(QStringLiteral("sfghs"), yyfxAmount(v(QStringLiteral("fksf"))) + yuan);
    setFigure(QStringLiteral("khds"), yyfxNumber(v(QStringLiteral("skds"))));
    setFigure(QStringLiteral("yskh"), yyfxAmount(v(QStringLiteral("skyf"))) + yuan);
    setFigure(QStringLiteral("sskh"), yyfxAmount(v(QStringLiteral("sksf"))) + yuan);

    // Cost and margin come from the ledger or its month sums, whereas the sales amounts above come
    // from the sales documents themselves.
    setFigure(QStringLiteral("xscb"), yyfxNumber(v(QStringLiteral("mcb"))) + yuan);
    setFigure(QStringLiteral("xslr"), yyfxNumber(v(QStringLiteral("mlr"))) + yuan);
    // The rate arrives as a percentage already: a margin of 50 on sales of 200 was computed as
    // 50*100/200, so the label reads "25%" and must not be multiplied again.
    setFigure(QStringLiteral("xsmll"), yyfxNumber(v(QStringLiteral("mll"))) + QLatin1Char('%'));
}

// Prints the texts the labels show at this moment; no figure is read from the database again, so
// the paper agrees with the screen.
void TF_Yyfx::btnPrint1Click() {
    // The design: the title, the period and print time, each section's labels with their
    // figures as variables named after the figures, the operator at the foot.
    auto text = [](const QString& t, double left, double top, double width, bool bold = false, double size = 10) {
        report::ReportObject o;
        o.kind = report::ObjectKind::Text;
        o.text = t;
        o.left = left;
        o.top = top;
        o.width = width;
        o.height = 6;
        o.font.bold = bold;
        o.font.size = size;
        return o;
    };
    report::Template t;
    t.title = QStringLiteral("营业(综合)分析");
    const double width = t.page.contentWidth();
    report::Band b;
    b.kind = report::BandKind::ReportTitle;
    b.name = report::BandNamePrefix(b.kind);
    report::ReportObject title = text(t.title, 0, 0, width, true, 16);
    title.height = 10;
    title.hAlign = report::HAlign::Center;
    b.objects.push_back(title);
    b.objects.push_back(text(QStringLiteral("统计时间：[date1] 至 [date2]    打印时间：[date3] [week]"), 0, 12, width));
    // The first section starts below the title and the period line. From here top is always the
    // upper edge of the next free line, and every object added must move it on.
    double top = 22;
    for (const YyfxSection& s : yyfxSections()) {
        b.objects.push_back(text(QString::fromUtf8(s.title), 0, top, width, true, 11));
        top += 7;
        int i = 0;
        for (const auto& [field, caption] : s.figures) {
            // Even figures start in the left half and odd ones in the right, indented by 4; the
            // width is reduced by the same 4 so that a text ends at its half's edge.
            const double left = (i % 2) * width / 2;
            b.objects.push_back(text(QString::fromUtf8(caption) + QStringLiteral("[") + QLatin1String(field) +
                                         QLatin1Char(']'),
                                     left + 4, top, width / 2 - 4));
            // Each placeholder in square brackets needs a variable of the same name in the
            // template. It starts as an empty text and gets its value from the loop over figures_
            // at the end.
            t.variables.push_back({QLatin1String(field), QStringLiteral("''")});
            if (i % 2 == 1) top += 6;
            ++i;
        }
        // A last line with just one figure has not moved top yet. A section of three figures takes
        // 7 for its heading, 6 and 6 for its lines and 2 as gap, 21 in all.
        if (i % 2 == 1) top += 6;
        top += 2;
    }
    b.objects.push_back(text(QStringLiteral("操作员：[aName]"), 0, top + 2, width));
    // The operator's line starts at top + 2 and is 6 high, so the band must reach at least top + 8
    // to hold it.
    b.height = top + 10;
    t.bands.push_back(b);
    for (const char* v : {"date1", "date2", "date3", "week", "aName"}) t.variables.push_back({QLatin1String(v), "''"});

    report::Report r;
    r.SetDefinition(t);
    // Variables are expressions, so a text goes in as a quoted literal. A quote inside it is
    // doubled, a'b becoming 'a''b', since otherwise the literal would end early.
    auto quoted = [](const QString& v) { return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); };
    r.SetVariable(QStringLiteral("date1"), quoted(tdate1->date().toString(QStringLiteral("yyyy-MM-dd"))));
    r.SetVariable(QStringLiteral("date2"), quoted(tdate2->date().toString(QStringLiteral("yyyy-MM-dd"))));
    r.SetVariable(QStringLiteral("date3"), quoted(Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    r.SetVariable(QStringLiteral("week"), quoted(GetWeekdayName()));
    r.SetVariable(QStringLiteral("aName"), quoted(CurOperatorName));
    // The labels were created from the same section list as the placeholders, so each figure in
    // the design receives its text here.
    for (auto it = figures_.begin(); it != figures_.end(); ++it) r.SetVariable(it.key(), quoted(it.value()->text()));
    r.Preview(this, t.title);
}

void TF_Yyfx::btnSearch3Click() {
    // Months are compared as text, and "2024-3" would sort after "2024-12". The leading zero turns
    // it into "2024-03", which sorts properly.
    auto month = [](const QLineEdit* e) {
        const QString t = e->text().trimmed();
        return t.size() < 2 ? QStringLiteral("0") + t : t;
    };
    const QString from = QString::number(nian1->value()) + QLatin1Char('-') + month(yue1);
    const QString to = QString::number(nian2->value()) + QLatin1Char('-') + month(yue2);
    // Where the operator's warehouse rule applies, only warehouses whose ck_asn contains his
    // number are counted. The same condition goes into the stock select and the month sums, so
    // both sides of a row cover the same warehouses.
    const QString binding =
        OperatorWarehouseRuleApplies()
            ? QStringLiteral(" and y.ck_asn like ") + SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%'))
            : QString();
    // Each month's purchases and sales m, of the operator's warehouses: a month without rows of
    // a kind has none of its figures; the cost is what the sales' amounts leave beside the margin.
    const QString sql =
        QStringLiteral(
            "select a.*,m.cgsl,m.cgje,m.xssl,round(m.xsje3-m.xslr,6) as xscb,m.xsje,m.xslr,m.cgje3,"
            "m.cgtaxje3,m.xsje3,m.xstaxje3,iif(m.xsje3>0,round(m.xslr*100/m.xsje3,2),0) as lrl from (select "
            "js_rq,sum(js_sl) as sl,round(sum(js_zje),2) as zje from jxc_kcjs x inner join jxc_ckxx y on "
            "x.ck_sn=y.ck_sn where js_rq>=%1 and js_rq<=%2%3 group by js_rq) a left outer join (%4) m on "
            "a.js_rq=m.yf order by js_rq desc")
            .arg(SqlQuote(from), SqlQuote(to), binding, LedgerMonthSumsSql(from, to, QString(), binding));
    // The list of months comes from the stock side, jxc_kcjs; a month found only among the ledger
    // sums gets no row. Where a month has stock but no sales, the join leaves its sales figures
    // empty, and the rate's test then fails and gives 0.
    OpenQuery(Q_Yyfx2, sql);
    for (const char* f : {"zje", "cgje", "cgje3", "cgtaxje3", "xsje", "xsje3", "xstaxje3", "xscb", "xslr"})
        SetAmountColumnFormat(gridMonth, QLatin1String(f));
    // Must follow OpenQuery, as the chart is drawn from the rows of the same open query and reads
    // nothing itself.
    drawMonthChart();
}

void TF_Yyfx::drawMonthChart() {
    // Matched by position with the entries of comMonthContent: amount, quantity, margin. A new
    // entry there needs its field here at the same place, or the index runs past the end.
    static const char* const fields[] = {"xsje", "xssl", "xslr"};
    // With nothing selected the index is -1; the first field is then drawn, so the array is not
    // read before its start.
    const int i = std::max(0, comMonthContent->currentIndex());
    chartMonth->Draw(StatChartKind::Bar, StatChart::FromQuery(Q_Yyfx2, QStringLiteral("js_rq"), QLatin1String(fields[i])),
                     QStringLiteral("按月分析"), comMonthContent->currentText());
}

void TF_Yyfx::OpenLink(const QString& className) {
    FormBase* w = WindowInstance(className);
    // Without an instance nothing more happens, and CallerTag keeps its value because it is set
    // below this test.
    if (!w) return;
    // Set before the window is shown, since ShowModalForm comes last and a tag set after it would
    // be too late for the window's opening.
    if (className == QLatin1String("TF_Kcdb") || className == QLatin1String("TF_Bsby"))
        CallerTag = QStringLiteral("yyfx");
    if (className == QLatin1String("TF_Kccx")) w->setWindowTitle(QStringLiteral("库存商品变动查询"));
    ShowModalForm(w);
}

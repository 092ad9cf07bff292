/*
 * Provides the low-stock, monthly cost and shelf-life query windows, plus the small window that
 * changes a goods item's lower stock limit. Each query window describes its columns, SQL and print
 * layout in a QueryView and gives it to a QueryPage, which runs the lambdas later against whatever
 * the boxes hold then. Activation resets the page, sets defaults and rights-dependent columns, and
 * searches last, so the first list already follows those defaults. The windows opened from the
 * alarm list receive the goods number through the global SelectedKey, which must stay set until
 * they return.
 */
#include "inventory/stock_alarm_forms.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "documents/query_page.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_query_form.h"
#include "platform/db/query.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QValueAxis>
#include <QVBoxLayout>

TF_Kcbj* F_Kcbj = nullptr;
TF_Kcbj_Modi* F_Kcbj_Modi = nullptr;
TF_Kccb* F_Kccb = nullptr;
TF_Bzqcx* F_Bzqcx = nullptr;

namespace {

// A month of the cost statistics as its print names it: "2024年 03月".
QString costMonthText(const QSpinBox* year, const QSpinBox* month) {
    return QStringLiteral("%1年 %2月").arg(year->value()).arg(month->value(), 2, 10, QLatin1Char('0'));
}

// Reads the warehouse code from the page's current filter, to pair with the name shown in the box
// when the batch window asks for its source.
QString alarmWarehouse(const QueryPage* p) {
    return p->Filter().warehouse;
}

}  // namespace

// ---- stock alarm

TF_Kcbj::TF_Kcbj() : FormBase(QStringLiteral("TF_Kcbj"), QStringLiteral("库存报警查询")) {
    resize(980, 640);
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("单据日期：");
    o.warehouseName = QStringLiteral("comCk");
    o.keyName = QStringLiteral("tkey");
    o.keyCaption = QStringLiteral("商品编号或名称：");
    o.searchOnComboChange = true;
    QueryView v;
    v.name = QStringLiteral("pnlKcbj");
    v.master = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_Goods5"),
                {{"g_sn", "商品编号", 90},
                 {"g_name", "商品名称", 160},
                 {"dw_name", "单位", 50},
                 {"gg_name", "商品规格", 90},
                 {"kc", "当前库存", 80, QueryColumnKind::Qty},
                 {"g_zdkc", "最低库存", 80, QueryColumnKind::Qty},
                 {"g_scjj", "最近进价", 80, QueryColumnKind::Amount},
                 {"g_sccs", "生产厂商", 120}},
                QStringLiteral("g_sn")};
    // The period is not passed on here: it limits only the movements in the detail grid, while the
    // alarm list depends on warehouse and key alone.
    v.statement = [this](const QueryFilter& f) { return StockAlarmSql(f.warehouse, f.key); };
    v.detail = {QStringLiteral("cxGrid2"),
                QStringLiteral("Q_Jhxsmx"),
                {{"rq", "日期", 90},
                 {"djh", "单据号", 120},
                 {"dnote", "说明", 80},
                 {"ghskh", "供货商/客户", 140},
                 {"rksl", "入库数", 70, QueryColumnKind::Qty, true},
                 {"cksl", "出库数", 70, QueryColumnKind::Qty, true},
                 {"ck_name", "仓库", 90},
                 {"u_name", "经办人", 70},
                 {"a_name", "操作员", 70}},
                QStringLiteral("rq")};
    // The filter is fetched again through page_ because the detail lambda receives only the master
    // row. It captures this, as page_ is assigned further down, after the view has been built.
    v.detailStatement = [this](db::Query& m) {
        const QueryFilter f = page_->Filter();
        return GoodsMovementsSql(m.FieldByName(QStringLiteral("g_sn")).AsString(), f.warehouse, f.fromText, f.toText);
    };
    v.detailLabelName = QStringLiteral("khmsg");
    v.detailCaption = [](db::Query& m) { return m.FieldByName(QStringLiteral("g_name")).AsString(); };
    v.print.title = QStringLiteral("库存报警商品");
    v.print.columns = {{"商品编号", "g_sn", 25},   {"商品名称", "g_name", 45}, {"单位", "dw_name", 12},
                       {"商品规格", "gg_name", 25}, {"生产厂商", "g_sccs", 30}, {"最低库存", "g_zdkc", 20},
                       {"当前库存", "kc", 20}};
    // The box's text is printed rather than its code, and it is read when the variable is
    // evaluated, not when the window is built.
    v.print.variables = {{QStringLiteral("ckName"), QStringLiteral("仓库："),
                          [this] { return page_->WarehouseBox()->currentText(); }}};
    v.exportCaption = QStringLiteral("导出");
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    page_->AddCommand(QStringLiteral("btnModi1"), QStringLiteral("修改数量"), [this] { btnModi1Click(); });
    page_->AddCommand(QStringLiteral("btn_Kcpc"), QStringLiteral("库存批次"), [this] { btn_KcpcClick(); });
    page_->AddCommand(QStringLiteral("btn_Exit"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_, 1);
    // Registered under the tag that btn_KcpcClick puts in CallerTag; the two strings must match.
    // The lambda goes through the global F_Kcbj instead of capturing this, so with no alarm window
    // it answers with all warehouses and the code -1.
    SetBatchViewWarehouseSource(QStringLiteral("kcbj"), [] {
        if (!F_Kcbj) return QPair<QString, QString>(QStringLiteral("所有仓库"), QStringLiteral("-1"));
        return QPair<QString, QString>(F_Kcbj->page_->WarehouseBox()->currentText(), alarmWarehouse(F_Kcbj->page_));
    });
}

DataGrid* TF_Kcbj::Grid() const {
    return page_->MasterGrid(0);
}

DataGrid* TF_Kcbj::Movements() const {
    return page_->DetailGrid(0);
}

// The column setup comes between the reset and the search, so the latest purchase price is already
// hidden from an operator without the cost right when rows arrive.
void TF_Kcbj::FormActivate() {
    page_->Reset();
    Grid()->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    Grid()->SetColumnVisible(QStringLiteral("g_scjj"), RightShowCost);
    btnCxClick();
}

void TF_Kcbj::btnCxClick() {
    page_->Search();
}

// Works only with all warehouses selected, since the limit is one g_zdkc value per goods item in
// jxc_goods and not one per warehouse. The list is searched again after the window closes,
// whichever button closed it, and an item raised above its new limit or dropped below it is then
// judged afresh.
void TF_Kcbj::btnModi1Click() {
    if (page_->WarehouseBox()->currentText() != QStringLiteral("所有仓库") || Grid()->RowCount() == 0 ||
        Grid()->CurrentRow() < 0)
        return;
    // The edit window reads SelectedKey when it opens and again when it saves, so the key is
    // cleared only after the modal call returns.
    SelectedKey = Grid()->CurrentText(QStringLiteral("g_sn"));
    ShowModalForm(Form(F_Kcbj_Modi));
    SelectedKey.clear();
    btnCxClick();
}

// CallerTag and SelectedKey are the batch window's inputs. Both are cleared on the way out, also
// when there was no row to open it for, so that no later window picks up a stale tag or key.
void TF_Kcbj::btn_KcpcClick() {
    SelectedKey.clear();
    CallerTag = QStringLiteral("kcbj");
    if (Grid()->RowCount() > 0 && Grid()->CurrentRow() >= 0) {
        SelectedKey = Grid()->CurrentText(QStringLiteral("g_sn"));
        if (!SelectedKey.isEmpty()) ShowModalForm(Form(F_Kccx_Pc));
    }
    CallerTag.clear();
    SelectedKey.clear();
}

TF_Kcbj_Modi::TF_Kcbj_Modi() : FormBase(QStringLiteral("TF_Kcbj_Modi"), QStringLiteral("修改商品库存下限")) {
    auto* lay = new QVBoxLayout(this);
    facts = new QLabel(this);
    facts->setObjectName(QStringLiteral("lblFacts"));
    lay->addWidget(facts);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("新的库存下限："), this));
    tsl = new NumberEdit(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Limits are entered as whole numbers, without decimals.
    tsl->SetDecimals(0);
    row->addWidget(tsl);
    lay->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    auto* cancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kcbj_Modi::btnOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills the label from the goods row named by SelectedKey, so the caller must set that key before
// showing the window.
void TF_Kcbj_Modi::FormActivate() {
    db::Statement st(Db(), QStringLiteral("select g_sn,g_name,gg_name,dw_name,color_name,g_bz,g_kc,g_zdkc from jxc_goods "
                                          "where g_sn=?1"));
    st.bind(1, SelectedKey);
    if (st.step())
        facts->setText(QStringLiteral("商品编号：%1\n商品名称：%2\n规格型号：%3\n单位：%4\n颜色：%5\n备注：%6\n"
                                      "当前库存：%7\n当前库存下限：%8")
                           .arg(db::ValueToText(st.value(0)), db::ValueToText(st.value(1)), db::ValueToText(st.value(2)),
                                db::ValueToText(st.value(3)), db::ValueToText(st.value(4)), db::ValueToText(st.value(5)),
                                FormatQty(st.value(6).toDouble()), FormatQty(st.value(7).toDouble())));
    // The entry starts at 1, not at the limit in force, which only the label shows; confirming
    // without typing therefore stores 1.
    tsl->SetValue(1);
}

// Writes the limit to the goods row itself and accepts only after the commit, so the search that
// the caller then runs reads the stored value.
void TF_Kcbj_Modi::btnOKClick() {
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("update jxc_goods set g_zdkc=?1 where g_sn=?2"), {tsl->Value(), SelectedKey});
    tx.commit();
    accept();
}

// ---- monthly stock cost

TF_Kccb::TF_Kccb() : FormBase(QStringLiteral("TF_Kccb"), QStringLiteral("库存成本统计")) {
    resize(1080, 600);
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    // The page's own date period is switched off; the year and month boxes created below take its
    // place in the statement and in the print.
    o.period = false;
    o.fromName = QStringLiteral("tdateP1");
    o.toName = QStringLiteral("tdateP2");
    o.warehouseName = QStringLiteral("comCk");
    o.warehouseCaption.clear();  // the box moves above the tabs with its own caption
    QueryView v;
    v.name = QStringLiteral("cxTab1");
    v.master = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_Kcjs"),
                {{"js_rq", "结算月份", 80},
                 {"ckname", "仓库名称", 90},
                 {"sl", "库存数量", 80, QueryColumnKind::Qty},
                 {"zje", "库存总成本", 95, QueryColumnKind::Amount},
                 {"cgsl", "进货数量", 80, QueryColumnKind::Qty, true},
                 {"cgje3", "进货金额", 85, QueryColumnKind::Amount, true},
                 {"cgtaxje3", "进货税额", 80, QueryColumnKind::Amount, true},
                 {"cgje", "进货总金额", 90, QueryColumnKind::Amount, true},
                 {"xssl", "销售数量", 80, QueryColumnKind::Qty, true},
                 {"xsje3", "销售金额", 85, QueryColumnKind::Amount, true},
                 {"xstaxje3", "销售税额", 80, QueryColumnKind::Amount, true},
                 {"xsje", "销售总金额", 90, QueryColumnKind::Amount, true},
                 {"xslr", "销售毛利", 85, QueryColumnKind::Amount, true}},
                QStringLiteral("js_rq")};
    // Months are padded to two digits, so year 2024 and month 3 give "2024-03". With that padding
    // text order is also month order: unpadded, "2024-10" would sort before "2024-3".
    v.statement = [this](const QueryFilter& f) {
        const QString m1 = QStringLiteral("%1-%2").arg(nian1->value()).arg(yue1->value(), 2, 10, QLatin1Char('0'));
        const QString m2 = QStringLiteral("%1-%2").arg(nian2->value()).arg(yue2->value(), 2, 10, QLatin1Char('0'));
        return MonthlyStockCostSql(m1, m2, f.warehouse, page_->WarehouseBox()->currentText());
    };
    v.print.title = QStringLiteral("库存成本统计");
    v.print.columns = {{"结算月份", "js_rq", 18},     {"仓库名称", "ckname", 22},  {"库存数量", "sl", 18},
                       {"库存总金额", "zje", 22},    {"进货数量", "cgsl", 18, 2}, {"进货总金额", "cgje", 22, 2},
                       {"销售数量", "xssl", 18, 2},  {"销售总金额", "xsje", 22, 2}, {"销售毛利", "xslr", 20, 2}};
    v.print.printTime = true;
    v.print.landscape = true;
    // The months stand for the period in the print's date line.
    v.print.variables = {
        {QStringLiteral("date1"), QString(), [this] { return costMonthText(nian1, yue1); }, false},
        {QStringLiteral("date2"), QString(), [this] { return costMonthText(nian2, yue2); }, false}};
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    // The statement of this window takes no key, so the page's key box is hidden.
    page_->KeyEdit()->hide();
    // The ranges keep every box at a real month and a four-digit year, so the statement needs no
    // check of its own.
    auto spin = [this](const QString& name, int lo, int hi) {
        auto* s = new QSpinBox(this);
        s->setObjectName(name);
        s->setRange(lo, hi);
        return s;
    };
    nian1 = spin(QStringLiteral("nian1"), 1900, 2100);
    yue1 = spin(QStringLiteral("yue1"), 1, 12);
    nian2 = spin(QStringLiteral("nian2"), 1900, 2100);
    yue2 = spin(QStringLiteral("yue2"), 1, 12);
    // The months, the warehouse and the search serve both the list and the chart: they sit
    // above the two tabs (the page's own warehouse box and search button moved up here).
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("结算月份："), this));
    // The list type is spelled out because it mixes QSpinBox and QLabel pointers, from which no
    // common element type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{nian1, new QLabel(QStringLiteral("年"), this), yue1,
                                                      new QLabel(QStringLiteral("月 至"), this), nian2,
                                                      new QLabel(QStringLiteral("年"), this), yue2,
                                                      new QLabel(QStringLiteral("月"), this)})
        filters->addWidget(w);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("仓库："), this));
    // Placing the box in this layout moves it to the window itself, yet page_ still holds it, so
    // the filter and the captions keep reading the same box.
    filters->addWidget(page_->WarehouseBox());
    filters->addStretch(1);
    filters->addWidget(page_->SearchButton());
    lay->addLayout(filters);
    BindKey(Qt::Key_F2, page_->SearchButton());
    page_->AddCommand(QStringLiteral("btnExit1"), QStringLiteral("退出"), [this] { close(); });
    // The chart is drawn from the rows of a finished search, and only while its tab is in front.
    // Switching to that tab starts a search of its own, so it does not show rows from before a
    // change of months.
    connect(page_, &QueryPage::Searched, this, [this] {
        if (cxPage->currentIndex() == 1) setChartValue();
    });

    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxPage->addTab(page_, QStringLiteral("表格显示"));
    DBChart_Kccbtj = new QChartView(this);
    DBChart_Kccbtj->setObjectName(QStringLiteral("DBChart_Kccbtj"));
    DBChart_Kccbtj->setRenderHint(QPainter::Antialiasing);
    auto* chartTab = new QWidget(this);
    chartTab->setObjectName(QStringLiteral("cxTab2"));
    auto* chartLay = new QVBoxLayout(chartTab);
    chartLay->addWidget(DBChart_Kccbtj);
    cxPage->addTab(chartTab, QStringLiteral("图形显示"));
    // Connected after both tabs are added: adding the first one makes it current and emits
    // currentChanged, which would start a search while the window is still being built.
    connect(cxPage, &QTabWidget::currentChanged, this, [this] { btnSearch1Click(); });
    lay->addWidget(cxPage, 1);
}

DataGrid* TF_Kccb::Grid() const {
    return page_->MasterGrid(0);
}

// Each activation returns to January through December of the current year and to the list tab,
// dropping months chosen earlier.
void TF_Kccb::FormActivate() {
    page_->Reset();
    const int year = Today().year();
    nian1->setValue(year);
    nian2->setValue(year);
    yue1->setValue(1);
    yue2->setValue(12);
    // One right governs these four columns and the print button together; the printed table holds
    // the same fields.
    const bool cost = HasRight(QStringLiteral("qtcz"), 7);
    for (const char* f : {"zje", "cgsl", "cgje", "xslr"}) Grid()->SetColumnVisible(QLatin1String(f), cost);
    page_->PrintButton()->setVisible(cost);
    // ParamHs decides whether the columns that split purchases and sales into amount and tax are
    // shown; the total amount columns do not depend on it.
    FormFlag2 = StrIsTrue(ParamHs);
    for (const char* f : {"cgje3", "cgtaxje3", "xsje3", "xstaxje3"}) Grid()->SetColumnVisible(QLatin1String(f), FormFlag2);
    {
        // Without the blocker, returning from the chart tab would emit currentChanged and search
        // once here and again at the end of the method.
        const QSignalBlocker block(cxPage);
        cxPage->setCurrentIndex(0);
    }
    btnSearch1Click();
}

void TF_Kccb::btnSearch1Click() {
    page_->Search();
}

// Rebuilds the whole chart from the master query's rows, so it adds no SQL of its own and shows
// the months that the list holds. months and values are filled in step, and one index addresses
// both.
void TF_Kccb::setChartValue() {
    db::Query& q = page_->MasterQuery(0);
    QStringList months;
    QVector<double> values;
    for (q.First(); q.Active() && !q.Eof(); q.Next()) {
        months << q.FieldByName(QStringLiteral("js_rq")).AsString();
        values << q.FieldByName(QStringLiteral("zje")).AsFloat();
    }
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("库存成本统计"));
    chart->legend()->setVisible(false);
    // One set per month on a stacked series: each bar has its own colour.
    auto* series = new QStackedBarSeries(chart);
    // Each set holds a value for every month, zero except its own. With 100 and 120 the sets are
    // {100, 0} and {0, 120}, so stacking them leaves one visible bar per month at its true height.
    for (int i = 0; i < values.size(); ++i) {
        auto* set = new QBarSet(months[i]);
        for (int j = 0; j < values.size(); ++j) *set << (i == j ? values[i] : 0);
        series->append(set);
    }
    series->setLabelsVisible(true);
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis(chart);
    axisX->append(months);
    auto* axisY = new QValueAxis(chart);
    axisY->setTitleText(page_->WarehouseBox()->currentText() + QStringLiteral("库存成本"));
    // Starting both bounds at zero keeps the base line on the axis, whether the values are
    // positive, negative or mixed.
    double lo = 0, hi = 0;
    for (double v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The top gets a tenth more room: a highest value of 200 gives 0 to 220. If there are no rows
    // or all values are zero, both bounds are equal and the range becomes 0 to 1, which avoids an
    // axis of no height.
    axisY->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // A series can be attached only to axes of the chart it belongs to, so this follows addSeries
    // and both addAxis calls.
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    // setChart takes ownership of the new chart and releases the previous one to the caller, so
    // the old chart is fetched first and deleted after the swap. Without that, each redraw would
    // leave a chart behind.
    QChart* old = DBChart_Kccbtj->chart();
    DBChart_Kccbtj->setChart(chart);
    delete old;
}

// ---- shelf life

TF_Bzqcx::TF_Bzqcx() : FormBase(QStringLiteral("TF_Bzqcx"), QStringLiteral("保质期查询")) {
    resize(1080, 560);
    auto* lay = new QVBoxLayout(this);
    QueryPageOptions o;
    o.period = false;
    o.warehouseName = QStringLiteral("comCk");
    o.keyName = QStringLiteral("tKey");
    o.keyCaption = QStringLiteral("商品名称/编号：");
    QueryView v;
    v.name = QStringLiteral("pnlBzq");
    v.master = {QStringLiteral("cxGrid1"),
                QStringLiteral("Q_Spbzq"),
                {{"g_sn", "商品编号", 90},
                 {"g_name", "商品名称", 150},
                 {"dw_name", "单位", 45},
                 {"gg_name", "商品规格", 80},
                 {"g_sccs", "生产厂商", 110},
                 {"ck_name", "所在仓库", 90},
                 {"t_sl", "库存数量", 80, QueryColumnKind::Qty, true},
                 {"t_jhrq", "进货日期", 90},
                 {"t_scrq", "生产日期", 90},
                 {"g_bzq", "保质期", 60},
                 {"gqrq", "过期日期", 90}},
                QStringLiteral("g_sn")};
    // Takes the same key, days, warehouse and date as openMaster below; a change to the inputs of
    // one has to be made in the other, or they would describe different rows.
    v.statement = [this](const QueryFilter& f) { return ShelfLifeSql(f.key, tts->text(), f.warehouse, Today()); };
    // Three years of batches of goods that keep: the list shows its first rows at once.
    v.openMaster = [this](db::Query& q, const QueryFilter& f) {
        OpenShelfLife(q, f.key, tts->text(), f.warehouse, Today());
    };
    v.print.title = QStringLiteral("商品过期查询");
    v.print.columns = {{"商品编号", "g_sn", 20},   {"商品名称", "g_name", 35}, {"单位", "dw_name", 10},
                       {"商品规格", "gg_name", 20}, {"生产厂商", "g_sccs", 25}, {"所在仓库", "ck_name", 20},
                       {"库存量", "t_sl", 16},      {"进货日期", "t_jhrq", 20}, {"生产日期", "t_scrq", 20},
                       {"保质期", "g_bzq", 12},     {"过期日期", "gqrq", 20}};
    v.print.landscape = true;
    // The printed title repeats the number of days from the box, so 60 prints as 查询还有60天过期的商品. It
    // is read at printing, and a number changed after the last search would appear here as well.
    v.print.variables = {{QStringLiteral("title"), QString(), [this] {
                              return QStringLiteral("查询还有") + tts->text().trimmed() +
                                     QStringLiteral("天过期的商品");
                          }}};
    v.print.printTime = true;
    std::vector<QueryView> views;
    views.push_back(std::move(v));
    page_ = new QueryPage(o, std::move(views), this);
    tts = new QLineEdit(this);
    tts->setObjectName(QStringLiteral("tts"));
    tts->setMaximumWidth(60);
    // Accepts up to five digits and no sign or decimal point. An empty box is valid too, so the
    // shelf-life queries can receive an empty text.
    tts->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), tts));
    page_->AddFilter(new QLabel(QStringLiteral("查询还有"), this));
    page_->AddFilter(tts);
    page_->AddFilter(new QLabel(QStringLiteral("天后过期的商品"), this));
    // The window is looked up by its name, which spares this file its class; if none is returned,
    // the button does nothing.
    page_->AddCommand(QStringLiteral("btn_Zdbj"), QStringLiteral("自动报警"), [] {
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Sjtxgl2"))) ShowModalForm(f);
    });
    page_->AddCommand(QStringLiteral("btn_Exit"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_, 1);
}

DataGrid* TF_Bzqcx::Grid() const {
    return page_->MasterGrid(0);
}

// The days go back to 60 on each activation and are set before the search, which reads them from
// the box.
void TF_Bzqcx::FormActivate() {
    page_->Reset();
    tts->setText(QStringLiteral("60"));
    btnSearch1Click();
}

void TF_Bzqcx::btnSearch1Click() {
    page_->Search();
}

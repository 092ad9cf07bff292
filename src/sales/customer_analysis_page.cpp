/*
 * Builds the customers page as a tab widget with three query pages: two that total sales per
 * customer group, by type and by region, and one that lists customers without recent business. The
 * pages are put together from option and view structures whose lambdas read filters and widgets
 * when they are called, not while the page is built. Selecting a tab resets its page and starts
 * its search. On the two group pages, drawGroups then plots the rows of the chart view's query.
 * The tab index is also the index into page6_ and, for the group pages, into groupSums_, so tab
 * order and array order must stay the same.
 */
#include "sales/customer_accounts_form.h"

#include "common/coded_lists.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/stat_chart.h"
#include "documents/query_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// The customers page of the accounts window: consumption by customer type and by region,
// and the customers who stopped buying.

namespace {

using CaK = QueryColumnKind;

}  // namespace

QWidget* TF_WlzwKh::buildPage6() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    cxPage6 = new QTabWidget(w);
    cxPage6->setObjectName(QStringLiteral("cxPage6"));
    l->addWidget(cxPage6);
    // Both group pages use these field names. The region page also finds its group name in khtype,
    // so only the heading of the first column has to differ there.
    const std::vector<QueryColumn> groupColumns = {
        {QStringLiteral("khtype"), QStringLiteral("客户类型"), 140},
        {QStringLiteral("xssl"), QStringLiteral("消费数量"), 80, CaK::Qty, true},
        {QStringLiteral("je"), QStringLiteral("金额"), 90, CaK::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 80, CaK::Amount, true},
        {QStringLiteral("xsje"), QStringLiteral("消费总金额"), 100, CaK::Amount, true},
        {QStringLiteral("xslr"), QStringLiteral("毛利"), 90, CaK::Amount, true},
    };
    std::vector<QueryColumn> customerColumns = groupColumns;
    // The customer list shows the same sums as the group list. Only the first column is exchanged,
    // the customer's name for the group's.
    customerColumns.front() = {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140};

    // Sub-pages 1 and 2: a group by customer type or region, as a table with the group's
    // customers or as a chart.
    for (int sub = 0; sub < 2; ++sub) {
        // Pass 0 builds the page by customer type and pass 1 the page by region. Object names,
        // captions and members that differ between the two are chosen by this flag.
        const bool zone = sub == 1;
        QueryPageOptions o;
        o.fromName = zone ? QStringLiteral("tdate63") : QStringLiteral("tdate61");
        o.toName = zone ? QStringLiteral("tdate64") : QStringLiteral("tdate62");
        o.keyName = zone ? QStringLiteral("tKey62") : QStringLiteral("tKey61");
        o.periodCaption = QStringLiteral("日期：");
        o.initialPeriod = PeriodPreset::ThisMonth;
        // Created without a parent because the lambdas below need the pointer before the page
        // exists. The page becomes its parent further down.
        auto* combo = new QComboBox;
        // Turns the entry for all groups into a null string, meaning no restriction, and passes
        // any other entry on as its text. The comparison is on the displayed text, so the wording
        // for all regions must stay equal to the one given to FillCodedCombo in the tab handler at
        // the end of this method.
        auto groupText = [combo, zone] {
            const QString t = combo->currentText();
            return t == (zone ? QStringLiteral("所有地区") : QStringLiteral("所有类型")) ? QString() : t;
        };
        QueryView table;
        table.name = zone ? QStringLiteral("rBg2") : QStringLiteral("rBg");
        table.caption = QStringLiteral("表格显示");
        table.master.gridName = zone ? QStringLiteral("cxGrid63") : QStringLiteral("cxGrid61");
        table.master.queryName = zone ? QStringLiteral("Q_KhZone") : QStringLiteral("Q_Khlxtj");
        table.master.countField = QStringLiteral("khtype");
        table.master.columns = groupColumns;
        if (zone) table.master.columns.front().caption = QStringLiteral("客户所属地区");
        // One statement per refresh sums the customers of every group; the groups' totals and
        // the current group's customers come from its rows.
        table.openMaster = [this, sub, groupText, zone](db::Query& q, const QueryFilter& f) {
            // Read has to come first, as OpenGroups hands out what it gathered. The sums live in a
            // member because openDetail asks them again after this lambda has returned, and there
            // is one per sub-page so that a search on one tab leaves the other tab's customers
            // alone.
            groupSums_[sub].Read(f, zone, groupText());
            groupSums_[sub].OpenGroups(q);
        };
        table.detail.gridName = zone ? QStringLiteral("cxGrid64") : QStringLiteral("cxGrid62");
        table.detail.queryName = QStringLiteral("Q_Khlxtj2");
        table.detail.countField = QStringLiteral("kh_name");
        table.detail.columns = customerColumns;
        table.openDetail = [this, sub](db::Query& customers, db::Query& group) {
            // Record numbers start at 1 and the groups at 0, so the first row asks for group 0 and
            // the third for group 2. This holds only while the group rows keep the order in which
            // OpenGroups delivered them.
            groupSums_[sub].OpenCustomers(customers, group.RecNo() - 1);
        };
        table.detailLabelName = zone ? QStringLiteral("lKhZone") : QStringLiteral("lkhxx");
        table.detailCaption = [zone](db::Query& group) {
            return QStringLiteral("[") + group.FieldByName(QStringLiteral("khtype")).AsString() +
                   (zone ? QStringLiteral("]地区客户的详细消费") : QStringLiteral("]类型客户的详细消费"));
        };
        table.exportCaption = QStringLiteral("表格");
        table.print.title = QStringLiteral("按客户类型/地区统计");
        table.print.countRows = true;
        table.print.columns = {
            {zone ? QStringLiteral("地区") : QStringLiteral("客户类型"), QStringLiteral("khtype"), 40},
            {QStringLiteral("消费数量"), QStringLiteral("xssl"), 26, 2, true},
            {QStringLiteral("消费金额"), QStringLiteral("xsje"), 30, 2, true},
            {QStringLiteral("消费毛利"), QStringLiteral("xslr"), 30, 2, true}};
        QueryView graph;
        graph.name = zone ? QStringLiteral("rTx2") : QStringLiteral("rTx");
        graph.caption = QStringLiteral("图形显示");
        graph.master.gridName = zone ? QStringLiteral("cxGridChart62") : QStringLiteral("cxGridChart61");
        graph.master.queryName = QStringLiteral("Q_ChartKh");
        // The chart has no customer list beneath it, so a local object is enough for its sums.
        // Using groupSums_ here would replace the rows that the table view's customer list still
        // draws on.
        graph.openMaster = [groupText, zone](db::Query& q, const QueryFilter& f) {
            CustomerGroupSums sums;
            sums.Read(f, zone, groupText());
            sums.OpenGroups(q);
        };
        // The chart prints what the table would: both read the same rows.
        graph.print = table.print;
        graph.listHidden = true;
        graph.noExport = true;
        // Makes the measure selector and the chart, and stores both in the members for this
        // sub-page, where drawGroups looks them up.
        graph.extraWidget = [this, zone](QWidget* panel) {
            auto* box = new QWidget(panel);
            auto* bl = new QVBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            auto* nr = new QComboBox(box);
            nr->setObjectName(zone ? QStringLiteral("comNr62") : QStringLiteral("comNr61"));
            // The order of the entries is tied to the field array in drawGroups: amount, quantity,
            // gross profit stand for xsje, xssl, xslr.
            nr->addItems({QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"),
                          QStringLiteral("按销售毛利显示")});
            bl->addWidget(nr, 0, Qt::AlignLeft);
            auto* chart = new StatChart(box);
            chart->setObjectName(zone ? QStringLiteral("DBChart62") : QStringLiteral("DBChart61"));
            bl->addWidget(chart, 1);
            (zone ? DBChart62 : DBChart61) = chart;
            (zone ? comNr62 : comNr61) = nr;
            // A new choice redraws from the rows already fetched, without another search. The
            // connection follows addItems because filling an empty combo box moves its index to 0,
            // which would call drawGroups while the widget is still being built.
            connect(nr, &QComboBox::currentIndexChanged, this, [this, zone] { drawGroups(zone ? 1 : 0); });
            return box;
        };
        graph.afterSearch = [this, sub] { drawGroups(sub); };
        std::vector<QueryView> views;
        // The table may be moved only now, after the chart view has copied its print settings. The
        // chart view comes second, and drawGroups picks it by GraphView, so the order and that
        // constant belong together.
        views.push_back(std::move(table));
        views.push_back(std::move(graph));
        auto* page = new QueryPage(o, std::move(views), cxPage6);
        page->setObjectName(zone ? QStringLiteral("queryPage62") : QStringLiteral("queryPage61"));
        page->KeyEdit()->hide();
        // From here the page owns the combo box and deletes it with itself.
        combo->setParent(page);
        combo->setObjectName(zone ? QStringLiteral("comZone") : QStringLiteral("comKhtype61"));
        page->AddFilter(combo);
        page->AddCommand(zone ? QStringLiteral("btn_Exit62") : QStringLiteral("btn_Exit61"),
                         QStringLiteral("退出"), [this] { close(); });
        page6_[sub] = page;
        (zone ? comZone : comKhtype61) = combo;
        cxPage6->addTab(page, zone ? QStringLiteral("按所属地区统计") : QStringLiteral("按客户类型统计"));
    }

    // Sub-page 3: the customers who stopped buying.
    QueryPageOptions o;
    // No period is offered on this page. The number of days in the spin box decides who is listed.
    o.period = false;
    o.keyName = QStringLiteral("tKey63");
    QueryView lost;
    lost.name = QStringLiteral("rLsfx");
    lost.caption = QStringLiteral("客户流失分析");
    lost.master.gridName = QStringLiteral("cxGrid631");
    lost.master.queryName = QStringLiteral("Q_Khlsfx");
    lost.master.countField = QStringLiteral("kh_name");
    lost.master.columns = {
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70},
        {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("kh_address"), QStringLiteral("客户地址"), 140},
        {QStringLiteral("kt_name"), QStringLiteral("客户类型"), 80},
        {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80},
        {QStringLiteral("xssl"), QStringLiteral("历史消费总数量"), 100, CaK::Qty, true},
        {QStringLiteral("xsje"), QStringLiteral("历史消费总金额"), 110, CaK::Amount, true},
        {QStringLiteral("xslr"), QStringLiteral("历史销售毛利总金额"), 130, CaK::Amount, true},
    };
    // The spin box is created further down in this method. Reading it inside the lambda picks up
    // the value at each search, but it also means that this page must not search before the method
    // has got that far.
    lost.statement = [this](const QueryFilter&) { return InactiveCustomersSql(tlsts->value()); };
    lost.detail.gridName = QStringLiteral("cxGrid632");
    lost.detail.queryName = QStringLiteral("Q_Khlsfx1");
    lost.detail.countField = QStringLiteral("gl_djh");
    lost.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
    };
    // The lines are looked up by kh_sn. The grid has no column for it, yet the statement for the
    // customers has to select it.
    lost.detailStatement = [](db::Query& c) {
        return InactiveCustomerRowsSql(c.FieldByName(QStringLiteral("kh_sn")).AsString());
    };
    lost.detailLabelName = QStringLiteral("lMsg");
    lost.detailCaption = [](db::Query& c) {
        return QStringLiteral("客户：") + c.FieldByName(QStringLiteral("kh_name")).AsString() +
               QStringLiteral(" 历史消费清单");
    };
    lost.exportCaption = QStringLiteral("客户流失分析");
    // Printed without the page's period: the list is over all time.
    ListReport lostPrint;
    lostPrint.title = QStringLiteral("客户流失分析");
    lostPrint.subtitle = QStringLiteral("[note]");
    // Fills the [note] placeholder of the subtitle when the report is made. With 60 in the spin
    // box it reads "最近60天没有发生业务往来的客户信息清单".
    lostPrint.variables = {
        {QStringLiteral("note"), QString(),
         [this] { return QStringLiteral("最近%1天没有发生业务往来的客户信息清单").arg(tlsts->value()); },
         false}};
    lostPrint.columns = {{QStringLiteral("序号"), QString(), 10, -1, false, QString(), true},
                         {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 34},
                         {QStringLiteral("联系人"), QStringLiteral("kh_lxr"), 16},
                         {QStringLiteral("联系电话"), QStringLiteral("kh_tele"), 24},
                         {QStringLiteral("客户类型"), QStringLiteral("kt_name"), 18},
                         {QStringLiteral("所属地区"), QStringLiteral("z_name"), 18},
                         {QStringLiteral("历史消费总数量"), QStringLiteral("xssl"), 22, 2, true},
                         {QStringLiteral("历史消费总额"), QStringLiteral("xsje"), 24, 2, true},
                         {QStringLiteral("历史毛利总金额"), QStringLiteral("xslr"), 24, 2, true}};
    // The report layout is a local variable and the lambda outlives this method, so it is captured
    // by value. The page is reached through the member at the time of the call, since page6_[2] is
    // assigned only a few lines below.
    lost.customPrint = [this, lostPrint] { PreviewGridList(page6_[2]->MasterGrid(0), lostPrint, this); };
    std::vector<QueryView> views;
    views.push_back(std::move(lost));
    page6_[2] = new QueryPage(o, std::move(views), cxPage6);
    page6_[2]->setObjectName(QStringLiteral("queryPage63"));
    page6_[2]->KeyEdit()->hide();
    auto* days = new QWidget(page6_[2]);
    auto* dl = new QHBoxLayout(days);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("最近"), days));
    tlsts = new QSpinBox(days);
    tlsts->setObjectName(QStringLiteral("tlsts"));
    // A spin box ends at 99 unless told otherwise, so longer spans need the range set.
    tlsts->setRange(0, 9999);
    tlsts->setValue(60);
    dl->addWidget(tlsts);
    dl->addWidget(new QLabel(QStringLiteral("天没有发生业务往来的客户"), days));
    page6_[2]->AddFilter(days);
    page6_[2]->AddCommand(QStringLiteral("btn_Exit63"), QStringLiteral("退出"), [this] { close(); });
    cxPage6->addTab(page6_[2], QStringLiteral("客户流失分析"));
    // Connected after the last tab is added, because the first tab added to an empty tab widget
    // becomes current and emits this signal. Connected earlier, the handler would already search
    // during construction.
    connect(cxPage6, &QTabWidget::currentChanged, this, [this](int sub) {
        page6_[sub]->Reset();
        if (sub == 1) {
            // The regions are loaded anew at each visit, so changes to the region table show up.
            // The list and its index have to be set before the search, which reads the combo box
            // through groupText.
            FillCodedCombo(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"),
                           QStringLiteral("所有地区"), QStringLiteral("id"), QStringLiteral("z_sn"));
            comZone->setCurrentIndex(0);
            return btnSearch62Click();
        }
        if (sub == 2) {
            // The day count goes back to 60 before the search, because the statement takes its
            // value from the spin box.
            tlsts->setValue(60);
            return btnSearch63Click();
        }
        btnSearch61Click();
    });
    return w;
}

// Draws the chart of one group page from the rows its chart view holds, with the measure chosen in
// the selector. It runs after a search of that view and whenever the selector changes, and it
// never queries the database for new sums itself.
void TF_WlzwKh::drawGroups(int sub) {
    StatChart* chart = sub == 0 ? DBChart61 : DBChart62;
    QComboBox* nr = sub == 0 ? comNr61 : comNr62;
    // The chart pointer is set by the view's extraWidget callback, so until that has run there is
    // nothing to draw on.
    if (!chart) return;
    db::Query& q = page6_[sub]->MasterQuery(GraphView);
    // Without an open query the old bars are removed, so that they are not taken for a current
    // result.
    if (!q.Active()) return chart->Clear();
    // Indexed by the selector's position. The clamp maps -1, a combo box without a selection, to 0
    // and so to the amount, and it keeps the index inside the three entries.
    const char* fields[] = {"xsje", "xssl", "xslr"};
    chart->Draw(StatChartKind::Bar,
                StatChart::FromQuery(q, QStringLiteral("khtype"),
                                     QLatin1String(fields[std::clamp(nr->currentIndex(), 0, 2)])),
                QString(), nr->currentText());
}

void TF_WlzwKh::btnSearch61Click() {
    page6_[0]->Search();
}

void TF_WlzwKh::btnSearch62Click() {
    page6_[1]->Search();
}

void TF_WlzwKh::btnSearch63Click() {
    page6_[2]->Search();
}

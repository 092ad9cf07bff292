/*
 * Shows what the salesmen sold and the commission it earns them, on two tabbed pages. The
 * constructor describes each view by its columns, print design and callbacks that build its SQL,
 * and hands the views to a StatPage. The callbacks run later and read the salesman combo, the
 * period and choice_ at that moment, so those must be set before a search. FormActivate fills the
 * combo and then searches the sales page; entering the commission tab does the same for the other
 * page. The query dialog leaves its answer in choice_, which narrows the document and line lists
 * until the window closes.
 */
#include "statistics/salesman_stat_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "statistics/commission.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Ywyxstj* F_Ywyxstj = nullptr;

using namespace statcol;

namespace {

// Serves both as the entry handed to FillUserCombo and as the text staffCondition compares with,
// so the two must go on using this one constant. With different texts the entry would be searched
// for as a salesman's name and the lists would come back empty.
const QString kAllStaff = QStringLiteral("所有员工");

// Columns of the two lower grids. Under a document the rows differ by goods, so goods number and
// name lead (false); under a goods row they differ by document, so number and date lead (true).
// The rest is shared and goes by short names such as dj, sl and zje, which both detail statements
// must therefore give as aliases of the ledger's gl_ columns.
std::vector<StatColumn> salesmanLineColumns(bool withDocument) {
    std::vector<StatColumn> c;
    if (withDocument) c = {text("gl_djh", "单据号", 110), text("gl_kdrq", "开单日期", 90)};
    else c = {text("g_sn", "商品编号"), text("g_name", "商品名称", 110)};
    for (StatColumn x : std::vector<StatColumn>{
             text("dw_name", "单位", 40), price("cbj", "成本价", kStatCost), price("dj", "单价", kStatSale),
             qty("sl", "数量"), amount("zcb", "总成本", kStatCost), amount("je", "金额", kStatSale | kStatTax),
             rate("tax", "税率", kStatSale | kStatTax), price("taxdj", "含税单价", kStatSale | kStatTax),
             amount("taxje", "税额", kStatSale | kStatTax), amount("zje", "总金额", kStatSale),
             text("gg_name", "规格型号")})
        c.push_back(x);
    return c;
}

}  // namespace

// Builds both pages once. The lambdas capture this and use sales_, comYwy, comYwy2 and comLb,
// which are created only after the views that mention them; that holds as long as no callback runs
// before the constructor has finished.
TF_Ywyxstj::TF_Ywyxstj() : FormBase(QStringLiteral("TF_Ywyxstj"), QStringLiteral("业务员销售统计")) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);

    // ---- sales
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询日期：");
    o.query.keyCaption = QStringLiteral("商品相关信息：");
    o.printRights = kStatProfit;
    // The view constants are used as indexes into this vector and again with CurrentView() and
    // MasterGrid(), so the three of them must stay within 0 to 2. A further view needs a larger
    // vector as well as its constant.
    std::vector<StatView> v(3);
    v[DocumentView].name = QStringLiteral("rbDj");
    v[DocumentView].caption = QStringLiteral("销售单据表");
    v[DocumentView].master = {QStringLiteral("Q_Xstj"),
                              QStringLiteral("Q_Xstj"),
                              {text("djh", "单据号", 110), text("rq", "开单日期", 90), text("uname", "业务员"),
                               text("ckname", "仓库名称"), text("fktype", "单据说明"),
                               amount("yfje", "应付金额", kStatSale), amount("sfje", "实付金额", kStatSale),
                               amount("lr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit),
                               text("aname", "操作员"), text("khname", "客户名称", 110), text("dnote", "备注", 120)},
                              QStringLiteral("djh")};
    // The single statement and the parted reading come from the same salesDocuments list, so a
    // condition added there reaches both.
    v[DocumentView].statement = [this](const StatFilter& f) { return salesDocuments(f).Sql(); };
    v[DocumentView].parts = [this](const StatFilter& f) { return salesDocuments(f).Read(); };
    v[DocumentView].detail = {QStringLiteral("Q_Xstj1"), QStringLiteral("Q_Xstj1"), salesmanLineColumns(false),
                              QStringLiteral("g_sn")};
    v[DocumentView].detailLabelName = QStringLiteral("lblDoc");
    v[DocumentView].detailCaption = [](db::Query& m) {
        return m.FieldByName(QStringLiteral("djh")).AsString() + QStringLiteral("  ") +
               m.FieldByName(QStringLiteral("uname")).AsString() + QStringLiteral("  ") +
               m.FieldByName(QStringLiteral("khname")).AsString();
    };
    // Takes every ledger row of the document by its number alone: the period and the salesman
    // chosen above do not cut the lines, which is why the filter argument is unnamed. Rows come in
    // order of entry by a.id. The specification is read from jxc_goods, unlike in the goods view's
    // detail, so a line shows only if its goods number is found there.
    v[DocumentView].detailStatement = [](db::Query& m, const StatFilter&) {
        return QStringLiteral(
                   "select a.g_sn,a.gl_sl as sl,a.gl_dj as dj,a.gl_zje as zje,a.gl_tax as tax,a.gl_je as je,"
                   "a.gl_taxdj as taxdj,a.gl_taxje as taxje,a.g_name,a.dw_name,b.gg_name,a.gl_cbj as cbj,"
                   "a.gl_zcb as zcb from jxc_goodslist a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(m.FieldByName(QStringLiteral("djh")).AsString()));
    };
    v[DocumentView].ownPrint = [this] {
        DataGrid* g = sales_->MasterGrid(DocumentView);
        if (g->RowCount() == 0) return;
        // Sorted by salesman for the groups; the list keeps that order.
        g->SortBy(QStringLiteral("uname"));
        // A copy of the design, so the title, group and dates set below hold for this printout and
        // leave the view's definition as it was. The title starts with the combo's text: with the
        // entry for all staff it reads 所有员工销售明细单据表, with one salesman chosen it starts with that
        // name.
        ListReport list = sales_->StatViewDef(DocumentView).design;
        list.title = comYwy->currentText() + QStringLiteral("销售明细单据表");
        list.groupField = QStringLiteral("uname");
        list.groupCaption = QStringLiteral("业务员：");
        list.from = sales_->FromEdit()->date();
        list.to = sales_->ToEdit()->date();
        PreviewGridList(g, list, this);
    };
    v[DocumentView].design = {.title = QStringLiteral("销售明细单据表"),
                              .columns = {{QStringLiteral("单据号"), QStringLiteral("djh"), 28},
                                          {QStringLiteral("开单日期"), QStringLiteral("rq"), 22},
                                          {QStringLiteral("仓库名称"), QStringLiteral("ckname"), 20},
                                          {QStringLiteral("单据说明"), QStringLiteral("fktype"), 18},
                                          {QStringLiteral("应付金额"), QStringLiteral("yfje"), 20, 2, false,
                                           QStringLiteral("应付金额合计：")},
                                          {QStringLiteral("实付金额"), QStringLiteral("sfje"), 20, 2, false,
                                           QStringLiteral("实付金额合计：")},
                                          {QStringLiteral("毛利"), QStringLiteral("lr"), 18},
                                          {QStringLiteral("客户名称"), QStringLiteral("khname"), 30},
                                          {QStringLiteral("备注"), QStringLiteral("dnote"), 24}},
                              .periodCaption = QStringLiteral("统计日期：")};
    v[DocumentView].doubleClicked = [this] { btnViewClick(); };

    v[GoodsView].name = QStringLiteral("rbHz");
    v[GoodsView].caption = QStringLiteral("销售商品汇总");
    v[GoodsView].master = {QStringLiteral("Q_Xstj2"),
                           QStringLiteral("Q_Xstj2"),
                           {text("g_sn", "商品编号"), text("g_name", "商品名称", 120), text("dw_name", "单位", 40),
                            qty("sl", "销售数量"), amount("je", "金额", kStatSale | kStatTax),
                            amount("taxje", "税额", kStatSale | kStatTax), amount("zje", "销售总金额", kStatSale),
                            amount("lr", "毛利", kStatProfit), qty("g_kc", "库存数量"), text("gg_name", "规格型号"),
                            text("color_name", "颜色", 50), text("g_bz", "备注")},
                           QStringLiteral("g_name")};
    // The inner select adds up sales ('xs') and returns ('xt') per goods number within the period,
    // the operator's warehouses and the salesman; the outer one adds the name and the stock
    // figure. Goods without such a row do not appear. The stock g_kc is read from the goods row
    // and has nothing to do with the period. The dialog's choice_ plays no part here, which is why
    // btnQueryClick does nothing in this view.
    v[GoodsView].statement = [this](const StatFilter& f) {
        return QStringLiteral(
                   "select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_kc,b.sl,b.zje,b.lr,"
                   "b.je,b.taxje from jxc_goods a,(select x.g_sn,sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,"
                   "sum(x.gl_lr) as lr,sum(x.gl_je) as je,sum(x.gl_taxje) as taxje from jxc_goodslist x,jxc_ckxx y "
                   "where x.ck_sn=y.ck_sn and (x.gl_flag='xs' or x.gl_flag='xt')") +
               f.period(QStringLiteral("x.gl_kdrq")) + f.binding(QStringLiteral("y")) +
               staffCondition(QStringLiteral("x.u_name")) +
               QStringLiteral(" group by x.g_sn) b where a.g_sn=b.g_sn order by a.g_sn");
    };
    v[GoodsView].detail = {QStringLiteral("Q_Xstj3"), QStringLiteral("Q_Xstj3"), salesmanLineColumns(true),
                           QStringLiteral("gl_djh")};
    v[GoodsView].detailLabelName = QStringLiteral("spxsmx");
    v[GoodsView].detailCaption = [](db::Query& m) {
        return QStringLiteral("商品销售明细：") + m.FieldByName(QStringLiteral("g_name")).AsString();
    };
    // Repeats the kinds, period, warehouse and salesman conditions of the summary above and adds
    // the goods number. The two sets must stay alike: the lines listed here are the rows that were
    // summed, so a condition changed in one place only would make the lines no longer add up to
    // the goods row they stand under.
    v[GoodsView].detailStatement = [this](db::Query& m, const StatFilter& f) {
        return QStringLiteral(
                   "select a.gl_djh,a.gl_kdrq,a.dw_name,a.gl_dj as dj,a.gl_sl as sl,a.gl_zje as zje,a.gl_lr,"
                   "a.gl_tax as tax,a.gl_taxdj as taxdj,a.gl_je as je,a.gl_taxje as taxje,a.gg_name,a.color_name,"
                   "a.ghs_name,a.gl_cbj as cbj,a.gl_zcb as zcb from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn "
                   "and (a.gl_flag='xs' or a.gl_flag='xt')") +
               f.period(QStringLiteral("a.gl_kdrq")) + f.binding(QStringLiteral("b")) +
               staffCondition(QStringLiteral("a.u_name")) + QStringLiteral(" and a.g_sn=") +
               SqlQuote(m.FieldByName(QStringLiteral("g_sn")).AsString()) + QStringLiteral(" order by a.gl_djh");
    };
    v[GoodsView].detailMenu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    v[GoodsView].design = {.title = QStringLiteral("商品销售汇总表"),
                           .columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 22},
                                       {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                                       {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                                       {QStringLiteral("数量"), QStringLiteral("sl"), 18, 2},
                                       {QStringLiteral("总金额"), QStringLiteral("zje"), 22, 2},
                                       {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 18},
                                       {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 20},
                                       {QStringLiteral("颜色"), QStringLiteral("color_name"), 14}},
                           .countRows = true};

    v[LinesView].name = QStringLiteral("rbMx");
    v[LinesView].caption = QStringLiteral("销售商品明细");
    v[LinesView].master = {QStringLiteral("Q_Xstj4"),
                           QStringLiteral("Q_Xstj4"),
                           {text("gl_djh", "单据号", 110), text("gl_kdrq", "销售日期", 90), text("g_sn", "商品编号"),
                            text("g_name", "商品名称", 110), text("dw_name", "单位", 40),
                            price("gl_cbj", "成本价", kStatCost), price("gl_dj", "单价", kStatSale), qty("gl_sl", "数量"),
                            amount("gl_zcb", "总成本", kStatCost), amount("gl_je", "金额", kStatSale | kStatTax),
                            rate("gl_tax", "税率", kStatSale | kStatTax),
                            price("gl_taxdj", "含税单价", kStatSale | kStatTax),
                            amount("gl_taxje", "税额", kStatSale | kStatTax), amount("gl_zje", "总金额", kStatSale),
                            amount("gl_lr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit),
                            text("gg_name", "规格型号"), text("ghs_name", "客户名称", 110)},
                           QStringLiteral("gl_djh")};
    v[LinesView].statement = [this](const StatFilter& f) { return salesLines(f).Sql(); };
    v[LinesView].parts = [this](const StatFilter& f) { return salesLines(f).Read(); };
    v[LinesView].design = {.title = QStringLiteral("商品销售明细表"),
                           .columns = {{QStringLiteral("开单日期"), QStringLiteral("gl_kdrq"), 22},
                                       {QStringLiteral("销售单号"), QStringLiteral("gl_djh"), 28},
                                       {QStringLiteral("商品名称"), QStringLiteral("g_name"), 36},
                                       {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                                       {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 18},
                                       {QStringLiteral("颜色"), QStringLiteral("color_name"), 12},
                                       {QStringLiteral("单价"), QStringLiteral("gl_dj"), 18},
                                       {QStringLiteral("数量"), QStringLiteral("gl_sl"), 18, 2},
                                       {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 22, 2}},
                           .countRows = true};
    // The handler asks the page for its current view, so the document list and this one can share
    // it.
    v[LinesView].doubleClicked = [this] { btnViewClick(); };
    sales_ = new StatPage(o, std::move(v), tabs_);
    sales_->setObjectName(QStringLiteral("pageSales"));
    sales_->AddFilter(new QLabel(QStringLiteral("业务员名称："), sales_));
    // The sales page's statements filter by this combo's text, the salesman's name, because
    // staffCondition compares it with the name kept in the ledger. The commission page hands on
    // the code of its own combo instead.
    comYwy = new CodedCombo(sales_);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    sales_->AddFilter(comYwy);
    btnQuery = sales_->AddCommand(QStringLiteral("btnQuery"), QStringLiteral("查询"), [this] { btnQueryClick(); });
    btnView = sales_->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    // The tab constants are used as tab positions, so the order of the two addTab calls must agree
    // with SalesTab and CommissionTab.
    tabs_->addTab(sales_, QStringLiteral("业务员销售明细"));
    sales_->SetDetailHeightRule({.upTo650 = 245, .reserve = 260, .offset = -30});

    // ---- commission
    StatPageOptions co;
    co.query.periodCaption = QStringLiteral("查询日期：");
    co.query.fromName = QStringLiteral("tdate3");
    co.query.toName = QStringLiteral("tdate4");
    co.query.keyName = QStringLiteral("tKey2");
    std::vector<StatView> cv(2);
    cv[SummaryView].name = QStringLiteral("rbTcHz");
    cv[SummaryView].caption = QStringLiteral("汇总表");
    // The hz_ columns are general-purpose fields whose names say little about what they hold here:
    // hz_kc carries the sales amount, hz_rksl the gross profit and hz_ckzje the commission. The
    // captions give the meaning, and the print design below repeats the same pairing, so a change
    // to one has to be made in the other too.
    cv[SummaryView].master = {QStringLiteral("Q_Xstj5"),
                              QStringLiteral("Q_Xstj5"),
                              {text("g_sn", "业务员编号"), text("hz_txt1", "业务员姓名"), text("hz_txt2", "统计类别", 140),
                               amount("hz_kc", "销售金额"), amount("hz_kczje", "可提成金额"),
                               amount("hz_rksl", "销售毛利"), amount("hz_rkzje", "可提成毛利"),
                               qty("hz_cksl", "提成数量"), rate("hz_glkczje", "提成比例"),
                               amount("hz_glkc", "最低提成毛利", 0, false), amount("hz_ckzje", "提成金额")},
                              QStringLiteral("g_sn"),
                              QStringLiteral("记录数:")};
    // The summary is built into the operator's scratch rows, then listed.
    cv[SummaryView].statement = [this](const StatFilter& f) {
        // Asking for this statement has a side effect: the rows are built anew from the period,
        // salesman and kind, and the statement returned takes no filter of its own. The build must
        // therefore come first, or the list would show the rows of an earlier query. A combo
        // without a selection has index -1, which max turns into 0, the entry for all kinds.
        BuildCommissionSummary(f.base.from, f.base.to, comYwy2->CurrentCode(), std::max(0, comLb->currentIndex()));
        return CommissionSummaryStatement();
    };
    cv[SummaryView].design = {.title = QStringLiteral("业务员提成汇总表"),
                              .columns = {{QStringLiteral("业务员名称"), QStringLiteral("hz_txt1"), 24},
                                          {QStringLiteral("销售金额"), QStringLiteral("hz_kc"), 20, 2},
                                          {QStringLiteral("可提成金额"), QStringLiteral("hz_kczje"), 20, 2},
                                          {QStringLiteral("销售毛利"), QStringLiteral("hz_rksl"), 20, 2},
                                          {QStringLiteral("可提成毛利"), QStringLiteral("hz_rkzje"), 20, 2},
                                          {QStringLiteral("提成数量"), QStringLiteral("hz_cksl"), 18, 2},
                                          {QStringLiteral("提成比例"), QStringLiteral("hz_glkczje"), 16},
                                          {QStringLiteral("最低提成毛利"), QStringLiteral("hz_glkc"), 20},
                                          {QStringLiteral("提成金额"), QStringLiteral("hz_ckzje"), 20, 2}},
                              .periodCaption = QStringLiteral("统计日期：")};
    cv[CommissionLinesView].name = QStringLiteral("rbTcMx");
    cv[CommissionLinesView].caption = QStringLiteral("明细表");
    cv[CommissionLinesView].master = {
        QStringLiteral("Q_Ckjth1"),
        QStringLiteral("Q_Ckjth1"),
        {text("u_sn", "业务员编号"), text("u_name", "业务员姓名"), text("tcfs", "提成方式", 150),
         text("gl_kdrq", "开单日期", 90), text("gl_djh", "单据号", 110), qty("gl_sl", "销售数量"),
         amount("gl_zje", "销售金额"), amount("gl_lr", "提成毛利", kStatCost), rate("u_tc", "提成比例"),
         amount("u_zdlr", "最低提成毛利", 0, false), amount("tcje", "提成金额"), text("g_sn", "商品编号"),
         text("g_name", "商品名称", 110), text("dw_name", "单位", 40), text("gg_name", "规格型号"),
         text("ghs_name", "客户名称", 110)},
        QStringLiteral("u_sn")};
    // Unlike the summary, this view gets its salesman, period and kind as arguments of the
    // statement and has no build step before it. Both views must be given the same four values to
    // describe the same sales.
    cv[CommissionLinesView].statement = [this](const StatFilter& f) {
        return CommissionLinesStatement(f.base.from, f.base.to, comYwy2->CurrentCode(),
                                        std::max(0, comLb->currentIndex()));
    };
    cv[CommissionLinesView].design = {.title = QStringLiteral("业务员提成明细表"),
                                      .columns = {{QStringLiteral("业务员名称"), QStringLiteral("u_name"), 22},
                                                  {QStringLiteral("提成方式"), QStringLiteral("tcfs"), 36},
                                                  {QStringLiteral("开单日期"), QStringLiteral("gl_kdrq"), 22},
                                                  {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 28},
                                                  {QStringLiteral("销售数量"), QStringLiteral("gl_sl"), 18, 2},
                                                  {QStringLiteral("销售金额"), QStringLiteral("gl_zje"), 20, 2},
                                                  {QStringLiteral("提成毛利"), QStringLiteral("gl_lr"), 20, 2},
                                                  {QStringLiteral("提成比例"), QStringLiteral("u_tc"), 16},
                                                  {QStringLiteral("最低提成毛利"), QStringLiteral("u_zdlr"), 20},
                                                  {QStringLiteral("提成金额"), QStringLiteral("tcje"), 20, 2},
                                                  {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 20},
                                                  {QStringLiteral("商品名称"), QStringLiteral("g_name"), 30}},
                                      .landscape = true};
    commission_ = new StatPage(co, std::move(cv), tabs_);
    commission_->setObjectName(QStringLiteral("pageCommission"));
    // Neither commission statement reads the key, so a visible box would suggest a filter that has
    // no effect.
    commission_->KeyEdit()->hide();
    commission_->AddFilter(new QLabel(QStringLiteral("业务员名称："), commission_));
    comYwy2 = new CodedCombo(commission_);
    comYwy2->setObjectName(QStringLiteral("comYwy2"));
    commission_->AddFilter(comYwy2);
    comLb = new QComboBox(commission_);
    comLb->setObjectName(QStringLiteral("comLb"));
    // The position of an entry, not its text, goes to the commission functions: 0 is all kinds, 3
    // is goods by piece count. Inserting or reordering entries changes the number each one sends,
    // so the functions that receive it have to be changed along with the list.
    comLb->addItems({QStringLiteral("全部类别"), QStringLiteral("业务员按销售额提成"), QStringLiteral("业务员按毛利提成"),
                     QStringLiteral("商品按件数提成"), QStringLiteral("商品按销售额提成"),
                     QStringLiteral("商品按毛利提成")});
    commission_->AddFilter(comLb);
    // Leads to the document list of the sales page. The commission row under the cursor is not
    // passed along, and this handler leaves the sales page's own salesman and period as they are.
    btnView2 = commission_->AddCommand(QStringLiteral("btnView2"), QStringLiteral("查看单据"), [this] {
        tabs_->setCurrentIndex(SalesTab);
        sales_->SetCurrentView(DocumentView);
    });
    tabs_->addTab(commission_, QStringLiteral("业务员业绩统计"));

    // Connected only after both tabs are added, because QTabWidget already signals a change when
    // its first tab goes in. Each later move onto the commission tab refills and searches that
    // page; moving back to the sales tab runs nothing here.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!activating_ && tab == CommissionTab) commissionEntered();
    });
    resize(1000, 640);
}

// Unites sales headers and return headers into one list. Both sources give the same column names,
// so the conditions and the order can be written once, outside, against names such as rq, uname
// and khsn. Each source has a form for the database server and one for the file database; the two
// must keep to the same rule for which header stands for a number and what its amounts are.
db::UnitedList TF_Ywyxstj::salesDocuments(const StatFilter& f) const {
    // One row per document, its header leading along the index of its date: the sums of its
    // ledger rows are gathered by its number, a seek per document, and only for the rows read.
    // A document the ledger holds no row of is none of the list. A number two headers share
    // is one row (the first header's), its lines counted once.
    auto source = [&f](const char* header, const char* prefix, const char* kind) {
        const QString h = QString::fromLatin1(header), p = QString::fromLatin1(prefix);
        const QString bound = f.binding(QStringLiteral("z"));
        auto ledger = [](const QString& what) {
            // A select used as a single value, so what is asked for must come down to one row:
            // callers pass an aggregate such as max or sum, or 1 inside exists. A bare column
            // would fail for a document with several lines.
            return QStringLiteral("(select %1 from jxc_goodslist x where x.gl_djh=b.gl_djh)").arg(what);
        };
        // Over the headers of the number the operator may see.
        auto headers = [&h, &bound](const QString& what) {
            // The bound text is appended straight after the join condition, so it has to be empty
            // or begin with its own "and".
            return QStringLiteral("(select %1 from %2 y,jxc_ckxx z where y.gl_djh=b.gl_djh and y.ck_sn=z.ck_sn%3)")
                .arg(what, h, bound);
        };
        db::UnitedList::Source s;
        s.id = QStringLiteral("b.id");
        QString due, paid, profit;
        if (Db().isServer()) {
            // The server gathers the figures of a document's ledger rows and of its headers once
            // each, beside the header (a look-up per figure cost five seeks a document): its lines
            // counted, and the first header's id of its number, the header's own when it is the
            // first. The texts are read as rows show, from a look-up each.
            // The headers of the number by its key where the headers have one, and each
            // header's warehouse among the warehouses' plain codes: compared case-blind, every
            // step of an index and every warehouse tried lowered both codes.
            const QString sameNumber = QStringLiteral(
                                           "(select min(y.id) as first,max(y.%1yfje) as yfje,max(y.%1sfje) as sfje "
                                           "from %2 y where %3 and %4)")
                                           .arg(p, h, CodesEqual(h, QStringLiteral("y.gl_djh"), QStringLiteral("b.gl_djh")),
                                                CodeAmong(QStringLiteral("y.ck_sn"), QStringLiteral("jxc_ckxx"),
                                                          QStringLiteral("z"), QStringLiteral("ck_sn"), bound));
            // An aggregate without group by gives one row even when nothing matches, so these
            // joins drop no header themselves; the where below does that. A document without
            // ledger rows gets n = 0. If headers 7 and 12 share a number, first is 7 for both, so
            // only 7 stays. The amounts are the larger of the two, not their sum: 100 and 80 give
            // 100.
            s.tables = QStringLiteral(
                           " from %1 b,lateral (select count(*) as n,sum(x.gl_lr) as lr from "
                           "jxc_goodslist x where x.gl_djh=b.gl_djh) l,lateral %2 h")
                           .arg(h, sameNumber);
            s.where = CodeAmong(QStringLiteral("b.ck_sn"), QStringLiteral("jxc_ckxx"), QStringLiteral("c"),
                                QStringLiteral("ck_sn"), f.binding(QStringLiteral("c"))) +
                      QStringLiteral(" and l.n>0 and h.first=b.id");
            // The footer's figures over most of the ledger's days gather every number's ledger
            // rows and headers at once, by the numbers' keys: a hundred thousand documents'
            // look-ups compared the numbers case-blind at every step down the index.
            if (f.wideLedgerPeriod()) {
                db::Database& d = Db();
                const QString number = d.caseKey(QStringLiteral("b.gl_djh"));
                // Stands in for the tables text, while the where and the columns stay the same.
                // The aliases l and h and their columns n, lr, first, yfje and sfje must therefore
                // match those of the lateral form. Grouping by the case key gives one row per
                // number on each side, so the joins do not multiply headers.
                s.wholeTables = QStringLiteral(
                                    " from %1 b join (select %2 as k,count(*) as n,sum(x.gl_lr) as lr "
                                    "from jxc_goodslist x group by 1) l on l.k=%3 join (select %4 as k,"
                                    "min(y.id) as first,max(y.%5yfje) as yfje,max(y.%5sfje) as sfje "
                                    "from %1 y where %6 group by 1) h on h.k=%3")
                                    .arg(h, d.caseKey(QStringLiteral("x.gl_djh")), number,
                                         d.caseKey(QStringLiteral("y.gl_djh")), p,
                                         CodeAmong(QStringLiteral("y.ck_sn"), QStringLiteral("jxc_ckxx"),
                                                   QStringLiteral("z"), QStringLiteral("ck_sn"), bound));
            }
            due = QStringLiteral("h.yfje");
            paid = QStringLiteral("h.sfje");
            profit = QStringLiteral("l.lr");
        } else {
            s.tables = QStringLiteral(" from %1 b,jxc_ckxx c").arg(h);
            // Keeps a header that has a ledger row and no earlier header of its number within the
            // operator's warehouses. The id comparison is inserted one character before the end of
            // the headers text, inside its closing bracket; this relies on that text ending in
            // exactly one bracket with nothing after it.
            s.where = QStringLiteral("b.ck_sn=c.ck_sn") + f.binding(QStringLiteral("c")) +
                      QStringLiteral(" and exists ") + ledger(QStringLiteral("1")) +
                      QStringLiteral(" and not exists ") +
                      headers(QStringLiteral("1")).insert(headers(QStringLiteral("1")).size() - 1,
                                                          QStringLiteral(" and y.id<b.id"));
            // The row is its number's first header: while no later header holds the number, the
            // number's figures are the header's own, and the look-ups with their warehouse join
            // (two a document) are left to the rare number on more headers. Whether one does is
            // a step along the numbers' index, which reads no header row.
            auto own = [&h, &p, &headers](const char* column) {
                // The test for a later header ignores warehouses, while the look-up behind it
                // respects them. If header 12 shares the number of 7 but lies in a warehouse the
                // operator may not see, the look-up runs and finds only 7, so the amount is the
                // same as without it.
                return QStringLiteral("(case when exists (select 1 from %1 y where y.gl_djh=b.gl_djh and y.id>b.id) "
                                      "then %2 else b.%3 end)")
                    .arg(h, headers(QStringLiteral("max(y.%1%2)").arg(p, QLatin1String(column))),
                         p + QLatin1String(column));
            };
            due = own("yfje");
            paid = own("sfje");
            profit = ledger(QStringLiteral("sum(x.gl_lr)"));
        }
        // The number sorts as the ledger's did: by its characters on the file, a value of no
        // column; without regard to case on the server, as the column itself sorts there, so
        // that a portion walks the index of date and number in its order (a value of no
        // column sorted each day's documents anew, comparing case-blind).
        s.columns = {Db().isServer() ? QStringLiteral("b.gl_djh as djh") : QStringLiteral("coalesce(b.gl_djh,b.gl_djh) as djh"),
                     ledger(QStringLiteral("max(x.ghs_sn)")) + QStringLiteral(" as khsn"),
                     ledger(QStringLiteral("max(x.ghs_name)")) + QStringLiteral(" as khname"),
                     QStringLiteral("b.%1xsrq as rq").arg(p),
                     due + QStringLiteral(" as yfje"),
                     paid + QStringLiteral(" as sfje"),
                     profit + QStringLiteral(" as lr"),
                     QStringLiteral("iif(%1<>0,round(%2*100/%1,2),0) as lrl").arg(due, profit),
                     QStringLiteral("'%1' as fktype").arg(QString::fromUtf8(kind)),
                     ledger(QStringLiteral("max(x.u_name)")) + QStringLiteral(" as uname"),
                     headers(QStringLiteral("max(y.%1note)").arg(p)) + QStringLiteral(" as dnote"),
                     ledger(QStringLiteral("max(x.a_name)")) + QStringLiteral(" as aname"),
                     ledger(QStringLiteral("max(x.ck_name)")) + QStringLiteral(" as ckname")};
        return s;
    };
    db::UnitedList l;
    l.sources = {source("jxc_lsxsd", "ls_", "销售付款"), source("jxc_xsthd", "th_", "退货支出")};
    // The kind label differs between the two sources, so a row of one cannot equal a row of the
    // other, and within a source each number has one row already.
    l.distinct = false;
    // The 1=1 gives the pieces something to follow, since each of them is either empty or starts
    // with "and". They test the finished columns: a document is judged by the one salesman name it
    // shows, not line by line as in salesLines.
    QString outer = QStringLiteral(" where 1=1") + f.period(QStringLiteral("rq")) + staffCondition(QStringLiteral("uname"));
    outer += choiceCondition(QStringLiteral("khsn"), QStringLiteral("ckname"));
    // Here the kind is told by the first two letters of the number, as united rows carry no ledger
    // flag. A choice that equals none of the three texts adds no condition.
    if (choice_.docKind == QStringLiteral("销售单")) outer += QStringLiteral(" and djh like 'XS%'");
    if (choice_.docKind == QStringLiteral("退货单")) outer += QStringLiteral(" and djh like 'XT%'");
    if (choice_.docKind == QStringLiteral("付款单")) outer += QStringLiteral(" and djh like 'KF%'");
    l.outer = outer + QStringLiteral(" order by rq desc,djh desc");
    // The order, the footer's sums and what the conditions look at.
    l.key = {QStringLiteral("djh"), QStringLiteral("rq"), QStringLiteral("yfje"), QStringLiteral("sfje"),
             QStringLiteral("lr")};
    // These three lines mirror the conditions in the outer text: a column is added only while a
    // condition looks at it, which spares its look-up otherwise. Period and kind need nothing
    // more, as rq and djh are in the list already. A new condition on another column needs its
    // line here as well.
    if (!staffCondition(QStringLiteral("uname")).isEmpty()) l.key << QStringLiteral("uname");
    if (!choice_.partnerCode.isEmpty() || !choice_.partnerText.isEmpty()) l.key << QStringLiteral("khsn");
    if (!choice_.warehouseName.isEmpty()) l.key << QStringLiteral("ckname");
    l.portions = true;
    return l;
}

// One row per ledger line of sales and returns. The warehouse table is joined only for the
// operator's restriction, and every column shown comes from the ledger itself.
db::PartedList TF_Ywyxstj::salesLines(const StatFilter& f) const {
    db::PartedList l;
    for (const char* c : {"g_sn", "g_name", "gl_djh", "gl_kdrq", "dw_name", "gl_dj", "gl_sl", "gl_zje", "gl_lr",
                          "gg_name", "color_name", "ghs_name", "gl_tax", "gl_taxdj", "gl_je", "gl_taxje"})
        l.columns << QStringLiteral("a.") + QLatin1String(c);
    // The base is gl_je here, whereas the document list divides by the amount due, so the two
    // percentages need not agree for the same sale. A profit of 30 on gl_je 120 gives 25; a gl_je
    // of 0 gives 0.
    l.columns << QStringLiteral("iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl") << QStringLiteral("a.gl_cbj")
              << QStringLiteral("a.gl_zcb");
    l.tables = QStringLiteral(" from jxc_goodslist a,jxc_ckxx b");
    // The kinds filter only: the list walks the date index in its order.
    QString w = QStringLiteral("a.ck_sn=b.ck_sn and ") + db::FilterOnly(QStringLiteral("(a.gl_flag='xs' or a.gl_flag='xt')")) +
                f.binding(QStringLiteral("b")) +
                f.period(QStringLiteral("a.gl_kdrq")) + staffCondition(QStringLiteral("a.u_name"));
    w += choiceCondition(QStringLiteral("a.ghs_sn"), QStringLiteral("a.ck_name"));
    // Ledger rows carry their kind as a flag, so no number prefix is needed. The payment kind
    // known to the document list has no counterpart here and leaves the lines unrestricted by
    // kind.
    if (choice_.docKind == QStringLiteral("销售单")) w += QStringLiteral(" and a.gl_flag='xs'");
    if (choice_.docKind == QStringLiteral("退货单")) w += QStringLiteral(" and a.gl_flag='xt'");
    w += f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name")});
    l.where = w;
    l.id = QStringLiteral("a.id");
    // Lines of one document keep their order of entry.
    l.order = {{QStringLiteral("a.gl_kdrq"), true}, {QStringLiteral("a.gl_djh")}, {QStringLiteral("a.id")}};
    // The amounts and the quantity by their result names, without the a. prefix used in the order
    // above.
    l.key = {QStringLiteral("gl_sl"), QStringLiteral("gl_zcb"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"),
             QStringLiteral("gl_zje"), QStringLiteral("gl_lr")};
    // Names the ledger alone, which works because no column is taken from jxc_ckxx. A column added
    // from that table could not be found through this text.
    l.rowPart = QStringLiteral(" from jxc_goodslist a where ");
    l.portions = true;
    return l;
}

// Turns the dialog's customer and warehouse into conditions on the columns the caller names:
// result columns in the document list, ledger columns in salesLines. A customer code takes
// precedence, and the typed text counts only when no code is set. With an empty choice the result
// is an empty string, so it can be appended unconditionally.
QString TF_Ywyxstj::choiceCondition(const QString& customer, const QString& warehouse) const {
    QString s;
    if (!choice_.partnerCode.isEmpty()) {
        s += QStringLiteral(" and %1=").arg(customer) + SqlQuote(choice_.partnerCode);
    } else if (!choice_.partnerText.isEmpty()) {
        // Looks the text up in the customers' name, short code and number and takes all customers
        // found. Both values go in through one arg call, so percent signs inside them are not read
        // as place markers: the text 12 gives the pattern %12% in all three comparisons.
        s += QStringLiteral(" and %1 in (select kh_sn from jxc_khxx where kh_name like %2 or kh_jm like %2 or "
                            "kh_sn like %2)")
                 .arg(customer, SqlQuote(QLatin1Char('%') + choice_.partnerText + QLatin1Char('%')));
    }
    if (!choice_.warehouseName.isEmpty()) s += QStringLiteral(" and %1=").arg(warehouse) + SqlQuote(choice_.warehouseName);
    return s;
}

// Empty when nothing is selected or all staff is chosen, otherwise a comparison with the name
// shown. salesDocuments also uses the empty result as its test for whether a salesman is in force.
QString TF_Ywyxstj::staffCondition(const QString& column) const {
    if (comYwy->currentIndex() < 0 || comYwy->currentText() == kAllStaff) return {};
    return QStringLiteral(" and %1=%2").arg(column, SqlQuote(comYwy->currentText()));
}

void TF_Ywyxstj::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2) {
        btnSearch1Click();
        return;
    }
    FormBase::keyPressEvent(e);
}

// The order matters: the combo is filled before the wanted name is looked up in it, and the
// selection is made before Search, whose statements read it. A name in FormParam6 that is not in
// the list gives -1 and falls back to the first entry. The parameter is cleared afterwards so that
// the next activation does not pick the same salesman again.
void TF_Ywyxstj::FormActivate() {
    activating_ = true;
    CurKhSn.clear();
    sales_->Reset();
    FillUserCombo(comYwy, QStringLiteral("u_xs"), kAllStaff);
    const int wanted = FormParam6.isEmpty() ? -1 : comYwy->findText(FormParam6);
    comYwy->setCurrentIndex(wanted >= 0 ? wanted : 0);
    tabs_->setCurrentIndex(SalesTab);
    sales_->SetCurrentView(DocumentView);
    sales_->Search();
    activating_ = false;
    FormParam6.clear();
    sales_->ApplyRights();
    commission_->ApplyRights();
}

// FormActivate does not reset choice_, so without this the next opening would start with lists
// still narrowed to the last customer, warehouse or kind.
void TF_Ywyxstj::FormClose() {
    // The query dialog's restrictions end with the window.
    choice_ = {};
    CurKhSn.clear();
    sales_->CloseQueries();
    commission_->CloseQueries();
}

// Runs on each entry to the tab, so the salesman goes back to the first entry and the view to the
// summary every time. The commission kind in comLb is not set here. The combo has to be filled
// before Search, because the summary is built from its current code.
void TF_Ywyxstj::commissionEntered() {
    commission_->Reset();
    FillUserCombo(comYwy2, QStringLiteral("u_xs"), kAllStaff);
    comYwy2->setCurrentIndex(0);
    commission_->SetCurrentView(SummaryView);
    commission_->ApplyRights();
    commission_->Search();
}

void TF_Ywyxstj::btnSearch1Click() {
    sales_->Search();
}

void TF_Ywyxstj::btnSearch2Click() {
    commission_->Search();
}

// LoginMode carries the dialog's answer: it is emptied first, so a value found afterwards comes
// from this run, and emptied again so that none is left for other users of it. If it is still
// empty, choice_ and the lists stay as they were. Otherwise choice_ is replaced as a whole, so a
// field left blank lifts the restriction set there before.
void TF_Ywyxstj::btnQueryClick() {
    if (sales_->CurrentView() == GoodsView) return;
    LoginMode.clear();
    ShowModalForm(Form(F_Ywyxstj_Cx));
    if (!LoginMode.isEmpty()) {
        choice_ = F_Ywyxstj_Cx->Choice();
        CurKhSn = choice_.partnerCode;
        sales_->Search();
    }
    LoginMode.clear();
}

// Finds the document number where the current view keeps it: djh in the document list, gl_djh in
// the lower grid of the goods view, whose upper rows are goods, and gl_djh in the line list. With
// no current row the number stays empty and fails the prefix test, so nothing opens. Numbers with
// another prefix, such as KF, are passed over in the same way.
void TF_Ywyxstj::btnViewClick() {
    QString number;
    const int v = sales_->CurrentView();
    if (v == DocumentView) {
        DataGrid* g = sales_->MasterGrid(v);
        if (g->CurrentRow() >= 0) number = g->CurrentText(QStringLiteral("djh"));
    } else if (v == GoodsView) {
        DataGrid* g = sales_->DetailGrid(v);
        if (g && g->CurrentRow() >= 0) number = g->CurrentText(QStringLiteral("gl_djh"));
    } else {
        DataGrid* g = sales_->MasterGrid(v);
        if (g->CurrentRow() >= 0) number = g->CurrentText(QStringLiteral("gl_djh"));
    }
    if (number.startsWith(QLatin1String("XS")) || number.startsWith(QLatin1String("XT"))) PreviewDocument(number, this);
}

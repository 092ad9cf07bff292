/*
 * Runs the customer side of the current accounts: documents with freight summary, goods
 * consumption with ledger rows and a monthly chart, and sales analysis, each on its own tab.
 * Choosing a customer or pressing search leads to a click method, which runs the tab's QueryPage;
 * the page then calls back into lambdas that read the customer box and the shared docFilter_ and
 * goodsKey_ at that moment. The first tab works with a resolved customer code, the second with the
 * text of its box. FormActivate resets the shared state, applies rights to the columns and starts
 * the first search.
 */
#include "sales/customer_accounts_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/stat_chart.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/party_accounts.h"
#include "documents/party_box.h"
#include "documents/party_ledger.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "sales/sale_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

TF_WlzwKh* F_WlzwKh = nullptr;
TF_WlzwKh_Cx* F_WlzwKh_Cx = nullptr;

namespace {

using CaK = QueryColumnKind;

// A customer that is none: lists nothing for a typed name that is no customer.
const QString kCaNobody = QStringLiteral("\x01");

}  // namespace

// ================================================================== the window

TF_WlzwKh::TF_WlzwKh() : PartyAccountsForm(CustomerAccountsSide()) {
    // The global pointer follows the newest instance. The base class gets the customer side, which
    // later supplies the settlement window and the document queries.
    F_WlzwKh = this;
    // The builders run here and set page1_, page2_ and page6_, which the height rules and the tab
    // handler below rely on.
    const std::pair<const char*, QWidget*> pages[] = {
        {"客户所有单据", buildPage1()}, {"客户消费情况表", buildPage2()}, {"客户消费分析", buildPage6()}};
    const char* names[] = {"cxTab1", "cxTab2", "cxTab6"};
    int i = 0;
    for (const auto& [caption, w] : pages) {
        w->setObjectName(QLatin1String(names[i++]));
        cxPage->addTab(w, QString::fromUtf8(caption));
    }
    // The lines under the lists follow the window's height.
    for (QueryPage* p : {page1_, page2_}) p->SetDetailHeightRule({.upTo650 = 240, .reserve = 270});
    for (QueryPage* p : page6_) p->SetDetailHeightRule({.upTo650 = 210, .reserve = 270, .offset = -30});
    // Connected after the tabs were added: the first addTab already changes the current index and
    // would otherwise start a search while the window is being built.
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
        // Returning to the first tab keeps its period, customer and filter and just searches
        // again, while the other tabs are reset on each visit.
        if (tab == 0) {
            chkKhAll->show();
            return btnSearch1Click();
        }
        if (tab == 1) {
            // Reset comes first, then the period is set to the current month, so the dates written
            // here are the ones searched.
            page2_->Reset();
            const DatePeriod p = PresetPeriod(PeriodPreset::ThisMonth, Today());
            page2_->FromEdit()->setDate(p.from);
            page2_->ToEdit()->setDate(p.to);
            kh2_->Clear();
            // The default name is put in as plain text with no code chosen. That is enough for
            // this tab, since customerText() passes the text on to the statements.
            kh2_->box->setText(GetDefaultKhName());
            return btnSearch2Click();
        }
        page6_[0]->Reset();
        // Filled on each visit, so customer types added since the last one appear. Selecting the
        // first entry afterwards drops an earlier choice.
        FillCodedCombo(comKhtype61, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"),
                       QStringLiteral("所有类型"), QStringLiteral("id"), QStringLiteral("kt_sn"));
        comKhtype61->setCurrentIndex(0);
        cxPage6->setCurrentIndex(0);
        btnSearch61Click();
    });
}

QWidget* TF_WlzwKh::buildPage1() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate11");
    o.toName = QStringLiteral("tdate12");
    o.keyName = QStringLiteral("tKey1");
    o.keyCaption = QStringLiteral("单据号：");
    o.periodCaption = QStringLiteral("日期：");
    o.initialPeriod = PeriodPreset::ThisMonth;
    o.sortOrders = {QStringLiteral("顺序"), QStringLiteral("倒序")};
    o.searchOnComboChange = true;

    // Turns the box into a code for the statements: "" for all customers, the code of a known one,
    // kCaNobody for anything else. Without the last case an unknown name would leave the code
    // empty and list everybody. It asks silently, because btnSearch1Click has already told the
    // user.
    auto customer = [this] {
        QString code;
        return customerOf(code, false) ? code : kCaNobody;
    };
    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid11");
    docs.master.queryName = QStringLiteral("Q_KhDj");
    docs.master.countField = QStringLiteral("djh");
    docs.master.columns = {
        {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
        // Wide enough for a date stamped with its time of day.
        {QStringLiteral("rq"), QStringLiteral("日期"), 135},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("fktype"), QStringLiteral("付款类型"), 90},
        {QStringLiteral("yfje"), QStringLiteral("应收金额"), 85, CaK::Amount, true},
        {QStringLiteral("sfje"), QStringLiteral("实收金额"), 85, CaK::Amount, true},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, CaK::Amount, true},
        {QStringLiteral("hkje"), QStringLiteral("回款金额"), 85, CaK::Amount, true},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, CaK::Amount, true},
        {QStringLiteral("ls_yf"), QStringLiteral("运费"), 70, CaK::Amount, true},
        {QStringLiteral("ls_bzf"), QStringLiteral("包装费"), 70, CaK::Amount, true},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("dnote"), QStringLiteral("备注"), 150},
    };
    // The helper lambda is captured by value because it is a local of buildPage1 and this callback
    // runs long after that returned. docFilter_ is read through this, so a filter picked later
    // takes effect.
    docs.statement = [this, customer](const QueryFilter& f) {
        return CustomerDocumentsSql(f, customer(), docFilter_);
    };
    // Opens the list with the same customer and document filter as the statement above; a
    // condition added to one belongs in the other too, or the two would describe different
    // documents.
    docs.openMaster = [this, customer](db::Query& q, const QueryFilter& f) {
        OpenPartyDocuments(q, CustomerAccountsSide(), f, customer(), docFilter_);
    };
    docs.detail.gridName = QStringLiteral("cxGrid12");
    docs.detail.queryName = QStringLiteral("Q_KhDjList");
    docs.detail.countField = QStringLiteral("g_sn");
    // The trailing true stands on values that add up over the lines, such as sl and zje. Unit
    // prices like gl_dj and the rate gl_tax go without it, as their sum would mean nothing.
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, CaK::Amount},
        {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, CaK::Amount},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, CaK::Amount, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, CaK::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 80},
        {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
    };
    // Returned goods are stored with positive figures and flagged 'xt', so the sign is turned
    // here: gl_sl 3 on such a line is listed as sl -3, on a sale as 3. The inner join leaves out
    // lines whose goods code is not in jxc_goods, and order by a.id keeps the order of entry.
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,case when a.gl_flag='xt' then -1*a.gl_sl else a.gl_sl end as sl,case when "
                   "a.gl_flag='xt' then -1*a.gl_zje else a.gl_zje end as zje from jxc_goodslist a,jxc_goods "
                   "b "
                   "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("khmsg");
    docs.detailCaption = [](db::Query& doc) {
        const QString number = doc.FieldByName(QStringLiteral("djh")).AsString();
        // On a return the goods come back into the warehouse, on any other document they leave it;
        // a number starting with "XT" therefore gets the label for incoming stock.
        const QString where = number.startsWith(QLatin1String("XT")) ? QStringLiteral("  入货仓库：")
                                                                     : QStringLiteral("  出货仓库：");
        return number + QLatin1Char(' ') + doc.FieldByName(QStringLiteral("kh_name")).AsString() + where +
               doc.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("客户所有单据");
    // Printing this view produces the customer statement through btnPrint1Click, whereas the
    // freight view below describes its print columns directly.
    docs.customPrint = [this] { btnPrint1Click(); };
    docs.masterDoubleClicked = [this] { btnChaKanClick(); };

    QueryView freight;
    freight.name = QStringLiteral("rFyb");
    freight.caption = QStringLiteral("费用汇总表");
    freight.master.gridName = QStringLiteral("cxGrid13");
    freight.master.queryName = QStringLiteral("Q_KhQk");
    freight.master.countField = QStringLiteral("kh_name");
    freight.master.columns = {
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 90},
        {QStringLiteral("yfje"), QStringLiteral("消费金额"), 85, CaK::Amount, true},
        {QStringLiteral("sl"), QStringLiteral("消费数量"), 70, CaK::Qty, true},
        {QStringLiteral("yf"), QStringLiteral("运费"), 70, CaK::Amount, true},
        {QStringLiteral("bzf"), QStringLiteral("包装费"), 70, CaK::Amount, true},
    };
    // Takes the customer but no docFilter_: the summary covers the same freight whichever document
    // filter is set, which is why the filter button is hidden in this view.
    freight.statement = [customer](const QueryFilter& f) { return CustomerFreightSql(f, customer()); };
    freight.exportCaption = QStringLiteral("费用汇总表");
    freight.print.title = QStringLiteral("客户消费统计表");
    freight.print.columns = {{QStringLiteral("客户名称"), QStringLiteral("kh_name"), 50},
                             {QStringLiteral("消费金额"), QStringLiteral("yfje"), 26, 2, true},
                             {QStringLiteral("消费数量"), QStringLiteral("sl"), 22, 2, true},
                             {QStringLiteral("包装费"), QStringLiteral("bzf"), 24, 2, true},
                             {QStringLiteral("运费"), QStringLiteral("yf"), 24, 2, true},
                             {QStringLiteral("付费方式"), QStringLiteral("ls_yffs"), 26}};
    // The order of the views has to agree with the indexes used later, such as DocumentView. They
    // are moved in, so docs and freight must not be used after this.
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(freight));
    page1_ = new QueryPage(o, std::move(views), w);
    page1_->setObjectName(QStringLiteral("queryPage1"));
    // Removes the page's own reaction to the search button. Otherwise a click would also search
    // directly, past the customer check in btnSearch1Click, and a known customer would be searched
    // twice.
    disconnect(page1_->SearchButton(), &QPushButton::clicked, page1_, nullptr);
    connect(page1_->SearchButton(), &QPushButton::clicked, this, &TF_WlzwKh::btnSearch1Click);

    auto* box = new QWidget(page1_);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("客户名称："), box));
    kh1_ = new PartyBox(CustomerParty(),
                        {QStringLiteral("RzPanelKh"), QStringLiteral("cxGridKh1View"),
                         QStringLiteral("btnKhOK"), QStringLiteral("btnKhExit")},
                        QStringLiteral("tKhName1"), this, box);
    kh1_->SetResolveTypedName(true);
    bl->addWidget(kh1_);
    chkKhAll = new QCheckBox(QStringLiteral("查询全部客户"), box);
    chkKhAll->setObjectName(QStringLiteral("chkKhAll"));
    bl->addWidget(chkKhAll);
    page1_->AddFilter(box);
    // Picking a customer also records its code in the global CurKhSn. Unticking the box by
    // setChecked emits toggled but not clicked, so the handler below does not fire and the search
    // runs once.
    connect(kh1_, &PartyBox::Chosen, this, [this] {
        CurKhSn = kh1_->Code();
        chkKhAll->setChecked(false);
        btnSearch1Click();
    });
    // Reacts to the user's click alone, and just when it ticks the box. Unticking leaves the
    // customer text and the list as they are.
    connect(chkKhAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkKhAllClick();
    });

    btn_GuoLv = NewButton(page1_, QStringLiteral("btn_GuoLv"), QStringLiteral("数据过滤"));
    // The third value of each entry is the filter handed to SetDocumentFilter: "" for every
    // document, a number prefix, or "qk" and "yh" for owed and discounted ones. The list's
    // right-click menu below repeats these values, so a new filter has to be added in both places.
    PopupMenu_Filter = NewDocumentFilterMenu(btn_GuoLv,
                                             {{"mnuAll", "所有单据(&U)", ""},
                                              {"mnuXs", "销售单(&V)", "XS"},
                                              {"mnuXt", "退货单(&W)", "XT"},
                                              {"mnuQk", "欠款单据查询(&Y)", "qk"},
                                              {"mnuYh", "优惠单据查询(&Z)", "yh"}},
                                             [this](const QString& f) { SetDocumentFilter(f); });
    page1_->AddFilter(btn_GuoLv);
    page1_->AddLeadingCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"),
                              [this] { btnChaKanClick(); });
    // The button is kept in a member because FormActivate shows, hides and enables it by the
    // settings, and the right-click menu copies its state.
    btn_Fukuan = page1_->AddLeadingCommand(QStringLiteral("btn_Fukuan"), QStringLiteral("销售收款"),
                                           [this] { btn_FukuanClick(); });
    page1_->AddCommand(QStringLiteral("btn_Exit1"), QStringLiteral("退出"), [this] { close(); });

    DataGrid* list = page1_->MasterGrid(DocumentView);
    // The list's right-click menu: the document, its receipt, the filters and the export.
    auto* menu = new QMenu(list);
    auto item = [menu](QMenu* into, const char* name, const QString& caption) {
        QAction* a = into->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(item(menu, "N_ChaKan", QStringLiteral("查看单据(&X)")), &QAction::triggered, this,
            &TF_WlzwKh::btnChaKanClick);
    QAction* receipt = item(menu, "N_Sk", QStringLiteral("单据收款(&Y)"));
    connect(receipt, &QAction::triggered, this, &TF_WlzwKh::btn_FukuanClick);
    QMenu* filters = menu->addMenu(QStringLiteral("单据过滤(&Z)"));
    const std::pair<const char*, const char*> menuFilters[] = {{"所有单据(&U)", ""},
                                                               {"销售单(&V)", "XS"},
                                                               {"退货单(&W)", "XT"},
                                                               {"欠款单(&Y)", "qk"},
                                                               {"优惠单(&Z)", "yh"}};
    for (const auto& [caption, filter] : menuFilters) {
        // A copy made per turn of the loop, so that each menu action keeps its own filter value.
        const QString f = QLatin1String(filter);
        connect(filters->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, f] { SetDocumentFilter(f); });
    }
    connect(item(menu, "N_Export", QStringLiteral("导出为Excel(&E)")), &QAction::triggered, page1_,
            &QueryPage::btnExportClick);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, menu, receipt](const QPoint& pos) {
        // With no current row there is no document for the menu's actions to work on, so it does
        // not open.
        if (list->CurrentRow() < 0) return;
        // Worked out at each opening, because the button's state can change between two of them. A
        // hidden button disables the entry as well, so the menu offers no receipt where the button
        // does not.
        receipt->setEnabled(btn_Fukuan->isVisible() && btn_Fukuan->isEnabled());
        // The position arrives in the coordinates of the viewport, not of the whole list with its
        // header, and has to be mapped from there for the menu to open under the mouse.
        menu->popup(list->viewport()->mapToGlobal(pos));
    });
    ColourOwedAndCollected(list);
    // Searched also follows a change of view or a reset, so this is where the filter button is
    // matched to the view now shown.
    connect(page1_, &QueryPage::Searched, this,
            [this] { btn_GuoLv->setVisible(page1_->CurrentView() == DocumentView); });
    l->addWidget(page1_);
    return w;
}

// Builds the consumption tab: goods totals with their ledger rows, the flow list and the monthly
// chart, on one QueryPage with one period and one customer box. The statements take the customer
// as text from customerText(); the goods key set by the advanced query narrows the totals and the
// flow, but is not passed to the chart.
QWidget* TF_WlzwKh::buildPage2() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate21");
    o.toName = QStringLiteral("tdate22");
    o.keyName = QStringLiteral("tKey2");
    o.periodCaption = QStringLiteral("日期：");
    o.initialPeriod = PeriodPreset::ThisMonth;
    // The customer's consumption also over the last half year and year.
    o.recentMonths = true;

    QueryView sum;
    sum.name = QStringLiteral("rHzb");
    sum.caption = QStringLiteral("汇总表");
    sum.master.gridName = QStringLiteral("cxGrid21");
    sum.master.queryName = QStringLiteral("Q_GXsHZ3");
    sum.master.countField = QStringLiteral("g_sn");
    sum.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("je"), QStringLiteral("金额"), 85, CaK::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, CaK::Qty},
        {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 100},
    };
    // Customer text and goods key are read when the search runs, so neither has to be pushed into
    // the page after a change. openMaster below takes the same pair and must stay in step with it.
    sum.statement = [this](const QueryFilter& f) { return CustomerGoodsSql(f, customerText(), goodsKey_); };
    sum.openMaster = [this](db::Query& q, const QueryFilter& f) {
        OpenCustomerGoods(q, f, customerText(), goodsKey_);
    };
    sum.detail.gridName = QStringLiteral("cxGrid22");
    sum.detail.queryName = QStringLiteral("Q_GList3");
    sum.detail.countField = QStringLiteral("ghs_name");
    sum.detail.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, CaK::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
    };
    // Lists the ledger rows behind the current goods row under the same customer, goods key and
    // period. The callback receives no filter and asks page2_ for it; capturing this rather than
    // the pointer matters, as page2_ is assigned only after these views are built.
    sum.detailStatement = [this](db::Query& goods) {
        return CustomerGoodsRowsSql(page2_->Filter(), customerText(), goodsKey_,
                                    goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    sum.detailLabelName = QStringLiteral("gname");
    sum.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    sum.exportCaption = QStringLiteral("汇总表");
    sum.print.title = QStringLiteral("商品销售汇总表");
    sum.print.countRows = true;
    sum.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                         {QStringLiteral("商品名称"), QStringLiteral("g_name"), 46},
                         {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                         {QStringLiteral("数量"), QStringLiteral("sl"), 20, 2, true},
                         {QStringLiteral("总金额"), QStringLiteral("zje"), 24, 2, true},
                         {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20},
                         {QStringLiteral("商品规格"), QStringLiteral("gg_name"), 24},
                         {QStringLiteral("生产厂商"), QStringLiteral("g_sccs"), 26}};

    QueryView flow;
    flow.name = QStringLiteral("rLsb");
    flow.caption = QStringLiteral("流水表");
    flow.master.gridName = QStringLiteral("cxGrid23");
    flow.master.queryName = QStringLiteral("Q_Glist4");
    flow.master.countField = QStringLiteral("gl_kdrq");
    flow.master.columns = {
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
        {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, CaK::Amount},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, CaK::Amount, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("lr"), QStringLiteral("毛利"), 80, CaK::Amount, true},
        {QStringLiteral("lrl"), QStringLiteral("毛利率"), 60},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
    };
    flow.statement = [this](const QueryFilter& f) { return CustomerFlowSql(f, customerText(), goodsKey_); };
    flow.exportCaption = QStringLiteral("流水表");
    // The flow prints as a customer statement from a report template instead of a plain column
    // list.
    flow.customPrint = [this] { btnPrint2Click(); };

    QueryView months;
    months.name = QStringLiteral("rTjt");
    months.caption = QStringLiteral("月消费统计图");
    months.master.gridName = QStringLiteral("cxGridMonths");
    months.master.queryName = QStringLiteral("Q_ChartXS2");
    // The chart's statement has no goods argument: with an advanced query active it still shows
    // the customer's whole consumption per month.
    months.statement = [this](const QueryFilter& f) { return CustomerMonthsSql(f, customerText()); };
    // The rows serve as the chart's data and are read through MasterQuery(ChartView), so neither
    // the list nor its export is offered.
    months.listHidden = true;
    months.noExport = true;
    months.extraWidget = [this](QWidget* panel) {
        auto* box = new QWidget(panel);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        comNr = new QComboBox(box);
        comNr->setObjectName(QStringLiteral("comNr"));
        // The order is a contract: drawMonths() maps the index to xsje, xssl, xslr, and
        // applyColumns() enables the entries by the same positions (amount, quantity, margin). The
        // entries go in before the signal is connected, so filling the combo draws nothing.
        comNr->addItems(
            {QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
        bar->addWidget(comNr);
        auto* line = new QCheckBox(QStringLiteral("以曲线图显示"), box);
        // drawMonths() finds this box by its object name and uses the result unchecked; a rename
        // has to be made there too, or the lookup yields null.
        line->setObjectName(QStringLiteral("rQxt"));
        bar->addWidget(line);
        bar->addStretch(1);
        bl->addLayout(bar);
        DBChart_Tjh = new StatChart(box);
        DBChart_Tjh->setObjectName(QStringLiteral("DBChart_Tjh"));
        bl->addWidget(DBChart_Tjh, 1);
        connect(comNr, &QComboBox::currentIndexChanged, this, [this] { drawMonths(); });
        connect(line, &QCheckBox::toggled, this, [this] { drawMonths(); });
        return box;
    };
    // Each search redraws the chart, while changing the value or the chart kind redraws from the
    // rows already read.
    months.afterSearch = [this] { drawMonths(); };

    std::vector<QueryView> views;
    // The sequence decides which index FlowView and ChartView reach, in the printing, in
    // drawMonths() and in the grids.
    views.push_back(std::move(sum));
    views.push_back(std::move(flow));
    views.push_back(std::move(months));
    page2_ = new QueryPage(o, std::move(views), w);
    page2_->setObjectName(QStringLiteral("queryPage2"));
    // The customer box is this page's only text: no key box.
    page2_->KeyEdit()->hide();
    // As on the first tab, the click is rerouted so that the customer panel is closed before the
    // page searches.
    disconnect(page2_->SearchButton(), &QPushButton::clicked, page2_, nullptr);
    connect(page2_->SearchButton(), &QPushButton::clicked, this, &TF_WlzwKh::btnSearch2Click);

    auto* box = new QWidget(page2_);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("客户名称："), box));
    kh2_ = new PartyBox(CustomerParty(),
                        {QStringLiteral("RzPanelKh2"), QStringLiteral("cxGridKh2View"),
                         QStringLiteral("btnKhOK2"), QStringLiteral("btnKhExit2")},
                        QStringLiteral("tKhName2"), this, box);
    kh2_->SetResolveTypedName(true);
    bl->addWidget(kh2_);
    page2_->AddFilter(box);
    // The code goes to the global CurKhSn for other windows; the search itself still uses the name
    // now in the box.
    connect(kh2_, &PartyBox::Chosen, this, [this] {
        CurKhSn = kh2_->Code();
        btnSearch2Click();
    });
    page2_->AddCommand(QStringLiteral("btnGjcx"), QStringLiteral("高级查询"), [this] { btnGjcxClick(); });
    page2_->AddCommand(QStringLiteral("btn_Exit2"), QStringLiteral("退出"), [this] { close(); });
    l->addWidget(page2_);
    return w;
}

void TF_WlzwKh::FormActivate() {
    // Both filters outlive a closed window in its members, so a new activation starts without
    // them: no goods key and every kind of document.
    goodsKey_.clear();
    docFilter_.clear();
    page1_->Reset();
    page1_->SetCurrentView(DocumentView);
    // A non-empty FormParam6 is the customer's name and goes with the code in CurKhSn; a caller
    // has to set both. It is applied after the page reset, so that the chosen customer is in the
    // box when the search below reads it.
    if (!FormParam6.isEmpty()) {
        // Opened for the customer of the customer page (its code in CurKhSn).
        kh1_->SetParty(CurKhSn, FormParam6);
    }
    CustomerParty().openList();
    const bool receipts = StrIsTrue(ParamZerocost);
    // Two separate conditions: the ParamZerocost setting decides whether receipts exist here at
    // all, the registration of the settlement window whether one can be opened now.
    btn_Fukuan->setVisible(receipts);
    btn_Fukuan->setEnabled(IsWindowRegistered(Side().settleWindow));
    // Runs before the first search, so the rights already hold when rows appear.
    applyColumns();
    // Signals are held back because the tab handler would search too. The explicit search below is
    // needed in any case: if the first tab is already current, no change would be signalled.
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    btnSearch1Click();
    // Used once: left in place, the next activation would select this customer again.
    FormParam6.clear();
}

// Applies rights and settings to every list and chart of the window from one table of field names.
// A new money or cost column needs its field in that table, since a field without a rule is left
// untouched. All pages must exist before the call.
void TF_WlzwKh::applyColumns() {
    const bool cost = RightShowCost;
    const bool price = RightShowSalePrice;
    const bool kdd = StrIsTrue(ParamKddy);
    const bool taxFeature = StrIsTruePay(ParamHs, QStringLiteral("xs"));
    // A field means the same in every list of the window: who may see it (the rights) and
    // whether the settings show it.
    const struct {
        // allowed comes from the user's rights, shown from the settings. For example, with the
        // sale price right but not the cost right, zje stays allowed, while gl_cbj and the margin
        // lr, from which the cost could be worked out, do not.
        std::initializer_list<const char*> fields;
        bool allowed, shown;
    } rules[] = {
        {{"gl_cbj", "gl_zcb"}, cost, true},
        {{"lr", "lrl", "xslr"}, cost && price, true},
        {{"yfje", "sfje", "wfje", "yhje", "gl_dj", "zje", "gl_zje", "xsje"}, price, true},
        {{"hkje"}, price, StrIsTrue(ParamZerocost)},
        {{"ls_yf", "ls_bzf", "ls_yffs", "yf", "bzf"}, true, kdd},
        {{"gl_lsj"}, price, StrIsTrue(ParamLsj)},
        {{"gl_tax", "gl_taxdj", "gl_je", "gl_taxje", "je", "taxje"}, price, taxFeature},
    };
    for (QueryPage* p : {page1_, page2_, page6_[0], page6_[1], page6_[2]}) {
        for (int v = 0; v < p->ViewCount(); ++v)
            for (DataGrid* g : {p->MasterGrid(v), p->DetailGrid(v)}) {
                // A view may have no detail list, like the freight summary, which defines none.
                if (!g) continue;
                for (const auto& rule : rules)
                    for (const char* f : rule.fields) {
                        const QString field = QLatin1String(f);
                        // The rules cover the fields of all lists together, so a given grid
                        // usually has just some of them.
                        if (!g->HasColumn(field)) continue;
                        g->SetColumnAllowed(field, rule.allowed);
                        g->SetColumnVisible(field, rule.shown);
                    }
            }
        // Printing takes both rights on every page, even where a list has no cost column.
        p->PrintButton()->setEnabled(cost && price);
    }
    // The charts show what the lists may: amounts need the sale price right, margins the
    // cost right too; a value not allowed falls back to the quantity.
    for (QComboBox* values : {comNr, comNr61, comNr62}) {
        // A combo that does not exist yet, has another kind of model or fewer than three entries
        // is passed over, since the entries 0 to 2 are addressed directly below.
        auto* items = values ? qobject_cast<QStandardItemModel*>(values->model()) : nullptr;
        if (!items || items->rowCount() < 3) continue;
        // By position: amount, quantity, margin. The quantity needs no right, so there is always
        // an entry to fall back to.
        const bool allowed[] = {price, true, cost && price};
        for (int i = 0; i < 3; ++i) items->item(i)->setEnabled(allowed[i]);
        // clamp turns the index -1 of a combo without a selection into 0. Without the price right,
        // index 0 is not allowed and the combo moves to 1; the change signals, so the monthly
        // chart redraws with the quantity.
        if (!allowed[std::clamp(values->currentIndex(), 0, 2)]) values->setCurrentIndex(1);
    }
    // The freight summary is a choice only with waybills in use.
    for (const char* choice : {"rDjb", "rFyb"})
        page1_->findChild<QWidget*>(QLatin1String(choice))->setVisible(kdd);
    // Hiding the choices would otherwise leave the user in the freight view with no way back.
    if (!kdd) page1_->SetCurrentView(DocumentView);
}

// Closes the queries of all pages, so no result sets stay open behind a closed window, and takes
// down the customer panels, which lie over the window and not inside a page.
void TF_WlzwKh::FormClose() {
    for (QueryPage* p : {page1_, page2_, page6_[0], page6_[1], page6_[2]}) p->CloseQueries();
    kh1_->HidePanel();
    kh2_->HidePanel();
}

void TF_WlzwKh::KeyF2() {
    // The first two tabs go through their click methods, so the key behaves like the button, panel
    // and customer check included. The analysis tab searches the inner page that is showing.
    switch (cxPage->currentIndex()) {
        case 0:
            return btnSearch1Click();
        case 1:
            return btnSearch2Click();
        default:
            page6_[cxPage6->currentIndex()]->Search();
    }
}

void TF_WlzwKh::KeyF5() {
    PartyBox* b = cxPage->currentIndex() == 1 ? kh2_ : kh1_;
    // Takes the highlighted customer while the panel is open; otherwise the key does nothing.
    if (b->PanelOpen()) b->TakeCurrent();
}

void TF_WlzwKh::KeyEsc() {
    PartyBox* b = cxPage->currentIndex() == 1 ? kh2_ : kh1_;
    // The first Esc closes an open panel and stops there; the next one reaches the base class.
    if (b->PanelOpen()) return b->HidePanel();
    FormBase::KeyEsc();
}

// Resolves the first tab's box. True with an empty code means all customers, true with a code
// means that one, false means the text names no customer. Callers must test the result before the
// code, as an empty code alone does not tell "all" from "unknown". With tell set, the user is
// informed of a failure.
bool TF_WlzwKh::customerOf(QString& code, bool tell) {
    const QString text = kh1_->Text();
    // These two captions are placeholders and not names, so they are caught before Resolve() would
    // look them up; both count as no restriction.
    if (text == QStringLiteral("全部客户") || text == QStringLiteral("当前客户")) {
        code.clear();
        return true;
    }
    return kh1_->Resolve(code, tell);
}

// The second tab's customer condition as text: "" when the box shows one of the placeholder
// captions, else what was typed, passed through SafeSqlText because it ends up inside the
// statements.
QString TF_WlzwKh::customerText() const {
    const QString text = SafeSqlText(kh2_->Text());
    return text == QStringLiteral("全部客户") || text == QStringLiteral("当前客户") ? QString() : text;
}

void TF_WlzwKh::btnSearch1Click() {
    // Closed before the check, because the check may open the panel again for an unknown name and
    // that one has to stay.
    kh1_->HidePanel();
    QString code;
    // A typed name that is no customer opens the panel filtered by it; nothing runs.
    if (!customerOf(code, true)) return;
    // Searching all customers keeps the last single customer in CurKhSn instead of wiping it.
    if (!code.isEmpty()) CurKhSn = code;
    page1_->Search();
}

// Needs no resolved code, unlike the first tab: part of a name can be searched, and an unknown one
// does not stop the query. CurKhSn stays as it was.
void TF_WlzwKh::btnSearch2Click() {
    kh2_->HidePanel();
    page2_->Search();
}

void TF_WlzwKh::chkKhAllClick() {
    kh1_->Clear();
    // customerOf() recognises exactly this caption as "all", so it has to be in the box before the
    // search.
    kh1_->box->setText(QStringLiteral("全部客户"));
    kh1_->HidePanel();
    btnSearch1Click();
}

void TF_WlzwKh::btnChaKanClick() {
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    // Also reached by a double click and from the menu, so the view and the row are checked here
    // and not by the callers.
    if (page1_->CurrentView() != DocumentView || docs->RowCount() == 0 || docs->CurrentRow() < 0) return;
    PreviewDocument(docs->CurrentText(QStringLiteral("djh")), this);
}

void TF_WlzwKh::btn_FukuanClick() {
    // Repeats the button's conditions, since the menu action calls this method without passing
    // through the button.
    if (!btn_Fukuan->isEnabled() || !StrIsTrue(ParamZerocost)) return;
    if (page1_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("收款只能在单据表进行！"));
        return;
    }
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    if (docs->RowCount() == 0 || docs->CurrentRow() < 0) return;
    // The list is read again only after a settlement went through, so that collected and owed
    // amounts are current; a cancelled one keeps the list and its position.
    if (SettlePartyDocument(Side(), docs)) btnSearch1Click();
}

void TF_WlzwKh::btnPrint1Click() {
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    if (docs->RowCount() == 0) return;
    QString code;
    // The box may have been edited since the list was searched, so the customer is resolved again.
    // An unknown name stops the printing; an empty code asks for the statement of all customers.
    if (!customerOf(code, true)) return;
    previewStatement(page1_->Filter(), code, kh1_->Text());
}

void TF_WlzwKh::btnPrint2Click() {
    if (page2_->CurrentView() != FlowView) return;
    DataGrid* flow = page2_->MasterGrid(FlowView);
    if (flow->RowCount() == 0) return;
    QString code;
    // The statement names the customer of the box, never one taken earlier.
    if (!kh2_->Resolve(code, true)) return;
    const QueryFilter f = page2_->Filter();
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("khdzmxb.fr3")));
    // The report reads the rows of the query behind the flow list, so it prints what the last
    // search found, and the query has to stay open until the preview is done.
    r.AddDataSet(QStringLiteral("khdzmxb"), &page2_->MasterQuery(FlowView));
    r.SetTextVariable(QStringLiteral("khName"), kh2_->Text());
    QString lxr, tele, address;
    db::Statement st(Db(), QStringLiteral("select kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?1"));
    st.bind(1, code);
    // Without a code, or when the customer is not found, contact, telephone and address stay empty
    // and the statement is still printed.
    if (!code.isEmpty() && st.step()) {
        lxr = db::ValueToText(st.value(0));
        tele = db::ValueToText(st.value(1));
        address = db::ValueToText(st.value(2));
    }
    r.SetTextVariable(QStringLiteral("khLxr"), lxr);
    r.SetTextVariable(QStringLiteral("khTele"), tele);
    r.SetTextVariable(QStringLiteral("khAddress"), address);
    // The title is the two-digit month in which the period starts: 1 March to 31 May gives "03".
    r.SetTextVariable(QStringLiteral("title"), f.from.toString(QStringLiteral("MM")));
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    r.Preview(this, QStringLiteral("客户消费明细表"));
}

void TF_WlzwKh::btnGjcxClick() {
    // Searches again only if the dialog returns true, so leaving it otherwise keeps the list.
    if (askGoodsKey(Form(F_WlzwKh_Cx), page2_->Filter(), kh2_->Text())) btnSearch2Click();
}

// Draws the chart from the rows of the last search without querying again, so it can run on each
// change of the two controls.
void TF_WlzwKh::drawMonths() {
    // The chart is created by the view's extraWidget callback; until that has run there is nothing
    // to draw on.
    if (!DBChart_Tjh) return;
    db::Query& q = page2_->MasterQuery(ChartView);
    // With the query closed there are no rows, and clearing keeps an earlier customer's chart from
    // staying on screen.
    if (!q.Active()) return DBChart_Tjh->Clear();
    const char* fields[] = {"xsje", "xssl", "xslr"};
    // Index 2, the margin, picks xslr; an index of -1 is raised to 0 and draws the amount, so the
    // array is never read outside its bounds.
    const int i = std::clamp(comNr->currentIndex(), 0, 2);
    const bool line = findChild<QCheckBox*>(QStringLiteral("rQxt"))->isChecked();
    DBChart_Tjh->Draw(line ? StatChartKind::Line : StatChartKind::Bar,
                      StatChart::FromQuery(q, QStringLiteral("kdrq"), QLatin1String(fields[i])), QString(),
                      comNr->currentText());
}

// ================================================================== the goods filter

TF_WlzwKh_Cx::TF_WlzwKh_Cx()
    : GoodsKeyDialog({.className = QStringLiteral("TF_WlzwKh_Cx"),
                      .caption = QStringLiteral("客户消费情况高级查询"),
                      .intro = QStringLiteral("以下是您所选择的查询条件："),
                      .partyLabel = QStringLiteral("客户名称："),
                      .keyIntro = QStringLiteral("请在下面输入您要查询的商品信息："),
                      .keyLabel = QStringLiteral("商品信息：")}) {
    // btnGjcxClick reaches the dialog through this pointer, and the texts above are all that sets
    // it apart from other goods key dialogs.
    F_WlzwKh_Cx = this;
}

/*
 * Shows the goods list with a panel of customer prices on one page and the price change log on the
 * other. The class tree, the search field and the menu entries each replace the filter of the
 * goods grid, then call setGridMx so that the panel follows the current row. Adjusting an item
 * hands its code to the modal dialog through SelectedKey, then rereads the list and returns to the
 * item. Entering the log page resets its search and runs it. The grids read from query objects
 * that belong to the window, so these are opened and closed here rather than in the grids.
 */
#include "masterdata/price_adjust_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/goods_with_class.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/list_report.h"
#include "masterdata/partner_util.h"
#include "masterdata/price_adjust.h"
#include "masterdata/price_adjust_dialog.h"
#include "platform/report/report.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TF_Sptj* F_Sptj = nullptr;

namespace {

// Used twice: as the columns tkeyChange searches and as a group of filter columns in goodsList.
// Keeping one list means that a field added to the search is also among those the list holds ready
// for filtering.
const QStringList kSearchFields{QStringLiteral("g_jm"),   QStringLiteral("g_name"), QStringLiteral("g_sn"),
                                QStringLiteral("gg_name"), QStringLiteral("g_sptm"), QStringLiteral("color_jm")};

}  // namespace

TF_Sptj::TF_Sptj()
    : FormBase(QStringLiteral("TF_Sptj"), QStringLiteral("商品调价")),
      classes_(&Db(), QStringLiteral("Q_SptjClass")),
      goods_(&Db(), QStringLiteral("Q_Sptj")),
      panel_(&Db(), QStringLiteral("Q_Sptjmx")),
      log_(&Db(), QStringLiteral("Q_Sptjcx")) {
    // Set before buildAdjustPage, which hands this query to the class tree.
    classes_.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcMain"));
    pages_->addTab(buildAdjustPage(), QStringLiteral("调价管理"));
    pages_->addTab(buildLogPage(), QStringLiteral("调价查询"));
    connect(pages_, &QTabWidget::currentChanged, this, &TF_Sptj::pageChanged);
    (new QVBoxLayout(this))->addWidget(pages_);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    // The search field sits on the first page, so that page is brought up before the focus moves.
    connect(f6, &QShortcut::activated, this, [this] {
        pages_->setCurrentIndex(0);
        tkey_->setFocus();
    });
    resize(960, 640);
}

QWidget* TF_Sptj::buildAdjustPage() {
    auto* page = new QWidget(this);
    auto* h = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("商品类别"), page));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("类别名称："), page));
    tname_ = MakeEdit(page, QStringLiteral("tname"), 32);
    SetNameFieldFilter(tname_);
    // textEdited fires for typing and not for setText, so the class look-up answers the user
    // alone. The goods search below uses textChanged and reacts to both.
    connect(tname_, &QLineEdit::textEdited, this, &TF_Sptj::tnameChange);
    nameRow->addWidget(tname_);
    left->addLayout(nameRow);
    DBTreeView = new GoodsClassTree(page);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&classes_);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &TF_Sptj::DBTreeViewClick);
    left->addWidget(DBTreeView, 1);
    h->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询(F6)："), page));
    tkey_ = MakeEdit(page, QStringLiteral("tkey"), 64);
    SetNameFieldFilter(tkey_);
    connect(tkey_, &QLineEdit::textChanged, this, &TF_Sptj::tkeyChange);
    searchRow->addWidget(tkey_, 1);
    AddButtons(page, searchRow,
               {{"btnTj", "商品调价(F2)", [this] { btnTjClick(); }}, {"btnExit", "退出(Esc)", [this] { close(); }}});
    right->addLayout(searchRow);
    right->addWidget(new QLabel(QStringLiteral("商品列表"), page));

    goodsGrid_ = new DataGrid(page);
    goodsGrid_->setObjectName(QStringLiteral("cxGrid"));
    const std::pair<const char*, const char*> columns[] = {
        {"g_sn", "商品编码"},    {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"g_jm", "名称简码"},
        {"dw_name", "单位"},     {"g_jj", "预设进价"},   {"g_sj", "预设售价"},    {"gg_name", "产品规格"},
        {"g_sccs", "生产厂商"},  {"g_zdkc", "最低库存"}, {"g_tjsp", "特价商品"},  {"g_dxdz", "单项打折"},
        {"g_hyj", "会员价"},     {"g_tj", "特价"},       {"g_tjqx", "特价期限"},  {"g_ks", "开始日期"},
        {"g_js", "结束日期"},    {"g_jy", "禁用"},       {"g_sptm", "商品条码"},  {"g_dzll", "销售折扣"},
        {"g_bz", "备注"}};
    // Field names are plain ASCII and must match columns of the goods query; the captions are
    // UTF-8 bytes and need fromUtf8 to come out as Chinese.
    for (const auto& [field, caption] : columns)
        goodsGrid_->AddColumn(QLatin1String(field), QString::fromUtf8(caption), 80);
    goodsGrid_->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    goodsGrid_->SetFooterCount(QStringLiteral("g_name"));
    goodsGrid_->SetQuery(&goods_);
    goodsGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    QAction* n1 = menu->addAction(QStringLiteral("该商品调价记录(&X)"));
    n1->setObjectName(QStringLiteral("N1"));
    connect(n1, &QAction::triggered, this, &TF_Sptj::N1Click);
    n2_ = menu->addAction(QStringLiteral("只显示特价商品(&Y)"));
    n2_->setObjectName(QStringLiteral("N2"));
    n2_->setCheckable(true);
    // triggered is not emitted by setChecked. N2Click and N3Click can therefore untick each other,
    // and FormActivate can untick both, without starting the other handler.
    connect(n2_, &QAction::triggered, this, &TF_Sptj::N2Click);
    n3_ = menu->addAction(QStringLiteral("只显示禁用商品(&Z)"));
    n3_->setObjectName(QStringLiteral("N3"));
    n3_->setCheckable(true);
    connect(n3_, &QAction::triggered, this, &TF_Sptj::N3Click);
    // A scroll area reports this point in viewport coordinates, so it is mapped through the
    // viewport; mapping it through the grid would ignore the viewport's offset inside the grid.
    connect(goodsGrid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->exec(goodsGrid_->viewport()->mapToGlobal(p)); });
    // A move to another row rebuilds the panel, which writes to the database as well as reading
    // from it.
    connect(goodsGrid_, &DataGrid::CurrentRowChanged, this, &TF_Sptj::setGridMx);
    connect(goodsGrid_, &DataGrid::RowDoubleClicked, this, &TF_Sptj::btnTjClick);
    right->addWidget(goodsGrid_, 1);

    right->addWidget(new QLabel(QStringLiteral("商品售价明细"), page));
    panelGrid_ = new DataGrid(page);
    panelGrid_->setObjectName(QStringLiteral("cxGrid2"));
    const std::pair<const char*, const char*> panelColumns[] = {
        {"hl_name", "顾客分类"}, {"g_name", "商品名称"},  {"sp_sj", "零售单价"},   {"sp_dzll", "商品折扣"},
        {"sp_zk", "顾客折扣"},   {"sp_dxdz", "单项折扣"}, {"sp_zzzk", "最终折扣"}, {"sp_tjsp", "特价商品"},
        {"sp_tj", "顾客特价"},   {"sp_zzdj", "最终单价"}};
    for (const auto& [field, caption] : panelColumns)
        panelGrid_->AddColumn(QLatin1String(field), QString::fromUtf8(caption), 80);
    panelGrid_->SetQuery(&panel_);
    panelGrid_->setFixedHeight(200);
    right->addWidget(panelGrid_);
    h->addLayout(right, 4);
    return page;
}

QWidget* TF_Sptj::buildLogPage() {
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查询日期："), page));
    tdate1_ = MakeDateEdit(page, QStringLiteral("tdate1"));
    tdate2_ = MakeDateEdit(page, QStringLiteral("tdate2"));
    row->addWidget(tdate1_);
    row->addWidget(new QLabel(QStringLiteral("至"), page));
    row->addWidget(tdate2_);
    auto* dateMenu = new QToolButton(page);
    dateMenu->setObjectName(QStringLiteral("btnDate"));
    dateMenu->setText(QStringLiteral("▼"));
    // The callback runs the search, so choosing a period needs no further press of the search
    // button.
    AttachPeriodMenu(dateMenu, tdate1_, tdate2_, [this] { btnSearch1Click(); });
    row->addWidget(dateMenu);
    row->addWidget(new QLabel(QStringLiteral("商品名称或编号："), page));
    tgkey_ = MakeEdit(page, QStringLiteral("tgkey"), 64);
    SetNameFieldFilter(tgkey_);
    row->addWidget(tgkey_, 1);
    AddButtons(page, row,
               {{"btnSearch1", "查询(F2)", [this] { btnSearch1Click(); }},
                {"btnExport", "导出", [this] { btnExportClick(); }},
                {"btnPrint", "打印", [this] { btnPrintClick(); }},
                {"btnExit2", "退出", [this] { close(); }}});
    v->addLayout(row);
    logGrid_ = new DataGrid(page);
    logGrid_->setObjectName(QStringLiteral("cxGrid3"));
    logGrid_->AddColumn(QStringLiteral("tj_rq"), QStringLiteral("调价时间"), 90);
    logGrid_->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    logGrid_->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    logGrid_->AddColumn(QStringLiteral("tj_nr"), QStringLiteral("调价内容"), 480);
    logGrid_->SetQuery(&log_);
    v->addWidget(logGrid_, 1);
    return page;
}

// Brings the window back to its starting state: first page, root class, no filter, both menu ticks
// off. The list is reread after the filter is cleared, and setGridMx comes last because it needs
// the current row of the freshly opened list.
void TF_Sptj::FormActivate() {
    fromLogMenu_ = false;
    pages_->setCurrentIndex(0);
    DBTreeView->Reload();
    DBTreeView->SelectRoot();
    goodsGrid_->ClearFilter();
    n2_->setChecked(false);
    n3_->setChecked(false);
    openGoods();
    const QString amount = AmountColumnFormat();
    for (const char* f : {"g_jj", "g_sj"}) goodsGrid_->SetColumnFormat(QLatin1String(f), amount);
    for (const char* f : {"sp_sj", "sp_tj", "sp_zzdj"}) panelGrid_->SetColumnFormat(QLatin1String(f), amount);
    setGridMx();
}

// Closes all four queries. The goods are opened again by openGoods, the panel by setGridMx and the
// log by btnSearch1Click.
void TF_Sptj::FormClose() {
    classes_.Close();
    goods_.Close();
    panel_.Close();
    log_.Close();
}

void TF_Sptj::resizeEvent(QResizeEvent* e) {
    FormBase::resizeEvent(e);
    // Leaves more room for the goods list in a low window: at the initial height of 640 the panel
    // gets 120, at 700 it gets 200. panelGrid_ must exist by then, so the constructor resizes
    // after building the pages.
    panelGrid_->setFixedHeight(height() <= 650 ? 120 : 200);
}

namespace {

// A hundred thousand goods: their ids in portions; what the class, search and menu filters and
// the look-up by code compare apart from the other columns, which are read as rows show.
db::PartedList goodsList() {
    return GoodsWithClassList(QStringLiteral("a.g_sn<>'00000000' and a.g_jy=0"),
                              {kSearchFields, {QStringLiteral("gc_sn")}, {QStringLiteral("g_tjsp"), QStringLiteral("g_jy")}});
}

}  // namespace

// Closes the query before giving it new SQL and the matching way of reading in portions. Both come
// from the same PartedList, so they must be set together. Right after Open, later goods may still
// be unread.
void TF_Sptj::openGoods() {
    const db::PartedList l = goodsList();
    goods_.Close();
    goods_.SetSql(l.Sql(), l.Read());
    goods_.Open();
}

// Gives an empty string when no row is current; callers take that as nothing to do.
QString TF_Sptj::currentCode() const {
    const int row = goodsGrid_->CurrentRow();
    return row < 0 ? QString() : goodsGrid_->Text(row, QStringLiteral("g_sn"));
}

void TF_Sptj::setGridMx() {
    const QString code = currentCode();
    if (goodsGrid_->RowCount() == 0 || code.isEmpty()) {
        // Closing the panel keeps the prices of the previously chosen item from staying on show
        // beside an empty list.
        panel_.Close();
        return;
    }
    // The rows must be rebuilt before they are read. The table holds rows per operator, hence the
    // filter on a_name, and ordering by id keeps ordinary customers ahead of the member levels.
    BuildPricePanel(code);
    panel_.Open(QStringLiteral("select * from jxc_sptjtmp where a_name=%1 order by id").arg(SqlQuote(CurOperatorName)));
}

// Filters by the start of the class code: a node with code 02 gives the pattern 02%, which takes
// in goods of class 02 and of 0205. A node without a code leaves the list unfiltered. An unknown
// key returns before the present filter is touched.
void TF_Sptj::DBTreeViewClick(int key) {
    const QTreeWidgetItem* node = DBTreeView->NodeOfKey(key);
    if (!node) return;
    goodsGrid_->ClearFilter();
    const QString code = GoodsClassTree::CodeOf(node);
    if (!code.isEmpty()) goodsGrid_->SetSearchFilter({{QStringLiteral("gc_sn"), GridCondition::Like, code + QLatin1Char('%')}});
    setGridMx();
}

// Jumps to a class while its name is being typed. The text is matched against the start of gc_jm
// or gc_name, and one match is taken; with several, the query does not fix which. Empty text or no
// match leaves tree and list as they are. The text is bound as a parameter, so quotes in it cannot
// break the statement.
void TF_Sptj::tnameChange() {
    const QString text = tname_->text();
    if (text.isEmpty()) return;
    const QString name = Db()
                             .scalar(QStringLiteral("select gc_name from jxc_goodsclass where (gc_jm like ?1 or gc_name "
                                                    "like ?1) and gc_pid<>0 limit 1"),
                                     {text + QLatin1Char('%')})
                             .toString();
    if (name.isEmpty()) return;
    QTreeWidgetItem* node = DBTreeView->FindNodeByName(name);
    if (!node) return;
    const int key = GoodsClassTree::KeyOf(node);
    DBTreeView->SelectKey(key);
    node->setExpanded(true);
    // Applies the class filter as if the node had been clicked.
    DBTreeViewClick(key);
}

void TF_Sptj::tkeyChange() {
    goodsGrid_->ClearFilter();
    goodsGrid_->SetQuickFilter(tkey_->text().trimmed(), kSearchFields);
    setGridMx();
}

// The flag is set before the page changes because setCurrentIndex emits currentChanged at once,
// and pageChanged reads and clears the flag there. When the log page is already current no signal
// would come, so pageChanged is called directly.
void TF_Sptj::N1Click() {
    if (currentCode().isEmpty()) return;
    fromLogMenu_ = true;
    if (pages_->currentIndex() == 1)
        pageChanged(1);
    else
        pages_->setCurrentIndex(1);
}

// Runs after the action has switched its own tick, so isChecked gives the new state. Ticking
// replaces whatever filter was set; unticking leaves the full list.
void TF_Sptj::N2Click() {
    n3_->setChecked(false);
    goodsGrid_->ClearFilter();
    if (n2_->isChecked()) goodsGrid_->SetSearchFilter({{QStringLiteral("g_tjsp"), GridCondition::Equal, QStringLiteral("True")}});
    setGridMx();
}

void TF_Sptj::N3Click() {
    n2_->setChecked(false);
    goodsGrid_->ClearFilter();
    if (n3_->isChecked()) goodsGrid_->SetSearchFilter({{QStringLiteral("g_jy"), GridCondition::Equal, QStringLiteral("True")}});
    setGridMx();
}

// The dialog reads SelectedKey both when it opens and when it saves, so it is set before the modal
// call and cleared after it. The local copy of the code serves to find the item again.
void TF_Sptj::btnTjClick() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    SelectedKey = code;
    ShowModalForm(Form(F_Spxxgl_Tj));
    openGoods();
    // The item may lie beyond the portion read so far.
    while (goods_.Incomplete()) goods_.ReadMore();
    // Found by code, since row numbers may shift when the list is reread. An item that was just
    // stopped is no longer in the list, as goodsList takes rows with g_jy=0.
    goodsGrid_->Locate(QStringLiteral("g_sn"), code);
    SelectedKey.clear();
    setGridMx();
}

// Each switch to the log page starts a new search from the first of the month to today: on the
// 17th, from the 1st to the 17th. The text is the current item's name when N1Click led here and
// empty otherwise. Clearing the flag makes that apply once, so a later click on the tab shows the
// log of all goods.
void TF_Sptj::pageChanged(int index) {
    if (index != 1) return;
    const QDate today = Today();
    tdate1_->setDate(QDate(today.year(), today.month(), 1));
    tdate2_->setDate(today);
    const int row = goodsGrid_->CurrentRow();
    tgkey_->setText(fromLogMenu_ && row >= 0 ? goodsGrid_->Text(row, QStringLiteral("g_name")) : QString());
    fromLogMenu_ = false;
    btnSearch1Click();
}

// Looks for the text anywhere in the goods code, name or gg_jm, so a name filled in by N1Click
// also finds goods whose longer names contain it. Empty text gives %% and restricts nothing. Log
// rows without a matching goods row drop out through the join, and the highest id comes first.
void TF_Sptj::btnSearch1Click() {
    const QString text = SafeSqlText(tgkey_->text().trimmed());
    const QString like = SqlQuote(QLatin1Char('%') + text + QLatin1Char('%'));
    // The end date gets 23:59:59 so that changes made during that day are included. Passing three
    // strings to one arg call substitutes them in a single pass; a search for 2, which yields %2%,
    // is thus not mistaken for a place marker.
    log_.Open(QStringLiteral("select a.*,b.g_name from jxc_sptjb a,jxc_goods b where a.g_sn=b.g_sn and a.tj_rq>=%1 "
                             "and a.tj_rq<=%2 and (b.g_sn like %3 or b.g_name like %3 or b.g_jm like %3) "
                             "order by a.id desc")
                  .arg(SqlQuote(tdate1_->date().toString(QStringLiteral("yyyy-MM-dd"))),
                       SqlQuote(tdate2_->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59")),
                       like));
}

void TF_Sptj::btnExportClick() {
    logGrid_->ExportToExcel();
}

void TF_Sptj::btnPrintClick() {
    // Does nothing before a search has been opened or when it found no rows.
    if (!log_.Active() || log_.IsEmpty()) return;
    report::Report r;
    // The marks [date1] and [date2] are filled from the variables set below under the same names.
    // The field names must be columns of the log query; g_name comes from its join with the goods.
    r.SetDefinition(ListReportTemplate(QStringLiteral("商品调价查询"),
                                       QStringLiteral("查询日期：[date1] 至 [date2]    打印时间："),
                                       {{QStringLiteral("调价时间"), QStringLiteral("tj_rq"), 25},
                                        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 25},
                                        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                                        {QStringLiteral("调价内容"), QStringLiteral("tj_nr"), 100}}));
    r.SetVariable(QStringLiteral("date1"), SqlQuote(tdate1_->date().toString(QStringLiteral("yyyy-MM-dd"))));
    r.SetVariable(QStringLiteral("date2"), SqlQuote(tdate2_->date().toString(QStringLiteral("yyyy-MM-dd"))));
    r.SetTextVariable(QStringLiteral("PrintDate"), Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The report reads the same query as the grid, so it prints the rows of the last search.
    r.AddDataSet(QStringLiteral("List"), &log_);
    r.Preview(this, QStringLiteral("商品调价查询"));
}

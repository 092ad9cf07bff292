/*
 * Runs the stock window with its three lists, the dialog that narrows the first list, and the
 * batch view of one goods item. At each search a page turns its boxes into a StockListFilter and
 * hands it to the statements of stock_lists. The windows pass values through shared globals:
 * FormParam6 announces a dialog choice, FormParam3 and SelectedKey carry a goods code, and
 * CallerTag names the opener of the batch view. On activation the pages are reset and rights
 * applied before the first search, while activating_ holds back the change handlers.
 */
#include "inventory/stock_query_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "documents/party_box.h"
#include "documents/query_page.h"
#include "inventory/jxc_statistics_form.h"
#include "inventory/stock_class_box.h"
#include "inventory/stock_lists.h"
#include "inventory/stock_repair.h"
#include "inventory/stock_repair_forms.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The window pointer may be null when another window opens the batch view, so TF_Kccx_Pc tests it
// before asking for page 1's warehouse.
TF_Kccx* F_Kccx = nullptr;
TF_Kccx_Cx* F_Kccx_Cx = nullptr;
TF_Kccx_Pc* F_Kccx_Pc = nullptr;

namespace {

// Maps a CallerTag to a function giving the warehouse's caption first and its code second, the
// order in which the batch view reads the pair. The static lives inside the function, so it is
// built on the first call and a registration can come at any time.
QMap<QString, std::function<QPair<QString, QString>()>>& batchViewSources() {
    static QMap<QString, std::function<QPair<QString, QString>()>> sources;
    return sources;
}

// The filter dialog's choice, applied once by page 1's next query.
struct StockFindChoice {
    QString supplier;
    bool bySupplier = false;
    QString op;
    double value = 0;
};
// The values stay here after use; FormParam6 "1" is what tells page 1 that they are fresh and
// should be applied.
StockFindChoice& stockFindChoice() {
    static StockFindChoice c;
    return c;
}

// A page of the window: a list of the stock as it stands (no period), its date boxes named
// tdateP<2n-1>/tdateP<2n>, the goods key box, and the warehouse box when named.
QueryPageOptions stockPageOptions(int page, const QString& keyName, const QString& warehouseName) {
    // The page number counts from 1 here, unlike the index of pages_. Page 2, for example, gets
    // tdateP3 and tdateP4.
    QueryPageOptions o;
    o.period = false;
    o.fromName = QStringLiteral("tdateP%1").arg(2 * page - 1);
    o.toName = QStringLiteral("tdateP%1").arg(2 * page);
    o.keyName = keyName;
    o.keyCaption = QStringLiteral("商品信息：");
    // With a warehouse box named, changing it searches at once, so code that sets the box itself
    // has to block its signals. Page 3 passes an empty name and brings its own box, comCk3.
    if (!warehouseName.isEmpty()) {
        o.warehouseName = warehouseName;
        o.warehouseCaption = QStringLiteral("当前仓库：");
        o.searchOnComboChange = true;
    }
    return o;
}

// The list of page n (pnlKccx<n>, cxGrid<n>): the goods' columns every page leads with, then
// the page's own, the count under the goods code.
QueryView stockView(int page, const char* queryName, const char* specCaption,
                    std::initializer_list<QueryColumn> own) {
    QueryView v;
    v.name = QStringLiteral("pnlKccx%1").arg(page);
    v.master = {QStringLiteral("cxGrid%1").arg(page),
                QString::fromLatin1(queryName),
                {{"g_sn", "商品编号", 90},
                 {"g_name", "商品名称", 150},
                 {"gc_name", "商品类别", 80},
                 {"dw_name", "单位", 45},
                 {"gg_name", QString::fromUtf8(specCaption), 80}},
                QStringLiteral("g_sn")};
    // The page's own columns go behind the five shared ones, in the order given. The specification
    // caption is a parameter because page 2 words it differently.
    v.master.columns.insert(v.master.columns.end(), own);
    return v;
}

}  // namespace

// Registering the same tag again replaces the earlier source. The function is kept until the
// program ends, so whatever it captures must live as long or be checked inside it. An empty
// function would still count as registered, and calling it throws std::bad_function_call.
void SetBatchViewWarehouseSource(const QString& callerTag, std::function<QPair<QString, QString>()> source) {
    batchViewSources()[callerTag] = std::move(source);
}

// Builds the pages in one order: options and view first, then the QueryPage, then the extra
// filters and commands, which need the page to exist. Nothing is filled or searched here; that
// waits for FormActivate.
TF_Kccx::TF_Kccx() : FormBase(QStringLiteral("TF_Kccx"), QStringLiteral("当前库存查询")) {
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);

    // ---- page 1
    const QueryPageOptions o1 = stockPageOptions(1, QStringLiteral("tkey"), QStringLiteral("comCk"));
    QueryView v1 = stockView(1, "Q_Kccx1", "规格型号",
                             {{"color_name", "颜色", 50},
                              {"kcsl", "当前库存", 75, QueryColumnKind::Qty, true},
                              {"xssl", "销售总数", 75, QueryColumnKind::Qty, true},
                              {"kczsl", "帐面库存", 75, QueryColumnKind::Qty, true},
                              {"g_scjj", "上次进价", 75, QueryColumnKind::Amount},
                              {"cbjj", "成本均价", 75, QueryColumnKind::Amount},
                              {"kczje", "库存总值", 90, QueryColumnKind::Amount, true},
                              {"g_sj", "预设售价", 75, QueryColumnKind::Amount},
                              {"xszje", "售价总值", 90, QueryColumnKind::Amount, true}});
    // Captures only this and reads the boxes when it is called, because tsplb, chk0 and chkJy are
    // created further down, after the page that uses them. No search may run before they exist.
    auto stockFilter = [this](const QueryFilter& f) {
        StockListFilter s = pageFilter(f, tsplb);
        s.hideZero = chk0->isChecked();
        s.showDisabled = chkJy->isChecked();
        // Taking the dialog's choice clears FormParam6, so its conditions hold for one search;
        // ticking chk0 afterwards lists without them. It also makes this lambda change state: a
        // second call for the same search would no longer see the choice.
        if (FormParam6 == QLatin1String("1")) {
            s.supplier = stockFindChoice().supplier;
            s.bySupplier = stockFindChoice().bySupplier;
            s.stockOperator = stockFindChoice().op;
            s.stockValue = stockFindChoice().value;
            FormParam6.clear();
        }
        return s;
    };
    // The whole statement and the reading in parts both take their filter from stockFilter, so a
    // new condition added there reaches both.
    v1.statement = [stockFilter](const QueryFilter& f) { return CurrentStockSql(stockFilter(f)); };
    // A shop's goods are tens of thousands: the list shows its first rows at once.
    v1.openMaster = [stockFilter](db::Query& q, const QueryFilter& f) {
        OpenCurrentStock(q, stockFilter(f));
    };
    v1.masterDoubleClicked = [this] { btnMxClick(); };
    v1.exportCaption = QStringLiteral("导出");
    v1.customPrint = [this] { printStockList(); };
    std::vector<QueryView> views1;
    views1.push_back(std::move(v1));
    pages_[0] = new QueryPage(o1, std::move(views1), this);
    tsplb = addClassBox(pages_[0], QStringLiteral("tsplb"), [this] { btnSearch1Click(); });
    chk0 = new QCheckBox(QStringLiteral("不显示库存为零的商品"), this);
    chk0->setObjectName(QStringLiteral("chk0"));
    chkJy = new QCheckBox(QStringLiteral("显示禁用商品"), this);
    chkJy->setObjectName(QStringLiteral("chkJy"));
    pages_[0]->AddFilter(chk0);
    pages_[0]->AddFilter(chkJy);
    // clicked comes from the user only; setChecked() from code does not emit it and so starts no
    // search.
    connect(chk0, &QCheckBox::clicked, this, [this] { btnSearch1Click(); });
    connect(chkJy, &QCheckBox::clicked, this, [this] { btnSearch1Click(); });
    pages_[0]->AddCommand(QStringLiteral("btnAll"), QStringLiteral("全部"), [this] { btnAllClick(); });
    pages_[0]->AddCommand(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    btnMx =
        pages_[0]->AddCommand(QStringLiteral("btnMx"), QStringLiteral("查看明细"), [this] { btnMxClick(); });
    pages_[0]->AddCommand(QStringLiteral("btnPc"), QStringLiteral("库存批次"), [this] { btnPcClick(); });
    btnHd =
        pages_[0]->AddCommand(QStringLiteral("btnHd"), QStringLiteral("库存核对"), [this] { btnHdClick(); });
    btnJj =
        pages_[0]->AddCommand(QStringLiteral("btnJj"), QStringLiteral("修改均价"), [this] { btnJjClick(); });
    pages_[0]->AddCommand(QStringLiteral("btnExit1"), QStringLiteral("退出"), [this] { close(); });
    cxPage->addTab(pages_[0], QStringLiteral("库存变动情况"));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu offers the same actions as the buttons, which is why btnJjClick and btnMxClick test
    // their button's enabled state themselves.
    N_Jj = PopupMenu1->addAction(QStringLiteral("修改成本均价(&W)"), this, [this] { btnJjClick(); });
    PopupMenu1->addAction(QStringLiteral("查看该商品变动情况(&X)"), this, [this] { btnMxClick(); });
    PopupMenu1->addAction(QStringLiteral("复制商品名称(&Y)"), this, [this] {
        QApplication::clipboard()->setText(Grid(0)->CurrentText(QStringLiteral("g_name")));
    });
    PopupMenu1->addAction(QStringLiteral("复制商品编号(&Z)"), this, [this] {
        QApplication::clipboard()->setText(Grid(0)->CurrentText(QStringLiteral("g_sn")));
    });
    PopupMenu1->addAction(QStringLiteral("导出为Excel(&E)"), this, [this] {
        if (Grid(0)->RowCount() > 0) Grid(0)->ExportToExcel();
    });
    N_Layout = AddGridLayoutAction(PopupMenu1, QStringLiteral("kccx"), Grid(0));
    Grid(0)->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives a position relative to the grid, while popup() expects screen coordinates,
    // hence the mapping.
    connect(Grid(0), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Grid(0)->mapToGlobal(p)); });
    Grid(0)->setToolTip(QStringLiteral("红色代表当前库存小于最低库存"));
    // The comparison is strict: stock 3 with a minimum of 5 is red, stock 5 is not. Text that is
    // no number converts to 0, so with an empty minimum only negative stock turns red. g_zdkc is
    // not among the columns set up above, yet the query has to deliver it.
    Grid(0)->SetRedRows([this](int row) {
        return Grid(0)->Text(row, QStringLiteral("kcsl")).toDouble() <
               Grid(0)->Text(row, QStringLiteral("g_zdkc")).toDouble();
    });

    // ---- page 2
    const QueryPageOptions o2 = stockPageOptions(2, QStringLiteral("tName"), QStringLiteral("comCk2"));
    QueryView v2 = stockView(2, "Q_Tkc", "商品规格",
                             {{"g_sccs", "生产厂商", 100},
                              {"t_scrq", "生产日期", 85},
                              {"t_sl", "库存数量", 75, QueryColumnKind::Qty, true},
                              {"kc_cbj", "单价", 75, QueryColumnKind::Amount},
                              {"zje", "总值", 90, QueryColumnKind::Amount, true},
                              {"ck_name", "所在仓库", 90},
                              {"g_bz", "备注", 120}});
    // Batches are chosen by warehouse, class and key alone; the other StockListFilter fields keep
    // their defaults, so page 1's check boxes and the filter dialog have no effect on this page.
    v2.statement = [this](const QueryFilter& f) { return StockBatchSql(pageFilter(f, tsplb2)); };
    // Batches run to hundreds of thousands: the list shows its first rows at once.
    v2.openMaster = [this](db::Query& q, const QueryFilter& f) {
        OpenStockBatches(q, pageFilter(f, tsplb2));
    };
    v2.print.title = QStringLiteral("库存商品明细表");
    v2.print.columns = {{"商品编号", "g_sn", 22},    {"商品名称", "g_name", 40},  {"库存数量", "t_sl", 20, 2},
                        {"商品类别", "gc_name", 20}, {"保质期", "g_bzq", 14},     {"生产日期", "t_scrq", 22},
                        {"单位", "dw_name", 12},     {"商品规格", "gg_name", 20}, {"生产厂商", "g_sccs", 25},
                        {"所在仓库", "ck_name", 22}};
    v2.print.landscape = true;
    // The values are functions, so the print takes the class and warehouse shown at that moment,
    // not those at construction. An empty class box is printed as all classes.
    v2.print.variables = {{QStringLiteral("gcname"), QStringLiteral("商品类别："),
                           [this] {
                               const QString c = tsplb2->text().trimmed();
                               return c.isEmpty() ? QStringLiteral("所有类别") : c;
                           }},
                          {QStringLiteral("ckName"), QStringLiteral("仓库："),
                           [this] { return pages_[1]->WarehouseBox()->currentText(); }}};
    std::vector<QueryView> views2;
    views2.push_back(std::move(v2));
    pages_[1] = new QueryPage(o2, std::move(views2), this);
    tsplb2 = addClassBox(pages_[1], QStringLiteral("tsplb2"), [this] { btnSearch2Click(); });
    pages_[1]->AddCommand(QStringLiteral("btnDelZero"), QStringLiteral("删除库存为0 的数据"),
                          [this] { btnDelZeroClick(); });
    btnDphd = pages_[1]->AddCommand(QStringLiteral("btnDphd"), QStringLiteral("单品核对"),
                                    [this] { btnDphdClick(); });
    pages_[1]->AddCommand(QStringLiteral("btnExit2"), QStringLiteral("退出"), [this] { close(); });
    cxPage->addTab(pages_[1], QStringLiteral("商品变动情况"));

    // ---- page 3
    const QueryPageOptions o3 = stockPageOptions(3, QStringLiteral("tName3"), QString());
    QueryView v3 = stockView(3, "Q_Kccx2", "规格型号",
                             {{"color_name", "颜色", 50},
                              {"gl_pjjj", "商品均价", 80, QueryColumnKind::Amount},
                              {"gl_kc", "库存数量", 80, QueryColumnKind::Qty, true},
                              {"gl_kczje", "库存总值", 90, QueryColumnKind::Amount, true}});
    // The page has no warehouse box of its own, so the code from comCk3 is put into a copy of the
    // filter. With nothing selected the code becomes "-1".
    auto atDateFilter = [this](const QueryFilter& f) {
        QueryFilter one = f;
        one.warehouse = comCk3->currentIndex() < 0 ? QStringLiteral("-1") : comCk3->CurrentCode();
        return pageFilter(one, tsplb3);
    };
    // The closing day comes straight from tdate1; the from and to dates of the page's QueryFilter
    // are not used here.
    v3.statement = [this, atDateFilter](const QueryFilter& f) {
        return StockAtDateSql(atDateFilter(f), tdate1->date());
    };
    // Every goods item of the warehouse: the list shows its first rows at once.
    v3.openMaster = [this, atDateFilter](db::Query& q, const QueryFilter& f) {
        OpenStockAtDate(q, atDateFilter(f), tdate1->date());
    };
    std::vector<QueryView> views3;
    views3.push_back(std::move(v3));
    pages_[2] = new QueryPage(o3, std::move(views3), this);
    tdate1 = new QDateEdit(this);
    tdate1->setObjectName(QStringLiteral("tdate1"));
    tdate1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    tdate1->setCalendarPopup(true);
    comCk3 = new CodedCombo(this);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    comCk3->setMinimumWidth(110);
    pages_[2]->AddFilter(new QLabel(QStringLiteral("截止时间："), this));
    pages_[2]->AddFilter(tdate1);
    pages_[2]->AddFilter(new QLabel(QStringLiteral("当前仓库："), this));
    pages_[2]->AddFilter(comCk3);
    tsplb3 = addClassBox(pages_[2], QStringLiteral("tsplb3"), [this] { btnSearch3Click(); });
    // Filling comCk3 in FormActivate changes its index too. Without the test, that would start a
    // page 3 search while the window is still being set up on page 1.
    connect(comCk3, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) btnSearch3Click();
    });
    pages_[2]->PrintButton()->hide();
    pages_[2]->AddCommand(QStringLiteral("btnExit3"), QStringLiteral("退出"), [this] { close(); });
    cxPage->addTab(pages_[2], QStringLiteral("历史库存查询"));
    // Connected after the tabs are added, since adding the first tab to an empty QTabWidget
    // already emits currentChanged.
    connect(cxPage, &QTabWidget::currentChanged, this, &TF_Kccx::pageChanged);
}

// The common part of all three pages' filters. What is not set here stays at its default: zero
// stock shown, disabled goods left out, no supplier and no stock comparison. Page 1 adds its own
// conditions to the result.
StockListFilter TF_Kccx::pageFilter(const QueryFilter& f, const StockClassBox* classBox) const {
    StockListFilter s;
    s.warehouse = f.warehouse;
    s.classCode = classBox->Code();
    s.key = f.key;
    return s;
}

// Adds the caption before the box so that they stand in that order, and runs the page's search
// when a class is chosen. The caller has to keep the returned pointer in its member, because the
// filter lambdas read the class from there.
StockClassBox* TF_Kccx::addClassBox(QueryPage* page, const QString& name,
                                    const std::function<void()>& search) {
    auto* box = new StockClassBox(name, this);
    page->AddFilter(new QLabel(QStringLiteral("商品类别："), this));
    page->AddFilter(box);
    connect(box, &StockClassBox::Chosen, this, search);
    return box;
}

// The index counts from 0, while the object names count from 1: List(0) belongs to cxGrid1. Valid
// values are 0 to 2.
db::Query& TF_Kccx::List(int page) {
    return pages_[page]->MasterQuery(0);
}

DataGrid* TF_Kccx::Grid(int page) const {
    return pages_[page]->MasterGrid(0);
}

// Runs at each showing and brings the window back to its starting state. activating_ stays true
// until after the first search, so neither the tab change nor the filling of comCk3 starts a
// search of its own.
void TF_Kccx::FormActivate() {
    activating_ = true;
    // Drops a dialog choice left unapplied, which the first search below would otherwise take as
    // its conditions.
    FormParam6.clear();
    cxPage->setCurrentIndex(0);
    for (QueryPage* p : pages_) p->Reset();
    for (StockClassBox* c : {tsplb, tsplb2, tsplb3}) c->Reset();
    // Page 3 always names one warehouse.
    if (OperatorWarehouseRuleApplies())
        FillWarehouseCombo(comCk3, true);
    else
        FillCodedCombo(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QString(), QStringLiteral("id"),
                       QStringLiteral("ck_sn"));
    comCk3->setCurrentIndex(0);
    btnHd->setEnabled(HasRight(QStringLiteral("kcgl"), 17));
    btnJj->setEnabled(HasRight(QStringLiteral("kcgl"), 18));
    // Follows the button, so the menu item and the button cannot differ after activation.
    N_Jj->setEnabled(btnJj->isEnabled());
    btnDphd->setEnabled(CurRoleSn == QLatin1String("100001"));
    btnMx->setEnabled(HasRight(QStringLiteral("tjgl"), 13));
    tdate1->setDate(Today());
    // The layout is loaded before the visibility is set, so the user's rights have the last word
    // on the price columns. Swapping the two steps would leave that to the layout.
    LoadGridLayout(QStringLiteral("kccx"), Grid(0));
    DataGrid* g1 = Grid(0);
    for (const char* f : {"g_scjj", "cbjj", "kczje"}) g1->SetColumnVisible(QLatin1String(f), RightShowCost);
    for (const char* f : {"g_sj", "xszje"}) g1->SetColumnVisible(QLatin1String(f), RightShowSalePrice);
    g1->SetColumnVisible(QStringLiteral("kczsl"), BookStockInUse());
    for (const char* f : {"gl_pjjj", "gl_kczje"}) Grid(2)->SetColumnVisible(QLatin1String(f), RightShowCost);
    for (const char* f : {"kc_cbj", "zje"}) Grid(1)->SetColumnVisible(QLatin1String(f), RightShowCost);
    // Page 1 lists both cost and sale prices, so its print needs both rights, the same condition
    // as FormFlag2. Page 2 has cost columns only and asks just for that right.
    FormFlag2 = RightShowCost && RightShowSalePrice;
    pages_[0]->PrintButton()->setEnabled(RightShowCost && RightShowSalePrice);
    pages_[1]->PrintButton()->setEnabled(RightShowCost);
    btnSearch1Click();
    activating_ = false;
}

void TF_Kccx::FormClose() {
    // The window object can be shown again, so only the queries are closed; the next activation
    // resets the pages and searches anew.
    for (QueryPage* p : pages_) p->CloseQueries();
}

void TF_Kccx::btnSearch1Click() {
    pages_[0]->Search();
}

void TF_Kccx::btnSearch2Click() {
    pages_[1]->Search();
}

void TF_Kccx::btnSearch3Click() {
    pages_[2]->Search();
}

// Pages 2 and 3 are searched again at each visit, with the key cleared but the class and warehouse
// kept. Going back to page 1 leaves its list as it was, including one narrowed by the dialog.
void TF_Kccx::pageChanged(int page) {
    if (activating_) return;
    if (page == 1) {
        pages_[1]->KeyEdit()->clear();
        btnSearch2Click();
    } else if (page == 2) {
        pages_[2]->KeyEdit()->clear();
        btnSearch3Click();
    }
}

void TF_Kccx::btnAllClick() {
    activating_ = true;
    for (QueryPage* p : {pages_[0], pages_[1]}) {
        // Changing the warehouse box would search at once, before the key and class are cleared.
        // The blocker ends with each turn of the loop, and one search follows below.
        const QSignalBlocker block(p->WarehouseBox());
        p->WarehouseBox()->setCurrentIndex(0);
        p->KeyEdit()->clear();
    }
    // Only page 1's class is reset; the two check boxes keep their state and still shape the list.
    // Page 2 gets its warehouse and key reset too but is not searched until its tab is opened.
    tsplb->Reset();
    btnHd->setEnabled(HasRight(QStringLiteral("kcgl"), 17));
    btnSearch1Click();
    activating_ = false;
}

void TF_Kccx::btnFindClick() {
    // Cleared before the dialog opens, so "1" afterwards can only mean OK. Leaving by the exit
    // button keeps the current list and its boxes.
    FormParam6.clear();
    TF_Kccx_Cx* f = Form(F_Kccx_Cx);
    ShowModalForm(f);
    if (FormParam6 != QLatin1String("1")) return;
    {
        const QSignalBlocker block(pages_[0]->WarehouseBox());
        // The warehouse is carried over by position, not by code, so both boxes must list the same
        // warehouses in the same order. The signal is blocked because a search started here would
        // use up the dialog's choice before the intended one.
        pages_[0]->WarehouseBox()->setCurrentIndex(f->comCk->currentIndex());
    }
    btnSearch1Click();
}

// Reached by button, menu and double click, so it tests the right and the current row itself.
// FormParam3 carries the goods code into the detail window and is cleared once that closes, so
// that it does not linger for a later opening.
void TF_Kccx::btnMxClick() {
    if (!btnMx->isEnabled() || Grid(0)->RowCount() == 0 || Grid(0)->CurrentRow() < 0) return;
    FormParam3 = Grid(0)->CurrentText(QStringLiteral("g_sn"));
    TF_Jxctj* f = Form(F_Jxctj);
    f->setWindowTitle(QStringLiteral("商品库存明细表(") + Grid(0)->CurrentText(QStringLiteral("g_name")) +
                      QLatin1Char(')'));
    ShowModalForm(f);
    FormParam3.clear();
}

// SelectedKey and CallerTag must be set before the batch view is shown, as its FormActivate reads
// both. The tag "kccx" makes it take page 1's warehouse. Both are cleared afterwards, also when no
// row was selected and nothing was shown.
void TF_Kccx::btnPcClick() {
    SelectedKey.clear();
    CallerTag = QStringLiteral("kccx");
    if (Grid(0)->RowCount() > 0 && Grid(0)->CurrentRow() >= 0) {
        SelectedKey = Grid(0)->CurrentText(QStringLiteral("g_sn"));
        ShowModalForm(Form(F_Kccx_Pc));
    }
    SelectedKey.clear();
    CallerTag.clear();
}

void TF_Kccx::btnHdClick() {
    ShowModalForm(Form(F_kccx_Hd));
}

// The dialog gets the warehouse as text and as code, "-1" when none is selected, and the average
// cost read from the grid row. The goods code is kept in a local because the search afterwards
// rebuilds the list, and Locate needs it to return to the same goods.
void TF_Kccx::btnJjClick() {
    if (!btnJj->isEnabled() || Grid(0)->RowCount() == 0 || Grid(0)->CurrentRow() < 0) return;
    const QString goods = Grid(0)->CurrentText(QStringLiteral("g_sn"));
    TF_Kccx_Jj* f = Form(F_Kccx_Jj);
    CodedCombo* wh = pages_[0]->WarehouseBox();
    f->Fill(goods, Grid(0)->CurrentText(QStringLiteral("g_name")), wh->currentText(),
            wh->currentIndex() < 0 ? QStringLiteral("-1") : wh->CurrentCode(),
            Grid(0)->Text(Grid(0)->CurrentRow(), QStringLiteral("cbjj")).toDouble());
    ShowModalForm(f);
    btnSearch1Click();
    Grid(0)->Locate(QStringLiteral("g_sn"), goods);
}

// The report runs on page 1's own query instead of a new statement. A new one built from the
// filter would lack the dialog's conditions, because FormParam6 was cleared when the list was
// opened.
void TF_Kccx::printStockList() {
    if (Grid(0)->RowCount() == 0) return;
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("kccx.fr3")));
    r.SetTextVariable(QStringLiteral("ckName"), pages_[0]->WarehouseBox()->currentText());
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &List(0));
    r.Preview(this, windowTitle());
}

// The delete has no warehouse, class or key condition: it removes each batch with zero stock,
// including those the current filter does not list. Rows whose t_sl is null do not match and stay.
// The page is searched again so the removed batches disappear from view.
void TF_Kccx::btnDelZeroClick() {
    if (Grid(1)->RowCount() == 0) return;
    if (!MsgAsk(QStringLiteral("您的操作将删除库存数量等于零的信息，\r\n\r\n并且不可恢复。是否继续？"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_tkc where t_sl=0"));
    tx.commit();
    btnSearch2Click();
}

// Needs a current row on page 2, and the button is enabled for role 100001 alone.
void TF_Kccx::btnDphdClick() {
    if (!btnDphd->isEnabled() || Grid(1)->RowCount() == 0 || Grid(1)->CurrentRow() < 0) return;
    ShowModalForm(Form(F_Kccx_Dphd));
}

// ---- the filter dialog

TF_Kccx_Cx::TF_Kccx_Cx() : FormBase(QStringLiteral("TF_Kccx_Cx"), QStringLiteral("查找")) {
    auto* lay = new QGridLayout(this);
    tGhs = NewInlinePartyBox(true, QStringLiteral("tGhs"), this);
    tGhs->setMinimumWidth(340);
    comCk = new CodedCombo(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    comKc = new QComboBox(this);
    comKc->setObjectName(QStringLiteral("comKc"));
    // The first entry is empty and means no comparison. The others are handed on as typed here and
    // become the filter's stockOperator, so a new entry must be an operator the statement can use.
    comKc->addItems({QString(), "=", ">=", "<=", "<>", ">", "<"});
    tkc = new QLineEdit(this);
    tkc->setObjectName(QStringLiteral("tkc"));
    // Takes whole numbers only, negative ones included, so a search for stock below zero is
    // possible.
    tkc->setValidator(new QIntValidator(tkc));
    lay->addWidget(new QLabel(QStringLiteral("供货商："), this), 0, 0, Qt::AlignTop);
    lay->addWidget(tGhs, 0, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("仓库："), this), 1, 0);
    lay->addWidget(comCk, 1, 1, 1, 2);
    lay->addWidget(new QLabel(QStringLiteral("库存数量："), this), 2, 0);
    lay->addWidget(comKc, 2, 1);
    lay->addWidget(tkc, 2, 2);
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    lay->addLayout(row, 3, 0, 1, 3);
    BindKey(Qt::Key_F5, btnOK);
    connect(btnOK, &QPushButton::clicked, this, &TF_Kccx_Cx::btnOKClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog opens blank each time: supplier, operator and quantity from the last use are dropped,
// and CurGhsSn with them.
void TF_Kccx_Cx::FormActivate() {
    CurGhsSn.clear();
    tGhs->Reset();
    tGhs->box->setFocus();
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    comKc->setCurrentIndex(0);
    tkc->clear();
}

// Stores the choice first and sets FormParam6 last, just before accept(). The search itself is
// left to btnFindClick, which checks that flag once the dialog has closed.
void TF_Kccx_Cx::btnOKClick() {
    StockFindChoice& c = stockFindChoice();
    // A name typed without choosing it from the panel names no supplier.
    const QString typed = tGhs->Text().trimmed();
    // Three cases follow. An empty box means no supplier condition. A text equal to the picked
    // name gives that supplier's code. Any other text keeps bySupplier true with an empty code, so
    // the list comes out empty instead of ignoring what was typed.
    c.bySupplier = !typed.isEmpty();
    c.supplier = c.bySupplier && typed == tGhs->PickedName() ? tGhs->Code() : QString();
    CurGhsSn = c.supplier;
    // An empty quantity drops the operator; otherwise ">=" with nothing beside it would compare
    // with 0. With ">=" and "10" the filter gets ">=" and 10. A quantity without an operator
    // leaves op empty, so the number has no effect.
    c.op = tkc->text().trimmed().isEmpty() ? QString() : comKc->currentText();
    c.value = tkc->text().trimmed().toDouble();
    FormParam6 = QStringLiteral("1");
    accept();
}

// ---- the batch view

TF_Kccx_Pc::TF_Kccx_Pc() : FormBase(QStringLiteral("TF_Kccx_Pc"), QStringLiteral("商品批次信息")) {
    resize(640, 420);
    auto* lay = new QVBoxLayout(this);
    auto* facts = new QGridLayout;
    auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        return l;
    };
    gsn = label(QStringLiteral("gsn"));
    gname = label(QStringLiteral("gname"));
    gdw = label(QStringLiteral("gdw"));
    ggg = label(QStringLiteral("ggg"));
    ckname = label(QStringLiteral("ckname"));
    const std::pair<const char*, QLabel*> rows[] = {
        {"商品编号：", gsn}, {"商品名称：", gname}, {"单位：", gdw}, {"商品规格：", ggg}, {"所在仓库：", ckname}};
    int i = 0;
    for (const auto& [caption, l] : rows) {
        // Three facts to a row, each taking a caption column and a value column. The fifth, i = 4,
        // lands in row 1 with its caption in column 2 and its value in column 3.
        facts->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 3, (i % 3) * 2);
        facts->addWidget(l, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    lay->addLayout(facts);
    Q_Tkcpc = new db::Query(&Db(), QStringLiteral("Q_Tkcpc"));
    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    cxGrid1->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGrid1->AddColumn(QStringLiteral("t_jhrq"), QStringLiteral("进货日期"), 90);
    cxGrid1->AddColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 80);
    cxGrid1->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90);
    cxGrid1->SetQuery(Q_Tkcpc);
    lay->addWidget(cxGrid1, 1);
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(exit);
    lay->addLayout(row);
}

// Reads its input from SelectedKey and CallerTag, so the opener has to set both before showing the
// dialog and may clear them only after it closes.
void TF_Kccx_Pc::FormActivate() {
    db::Statement st(Db(), QStringLiteral("select g_sn,g_name,dw_name,gg_name from jxc_goods where g_sn=?1"));
    st.bind(1, SelectedKey);
    if (st.step()) {
        gsn->setText(db::ValueToText(st.value(0)));
        gname->setText(db::ValueToText(st.value(1)));
        gdw->setText(db::ValueToText(st.value(2)));
        ggg->setText(db::ValueToText(st.value(3)));
    }
    // An unknown CallerTag keeps this default and lists the batches of all warehouses. Otherwise
    // the warehouse comes from page 1 of the stock window or from the source registered for the
    // tag; its caption goes to the label and its code into the statement.
    QPair<QString, QString> wh{QStringLiteral("所有仓库"), QStringLiteral("-1")};
    if (CallerTag == QLatin1String("kccx") && F_Kccx) {
        CodedCombo* c = F_Kccx->Page(0)->WarehouseBox();
        wh = {c->currentText(), c->currentIndex() < 0 ? QStringLiteral("-1") : c->CurrentCode()};
    } else if (batchViewSources().contains(CallerTag)) {
        wh = batchViewSources()[CallerTag]();
    }
    ckname->setText(wh.first);
    OpenQuery(*Q_Tkcpc, GoodsBatchesSql(SelectedKey, wh.second));
    // The grid is reused at each opening, so the footer is emptied before the count is set up
    // again.
    cxGrid1->ClearFooter();
    cxGrid1->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    SetQtyColumnFormat(cxGrid1, QStringLiteral("t_sl"));
    SetQtySummaryFormat(cxGrid1, QStringLiteral("t_sl"));
}

void TF_Kccx_Pc::FormClose() {
    Q_Tkcpc->Close();
}

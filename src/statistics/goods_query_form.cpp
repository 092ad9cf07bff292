/*
 * Serves a dialog with two tabs: a goods list narrowed by a class tree or by typed text, and a
 * list of stock batches at or near the end of their shelf life. The constructor builds the widgets
 * and hands each query to its grid or tree; FormActivate then resets the fields and opens the
 * goods list, while the batch list waits for its tab or its search. Printing and export use the
 * batch query as it stands open at that moment, so both need a search first. FormClose closes the
 * three queries, and the next FormActivate starts afresh.
 */
#include "statistics/goods_query_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/expiry_list.h"
#include "common/goods_with_class.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/list_report.h"
#include "platform/db/parted_list.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

// Starts null, and the constructor does not set it, so creating a form does not by itself make it
// reachable here.
TF_Spcx* F_Spcx = nullptr;

// The queries receive the shared connection and their names here. Signals are connected at the
// end, once the widgets of both tabs exist, because the slots read fields and grids from either
// tab.
TF_Spcx::TF_Spcx()
    : FormBase(QStringLiteral("TF_Spcx"), QStringLiteral("商品查询")),
      ADOQueryGoodsClass(&Db(), QStringLiteral("ADOQueryGoodsClass")),
      Q_Goods(&Db(), QStringLiteral("Q_Goods")),
      Q_Spbzq(&Db(), QStringLiteral("Q_Spbzq")) {
    auto* lay = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs, 1);

    // ---- goods
    auto* goods = new QWidget(tabs);
    auto* gl = new QVBoxLayout(goods);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("类别名称："), goods));
    tClassName = new QLineEdit(goods);
    tClassName->setObjectName(QStringLiteral("tClassName"));
    SetNameFieldFilter(tClassName);
    row->addWidget(tClassName);
    btnClassSearch = NewButton(goods, QStringLiteral("btnClassSearch"), QStringLiteral("查找"));
    row->addWidget(btnClassSearch);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询(F6)："), goods));
    tFilter = new QLineEdit(goods);
    tFilter->setObjectName(QStringLiteral("tFilter"));
    SetNameFieldFilter(tFilter);
    row->addWidget(tFilter, 1);
    gl->addLayout(row);
    auto* split = new QSplitter(goods);
    tree = new GoodsClassTree(split);
    tree->setObjectName(QStringLiteral("GoodsClassTree"));
    // Sorted by gc_key, the same order by which findClass picks its first match.
    ADOQueryGoodsClass.SetSql(QStringLiteral("select * from jxc_goodsclass order by gc_key"));
    tree->SetQuery(&ADOQueryGoodsClass);
    gridGoods = new DataGrid(split);
    gridGoods->setObjectName(QStringLiteral("Q_Goods"));
    // Each pair is a field name and its heading. FormActivate addresses some of these columns
    // again by field name for formats, the cost right and the footer, so a renamed field must
    // change there too.
    const std::vector<std::pair<const char*, const char*>> goodsCols = {
        {"g_sn", "商品编号"},  {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
        {"gg_name", "产品规格"}, {"g_bzq", "保质期"},   {"g_zdkc", "最低库存"}, {"g_jy", "禁用"},
        {"g_tjsp", "特价商品"},  {"g_jj", "预设进价"}, {"g_sj", "预设售价"}, {"g_jm", "名称简码"},
        {"g_sptm", "商品条码"}, {"g_clxs", "拆零系数"}, {"g_dzll", "打折率"},  {"g_tcje", "提成金额"},
        {"g_sccs", "生产厂商"}, {"g_bz", "备注"}};
    // Field names are plain ASCII, but the headings are Chinese in narrow literals and must be
    // decoded as UTF-8 to show correctly.
    for (const auto& [f, c] : goodsCols) gridGoods->AddColumn(QLatin1String(f), QString::fromUtf8(c), 80);
    gridGoods->SetQuery(&Q_Goods);
    split->addWidget(tree);
    split->addWidget(gridGoods);
    // Index 1 is the grid, the splitter's second widget, so widening the dialog favours the goods
    // list over the tree.
    split->setStretchFactor(1, 4);
    gl->addWidget(split, 1);
    tabs->addTab(goods, QStringLiteral("商品基本信息查询"));

    // ---- batches
    auto* batches = new QWidget(tabs);
    auto* bl = new QVBoxLayout(batches);
    auto* brow = new QHBoxLayout;
    brow->addWidget(new QLabel(QStringLiteral("商品名称/编号："), batches));
    tKey = new QLineEdit(batches);
    tKey->setObjectName(QStringLiteral("tKey"));
    SetNameFieldFilter(tKey);
    brow->addWidget(tKey, 1);
    brow->addWidget(new QLabel(QStringLiteral("仓库："), batches));
    comCk = new CodedCombo(batches);
    comCk->setObjectName(QStringLiteral("comCk"));
    brow->addWidget(comCk);
    brow->addWidget(new QLabel(QStringLiteral("过期天数："), batches));
    tDays = new QLineEdit(batches);
    tDays->setObjectName(QStringLiteral("tDays"));
    // The validator still lets the field be empty, which is why btnSearchClick has to cope with
    // text that is no number.
    tDays->setValidator(new QIntValidator(0, 99999, tDays));
    tDays->setMaximumWidth(60);
    brow->addWidget(tDays);
    btnSearch = NewButton(batches, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    btnPrint = NewButton(batches, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnExport = NewButton(batches, QStringLiteral("btnExport"), QStringLiteral("导出"));
    brow->addWidget(btnSearch);
    brow->addWidget(btnPrint);
    brow->addWidget(btnExport);
    bl->addLayout(brow);
    gridBatches = new DataGrid(batches);
    gridBatches->setObjectName(QStringLiteral("Q_Spbzq"));
    const std::vector<std::pair<const char*, const char*>> batchCols = {
        {"g_sn", "商品编号"},  {"g_name", "商品名称"}, {"dw_name", "单位"},     {"gg_name", "商品规格"},
        {"g_sccs", "生产厂商"}, {"ck_name", "所在仓库"}, {"t_sl", "库存数量"},   {"t_jhrq", "进货日期"},
        {"t_scrq", "生产日期"}, {"g_bzq", "保质期"},     {"gqrq", "过期日期"}};
    for (const auto& [f, c] : batchCols) gridBatches->AddColumn(QLatin1String(f), QString::fromUtf8(c), 80);
    gridBatches->SetQuery(&Q_Spbzq);
    bl->addWidget(gridBatches, 1);
    tabs->addTab(batches, QStringLiteral("库存商品保质期查询"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QPushButton* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    bottom->addWidget(exit);
    lay->addLayout(bottom);

    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // textEdited fires for typing only, so the clear() in FormActivate does not move the tree. The
    // filter field below uses textChanged instead, which also reports a programmatic clear.
    connect(tClassName, &QLineEdit::textEdited, this, &TF_Spcx::tClassNameChanged);
    connect(btnClassSearch, &QPushButton::clicked, this, &TF_Spcx::btnClassSearchClick);
    connect(tFilter, &QLineEdit::textChanged, this, &TF_Spcx::tFilterChanged);
    connect(tree, &GoodsClassTree::NodeClicked, this, [this] {
        QTreeWidgetItem* n = tree->currentItem();
        const QString code = n ? GoodsClassTree::CodeOf(n) : QString();
        // Filters on gc_sn, which is not among the grid's added columns; with no current node the
        // code passed is empty.
        gridGoods->SetQuickFilter(code, {QStringLiteral("gc_sn")});
    });
    connect(btnSearch, &QPushButton::clicked, this, &TF_Spcx::btnSearchClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Spcx::btnPrintClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Spcx::btnExportClick);
    connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        // Each arrival at the batch tab searches again with the fields as they stand, so the list
        // is filled without pressing the button.
        if (tab == 1) btnSearchClick();
    });
    resize(1000, 620);
}

void TF_Spcx::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F6) {
        tKey->setFocus();
        return;
    }
    // Works from either tab: F2 searches the batches even while the goods tab is in front.
    if (e->key() == Qt::Key_F2) {
        btnSearchClick();
        return;
    }
    // Keys not handled above must go on to the base class, or its own key handling would stop
    // working.
    FormBase::keyPressEvent(e);
}

namespace {

// A hundred thousand goods of some forty columns: their ids in portions, each row's columns as
// it shows or as a filter or search needs them.
db::PartedList goodsQueryList() {
    // The condition names its column through the alias a, so it depends on the alias used inside
    // GoodsWithClassList.
    return GoodsWithClassList(NotGiftCode(QStringLiteral("a.g_sn")));
}

}  // namespace

QString GoodsQueryListSql() {
    // Built from the same list as OpenGoodsQueryList, so the statement text and the opened list
    // agree.
    return goodsQueryList().Sql();
}

void OpenGoodsQueryList(db::Query& q) {
    const db::PartedList l = goodsQueryList();
    // Closed first, since the query may still be open from an earlier call. The statement and its
    // reading plan both come from the one list object and must stay a pair.
    q.Close();
    q.SetSql(l.Sql(), l.Read());
    q.Open();
}

void TF_Spcx::FormActivate() {
    // Holds back the tab widget's signals until the method returns; the page itself still turns to
    // the goods tab.
    const QSignalBlocker block(tabs);
    tabs->setCurrentIndex(0);
    tClassName->clear();
    tKey->clear();
    tFilter->clear();
    FillWarehouseCombo(comCk, OperatorWarehouseRuleApplies());
    // The first batch search thus looks 60 days ahead unless the operator types another number.
    tDays->setText(QStringLiteral("60"));
    tree->Reload();
    tree->SelectRoot();
    OpenGoodsQueryList(Q_Goods);
    // Clearing tFilter signals only if it held text, so a filter left by a click in the tree has
    // to be removed here.
    gridGoods->ClearFilter();
    // Checked at each activation rather than once in the constructor, so the purchase price column
    // follows the cost right in force now.
    gridGoods->SetColumnAllowed(QStringLiteral("g_jj"), RightShowCost);
    for (const char* f : {"g_jj", "g_sj", "g_tcje"}) SetAmountColumnFormat(gridGoods, QLatin1String(f));
    SetQtyColumnFormat(gridGoods, QStringLiteral("g_zdkc"));
    gridGoods->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
}

void TF_Spcx::FormClose() {
    Q_Goods.Close();
    Q_Spbzq.Close();
    ADOQueryGoodsClass.Close();
}

QString TF_Spcx::findClass(const QString& text) const {
    const QString t = SafeSqlText(text.trimmed());
    // Without this exit, blank text would become the pattern '%', which matches any name, and the
    // first class below the root would be picked.
    if (t.isEmpty()) return {};
    // The root never: the exclusion binds to both tests.
    const QString like = SqlQuote(t + QLatin1Char('%'));
    // Both %1 marks take the same pattern: typing "ab" gives 'ab%', a match at the start of the
    // short code or the name. The order with limit 1 makes the choice repeatable when several
    // classes match.
    return GetSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where (gc_jm like %1 or gc_name like %1) "
                                      "and gc_pid<>0 order by gc_key limit 1")
                           .arg(like));
}

// Expects the name as findClass returns it. When the tree has no such node, the present selection
// stays.
void TF_Spcx::showClass(const QString& name) {
    QTreeWidgetItem* n = tree->FindNodeByName(name);
    if (!n) return;
    tree->setCurrentItem(n);
    n->setExpanded(true);
}

void TF_Spcx::tClassNameChanged() {
    const QString name = findClass(tClassName->text());
    // While typing, text without a match leaves the tree alone; the search button instead falls
    // back to the second node.
    if (!name.isEmpty()) showClass(name);
}

void TF_Spcx::btnClassSearchClick() {
    const QString name = findClass(tClassName->text());
    // A result of "0" is treated as no match, just like an empty one.
    if (!name.isEmpty() && name != QLatin1String("0")) {
        showClass(name);
    } else {
        tree->SelectSecondNode();
        // The tree may have no current node even after the fallback, hence the check.
        if (tree->currentItem()) tree->currentItem()->setExpanded(true);
    }
}

void TF_Spcx::tFilterChanged() {
    // One typed text is tried on short code, name and number; emptying the field passes an empty
    // text.
    gridGoods->SetQuickFilter(tFilter->text().trimmed(),
                              {QStringLiteral("g_jm"), QStringLiteral("g_name"), QStringLiteral("g_sn")});
}

void TF_Spcx::btnSearchClick() {
    const QString key = SafeSqlText(tKey->text().trimmed());
    bool ok = false;
    int days = tDays->text().trimmed().toInt(&ok);
    // A blank field counts as one day, whereas a typed 0 converts properly and stays 0.
    if (!ok) days = 1;
    QString warehouse = comCk->CurrentCode();
    // "-1" stands for no particular warehouse, so it must be emptied or it would be searched for
    // as a code.
    if (warehouse == QLatin1String("-1")) warehouse.clear();
    // The pieces are joined as plain text: the warehouse test carries its own trailing "and", so
    // it must stand before the goods key and expiry conditions. Today() is read at each search, so
    // the limit moves with the date.
    QString conditions = ExpiryListJoin();
    if (!warehouse.isEmpty())
        conditions += QStringLiteral("a.ck_sn like %1 and ").arg(SqlQuote(QLatin1Char('%') + warehouse + QLatin1Char('%')));
    conditions += ExpiryGoodsKeyCondition(key) + ExpiresWithinCondition(days, Today());
    // Read along the batches in portions, as the shelf-life query does; on the server each
    // batch finds its goods by the code's key (see ExpiryListTables).
    OpenExpiryList(Q_Spbzq, QStringLiteral("select ") + kExpiryListColumns + ExpiryListFrom() + conditions +
                                QStringLiteral(" order by a.id"),
                   QStringLiteral("select a.id,a.t_sl") + ExpiryListFrom(), conditions);
    SetQtyColumnFormat(gridBatches, QStringLiteral("t_sl"));
    gridBatches->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    SetQtySummaryFormat(gridBatches, QStringLiteral("t_sl"));
}

void TF_Spcx::btnPrintClick() {
    // Active is tested first, so the record count is only asked of an open query. With nothing
    // found, no preview opens.
    if (!Q_Spbzq.Active() || Q_Spbzq.RecordCount() == 0) return;
    ListReport list;
    list.title = QStringLiteral("商品过期查询");
    list.subtitle = QStringLiteral("查询还有") + tDays->text().trimmed() + QStringLiteral("天过期的商品");
    list.dateCaption = QStringLiteral("查询时间：");
    list.printTime = true;
    list.landscape = true;
    // The fields must be ones that Q_Spbzq delivers, while captions are free to differ from the
    // grid's, as 库存量 does.
    list.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 22},
                    {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                    {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                    {QStringLiteral("商品规格"), QStringLiteral("gg_name"), 22},
                    {QStringLiteral("生产厂商"), QStringLiteral("g_sccs"), 30},
                    {QStringLiteral("所在仓库"), QStringLiteral("ck_name"), 22},
                    {QStringLiteral("库存量"), QStringLiteral("t_sl"), 20, 2},
                    {QStringLiteral("进货日期"), QStringLiteral("t_jhrq"), 24},
                    {QStringLiteral("生产日期"), QStringLiteral("t_scrq"), 22},
                    {QStringLiteral("保质期"), QStringLiteral("g_bzq"), 16},
                    {QStringLiteral("过期日期"), QStringLiteral("gqrq"), 24}};
    PreviewGridList(gridBatches, list, this);
}

void TF_Spcx::btnExportClick() {
    // The same guard as for printing: no export without an open list that has rows.
    if (!Q_Spbzq.Active() || Q_Spbzq.RecordCount() == 0) return;
    gridBatches->ExportToExcel();
}

/*
 * Holds what the purchasing statistics windows share (print designs, page options, closing,
 * document preview) and the goods window with its lines, summary, class and chart views. The lines
 * view reads a parted list from purchaseLines(), the summary runs one grouped statement, and both
 * take their restrictions from condition(). The class and chart views share a statement that
 * ignores the search dialog. The dialog's answer travels in choice_: btnFindClick() sets it, the
 * search turns it into SQL text, and the page's Searched signal empties it again.
 */
#include "statistics/purchase_stat_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/stat_chart.h"
#include "documents/doc_print.h"
#include "statistics/stat_columns.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TF_Spcgtj* F_Spcgtj = nullptr;

using namespace statcol;

namespace {
// Written for the ledger under alias a. The brackets are needed because it is joined to other
// conditions with "and".
const QString kPurchaseFlags = QStringLiteral("(a.gl_flag='cj' or a.gl_flag='ct')");
}  // namespace

// Shared print layout for purchase lines; callers vary the title and the date column. A query
// printed with it must deliver these field names, color_name included, even where its grid does
// not show them. The width is cast to double because an int variable inside braces would be a
// narrowing conversion, which does not compile.
ListReport PurchaseLinesDesign(const QString& title, const QString& dateCaption, int dateWidth) {
    return {.title = title,
            .columns = {{QStringLiteral("单号"), QStringLiteral("gl_djh"), 28},
                        {dateCaption, QStringLiteral("gl_kdrq"), double(dateWidth)},
                        {QStringLiteral("供货商"), QStringLiteral("ghs_name"), 30},
                        {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 20},
                        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 34},
                        {QStringLiteral("仓库"), QStringLiteral("ck_name"), 18},
                        {QStringLiteral("单位"), QStringLiteral("dw_name"), 10},
                        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 18},
                        {QStringLiteral("颜色"), QStringLiteral("color_name"), 12},
                        {QStringLiteral("单价"), QStringLiteral("gl_dj"), 16},
                        {QStringLiteral("数量"), QStringLiteral("gl_sl"), 16, 2, false, QStringLiteral("数量合计：")},
                        {QStringLiteral("总金额"), QStringLiteral("gl_zje"), 20, 2, false,
                         QStringLiteral("金额合计：")},
                        {QStringLiteral("经办人"), QStringLiteral("u_name"), 15}},
            .printTime = true,
            .countRows = true,
            .landscape = true,
            .periodCaption = QStringLiteral("采购日期：")};
}

// Print layout for totals per goods item. It expects the aliases of the grouped statements (gname,
// dwname, ggname, colorname, ghsname, sl, zje), so renaming one in a summary query breaks its
// column here.
ListReport PurchaseGoodsDesign() {
    return {
        .title = QStringLiteral("商品采购汇总表"),
        .columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 22},
                    {QStringLiteral("商品名称"), QStringLiteral("gname"), 40},
                    {QStringLiteral("数量"), QStringLiteral("sl"), 18, 2, false, QStringLiteral("总数量：")},
                    {QStringLiteral("总金额"), QStringLiteral("zje"), 22, 2, false,
                     QStringLiteral("总金额：")},
                    {QStringLiteral("单位"), QStringLiteral("dwname"), 12},
                    {QStringLiteral("规格型号"), QStringLiteral("ggname"), 20},
                    {QStringLiteral("颜色"), QStringLiteral("colorname"), 14},
                    {QStringLiteral("供货商"), QStringLiteral("ghsname"), 30}},
        .countRows = true,
        .periodCaption = QStringLiteral("统计日期："),
        .countPattern = QStringLiteral("共%1条记录")};
}

// Starting options for the purchasing pages; a window adds its own captions and fields to the
// returned copy.
StatPageOptions PurchaseStatOptions() {
    StatPageOptions o;
    o.printRights = kStatCost;
    // A function and not a stored value, so ParamHs is read when the page asks and a setting
    // changed after construction still counts.
    o.taxShown = [] { return StrIsTruePay(ParamHs, QStringLiteral("cj")); };
    return o;
}

PurchaseStatWindow::PurchaseStatWindow(const QString& name, const QString& caption)
    : FormBase(name, caption) {}

void PurchaseStatWindow::KeyF2() {
    btnSearch1Click();
}

void PurchaseStatWindow::btnSearch1Click() {
    page_->Search();
}

// CurGhsSn is global and other windows build queries from it, so a supplier left behind would
// narrow their lists too. The queries are closed last.
void PurchaseStatWindow::FormClose() {
    choice_ = {};
    CurGhsSn.clear();
    page_->CloseQueries();
}

// Opens the document of the current row. numberField is the name under which the current view
// keeps the document number, so callers have to pass the one that fits the view.
void PurchaseStatWindow::previewCurrent(const QString& numberField) {
    DataGrid* g = page_->MasterGrid(page_->CurrentView());
    // An empty grid or one without a selection has no row to read.
    if (g->CurrentRow() < 0) return;
    const QString number = g->CurrentText(numberField);
    // Numbers of other kinds, and an empty one, are passed over silently. The comparison is
    // case-sensitive.
    if (number.startsWith(QLatin1String("CJ")) || number.startsWith(QLatin1String("CT")))
        PreviewDocument(number, this);
}

TF_Spcgtj::TF_Spcgtj() : PurchaseStatWindow(QStringLiteral("TF_Spcgtj"), QStringLiteral("商品采购统计")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o = PurchaseStatOptions();
    o.query.keyCaption = QStringLiteral("商品名称或编号：");
    o.classField = true;

    // Indexed by the window's View enum; the four entries are filled below and then moved into the
    // page.
    std::vector<StatView> v(4);
    v[DetailView].name = QStringLiteral("rbMx");
    v[DetailView].caption = QStringLiteral("商品采购明细表");
    v[DetailView].master = {QStringLiteral("Q_GList10"),
                            QStringLiteral("Q_GList10"),
                            {text("gl_djh", "单号", 110), text("gl_kdrq", "日期", 90), text("ghs_name", "供货商", 110),
                             text("g_sn", "商品编号"), text("g_name", "商品名称", 110), text("ck_name", "仓库"),
                             text("dw_name", "单位", 40), price("gl_dj", "单价", kStatCost), qty("gl_sl", "数量"),
                             amount("gl_je", "金额", kStatTax), rate("gl_tax", "税率", kStatTax),
                             price("gl_taxdj", "含税单价", kStatTax), amount("gl_taxje", "税额", kStatTax),
                             amount("gl_zje", "总金额", kStatCost), text("gg_name", "规格型号"),
                             text("color_name", "颜色", 50), text("u_name", "经办人")},
                            QStringLiteral("gl_djh"),
                            QStringLiteral("合计数：")};
    // The plain statement and the reading in parts both come from purchaseLines(), so a
    // restriction added there reaches both and the two cannot drift apart.
    v[DetailView].statement = [this](const StatFilter& f) { return purchaseLines(f).Sql(); };
    v[DetailView].parts = [this](const StatFilter& f) { return purchaseLines(f).Read(); };
    v[DetailView].design = PurchaseLinesDesign(QStringLiteral("商品采购统计"), QStringLiteral("日期"), 20);
    v[DetailView].printEmpty = true;
    v[DetailView].doubleClicked = [this] { btnViewClick(); };
    v[DetailView].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};

    v[SummaryView].name = QStringLiteral("rbHz");
    v[SummaryView].caption = QStringLiteral("商品采购汇总表");
    v[SummaryView].master = {QStringLiteral("Q_GHZ"),
                             QStringLiteral("Q_GHZ"),
                             {text("g_sn", "商品编号"), text("gname", "商品名称", 120), text("dwname", "单位", 40),
                              text("ggname", "规格型号"), text("colorname", "颜色", 50), qty("sl", "数量"),
                              amount("je", "金额", kStatTax), amount("taxje", "税额", kStatTax),
                              amount("zje", "总金额", kStatCost), text("ghsname", "供货商名称", 110)},
                             QStringLiteral("g_sn"),
                             QStringLiteral("品种合计：")};
    // The joins provide the aliases that condition() writes: b for the goods class, c for the
    // supplier, d for the warehouse. Grouping is by goods code alone, so the names are taken with
    // max(): an item bought from two suppliers for 100 and 50 gives one row with zje 150 and one
    // of the two names.
    v[SummaryView].statement = [this](const StatFilter& f) {
        return QStringLiteral(
                   "select a.g_sn,max(a.g_name) as gname,max(a.dw_name) as dwname,max(a.gg_name) as ggname,"
                   "max(a.color_name) as colorname,max(a.ghs_name) as ghsname,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,"
                   "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_goods b,jxc_ghsxx c,"
                   "jxc_ckxx d where a.g_sn=b.g_sn and a.ghs_sn=c.ghs_sn and a.ck_sn=d.ck_sn") +
               condition(f, kPurchaseFlags) + QStringLiteral(" group by a.g_sn order by a.g_sn");
    };
    v[SummaryView].design = PurchaseGoodsDesign();
    v[SummaryView].printEmpty = true;
    // Copies the menu set above, so the lines view has to be filled before this point.
    v[SummaryView].menu = v[DetailView].menu;

    // Captures nothing and so cannot see choice_; it also leaves out the page's key text. Binding,
    // period and class are its restrictions. Goods are grouped by their own class code, and
    // through the inner joins a line whose goods have no class row is not counted. The table and
    // the chart use the same lambda, so their figures agree for the same filter.
    auto classStatement = [](const StatFilter& f) {
        return QStringLiteral(
                   "select max(c.gc_name) as gcname,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,sum(a.gl_je) as je,"
                   "sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_goods b,jxc_goodsclass c,jxc_ckxx d where "
                   "a.g_sn=b.g_sn and b.gc_sn=c.gc_sn and a.ck_sn=d.ck_sn and (a.gl_flag='cj' or a.gl_flag='ct')") +
               f.binding(QStringLiteral("d")) + f.period(QStringLiteral("a.gl_kdrq")) +
               f.classPrefix(QStringLiteral("b.gc_sn")) + QStringLiteral(" group by b.gc_sn order by b.gc_sn");
    };
    const std::vector<StatColumn> classColumns = {text("gcname", "类别名称", 140), qty("sl", "采购数量", 0, false),
                                                  amount("je", "金额", kStatTax), amount("taxje", "税额", kStatTax),
                                                  amount("zje", "总采购额", kStatCost)};
    v[ClassView].name = QStringLiteral("rbFl");
    v[ClassView].caption = QStringLiteral("商品采购分类统计表");
    v[ClassView].master = {QStringLiteral("Q_GHZ2"), QStringLiteral("Q_GHZ2"), classColumns};
    v[ClassView].statement = classStatement;
    v[ClassView].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    v[ClassView].design = {.title = QStringLiteral("商品采购分类汇总表"),
                           .columns = {{QStringLiteral("类别名称"), QStringLiteral("gcname"), 60},
                                       {QStringLiteral("采购数量"), QStringLiteral("sl"), 30, 2, false, QStringLiteral("总数量：")},
                                       {QStringLiteral("总采购额"), QStringLiteral("zje"), 30, 2, false,
                                        QStringLiteral("总金额：")}},
                           .countRows = true,
                           .periodCaption = QStringLiteral("统计日期："),
                           .countPattern = QStringLiteral("共%1条记录")};
    v[ClassView].printEmpty = true;

    v[ChartView].name = QStringLiteral("rbTb");
    v[ChartView].caption = QStringLiteral("商品采购额分类图表显示");
    v[ChartView].master = {QStringLiteral("Q_GHZ2Chart"), QStringLiteral("Q_GHZ2"), classColumns};
    v[ChartView].statement = classStatement;
    // The chart takes one label (gcname) and one value (zje) from each class row of the shared
    // statement.
    v[ChartView].chartOnly = true;
    v[ChartView].chart.labelField = QStringLiteral("gcname");
    v[ChartView].chart.contentFields = {QStringLiteral("zje")};
    v[ChartView].chart.kinds = {StatChartKind::Bar, StatChartKind::Pie};
    v[ChartView].chart.axisTitle = QStringLiteral("采购额(元)");
    v[ChartView].chart.pieLegend = false;
    // Built from the filter passed in, so the period in the title is that of the filter and not
    // whatever the edit fields say later.
    v[ChartView].chart.title = [](const StatFilter& f) {
        return QStringLiteral("分类采购额(") + f.base.fromText + QStringLiteral("至") + f.base.toText + QLatin1Char(')');
    };
    // The statements call purchaseLines() and condition() through this, which read choice_ at
    // query time; building the page after the views is therefore enough, and v is empty from here
    // on.
    page_ = new StatPage(o, std::move(v), this);
    btnFind = page_->AddCommand(QStringLiteral("btnFind"), QStringLiteral("高级查找"), [this] { btnFindClick(); });
    btnView = page_->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    btnExit = page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    lay->addWidget(page_, 1);
    // The choice of the search dialog restricts one query only.
    connect(page_, &QueryPage::Searched, this, [this] {
        choice_ = {};
        CurGhsSn.clear();
    });
    resize(1000, 620);
}

// Describes the ledger list in pieces: columns, tables, conditions, one source per kind, order.
// The conditions are fixed as text in the returned list, so emptying choice_ after the search does
// not alter a list already built.
db::PartedList TF_Spcgtj::purchaseLines(const StatFilter& f) const {
    db::PartedList l;
    // Takes the ledger's columns from the database and prefixes them, g_sn becoming a.g_sn. The
    // prefix is needed because the joined tables have columns of the same name.
    for (const QString& c : Db().columns(QStringLiteral("jxc_goodslist"))) l.columns << QStringLiteral("a.") + c;
    // The ledger leads, whatever the planner's statistics say of the small tables: it walks the
    // date index in the list's order instead of sorting what a supplier's index finds. A class
    // is found through its goods.
    l.tables = f.classPrefix(QStringLiteral("b.gc_sn")).isEmpty()
                   ? QStringLiteral(" from jxc_goodslist a cross join jxc_goods b cross join jxc_ckxx d")
                   : QStringLiteral(" from jxc_goodslist a,jxc_goods b,jxc_ckxx d");
    // The supplier's row a filter only: a supplier joined as a table lets the server's planner
    // lead with the suppliers and the ledger's supplier index, and sort every row found for each
    // portion. Each kind along the index of kind and day, the two merged: along the date index
    // the list walked past every other kind's rows (the opening stock's, a goods item's each, on
    // the shop's first day).
    l.where = CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) +
              QStringLiteral(" and a.ck_sn=d.ck_sn") + condition(f, QStringLiteral("1=1"), false);
    // The kinds are split here, which is why condition() gets the neutral "1=1" as its flags. If
    // the dialog asks for receipts, condition() adds a.gl_flag='cj' and the 'ct' source simply
    // finds nothing.
    l.sources = {QStringLiteral("a.gl_flag='cj'"), QStringLiteral("a.gl_flag='ct'")};
    // Over every line (the footer's figures) the server meets goods, warehouses and suppliers by
    // hashes of the codes' keys and tells the kinds by theirs in one walk, each line's lowered
    // once: compared case-blind, every one of hundreds of thousands of lines lowered its kind,
    // codes and the other side's again at each comparison.
    if (Db().isServer()) {
        // Must select the same lines as l.where, or the footer would not match the list.
        // Restrictions from condition() reach both, but the joins to goods and warehouses are
        // written out twice and have to be changed together.
        l.wholeWhere = CaseKeysEqual(QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) +
                       QStringLiteral(" and ") +
                       CaseKeysEqual(QStringLiteral("a.ck_sn"), QStringLiteral("d.ck_sn")) +
                       condition(f, QStringLiteral("1=1"), false, true);
        // Takes the place of the two sources for the whole pass: one test covers both kinds.
        l.wholeSource = CaseKey(QStringLiteral("a.gl_flag")) + QStringLiteral(" in ('cj','ct')");
    }
    l.id = QStringLiteral("a.id");
    // Many lines share a day, so the id decides between them. Without it the order within a day
    // would be open, and reading in portions needs a fixed one.
    l.order = {{QStringLiteral("a.gl_kdrq"), true}, {QStringLiteral("a.id"), true}};
    // The footer's sums come with the rows; the other columns as rows are shown.
    l.key = {QStringLiteral("gl_sl"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"), QStringLiteral("gl_zje")};
    // The listed columns all belong to the ledger, so rows can be completed from it alone without
    // repeating the joins. The text ends in "where" to take the condition that picks the rows.
    l.rowPart = QStringLiteral(" from jxc_goodslist a where ");
    l.portions = true;
    return l;
}

// Writes the restrictions for the lines and the summary. supplierJoined says that the query
// already has jxc_ghsxx as c; otherwise the supplier is tested in a subselect, by case keys if
// keyed is set. Aliases a, b and d must exist in the calling query.
QString TF_Spcgtj::condition(const StatFilter& f, const QString& flags, bool supplierJoined,
                             bool keyed) const {
    // flags follows a bare "and", so it may not be empty; a caller that chooses the kinds
    // elsewhere passes "1=1".
    QString s = f.binding(QStringLiteral("d")) + QStringLiteral(" and ") + flags +
                f.period(QStringLiteral("a.gl_kdrq")) + f.classPrefix(QStringLiteral("b.gc_sn")) +
                f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                          QStringLiteral("a.gg_name")});
    QString supplier;
    // A picked code is tested on the ledger line itself. Typed text needs the supplier's row, so
    // it is kept apart in supplier until it is clear where alias c can be used. With a code
    // present, the text is ignored.
    if (!choice_.partnerCode.isEmpty()) {
        s += QStringLiteral(" and a.ghs_sn=") + SqlQuote(choice_.partnerCode);
    } else if (!choice_.partnerText.isEmpty()) {
        // The wildcards are added before quoting, so a typed abc is searched as '%abc%' in the
        // code, the short form and the name.
        const QString like = SqlQuote(QLatin1Char('%') + choice_.partnerText + QLatin1Char('%'));
        supplier = QStringLiteral(" and (c.ghs_sn like %1 or c.ghs_jm like %1 or c.ghs_name like %1)").arg(like);
    }
    if (supplierJoined) {
        s += supplier;
    } else if (keyed) {
        // The "1=1" lets supplier be empty and still demands that the supplier's row exists. The
        // three values go in with one arg() call, since the typed text sits between percent signs
        // and a further call could take '%12%' for a place marker.
        s += QStringLiteral(" and %1 in (select %2 from jxc_ghsxx c where 1=1%3)")
                 .arg(CaseKey(QStringLiteral("a.ghs_sn")), CaseKey(QStringLiteral("c.ghs_sn")), supplier);
    } else {
        // A line counts only with its supplier's row, as under the join.
        s += QStringLiteral(" and ") +
             db::FilterOnly(QStringLiteral("exists (select 1 from jxc_ghsxx c where c.ghs_sn=a.ghs_sn") + supplier +
                            QLatin1Char(')'));
    }
    if (!choice_.handler.isEmpty()) s += QStringLiteral(" and a.u_name=") + SqlQuote(choice_.handler);
    // Narrows what flags allows: (cj or ct) and cj leaves cj. An empty docKind adds nothing.
    if (choice_.docKind == QStringLiteral("进货单")) s += QStringLiteral(" and a.gl_flag='cj'");
    if (choice_.docKind == QStringLiteral("退货单")) s += QStringLiteral(" and a.gl_flag='ct'");
    if (!choice_.warehouseCode.isEmpty()) s += QStringLiteral(" and a.ck_sn=") + SqlQuote(choice_.warehouseCode);
    return s;
}

// choice_ is emptied before the search because condition() reads it; the window therefore opens
// with an unrestricted supplier, handler, kind and warehouse. The view is set before Search(), and
// rights are applied once the page is filled.
void TF_Spcgtj::FormActivate() {
    choice_ = {};
    CurGhsSn.clear();
    page_->Reset();
    page_->SetCurrentView(DetailView);
    page_->Search();
    page_->ApplyRights();
}

void TF_Spcgtj::btnFindClick() {
    // The class and chart statements do not read choice_, so in those views the dialog would have
    // no effect.
    if (page_->CurrentView() != DetailView && page_->CurrentView() != SummaryView) return;
    // Cleared so that an old "1" in this global is not taken for the dialog's confirmation.
    LoginMode.clear();
    ShowModalForm(Form(F_Spcgtj_Cx));
    if (LoginMode == QLatin1String("1")) {
        // The answer has been read, so it is dropped before the search runs and no code called
        // from there finds it.
        LoginMode.clear();
        choice_ = F_Spcgtj_Cx->Choice();
        // Mirrors the picked code into the global; condition() itself reads choice_.partnerCode.
        // Both are emptied by the Searched handler, so the next plain search is unrestricted
        // again.
        CurGhsSn = choice_.partnerCode;
        page_->Search();
    }
    LoginMode.clear();
}

void TF_Spcgtj::btnViewClick() {
    // Summary, class and chart rows add up several documents and have no single number to open.
    if (page_->CurrentView() == DetailView) previewCurrent(QStringLiteral("gl_djh"));
}

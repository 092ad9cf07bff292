/*
 * Shows checked stock documents of one or two kinds in a query page with three views: the
 * documents with their lines, sums per goods with the documents behind them, and single lines.
 * Construction only describes the views; their SQL is built by callbacks that ask CurrentKind and
 * the filter members when they run, so a changed choice takes effect at the next search. The views
 * share documents(), which turns the period, key, warehouse and handler filters into one select
 * that is run as it is or joined as alias a. Showing the tab resets the filters, applies the
 * operator's rights and searches; the filter dialog and a successful uncheck search again. The two
 * functions at the end build the tab for transfers and for losses with overflows.
 */
#include "inventory/stock_query_tab.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "documents/query_page.h"
#include "inventory/stock_kinds.h"
#include "inventory/stock_query_filter.h"
#include "posting/cancel_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// A kind counts as a transfer when it names a receiving warehouse. This one test decides the
// columns, the joins and the source of the unit throughout the tab.
bool isTransfer(const DocWindowKind& k) {
    return !k.inWarehouse.isEmpty();
}

// The columns of a kind's header and lines that the views read ("bs_", "by_" or "db_").
QString prefixOf(const DocWindowKind& k) {
    // Taken from the status field name, so "bs_status" gives "bs_". The statements put this prefix
    // before sl, dj, zje, note and the like, so a kind whose status field lacks a three-character
    // prefix would yield wrong column names.
    return k.status.left(3);
}

}  // namespace

// The column layout is fixed here from first, while the statements follow CurrentKind at run time.
// Both kinds must therefore agree on being a transfer or not. A null second means a tab with one
// kind and no kind box.
StockQueryTab::StockQueryTab(const DocWindowKind& first, const DocWindowKind* second, const QString& filterClass,
                             QWidget* parent)
    : QWidget(parent), first_(first), second_(second), filterClass_(filterClass) {
    setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    const bool transfer = isTransfer(first);

    QueryPageOptions o;
    o.periodCaption = transfer ? QStringLiteral("调拨日期：") : QStringLiteral("开单日期：");
    o.keyCaption = QStringLiteral("单号或备注：");

    // The field names must match what documents() selects: rq, dnote, checker and chkrq are its
    // aliases, dcck and drck exist only in the transfer select, and ck_name alone only in the
    // other one.
    auto docColumns = [transfer]() {
        std::vector<QueryColumn> c{{QStringLiteral("gl_djh"), transfer ? QStringLiteral("单据号") : QStringLiteral("单号"), 120},
                                   {QStringLiteral("rq"), transfer ? QStringLiteral("调拨日期") : QStringLiteral("开单日期"), 85}};
        if (transfer) {
            c.push_back({QStringLiteral("dcck"), QStringLiteral("调出仓库"), 100});
            c.push_back({QStringLiteral("drck"), QStringLiteral("调入仓库"), 100});
        } else {
            c.push_back({QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100});
        }
        c.push_back({QStringLiteral("u_name"), QStringLiteral("经办人"), 70});
        c.push_back({QStringLiteral("a_name"), QStringLiteral("操作员"), 70});
        c.push_back({QStringLiteral("checker"), QStringLiteral("审核人"), 70});
        c.push_back({QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85});
        c.push_back({QStringLiteral("dnote"), QStringLiteral("备注"), 180});
        return c;
    };
    auto lineColumns = [transfer]() {
        std::vector<QueryColumn> c{{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                                   {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                                   {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                                   {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                                   {QStringLiteral("dj"), QStringLiteral("单价"), 70, QueryColumnKind::Amount},
                                   {QStringLiteral("sl"), QStringLiteral("数量"), 70, QueryColumnKind::Qty, true},
                                   {QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true}};
        // Only transfer lines have this field; lineSelect adds it under the same condition.
        if (transfer) c.push_back({QStringLiteral("sj"), QStringLiteral("售价"), 70, QueryColumnKind::Amount});
        c.push_back({QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85});
        return c;
    };

    // The lines of a kind's table as the views show them (alias s, quantity as sl …).
    auto lineSelect = [this]() {
        // Maps the prefixed columns to common names so that one set of grid columns serves all
        // kinds. With "bs_" the result is "s.bs_sl as sl,s.bs_dj as dj,s.bs_zje as zje".
        const QString p = prefixOf(CurrentKind());
        QString sql = QStringLiteral("s.%1sl as sl,s.%1dj as dj,s.%1zje as zje").arg(p);
        if (isTransfer(CurrentKind())) sql += QStringLiteral(",s.db_sj as sj");
        return sql;
    };

    // The first view: one row per document, with the lines of the current document below it.
    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master = {QStringLiteral("cxGridDjb"), QStringLiteral("Q_StockDocs"), docColumns(), QStringLiteral("gl_djh")};
    // The order is added here and not in documents(), because the other views embed that select as
    // a subquery and sort their own result.
    docs.statement = [this](const QueryFilter& f) { return documents(f) + QStringLiteral(" order by h.gl_djh desc"); };
    docs.detail = {QStringLiteral("cxGridDjbList"), QStringLiteral("Q_StockDocLines"), lineColumns(), QStringLiteral("g_sn")};
    docs.detailStatement = [this, lineSelect](db::Query& doc) {
        const DocWindowKind& k = CurrentKind();
        // A transfer line carries its own unit; lines of the other kinds take the unit of the
        // goods record.
        QString unit = isTransfer(k) ? QStringLiteral("s.dw_name") : QStringLiteral("g.dw_name");
        // All parts go into one arg() call. It replaces the markers in a single pass, so a percent
        // sign inside an inserted value is not taken for another marker; chained calls would not
        // give that.
        return QStringLiteral("select s.id,s.g_sn,s.t_scrq,%1,%2 as dw_name,g.g_name,g.gg_name,g.color_name,g.g_sccs from %3 s "
                              "join jxc_goods g on s.g_sn=g.g_sn where s.gl_djh=%4 order by s.id")
            .arg(lineSelect(), unit, k.lineTable, SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("ghsname");
    docs.detailCaption = [](db::Query& doc) { return doc.FieldByName(QStringLiteral("gl_djh")).AsString(); };
    docs.masterDoubleClicked = [this] { btn_ChaKanClick(); };
    docs.exportCaption = QStringLiteral("导出单据表");
    docs.print.title = transfer ? QStringLiteral("库存调拨单据表") : QStringLiteral("报损报溢单据表");
    // For losses and overflows the title depends on the choice in comType, so it is worked out by
    // a function instead of being fixed here.
    if (!transfer) docs.printTitle = [this] { return kindWord() + QStringLiteral("单据表"); };
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                          {QStringLiteral("日期"), QStringLiteral("rq"), 22},
                          {QStringLiteral("经办人"), QStringLiteral("u_name"), 20},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20},
                          {QStringLiteral("备注"), QStringLiteral("dnote"), 60}};

    // The second view: one row per goods (and unit, for transfers), with the documents that
    // contain the goods below it.
    QueryView summary;
    summary.name = QStringLiteral("rHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master = {QStringLiteral("cxGridHzb"),
                      QStringLiteral("Q_StockSummary"),
                      {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                       {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                       {QStringLiteral("sl"), QStringLiteral("数量"), 80, QueryColumnKind::Qty, true},
                       {QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true},
                       {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
                       {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
                       {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
                       {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
                       {QStringLiteral("g_bz"), QStringLiteral("备注"), 100}},
                      QStringLiteral("g_sn")};
    summary.statement = [this](const QueryFilter& f) {
        const DocWindowKind& k = CurrentKind();
        const QString p = prefixOf(k);
        const bool transfer = isTransfer(k);
        // Stocktake losses are summed apart: without the switch they stay out.
        QString stocktake;
        // The loss note is compared with the fixed text 盘点库存报损. With the switch at "1" only those
        // documents are summed, otherwise all but those. The ifnull keeps documents without a
        // note, since a comparison with null would drop them.
        if (k.prefix == QLatin1String("BS"))
            stocktake = filterStocktake == QLatin1String("1") ? QStringLiteral(" where a.bs_note='盘点库存报损'")
                                                              : QStringLiteral(" where ifnull(a.bs_note,'')<>'盘点库存报损'");
        // A transfer sums per goods and line unit; the other kinds' lines are in the main unit.
        const QString unit = transfer ? QStringLiteral("s.dw_name") : QStringLiteral("g0.dw_name");
        // Needed only where the unit comes from the goods record: the inner select groups by it,
        // so the goods table has to be joined there already, as g0, apart from the outer join g.
        const QString goodsJoin = transfer ? QString() : QStringLiteral(" join jxc_goods g0 on s.g_sn=g0.g_sn");
        // The inner select sums, the outer one adds the goods' texts. Marker %6 stands before %5
        // because the join must precede the where. Goods transferred as 2 boxes and 5 pieces give
        // two rows, as amounts in different units cannot be added.
        return QStringLiteral(
                   "select x.g_sn,x.sl,x.zje,x.unit as dw_name,g.g_name,g.gg_name,g.color_name,g.g_sccs,g.g_bz from "
                   "(select s.g_sn,%1 as unit,sum(s.%2sl) as sl,sum(s.%2zje) as zje from %3 s join (%4) a on "
                   "s.gl_djh=a.gl_djh%6%5 group by s.g_sn,%1) x join jxc_goods g on x.g_sn=g.g_sn order by x.g_sn")
            .arg(unit, p, k.lineTable, documents(f), stocktake, goodsJoin);
    };
    summary.detail = {QStringLiteral("cxGridHzbList"),
                      QStringLiteral("Q_StockSummaryDocs"),
                      {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                       {QStringLiteral("rq"), QStringLiteral("日期"), 85},
                       {QStringLiteral("sl"), QStringLiteral("数量"), 70, QueryColumnKind::Qty, true},
                       {QStringLiteral("dj"), QStringLiteral("单价"), 70, QueryColumnKind::Amount},
                       {QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true},
                       {QStringLiteral("u_name"), QStringLiteral("经办人"), 70}},
                      QStringLiteral("gl_djh")};
    // This callback gets only the goods row, not the filter, so it takes the period and key from
    // the page. The documents come newest id first.
    summary.detailStatement = [this, lineSelect](db::Query& goods) {
        const DocWindowKind& k = CurrentKind();
        return QStringLiteral("select a.gl_djh,a.rq,a.u_name,%1 from %2 s join (%3) a on s.gl_djh=a.gl_djh where s.g_sn=%4 "
                              "order by a.id desc")
            .arg(lineSelect(), k.lineTable, documents(Page()->Filter()),
                 SqlQuote(goods.FieldByName(QStringLiteral("g_sn")).AsString()));
    };
    summary.detailLabelName = QStringLiteral("gname");
    summary.detailCaption = [](db::Query& goods) { return goods.FieldByName(QStringLiteral("g_name")).AsString(); };
    // Only the lower grid opens a document, because the rows of the upper one are goods and have
    // no document number.
    summary.detailDoubleClicked = [this] { btn_ChaKanClick(); };
    summary.print.title = transfer ? QStringLiteral("库存调拨汇总表") : QStringLiteral("报损报溢汇总表");
    if (!transfer) summary.printTitle = [this] { return kindWord() + QStringLiteral("汇总表"); };
    summary.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 26},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 50},
                             {QStringLiteral("数量"), QStringLiteral("sl"), 22, 2},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 14},
                             {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 26}};

    // The third view: one row per document line with the header's data beside it, so it needs no
    // second grid.
    QueryView detail;
    detail.name = QStringLiteral("rMxb");
    detail.caption = QStringLiteral("明细表");
    std::vector<QueryColumn> detailColumns{{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                           {QStringLiteral("rq"), QStringLiteral("日期"), 85},
                                           {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                                           {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
                                           {QStringLiteral("sl"), QStringLiteral("数量"), 70, QueryColumnKind::Qty, true},
                                           {QStringLiteral("dj"), QStringLiteral("单价"), 70, QueryColumnKind::Amount},
                                           {QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true}};
    if (transfer) {
        detailColumns.push_back({QStringLiteral("dcck"), QStringLiteral("调出仓库"), 90});
        detailColumns.push_back({QStringLiteral("drck"), QStringLiteral("调入仓库"), 90});
    } else {
        detailColumns.push_back({QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90});
    }
    detailColumns.push_back({QStringLiteral("u_name"), QStringLiteral("经办人"), 70});
    detailColumns.push_back({QStringLiteral("a_name"), QStringLiteral("操作员"), 70});
    detail.master = {QStringLiteral("cxGridMxb"), QStringLiteral("Q_StockDetail"), detailColumns, QStringLiteral("gl_djh")};
    // a.* brings in the header fields and the aliases of documents(), such as rq and the warehouse
    // names. Sorting by s.id after the number keeps the lines of a document in a fixed order.
    detail.statement = [this, lineSelect](const QueryFilter& f) {
        const DocWindowKind& k = CurrentKind();
        return QStringLiteral("select a.*,s.g_sn,g.g_name,%1 from %2 s join (%3) a on s.gl_djh=a.gl_djh join jxc_goods g on "
                              "s.g_sn=g.g_sn order by a.gl_djh desc,s.id")
            .arg(lineSelect(), k.lineTable, documents(f));
    };
    detail.masterDoubleClicked = [this] { btn_ChaKanClick(); };
    detail.print.title = transfer ? QStringLiteral("库存调拨明细表") : QStringLiteral("报损报溢明细表");
    if (!transfer) detail.printTitle = [this] { return kindWord() + QStringLiteral("明细表"); };
    detail.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("日期"), QStringLiteral("rq"), 22},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 50},
                            {QStringLiteral("数量"), QStringLiteral("sl"), 22, 2},
                            {QStringLiteral("经办人"), QStringLiteral("u_name"), 20}};

    // The order of these calls gives the view numbers: 0 documents, 1 summary, 2 lines.
    // currentNumber and StockUncheckAllowed rely on them, so a view put in between would break
    // both.
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    page_ = new QueryPage(o, std::move(views), this);
    lay->addWidget(page_);

    if (second_) {
        // The items must stay in this order, since CurrentKind takes index 1 as second_. They are
        // added before the connect because filling an empty combo box changes its index and would
        // start a search during construction.
        comType = new QComboBox(this);
        comType->setObjectName(QStringLiteral("comType"));
        comType->addItems({QStringLiteral("商品报损"), QStringLiteral("商品报溢")});
        page_->AddFilter(comType);
        connect(comType, &QComboBox::currentIndexChanged, this, [this] { btnSearchClick(); });
    }
    btn_Cx = page_->AddCommand(QStringLiteral("btn_Cx"), QStringLiteral("高级查询"), [this] { btn_CxClick(); });
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"), [this] { btn_UnChkClick(); });
    btn_ChaKan = page_->AddCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
}

// "商品报损" or "商品报溢", as the kind shown.
QString StockQueryTab::kindWord() const {
    // Meant for the loss and overflow tab: any prefix other than BY, a transfer's too, gives the
    // word for losses. The constructor therefore sets the title functions only when the tab is not
    // for transfers.
    return CurrentKind().prefix == QLatin1String("BY") ? QStringLiteral("商品报溢")
                                                       : QStringLiteral("商品报损");
}

// Falls back to first_ when there is no second kind, when comType has not been created yet, and at
// any index other than 1. It returns the object itself, not a copy, which btn_CxClick uses to
// compare addresses.
const DocWindowKind& StockQueryTab::CurrentKind() const {
    return second_ && comType && comType->currentIndex() == 1 ? *second_ : first_;
}

// The checked documents of the period with the filters, as alias a of the views.
QString StockQueryTab::documents(const QueryFilter& f) const {
    // The warehouse and handler conditions come from the members, the period and key from f. The
    // joins are inner joins, so a document whose warehouse or handler has no record does not
    // appear in any view.
    const DocWindowKind& k = CurrentKind();
    const QString p = prefixOf(k);
    const bool transfer = isTransfer(k);
    QString sql;
    // A transfer joins the warehouse table twice, b for the sending and c for the receiving side.
    // In both branches b is the alias that the operator condition below refers to.
    if (transfer)
        sql = QStringLiteral(
            "select h.*,h.db_dbrq as rq,h.db_note as dnote,h.db_checker as checker,h.db_chkrq as chkrq,b.ck_name as dcck,"
            "c.ck_name as drck,d.u_name from jxc_kcdbd h join jxc_ckxx b on h.ck_out=b.ck_sn join jxc_ckxx c on "
            "h.ck_in=c.ck_sn join jxc_user d on h.u_sn=d.u_sn where h.db_status=1");
    else
        sql = QStringLiteral(
                  "select h.*,h.%1 as rq,h.%2note as dnote,h.%2checker as checker,h.%2chkrq as chkrq,b.ck_name,d.u_name "
                  "from %3 h join jxc_ckxx b on h.ck_sn=b.ck_sn join jxc_user d on h.u_sn=d.u_sn where h.%2status=1")
                  .arg(k.header.date, p, k.headerTable);
    // The end of the day is added to the upper bound so that the last day counts in full: with a
    // toText of 2024-05-31, a document of 14:20 that day is still included. The bare date would
    // compare as midnight and lose it.
    sql += QStringLiteral(" and h.%1>=%2 and h.%1<=%3")
               .arg(k.header.date, SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    // For kinds bound to warehouses, only documents whose warehouse lists the current operator in
    // ck_asn are kept. For a transfer this tests the sending warehouse only.
    if (KindWarehouseBound(k)) sql += QStringLiteral(" and b.ck_asn like %1").arg(SqlQuoteContains(CurOperatorSn));
    if (!filterWarehouse.isEmpty())
        sql += QStringLiteral(" and h.%1=%2").arg(k.header.warehouse, SqlQuote(filterWarehouse));
    // Limited to transfers because ck_in is a column of their header table; an empty filter adds
    // no condition.
    if (transfer && !filterInWarehouse.isEmpty()) sql += QStringLiteral(" and h.ck_in=%1").arg(SqlQuote(filterInWarehouse));
    if (!filterHandler.isEmpty()) sql += QStringLiteral(" and h.u_sn=%1").arg(SqlQuote(filterHandler));
    // The brackets are needed: "and" binds tighter than "or", so without them a match in the note
    // would bypass the status, period and warehouse conditions.
    if (!f.key.isEmpty())
        sql += QStringLiteral(" and (h.gl_djh like %1 or h.%2 like %1)").arg(SqlQuoteContains(f.key), k.header.note);
    return sql;
}

void StockQueryTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Leaving here keeps the user's filters and results in that case.
    if (e->spontaneous()) return;
    // Entering the tab: this month, the document list, no filters.
    page_->Reset();
    // These must be cleared before the search at the end of this method, as documents() reads
    // them.
    filterWarehouse.clear();
    filterInWarehouse.clear();
    filterHandler.clear();
    filterStocktake = QStringLiteral("0");
    const DocWindowKind& k = first_;
    // Set again at each entry. StockUncheckAllowed later checks this enabled state, so it also
    // decides when the handler is called without a click.
    btn_UnChk->setEnabled(k.doc && HasRight(k.doc->cancelRight.module, k.doc->cancelRight.position));
    page_->PrintButton()->setEnabled(RightShowCost);
    for (int v = 0; v < page_->ViewCount(); ++v) {
        // A view may lack a detail grid, hence the null check. Unit price and amount are tied to
        // the right to see cost, in the same way as the print button.
        for (DataGrid* g : {page_->MasterGrid(v), page_->DetailGrid(v)}) {
            if (!g) continue;
            g->SetColumnAllowed(QStringLiteral("dj"), RightShowCost);
            g->SetColumnAllowed(QStringLiteral("zje"), RightShowCost);
            if (isTransfer(k)) {
                // With ParamDbdj at "1" the transfer shows the selling price sj in place of the
                // unit price dj, otherwise the reverse.
                const bool bySale = ParamDbdj == QLatin1String("1");
                g->SetColumnVisible(QStringLiteral("dj"), !bySale);
                g->SetColumnVisible(QStringLiteral("sj"), bySale);
            }
        }
    }
    btnSearchClick();
}

void StockQueryTab::btnSearchClick() {
    page_->Search();
}

// Runs the dialog named by filterClass_ and copies its choices into the filter members, where they
// stay until changed here or cleared by the next showEvent.
void StockQueryTab::btn_CxClick() {
    FormBase* f = WindowInstance(filterClass_);
    if (!f) return;
    // The address comparison works because CurrentKind returns *second_ by reference. The dialog
    // has to learn the kind before it is shown.
    if (auto* bsby = dynamic_cast<TF_Bsby_Cx*>(f)) bsby->SetOverflow(&CurrentKind() == second_);
    // LoginMode is a shared global that serves as the dialog's answer. It is emptied first so that
    // an old value cannot pass for a confirmation; still empty afterwards means the filters stay
    // as they were and no search runs.
    LoginMode.clear();
    ShowModalForm(f);
    if (LoginMode.isEmpty()) return;
    LoginMode.clear();
    auto* filter = dynamic_cast<StockQueryFilter*>(f);
    if (!filter) return;
    // A missing box, no selection and the code "-1" all become an empty text, which documents()
    // takes as no condition.
    auto code = [](CodedCombo* box) {
        if (!box || box->currentIndex() < 0) return QString();
        const QString c = GetComboCode(box, box->currentIndex());
        return c == QLatin1String("-1") ? QString() : c;
    };
    filterWarehouse = code(filter->comCk);
    filterInWarehouse = code(filter->comCk2);
    filterHandler = code(filter->comUser);
    filterStocktake = filter->chkPd && filter->chkPd->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    btnSearchClick();
}

QString StockQueryTab::currentNumber() const {
    const int v = page_->CurrentView();
    // In the summary (view 1) the document numbers are in the lower grid, as its upper rows are
    // goods; the other views have them in the upper one. Without a current row the result is
    // empty, and the callers then do nothing.
    DataGrid* grid = v == 1 ? page_->DetailGrid(v) : page_->MasterGrid(v);
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(QStringLiteral("gl_djh"));
}

void StockQueryTab::btn_UnChkClick() {
    if (!StockUncheckAllowed(btn_UnChk, page_)) return;
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // UncheckResult is a shared global through which the outcome comes back. Clearing it before
    // the call keeps an earlier "ok" from triggering the search, and clearing it after leaves
    // nothing behind for the next user of it.
    UncheckResult.clear();
    UncheckDocument(number);
    if (UncheckResult == QLatin1String("ok")) btnSearchClick();
    UncheckResult.clear();
}

void StockQueryTab::btn_ChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // The kind is derived from the number itself, not from comType, so the preview follows the
    // selected row.
    PreviewDocument(first_.kindOf(number), number, QStringLiteral("2"), nullptr, window());
}

// A disabled button refuses silently, while a wrong view tells the user why. Only view 0, the
// document list, is accepted.
bool StockUncheckAllowed(const QPushButton* button, const QueryPage* page) {
    if (!button->isEnabled()) return false;
    if (page->CurrentView() != 0) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return false;
    }
    return true;
}

QWidget* NewTransferQueryTab(QWidget* parent) {
    return new StockQueryTab(TransferKind(), nullptr, QStringLiteral("TF_Kcdb_Cx"), parent);
}

QWidget* NewLossOverflowQueryTab(QWidget* parent) {
    // The tab keeps the second kind as a pointer, so the object behind OverflowKind() must outlive
    // the tab. Losses come first to match the order of the items in comType.
    return new StockQueryTab(LossKind(), &OverflowKind(), QStringLiteral("TF_Bsby_Cx"), parent);
}

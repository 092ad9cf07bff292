/*
 * Builds a query page with two views over checked stocktakes, one row per document with its lines
 * below it and one row per line, and runs the cancel and preview commands on them. The constructor
 * describes each view by its captions, its columns and a function that makes the SQL from the
 * filter, then hands both to QueryPage. The commands take the document number from the current row
 * of the view on show, so both master grids must carry gl_djh. Cancelling goes through the posting
 * functions; nothing is written to the tables here.
 */
#include "inventory/stocktake_query_tab.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/progress_form.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "documents/query_page.h"
#include "inventory/stock_query_tab.h"
#include "inventory/stocktake_form.h"
#include "posting/cancel_posting.h"
#include "posting/conversion_posting.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace {

// Gives a condition to append to a where clause, for the warehouse table under the given alias.
// Both statements below join jxc_ckxx as b and pass that name.
QString stocktakeBinding(const QString& alias) {
    return OperatorWarehouseBinding(alias, KindWarehouseBound(StocktakeKind()));
}

// The end of the day is added to the upper bound because a pd_rq that holds a time sorts after the
// bare date. With toText 2024-05-31 the bound is '2024-05-31 23:59:59', so a document of 14:30
// that day is still found. The text relies on jxc_kcpd being joined as h.
QString stocktakeRange(const QueryFilter& f) {
    return QStringLiteral(" and h.pd_rq>=%1 and h.pd_rq<=%2")
        .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
}

// Shared by the lines under a document and by the line view, so both statements must return these
// names, including the computed cysl.
std::vector<QueryColumn> stocktakeLineColumns() {
    return {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
            {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
            {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
            {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
            {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
            {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 70, QueryColumnKind::Qty, true},
            {QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 70, QueryColumnKind::Qty, true},
            {QStringLiteral("cysl"), QStringLiteral("差异数量"), 70, QueryColumnKind::Qty, true},
            {QStringLiteral("pd_dj"), QStringLiteral("核算单价"), 70, QueryColumnKind::Amount},
            {QStringLiteral("pd_zje"), QStringLiteral("盈亏金额"), 90, QueryColumnKind::Amount, true},
            {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85}};
}

}  // namespace

StocktakeQueryTab::StocktakeQueryTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("开单日期：");
    o.keyCaption = QStringLiteral("单据编号信息：");

    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master = {QStringLiteral("cxGridDjb"),
                   QStringLiteral("Q_Kcpdcx"),
                   {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                    {QStringLiteral("pd_rq"), QStringLiteral("开单日期"), 85},
                    {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 100},
                    {QStringLiteral("pd_sl"), QStringLiteral("盘点数量"), 80, QueryColumnKind::Qty, true},
                    {QStringLiteral("kc_sl"), QStringLiteral("库存数量"), 80, QueryColumnKind::Qty, true},
                    {QStringLiteral("cysl"), QStringLiteral("差异数量"), 80, QueryColumnKind::Qty, true},
                    {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
                    {QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70},
                    {QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 85},
                    {QStringLiteral("pd_note"), QStringLiteral("备注"), 180}},
                   QStringLiteral("gl_djh")};
    // cysl is the counted less the book quantity: 8 counted against 10 in stock gives -2, a
    // shortage. The conditions are appended to the where clause as text, so the order by has to
    // come last.
    docs.statement = [](const QueryFilter& f) {
        QString sql = QStringLiteral(
                          "select h.*,h.pd_sl-h.kc_sl as cysl,b.ck_name from jxc_kcpd h join jxc_ckxx b on "
                          "h.ck_sn=b.ck_sn "
                          "where h.pd_status=1") +
                      stocktakeBinding(QStringLiteral("b")) + stocktakeRange(f);
        // The key is compared with the document number here, but with the goods in the line view.
        if (!f.key.isEmpty()) sql += QStringLiteral(" and h.gl_djh like %1").arg(SqlQuoteContains(f.key));
        return sql + QStringLiteral(" order by h.gl_djh desc");
    };
    docs.detail = {QStringLiteral("cxGridDjbList"), QStringLiteral("Q_Kcpdcx1"), stocktakeLineColumns(),
                   QStringLiteral("g_sn")};
    // The number is read from the row of the document handed in. The inner join leaves out a line
    // whose g_sn has no jxc_goods record.
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select s.*,s.pd_sl-s.kc_sl as cysl,g.g_name,g.dw_name,g.gg_name,g.color_name from "
                   "jxc_kcpdsp s "
                   "join jxc_goods g on s.g_sn=g.g_sn where s.gl_djh=%1 order by s.id desc")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("ghsname");
    docs.detailCaption = [](db::Query& doc) { return doc.FieldByName(QStringLiteral("gl_djh")).AsString(); };
    docs.masterDoubleClicked = [this] { btn_ChaKanClick(); };
    docs.exportCaption = QStringLiteral("导出单据表");
    docs.print.title = QStringLiteral("库存盘点单据表");
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                          {QStringLiteral("日期"), QStringLiteral("pd_rq"), 22},
                          {QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), 20, 2},
                          {QStringLiteral("库存数量"), QStringLiteral("kc_sl"), 20, 2},
                          {QStringLiteral("差异数量"), QStringLiteral("cysl"), 20, 2},
                          {QStringLiteral("备注"), QStringLiteral("pd_note"), 40},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20},
                          {QStringLiteral("审核人"), QStringLiteral("pd_checker"), 20}};

    QueryView detail;
    detail.name = QStringLiteral("rMxb");
    detail.caption = QStringLiteral("明细表");
    std::vector<QueryColumn> columns{{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                                     {QStringLiteral("pd_rq"), QStringLiteral("开单日期"), 85}};
    // The shared line columns go between the document's number and date and its warehouse and
    // check fields, which are repeated on each line of this view.
    for (const QueryColumn& c : stocktakeLineColumns()) columns.push_back(c);
    columns.push_back({QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90});
    columns.push_back({QStringLiteral("pd_chkrq"), QStringLiteral("审核日期"), 85});
    columns.push_back({QStringLiteral("pd_checker"), QStringLiteral("审核人"), 70});
    detail.master = {QStringLiteral("cxGridMxb"), QStringLiteral("Q_Kcpdcx2"), columns,
                     QStringLiteral("gl_djh")};
    // Starts from the lines and joins the header for the status, the warehouse and the period, so
    // the period is tested on the document's date and not on the production date t_scrq.
    detail.statement = [](const QueryFilter& f) {
        QString sql = QStringLiteral(
                          "select s.*,s.pd_sl-s.kc_sl as "
                          "cysl,g.g_name,g.dw_name,g.gg_name,g.color_name,h.pd_rq,h.pd_checker,"
                          "h.pd_chkrq,b.ck_name from jxc_kcpdsp s join jxc_kcpd h on s.gl_djh=h.gl_djh join "
                          "jxc_ckxx b on "
                          "h.ck_sn=b.ck_sn join jxc_goods g on s.g_sn=g.g_sn where h.pd_status=1") +
                      stocktakeBinding(QStringLiteral("b")) + stocktakeRange(f);
        // One key is tried on the code, g_jm and the name; %1 occurs three times and the single
        // arg call fills them all.
        if (!f.key.isEmpty())
            sql += QStringLiteral(" and (g.g_sn like %1 or g.g_jm like %1 or g.g_name like %1)")
                       .arg(SqlQuoteContains(f.key));
        return sql + QStringLiteral(" order by s.gl_djh desc,s.id");
    };
    detail.masterDoubleClicked = [this] { btn_ChaKanClick(); };
    detail.print.title = QStringLiteral("库存盘点明细表");
    detail.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("日期"), QStringLiteral("pd_rq"), 22},
                            {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                            {QStringLiteral("盘点数量"), QStringLiteral("pd_sl"), 20, 2},
                            {QStringLiteral("库存数量"), QStringLiteral("kc_sl"), 20, 2},
                            {QStringLiteral("差异数量"), QStringLiteral("cysl"), 20, 2},
                            {QStringLiteral("审核人"), QStringLiteral("pd_checker"), 20}};

    // The order fixes the view indexes: 0 is the document list, 1 the line list. showEvent and
    // btnUnChkAllClick address the document list as 0.
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(detail));
    page_ = new QueryPage(o, std::move(views), this);
    lay->addWidget(page_);
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                  [this] { btn_UnChkClick(); });
    btn_ChaKan = page_->AddCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"),
                                   [this] { btn_ChaKanClick(); });
    btnUnChkAll = page_->AddCommand(QStringLiteral("btnUnChkAll"), QStringLiteral("取消盘点之后的全部单据"),
                                    [this] { btnUnChkAllClick(); });
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored. They are passed over so the operator keeps the view and the result on screen; any
// other show returns to the document list, reads the right again and searches afresh.
void StocktakeQueryTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous()) return;
    page_->SetCurrentView(0);
    // Without the right the single cancel stays in sight but disabled, while the cancel of all
    // later documents is hidden.
    const bool cancel = HasRight(QStringLiteral("kcgl"), 13);
    btn_UnChk->setEnabled(cancel);
    btnUnChkAll->setVisible(cancel);
    btnSearchClick();
}

void StocktakeQueryTab::btnSearchClick() {
    page_->Search();
}

// Works for either view, since CurrentView picks the grid. The result is empty without a grid or a
// current row, and the callers take that as nothing to do.
QString StocktakeQueryTab::currentNumber() const {
    DataGrid* grid = page_->MasterGrid(page_->CurrentView());
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(QStringLiteral("gl_djh"));
}

void StocktakeQueryTab::btn_UnChkClick() {
    if (!StockUncheckAllowed(btn_UnChk, page_)) return;
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // UncheckKcpd reports through this shared variable. It is cleared before the call so that an
    // "ok" left by an earlier cancel is not taken for this one, and again afterwards so that none
    // is left behind.
    UncheckResult.clear();
    UncheckKcpd(number);
    if (UncheckResult == QLatin1String("ok")) btnSearchClick();
    UncheckResult.clear();
}

// In the line view this opens the whole document to which the current line belongs.
void StocktakeQueryTab::btn_ChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    PreviewDocument(StocktakeKind(), number, QStringLiteral("2"), nullptr, window());
}

// Starts from what LastCheckedStocktake finds and not from the selected row, so the operator's
// place in the list has no influence on what is cancelled.
void StocktakeQueryTab::btnUnChkAllClick() {
    if (!StockUncheckAllowed(btn_UnChk, page_)) return;
    // The document list is asked whichever view is on show; when it is empty the command ends
    // before any question.
    DataGrid* list = page_->MasterGrid(0);
    if (!list || list->RowCount() == 0) return;
    QString number, date;
    // Both variables are filled by reference. The number is only shown in the question; the date
    // decides which documents are cancelled.
    if (!LastCheckedStocktake(number, date)) return;
    if (!MsgAsk(QStringLiteral("您的操作将取消审核最后一笔库存盘点单：\r\n\r\n单号：%1，开单日期：%"
                               "2，\r\n\r\n之后的所有其他业务"
                               "单据，确认吗？")
                    .arg(number, date)))
        return;
    // This list only tells whether a progress window is wanted and how many steps it has.
    // CancelAfterStocktake gets the date, not the list.
    const QStringList numbers = DocumentsAfter(date);
    // A long run shows how far it is and may be stopped between documents.
    std::unique_ptr<ProgressForm> progress;
    if (numbers.size() > 1)
        progress = std::make_unique<ProgressForm>(QStringLiteral("取消盘点之后的全部单据"),
                                                  int(numbers.size()), window());
    // The callback answers whether the run goes on. With one document or none there is no progress
    // window and the answer is true; otherwise it is what Step returns.
    const CancelAfterStocktakeResult r = CancelAfterStocktake(date, [&progress](int, const QString& n) {
        return !progress || progress->Step(QStringLiteral("正在取消审核单据：") + n);
    });
    // Closes the progress window before the message, so the two are not on screen together.
    progress.reset();
    // The two counts can differ, for instance when the run was stopped part way.
    MsgInfo(QStringLiteral("取消审核完成，共%1个单据，\r\n\r\n取消审核 %2 个单据。")
                .arg(r.found)
                .arg(r.cancelled));
}

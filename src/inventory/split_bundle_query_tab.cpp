/*
 * Builds the query page for checked splits or, from the same code, checked bundles, together with
 * the advanced query window both use. The constructor picks tables, fields and captions from one
 * flag and hands QueryPage a view whose lambdas write the SQL when called, so the warehouse and
 * handler filters are read at that moment. Enter resets the page, sets the buttons by the
 * operator's rights and searches; the advanced query stores its choices in static fields and
 * searches again. Cancelling a check and previewing both start from the document number in the
 * current master row.
 */
#include "inventory/split_bundle_query_tab.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "documents/query_page.h"
#include "inventory/conversion_kinds.h"
#include "posting/cancel_posting.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TF_Cfkb_Cx* F_Cfkb_Cx = nullptr;
QString ConversionQueryTab::filterWarehouse;
QString ConversionQueryTab::filterHandler;

ConversionQueryTab::ConversionQueryTab(bool bundle, QWidget* parent) : QWidget(parent), bundle_(bundle) {
    setObjectName(bundle ? QStringLiteral("cxTab6") : QStringLiteral("cxTab5"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    // The two table families differ in their field prefix, so p + "sl" gives kb_sl for bundles and
    // cf_sl for splits. The date field differs in its stem as well, hence its own variable.
    const QString p = bundle ? QStringLiteral("kb_") : QStringLiteral("cf_");
    const QString date = bundle ? QStringLiteral("kb_kbrq") : QStringLiteral("cf_cfrq");
    QueryPageOptions o;
    o.periodCaption = bundle ? QStringLiteral("捆绑日期：") : QStringLiteral("拆分日期：");
    o.keyCaption = QStringLiteral("商品名称编号：");
    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master = {bundle ? QStringLiteral("cxGrid33") : QStringLiteral("cxGrid31"),
                   bundle ? QStringLiteral("Q_Kbcx") : QStringLiteral("Q_Cfcx"),
                   {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
                    {date, bundle ? QStringLiteral("捆绑日期") : QStringLiteral("拆分日期"), 85},
                    {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
                    {QStringLiteral("g_name"),
                     bundle ? QStringLiteral("捆绑成的商品") : QStringLiteral("被拆分商品"), 140},
                    {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
                    {p + QStringLiteral("cbj"), QStringLiteral("成本价"), 70, QueryColumnKind::Amount},
                    {p + QStringLiteral("sl"), QStringLiteral("数量"), 70, QueryColumnKind::Qty, true},
                    {QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true},
                    {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
                    {p + QStringLiteral("checker"), QStringLiteral("审核人"), 70},
                    {p + QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85}},
                   QStringLiteral("gl_djh")};
    // For splits the placeholders %1, %2 and %3 become jxc_cfd, cf_ and cf_cfrq, so the status
    // test reads a.cf_status=1. The end date gets a time of 23:59:59 so that a document stamped
    // during the last day still falls within the period. The inner joins leave out a document
    // whose goods, warehouse or handler has no matching row.
    docs.statement = [bundle, p, date](const QueryFilter& f) {
        QString sql =
            QStringLiteral(
                "select a.*,a.%2cbj*a.%2sl as zje,b.g_name,b.g_jm,b.dw_name,b.gg_name,b.color_name,c.ck_name,"
                "d.u_name from %1 a join jxc_goods b on a.g_sn=b.g_sn join jxc_ckxx c on a.ck_sn=c.ck_sn "
                "join "
                "jxc_user d on a.u_sn=d.u_sn where a.%2status=1 and a.%3>=%4 and a.%3<=%5")
                .arg(bundle ? QStringLiteral("jxc_kbd") : QStringLiteral("jxc_cfd"), p, date,
                     SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
        // Each optional condition is filled in on its own before it joins the statement, so a
        // percent sign in text already quoted into sql is not taken for a placeholder.
        if (KindWarehouseBound(SplitKind()))
            sql += QStringLiteral(" and c.ck_asn like %1").arg(SqlQuoteContains(CurOperatorSn));
        // One key is tried against four goods fields; the brackets keep these or tests from
        // loosening the conditions before them.
        if (!f.key.isEmpty())
            sql += QStringLiteral(
                       " and (b.g_name like %1 or b.g_jm like %1 or b.g_sn like %1 or b.gg_name like %1)")
                       .arg(SqlQuoteContains(f.key));
        if (!filterWarehouse.isEmpty())
            sql += QStringLiteral(" and a.ck_sn=%1").arg(SqlQuote(filterWarehouse));
        if (!filterHandler.isEmpty()) sql += QStringLiteral(" and a.u_sn=%1").arg(SqlQuote(filterHandler));
        return sql + QStringLiteral(" order by a.gl_djh desc");
    };
    docs.detail = {
        bundle ? QStringLiteral("cxGrid34") : QStringLiteral("cxGrid32"),
        bundle ? QStringLiteral("Q_Kbcx1") : QStringLiteral("Q_Cfcx1"),
        {{QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
         {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
         {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
         {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
         {p + QStringLiteral("dj"), QStringLiteral("单价"), 70, QueryColumnKind::Amount},
         {p + QStringLiteral("sl"), QStringLiteral("数量"), 70, QueryColumnKind::Qty, true},
         {p + QStringLiteral("zje"), QStringLiteral("总金额"), 90, QueryColumnKind::Amount, true},
         {QStringLiteral("ck_name"), bundle ? QStringLiteral("出库仓库") : QStringLiteral("入库仓库"), 90},
         {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85}},
        QStringLiteral("g_sn")};
    // The warehouse is a left join here, unlike in the master statement, so a line whose ck_sn
    // matches no warehouse still shows, with an empty warehouse name.
    docs.detailStatement = [bundle](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.dw_name,b.gg_name,b.color_name,c.ck_name from %1 a join jxc_goods "
                   "b "
                   "on a.g_sn=b.g_sn left join jxc_ckxx c on a.ck_sn=c.ck_sn where a.gl_djh=%2 order by a.id")
            .arg(bundle ? QStringLiteral("jxc_kbsp") : QStringLiteral("jxc_cfsp"),
                 SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = bundle ? QStringLiteral("kbdjbh") : QStringLiteral("cfdjbh");
    docs.detailCaption = [](db::Query& doc) { return doc.FieldByName(QStringLiteral("gl_djh")).AsString(); };
    docs.masterDoubleClicked = [this] { btn_ChaKanClick(); };
    docs.exportCaption = QStringLiteral("导出");
    docs.print.title = bundle ? QStringLiteral("商品捆绑单据表") : QStringLiteral("商品拆分单据表");
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                          {QStringLiteral("日期"), date, 22},
                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 24},
                          {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                          {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                          {QStringLiteral("单价"), p + QStringLiteral("cbj"), 20, 2},
                          {QStringLiteral("数量"), p + QStringLiteral("sl"), 20, 2},
                          {QStringLiteral("金额"), QStringLiteral("zje"), 22, 2}};
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    // The double-click handler above works through page_, which is set only here; it captures this
    // and so sees the value assigned later.
    page_ = new QueryPage(o, std::move(views), this);
    lay->addWidget(page_);
    btn_Cx =
        page_->AddCommand(QStringLiteral("btn_Cx"), QStringLiteral("高级查询"), [this] { btn_CxClick(); });
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                  [this] { btn_UnChkClick(); });
    btn_ChaKan = page_->AddCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"),
                                   [this] { btn_ChaKanClick(); });
}

// The static warehouse and handler are not cleared here, so a choice made earlier on either page
// still narrows the search that ends this method. Printing depends on the cost right, as the
// printed table carries unit cost and amount.
void ConversionQueryTab::Enter() {
    page_->Reset();
    btn_UnChk->setEnabled(HasRight(QStringLiteral("kcgl"), 15));
    page_->PrintButton()->setEnabled(RightShowCost);
    btnSearchClick();
}

void ConversionQueryTab::btnSearchClick() {
    page_->Search();
}

// One window serves both pages, so its caption is set before each opening. A warehouse picked from
// the split page also limits the next bundle search.
void ConversionQueryTab::btn_CxClick() {
    TF_Cfkb_Cx* f = Form(F_Cfkb_Cx);
    f->SetBundle(bundle_);
    ShowModalForm(f);
    // Either button applies the boxes as they stand.
    auto code = [](CodedCombo* box) {
        // No selection and the code -1 both become an empty string, which the statement treats as
        // no condition. A code such as 03 passes unchanged and adds a test on a.ck_sn.
        if (!box || box->currentIndex() < 0) return QString();
        const QString c = GetComboCode(box, box->currentIndex());
        return c == QLatin1String("-1") ? QString() : c;
    };
    filterWarehouse = code(f->comCk);
    filterHandler = code(f->comUser);
    LoginMode.clear();
    btnSearchClick();
}

// Empty when the grid is missing or no row is current; both callers stop on that.
QString ConversionQueryTab::currentNumber() const {
    DataGrid* grid = page_->MasterGrid(0);
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(QStringLiteral("gl_djh"));
}

// The enabled state set by Enter carries the rights check. It is tested again because this public
// method can be called without the button.
void ConversionQueryTab::btn_UnChkClick() {
    if (!btn_UnChk->isEnabled()) return;
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // The unchecking call reports through the global UncheckResult. Clearing it first keeps an
    // "ok" left by an earlier call from being taken for this one's; any other outcome leaves the
    // list as it is.
    UncheckResult.clear();
    if (bundle_)
        UncheckKb(number);
    else
        UncheckCf(number);
    if (UncheckResult == QLatin1String("ok")) btnSearchClick();
    UncheckResult.clear();
}

// Also runs on a double click in the master grid, and does nothing without a current row.
void ConversionQueryTab::btn_ChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    PreviewDocument(bundle_ ? BundleKind() : SplitKind(), number, QStringLiteral("2"), nullptr, window());
}

// The base window's chkPd is hidden because btn_CxClick reads just the warehouse and handler
// boxes.
TF_Cfkb_Cx::TF_Cfkb_Cx() : StockQueryFilter(QStringLiteral("TF_Cfkb_Cx"), false) {
    setWindowTitle(QStringLiteral("拆分/捆绑查询"));
    chkPd->hide();
}

void TF_Cfkb_Cx::SetBundle(bool bundle) {
    lCk->setText(bundle ? QStringLiteral("捆绑仓库：") : QStringLiteral("拆分仓库："));
}

#include "sales/goods_issue_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "documents/tied_query.h"
#include "sales/goods_issue_ops.h"
#include "sales/sale_kinds.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Spck* F_Spck = nullptr;

namespace {

using K = QueryColumnKind;

QString issueBinding(const QString& alias) {
    if (!OperatorWarehouseRuleApplies()) return {};
    return QStringLiteral(" and %1.ck_asn like %2")
        .arg(alias, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

QString issuePeriod(const QString& column, const QueryFilter& f) {
    return QStringLiteral(" and %1>=%2 and %1<=%3")
        .arg(column, SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
}

// The checked issues' lines under the query tab's filters: a line a, its header h, the
// customer b, the warehouse c and the sale line p it issued.
QString issueLines(const QueryFilter& f) {
    QString sql =
        QStringLiteral(
            " from jxc_cksp a left join jxc_lsxssp p on p.id2=a.id2 and p.gl_djh=a.gl_djh2 left join "
            "jxc_goods g on g.g_sn=a.g_sn,jxc_ckd h,jxc_khxx b,jxc_ckxx c where a.gl_djh=h.gl_djh and "
            "h.kh_sn=b.kh_sn and h.ck_sn=c.ck_sn and h.ck_status=1") +
        issuePeriod(QStringLiteral("h.ck_rq"), f) + issueBinding(QStringLiteral("c"));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and h.ck_sn=") + SqlQuote(f.warehouse);
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (h.gl_djh like %1 or a.t_ph like %1 or b.kh_name like %1 or b.kh_jm like %1 or "
                   "b.kh_sn like %1)")
                   .arg(f.likeKey());
    return sql;
}

QString issueDocuments(const QueryFilter& f) {
    QString sql =
        QStringLiteral(
            "select a.*,b.kh_name,c.ck_name,d.u_name from jxc_ckd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
            "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ck_status=1") +
        issuePeriod(QStringLiteral("a.ck_rq"), f) + issueBinding(QStringLiteral("c"));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or b.kh_name like %1 or b.kh_jm like %1 or b.kh_sn like %1)")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by a.id desc");
}

// Per goods and unit: the quantities issued, and those sold on the sale lines they issued,
// each sale line counted once.
QString issueSummary(const QueryFilter& f) {
    return QStringLiteral(
               "select x.g_sn,max(g.g_name) as g_name,x.dw_name,max(g.gg_name) as gg_name,max(g.color_name) "
               "as "
               "color_name,max(g.g_sccs) as g_sccs,max(g.g_kc) as g_kc,max(g.g_bz) as g_bz,sum(x.cksl) as "
               "cksl,"
               "sum(x.lssl) as lssl from (select a.g_sn,a.dw_name,a.id2,sum(a.ck_sl) as cksl,max(p.ls_sl) as "
               "lssl"
               "%1 group by a.g_sn,a.dw_name,a.id2) x join jxc_goods g on g.g_sn=x.g_sn group by "
               "x.g_sn,x.dw_name "
               "order by x.g_sn")
        .arg(issueLines(f));
}

QString issueLineRows(const QueryFilter& f, const QString& goods) {
    QString sql =
        QStringLiteral(
            "select a.*,p.ls_sl,g.g_name,g.gg_name,g.color_name,b.kh_name,c.ck_name,h.ck_rq,h.ck_checker,"
            "h.ck_chkrq,h.ck_note") +
        issueLines(f);
    if (!goods.isNull()) sql += QStringLiteral(" and a.g_sn=") + SqlQuote(goods);
    return sql + QStringLiteral(" order by a.id");
}

QString waitingSales(const QueryFilter& f) {
    QString sql =
        QStringLiteral(
            "select a.*,b.kh_name,c.ck_name,d.u_name from jxc_lsxsd a,jxc_khxx b,jxc_ckxx c,jxc_user d "
            "where a.kh_sn=b.kh_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ls_status=1 and "
            "a.gl_djh in (select gl_djh from jxc_lsxssp where ls_sl>ls_cksl+ls_qxsl)") +
        issuePeriod(QStringLiteral("a.ls_xsrq"), f) + issueBinding(QStringLiteral("c"));
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or a.ls_note like %1 or b.kh_name like %1 or b.kh_jm like %1 or "
                   "b.kh_sn like %1)")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by a.id desc");
}

}  // namespace

TF_Spck::TF_Spck() : DocumentForm(GoodsIssueKind()) {
    F_Spck = this;
    buildQueryTab();
    buildWaitingTab();
}

void TF_Spck::buildQueryTab() {
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(cxTab3);
    lay->setContentsMargins(0, 0, 0, 0);

    QueryPageOptions o;
    o.keyName = QStringLiteral("tKey");
    o.keyCaption = QStringLiteral("客户/单据号：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("仓库：");
    o.warehouseBound = &OperatorWarehouseRuleApplies;
    o.searchOnComboChange = true;

    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid1View");
    docs.master.queryName = QStringLiteral("Q_Rkd");
    docs.master.countField = QStringLiteral("gl_djh");
    docs.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ck_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ck_name"), QStringLiteral("出库仓库"), 90},
        {QStringLiteral("ck_zsl"), QStringLiteral("出库数量"), 80, K::Qty, true},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ck_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ck_chkrq"), QStringLiteral("审核时间"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ck_note"), QStringLiteral("备注"), 160},
    };
    docs.statement = &issueDocuments;
    docs.detail.gridName = QStringLiteral("cxGrid11View");
    docs.detail.queryName = QStringLiteral("Q_Rksp2");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_cksp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and "
                   "a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("LMsg3");
    docs.detailCaption = [](db::Query& doc) {
        return doc.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               doc.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("出库单据清单");
    docs.print.title = QStringLiteral("出库单据清单");
    docs.print.countRows = true;
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 34},
                          {QStringLiteral("开单日期"), QStringLiteral("ck_rq"), 24},
                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 28},
                          {QStringLiteral("出库数量"), QStringLiteral("ck_zsl"), 24, 2, true},
                          {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 40},
                          {QStringLiteral("经办人"), QStringLiteral("u_name"), 20},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20}};
    docs.masterDoubleClicked = [this] { btn_Chakan3Click(); };

    QueryView summary;
    summary.name = QStringLiteral("rHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid21View");
    summary.master.queryName = QStringLiteral("Q_Rkhz");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("g_kc"), QStringLiteral("总库存数"), 80, K::Qty, true},
        {QStringLiteral("cksl"), QStringLiteral("出库数量"), 80, K::Qty, true},
        {QStringLiteral("lssl"), QStringLiteral("销售数量"), 80, K::Qty, true},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = &issueSummary;
    summary.detail.gridName = QStringLiteral("cxGrid22View");
    summary.detail.queryName = QStringLiteral("Q_Rkhz2");
    summary.detail.countField = QStringLiteral("gl_djh");
    summary.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位名称"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格名称"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    summary.detailStatement = [this](db::Query& goods) {
        return issueLineRows(query_->Filter(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("gname");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    summary.exportCaption = QStringLiteral("商品出库汇总表");
    summary.print.title = QStringLiteral("商品出库汇总表");
    summary.print.countRows = true;
    summary.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                             {QStringLiteral("出库数量"), QStringLiteral("cksl"), 22, 2, true},
                             {QStringLiteral("销售数量"), QStringLiteral("lssl"), 22, 2, true},
                             {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 22, 2, true},
                             {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24}};
    summary.detailDoubleClicked = [this] { btn_Chakan3Click(); };

    QueryView detail;
    detail.name = QStringLiteral("rMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid35View");
    detail.master.queryName = QStringLiteral("Q_Rklist");
    detail.master.countField = QStringLiteral("gl_djh");
    detail.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ck_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("ck_sl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("ck_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ck_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_djh2"), QStringLiteral("销售单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
        {QStringLiteral("ck_note"), QStringLiteral("备注"), 120},
    };
    detail.statement = [](const QueryFilter& f) { return issueLineRows(f, QString()); };
    detail.exportCaption = QStringLiteral("商品出库明细表");
    detail.print.title = QStringLiteral("商品出库明细表");
    detail.print.countRows = true;
    detail.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                            {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                            {QStringLiteral("出库数量"), QStringLiteral("ck_sl"), 22, 2, true},
                            {QStringLiteral("销售数量"), QStringLiteral("ls_sl"), 22},
                            {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("开单日期"), QStringLiteral("ck_rq"), 22}};
    detail.masterDoubleClicked = [this] { btn_Chakan3Click(); };

    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    query_ = new QueryPage(o, std::move(views), cxTab3);
    query_->setObjectName(QStringLiteral("queryPage3"));
    query_->AddCommand(QStringLiteral("btn_Chakan3"), QStringLiteral("查看单据"),
                       [this] { btn_Chakan3Click(); });
    btn_UnChk = query_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                   [this] { btn_UnChkClick(); });
    btn_UnChkAll = query_->AddCommand(QStringLiteral("btn_UnChkAll"), QStringLiteral("全部取消"),
                                      [this] { btn_UnChkAllClick(); });
    query_->AddCommand(QStringLiteral("btn_Exit3"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(query_);
    cxPage->addTab(cxTab3, QStringLiteral("出库查询"));
}

void TF_Spck::buildWaitingTab() {
    cxTab4 = new QWidget(cxPage);
    cxTab4->setObjectName(QStringLiteral("cxTab4"));
    auto* lay = new QVBoxLayout(cxTab4);
    lay->setContentsMargins(0, 0, 0, 0);

    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate41");
    o.toName = QStringLiteral("tdate42");
    o.keyName = QStringLiteral("tKey4");
    o.keyCaption = QStringLiteral("按客户/单据号/单据备注查询：");

    QueryView waiting;
    waiting.name = QStringLiteral("rbWaiting");
    waiting.caption = QStringLiteral("待出库单据");
    waiting.master.gridName = QStringLiteral("cxGrid41View");
    waiting.master.queryName = QStringLiteral("Q_Lsxsd");
    waiting.master.countField = QStringLiteral("gl_djh");
    waiting.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ls_yfje"), QStringLiteral("应收金额"), 85, K::Amount, true},
        {QStringLiteral("ls_sfje"), QStringLiteral("实收金额"), 85, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 160},
    };
    waiting.statement = &waitingSales;
    waiting.detail.gridName = QStringLiteral("cxGrid42View");
    waiting.detail.queryName = QStringLiteral("Q_Lsxssp2");
    waiting.detail.countField = QStringLiteral("g_sn");
    waiting.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("ls_cksl"), QStringLiteral("出库数量"), 70, K::Qty, true},
        {QStringLiteral("ls_sl"), QStringLiteral("销售数量"), 70, K::Qty, true},
        {QStringLiteral("ls_taxdj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
    };
    waiting.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_lsxssp a,jxc_goods b where "
                   "a.g_sn=b.g_sn "
                   "and a.ls_sl>a.ls_cksl+a.ls_qxsl and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    waiting.detailLabelName = QStringLiteral("ghsname4");
    waiting.detailCaption = [](db::Query& doc) {
        return doc.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               doc.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    waiting.exportCaption = QStringLiteral("待出库单据");

    std::vector<QueryView> views;
    views.push_back(std::move(waiting));
    waiting_ = new QueryPage(o, std::move(views), cxTab4);
    waiting_->setObjectName(QStringLiteral("queryPage4"));
    btn_Zdrk4 = waiting_->AddCommand(QStringLiteral("btn_Zdrk4"), QStringLiteral("整单出库"),
                                     [this] { btn_Zdrk4Click(); });
    btn_Qxck = waiting_->AddCommand(QStringLiteral("btn_Qxck"), QStringLiteral("取消出库"),
                                    [this] { btn_QxckClick(); });
    waiting_->AddCommand(QStringLiteral("btn_Exit4"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(waiting_);
    cxPage->addTab(cxTab4, QStringLiteral("待出库单据查询"));

    connect(cxPage, &QTabWidget::currentChanged, this, [this](int) {
        if (cxPage->currentWidget() == cxTab3) {
            query_->SetCurrentView(DocumentView);
            btnSearch3Click();
        } else if (cxPage->currentWidget() == cxTab4) {
            btnSearch4Click();
        }
    });
}

void TF_Spck::FormActivate() {
    DocumentForm::FormActivate();
    query_->Reset();
    waiting_->Reset();
    const bool cancel = HasRight(QStringLiteral("xsgl"), 13);
    btn_UnChk->setEnabled(cancel);
    btn_UnChkAll->setEnabled(cancel);
    // The sales' amounts only with the right to see sale prices.
    DataGrid* list = waiting_->MasterGrid(0);
    list->SetColumnAllowed(QStringLiteral("ls_yfje"), RightShowSalePrice);
    list->SetColumnAllowed(QStringLiteral("ls_sfje"), RightShowSalePrice);
    DataGrid* lines = waiting_->DetailGrid(0);
    lines->SetColumnAllowed(QStringLiteral("ls_taxdj"), RightShowSalePrice);
    lines->SetColumnAllowed(QStringLiteral("ls_zje"), RightShowSalePrice);
}

void TF_Spck::FormClose() {
    query_->CloseQueries();
    waiting_->CloseQueries();
    DocumentForm::FormClose();
}

void TF_Spck::KeyF2() {
    if (cxPage->currentWidget() == cxTab3) return btnSearch3Click();
    if (cxPage->currentWidget() == cxTab4) return btnSearch4Click();
    DocumentForm::KeyF2();
}

// ---------------------------------------------------------------- 出库查询

void TF_Spck::btnSearch3Click() {
    query_->Search();
}

QString TF_Spck::currentNumber(int view) const {
    DataGrid* grid = view == SummaryView ? query_->DetailGrid(view) : query_->MasterGrid(view);
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(QStringLiteral("gl_djh"));
}

void TF_Spck::btn_Chakan3Click() {
    const QString number = currentNumber(query_->CurrentView());
    if (number.isEmpty()) return;
    PreviewDocument(GoodsIssueKind(), number, QStringLiteral("2"), nullptr, this);
}

void TF_Spck::btn_UnChkClick() {
    TiedUncheckCurrent(GoodsIssueKind(), *query_, DocumentView, btn_UnChk);
}

void TF_Spck::btn_UnChkAllClick() {
    TiedUncheckListed(GoodsIssueKind(), *query_, DocumentView, btn_UnChkAll);
}

// ---------------------------------------------------------------- 待出库单据查询

void TF_Spck::btnSearch4Click() {
    waiting_->Search();
}

void TF_Spck::btn_Zdrk4Click() {
    DataGrid* list = waiting_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    const QString sale = list->CurrentText(QStringLiteral("gl_djh"));
    if (!GoodsIssueWholeAllowed(sale, list->CurrentText(QStringLiteral("ck_sn")))) return;
    EntryHeaderValues v;
    v.partyCode = list->CurrentText(QStringLiteral("kh_sn"));
    v.partyName = list->CurrentText(QStringLiteral("kh_name"));
    v.note = list->CurrentText(QStringLiteral("ls_note"));
    v.warehouseName = list->CurrentText(QStringLiteral("ck_name"));
    v.handlerName = list->CurrentText(QStringLiteral("u_name"));
    {
        db::Transaction tx(Db());
        CopyOpenSaleLines(sale, ClaimEntryNumber());
        tx.commit();
    }
    SetEntryHeader(v);
    openGridViewData(jsn->text());
    updateBottomJe();
    cxPage->setCurrentWidget(cxTab1);
}

void TF_Spck::btn_QxckClick() {
    DataGrid* list = waiting_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n将会自动生成"
            "一个新的顾客退货单据\r\n\r\n冲平未出库商品的数量，确认吗？")))
        return;
    CancelIssueRest(list->CurrentText(QStringLiteral("gl_djh")));
    btnSearch4Click();
}

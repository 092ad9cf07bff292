#include "purchasing/goods_receipt_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "documents/tied_query.h"
#include "purchasing/goods_receipt_ops.h"
#include "purchasing/purchase_kinds.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cgrk* F_Cgrk = nullptr;

namespace {

using K = QueryColumnKind;

QString boundCondition(const QString& alias) {
    if (!OperatorWarehouseRuleApplies()) return {};
    return QStringLiteral(" and %1.ck_asn like %2")
        .arg(alias, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')));
}

// The checked receipts' lines under the query tab's filters: a line a, its header h, the
// supplier b and the warehouse c.
QString filteredLines(const QueryFilter& f) {
    QString sql =
        QStringLiteral(
            " from jxc_rksp a,jxc_rkd h,jxc_ghsxx b,jxc_ckxx c where a.gl_djh=h.gl_djh and h.ghs_sn=b.ghs_sn "
            "and h.ck_sn=c.ck_sn and h.rk_status=1 and h.rk_rq>=%1 and h.rk_rq<=%2")
            .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    sql += boundCondition(QStringLiteral("c"));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and h.ck_sn=") + SqlQuote(f.warehouse);
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (h.gl_djh like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or b.ghs_sn like %1)")
                   .arg(f.likeKey());
    return sql;
}

QString documentStatement(const QueryFilter& f) {
    QString sql =
        QStringLiteral(
            "select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_rkd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where "
            "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.rk_status=1 and a.rk_rq>=%1 and "
            "a.rk_rq<=%2")
            .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    sql += boundCondition(QStringLiteral("c"));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and a.ck_sn=") + SqlQuote(f.warehouse);
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or b.ghs_sn like %1)")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by a.id desc");
}

// Per goods and unit: the quantities received, and those bought on the purchase lines they
// came against, each purchase line counted once.
QString summaryStatement(const QueryFilter& f) {
    return QStringLiteral(
               "select x.g_sn,max(g.g_name) as g_name,x.dw_name,max(g.gg_name) as gg_name,max(g.color_name) "
               "as "
               "color_name,max(g.g_sccs) as g_sccs,max(g.g_kc) as g_kc,max(g.g_bz) as g_bz,sum(x.rksl) as "
               "rksl,"
               "sum(x.jhsl) as jhsl from (select a.g_sn,a.dw_name,a.id2,sum(a.rk_sl) as rksl,max(p.jh_sl) as "
               "jhsl "
               "%1 group by a.g_sn,a.dw_name,a.id2) x join jxc_goods g on g.g_sn=x.g_sn group by "
               "x.g_sn,x.dw_name "
               "order by x.g_sn")
        .arg(filteredLines(f).replace(
            QStringLiteral(" from jxc_rksp a,"),
            QStringLiteral(" from jxc_rksp a left join jxc_jhsp p on p.id2=a.id2 and "
                           "p.j_sn=a.j_sn,")));
}

QString lineRowsStatement(const QueryFilter& f, const QString& goods) {
    QString lines = filteredLines(f);
    lines.replace(
        QStringLiteral(" from jxc_rksp a,"),
        QStringLiteral(" from jxc_rksp a left join jxc_jhsp p on p.id2=a.id2 and p.j_sn=a.j_sn left join "
                       "jxc_goods g on g.g_sn=a.g_sn,"));
    QString sql =
        QStringLiteral(
            "select a.*,p.jh_sl,g.g_name,g.gg_name,g.color_name,b.ghs_name,c.ck_name,h.rk_rq,h.rk_checker,"
            "h.rk_chkrq,h.rk_note") +
        lines;
    if (!goods.isNull()) sql += QStringLiteral(" and a.g_sn=") + SqlQuote(goods);
    return sql + QStringLiteral(" order by a.id");
}

}  // namespace

TF_Cgrk::TF_Cgrk() : DocumentForm(GoodsReceiptKind()) {
    F_Cgrk = this;
    buildQueryTab();
    buildOpenTab();
}

void TF_Cgrk::buildQueryTab() {
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(cxTab3);
    lay->setContentsMargins(0, 0, 0, 0);

    QueryPageOptions o;
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = QStringLiteral("供货商/单据号：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("仓库：");
    o.warehouseBound = &OperatorWarehouseRuleApplies;
    o.searchOnComboChange = true;

    QueryView docs;
    docs.name = QStringLiteral("rbDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid1View");
    docs.master.queryName = QStringLiteral("Q_Rkd");
    docs.master.countField = QStringLiteral("ghs_name");
    docs.master.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("rk_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ck_name"), QStringLiteral("入库仓库"), 90},
        {QStringLiteral("rk_zsl"), QStringLiteral("入库数量"), 80, K::Qty, true},
        {QStringLiteral("rk_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("rk_chkrq"), QStringLiteral("审核时间"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("rk_note"), QStringLiteral("备注"), 160},
    };
    docs.statement = &documentStatement;
    docs.detail.gridName = QStringLiteral("cxGrid11View");
    docs.detail.queryName = QStringLiteral("Q_Rksp");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("rk_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_rksp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("LMsg3");
    docs.detailCaption = [](db::Query& doc) {
        return doc.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               doc.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("入库单据清单");
    docs.print.title = QStringLiteral("入库单据清单");
    docs.print.countRows = true;
    docs.print.columns = {{QStringLiteral("单据号"), QStringLiteral("gl_djh"), 34},
                          {QStringLiteral("开单日期"), QStringLiteral("rk_rq"), 24},
                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 28},
                          {QStringLiteral("入库数量"), QStringLiteral("rk_zsl"), 24, 2, true},
                          {QStringLiteral("经办人"), QStringLiteral("u_name"), 20},
                          {QStringLiteral("操作员"), QStringLiteral("a_name"), 20},
                          {QStringLiteral("备注"), QStringLiteral("rk_note"), 40}};
    docs.masterDoubleClicked = [this] { btnChaKan3Click(); };

    QueryView summary;
    summary.name = QStringLiteral("rbHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid21View");
    summary.master.queryName = QStringLiteral("Q_RkHz");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("rksl"), QStringLiteral("入库数量"), 80, K::Qty, true},
        {QStringLiteral("jhsl"), QStringLiteral("进货数量"), 80, K::Qty, true},
        {QStringLiteral("g_kc"), QStringLiteral("总库存数"), 80, K::Qty, true},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = &summaryStatement;
    summary.detail.gridName = QStringLiteral("cxGrid22View");
    summary.detail.queryName = QStringLiteral("Q_RkHzMx");
    summary.detail.countField = QStringLiteral("gl_djh");
    summary.detail.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("rk_sl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("t_jhrq"), QStringLiteral("交货日期"), 85},
    };
    summary.detailStatement = [this](db::Query& goods) {
        return lineRowsStatement(query_->Filter(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("LMsg32");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    summary.exportCaption = QStringLiteral("商品入库汇总表");
    summary.print.title = QStringLiteral("商品入库汇总表");
    summary.print.countRows = true;
    summary.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                             {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                             {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                             {QStringLiteral("入库数量"), QStringLiteral("rksl"), 22, 2, true},
                             {QStringLiteral("进货数量"), QStringLiteral("jhsl"), 22, 2, true},
                             {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 22, 2, true},
                             {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 24}};
    summary.detailDoubleClicked = [this] { btnChaKan3Click(); };

    QueryView detail;
    detail.name = QStringLiteral("rbMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid35View");
    detail.master.queryName = QStringLiteral("Q_RkMx");
    detail.master.countField = QStringLiteral("gl_djh");
    detail.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("rk_rq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库"), 80},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("rk_sl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty},
        {QStringLiteral("j_sn"), QStringLiteral("进货单号"), 120},
        {QStringLiteral("rk_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("rk_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("rk_note"), QStringLiteral("备注"), 120},
    };
    detail.statement = [](const QueryFilter& f) { return lineRowsStatement(f, QString()); };
    detail.exportCaption = QStringLiteral("商品入库明细表");
    detail.print.title = QStringLiteral("商品入库明细表");
    detail.print.countRows = true;
    detail.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                            {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                            {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                            {QStringLiteral("入库数量"), QStringLiteral("rk_sl"), 22, 2, true},
                            {QStringLiteral("进货数量"), QStringLiteral("jh_sl"), 22},
                            {QStringLiteral("单据号"), QStringLiteral("gl_djh"), 32},
                            {QStringLiteral("开单日期"), QStringLiteral("rk_rq"), 22}};
    detail.masterDoubleClicked = [this] { btnChaKan3Click(); };

    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    query_ = new QueryPage(o, std::move(views), cxTab3);
    query_->setObjectName(QStringLiteral("queryPage3"));
    query_->AddCommand(QStringLiteral("btnChaKan3"), QStringLiteral("查看单据"),
                       [this] { btnChaKan3Click(); });
    btnUnCheck = query_->AddCommand(QStringLiteral("btnUnCheck"), QStringLiteral("取消审核"),
                                    [this] { btnUnCheckClick(); });
    btnUnCheckAll = query_->AddCommand(QStringLiteral("btnUnCheckAll"), QStringLiteral("全部取消"),
                                       [this] { btnUnCheckAllClick(); });
    query_->AddCommand(QStringLiteral("btnExit3"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(query_);
    cxPage->addTab(cxTab3, QStringLiteral("入库查询"));
}

void TF_Cgrk::buildOpenTab() {
    cxTab4 = new QWidget(cxPage);
    cxTab4->setObjectName(QStringLiteral("cxTab4"));
    auto* lay = new QVBoxLayout(cxTab4);
    lay->setContentsMargins(0, 0, 0, 0);

    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate41");
    o.toName = QStringLiteral("tdate42");
    o.keyName = QStringLiteral("tKey4");
    o.keyCaption = QStringLiteral("按供货商/单据号/单据备注查询：");

    QueryView open;
    open.name = QStringLiteral("rbOpen");
    open.caption = QStringLiteral("待入库单据");
    open.master.gridName = QStringLiteral("cxGrid41View");
    open.master.queryName = QStringLiteral("Q_Jhd4");
    open.master.countField = QStringLiteral("j_sn");
    open.master.columns = {
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 85, K::Amount, true},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 85, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 160},
    };
    open.statement = [](const QueryFilter& f) {
        QString sql =
            QStringLiteral(
                "select a.*,b.ghs_name,c.ck_name,d.u_name from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
                "where a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_status=1 and a.j_sn "
                "in "
                "(select distinct j_sn from jxc_jhsp where jh_sl>jh_rksl+jh_qxsl) and a.j_jhrq>=%1 and "
                "a.j_jhrq<=%2")
                .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
        sql += boundCondition(QStringLiteral("c"));
        if (!f.key.isEmpty())
            sql += QStringLiteral(
                       " and (a.j_sn like %1 or a.j_note like %1 or b.ghs_name like %1 or b.ghs_jm like %1 "
                       "or b.ghs_sn like %1)")
                       .arg(f.likeKey());
        return sql + QStringLiteral(" order by a.id desc");
    };
    open.detail.gridName = QStringLiteral("cxGrid42View");
    open.detail.queryName = QStringLiteral("Q_Jhsp4");
    open.detail.countField = QStringLiteral("g_sn");
    open.detail.columns = {
        {QStringLiteral("j_sn"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("jh_rksl"), QStringLiteral("入库数量"), 70, K::Qty, true},
        {QStringLiteral("jh_sl"), QStringLiteral("进货数量"), 70, K::Qty, true},
        {QStringLiteral("jh_taxdj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 85, K::Amount, true},
    };
    open.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_jhsp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.jh_sl>a.jh_rksl+a.jh_qxsl and a.j_sn=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("j_sn")).AsString()));
    };
    open.detailLabelName = QStringLiteral("ghsname4");
    open.detailCaption = [](db::Query& doc) {
        return doc.FieldByName(QStringLiteral("j_sn")).AsString() + QLatin1Char(' ') +
               doc.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    open.exportCaption = QStringLiteral("待入库单据");

    std::vector<QueryView> views;
    views.push_back(std::move(open));
    open_ = new QueryPage(o, std::move(views), cxTab4);
    open_->setObjectName(QStringLiteral("queryPage4"));
    btn_Zdrk4 = open_->AddCommand(QStringLiteral("btn_Zdrk4"), QStringLiteral("整单入库"),
                                  [this] { btn_Zdrk4Click(); });
    btn_Qxck = open_->AddCommand(QStringLiteral("btn_Qxck"), QStringLiteral("取消入库"),
                                 [this] { btn_QxckClick(); });
    open_->AddCommand(QStringLiteral("btnExit4"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(open_);
    cxPage->addTab(cxTab4, QStringLiteral("待入库单据查询"));

    connect(cxPage, &QTabWidget::currentChanged, this, [this](int) {
        if (cxPage->currentWidget() == cxTab3) {
            query_->SetCurrentView(DocumentView);
            btnSearch3Click();
        } else if (cxPage->currentWidget() == cxTab4) {
            btnSearch4Click();
        }
    });
}

void TF_Cgrk::FormActivate() {
    DocumentForm::FormActivate();
    query_->Reset();
    open_->Reset();
    const bool cancel = HasRight(QStringLiteral("cggl"), 12);
    btnUnCheck->setEnabled(cancel);
    btnUnCheckAll->setEnabled(cancel);
    // Prices of the purchase receipts only with the right to see costs.
    DataGrid* list = open_->MasterGrid(0);
    list->SetColumnAllowed(QStringLiteral("j_yfje"), RightShowCost);
    list->SetColumnAllowed(QStringLiteral("j_sfje"), RightShowCost);
    DataGrid* lines = open_->DetailGrid(0);
    lines->SetColumnAllowed(QStringLiteral("jh_taxdj"), RightShowCost);
    lines->SetColumnAllowed(QStringLiteral("jh_zje"), RightShowCost);
}

void TF_Cgrk::FormClose() {
    query_->CloseQueries();
    open_->CloseQueries();
    DocumentForm::FormClose();
}

void TF_Cgrk::KeyF2() {
    if (cxPage->currentWidget() == cxTab3) return btnSearch3Click();
    if (cxPage->currentWidget() == cxTab4) return btnSearch4Click();
    DocumentForm::KeyF2();
}

// ---------------------------------------------------------------- 入库查询

void TF_Cgrk::btnSearch3Click() {
    query_->Search();
}

QString TF_Cgrk::currentNumber(int view) const {
    DataGrid* grid = view == SummaryView ? query_->DetailGrid(view) : query_->MasterGrid(view);
    if (!grid || grid->CurrentRow() < 0) return {};
    return grid->CurrentText(QStringLiteral("gl_djh"));
}

void TF_Cgrk::btnChaKan3Click() {
    const QString number = currentNumber(query_->CurrentView());
    if (number.isEmpty()) return;
    PreviewDocument(GoodsReceiptKind(), number, QStringLiteral("2"), nullptr, this);
}

void TF_Cgrk::btnUnCheckClick() {
    TiedUncheckCurrent(GoodsReceiptKind(), *query_, DocumentView, btnUnCheck);
}

void TF_Cgrk::btnUnCheckAllClick() {
    TiedUncheckListed(GoodsReceiptKind(), *query_, DocumentView, btnUnCheckAll);
}

// ---------------------------------------------------------------- 待入库单据查询

void TF_Cgrk::btnSearch4Click() {
    open_->Search();
}

void TF_Cgrk::btn_Zdrk4Click() {
    DataGrid* list = open_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    const QString receipt = list->CurrentText(QStringLiteral("j_sn"));
    EntryHeaderValues v;
    v.partyCode = list->CurrentText(QStringLiteral("ghs_sn"));
    v.partyName = list->CurrentText(QStringLiteral("ghs_name"));
    v.note = list->CurrentText(QStringLiteral("j_note"));
    v.warehouseName = list->CurrentText(QStringLiteral("ck_name"));
    v.handlerName = list->CurrentText(QStringLiteral("u_name"));
    {
        db::Transaction tx(Db());
        CopyOpenReceiptLines(receipt, ClaimEntryNumber());
        tx.commit();
    }
    SetEntryHeader(v);
    openGridViewData(jsn->text());
    updateBottomJe();
    cxPage->setCurrentWidget(cxTab1);
}

void TF_Cgrk::btn_QxckClick() {
    DataGrid* list = open_->MasterGrid(0);
    if (list->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n"
            "将会自动生成一个新的采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？")))
        return;
    CancelReceiptRest(list->CurrentText(QStringLiteral("j_sn")));
    btnSearch4Click();
}

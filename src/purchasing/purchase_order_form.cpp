#include "purchasing/purchase_order_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "purchasing/purchase_kinds.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Cgd* F_Cgd = nullptr;

namespace {

using K = QueryColumnKind;

// The goods columns of an order line.
std::vector<QueryColumn> lineColumns() {
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("jh_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("jh_je"), QStringLiteral("金额"), 80, K::Amount, true},
        {QStringLiteral("jh_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("jh_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("jh_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 90, K::Amount, true},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("jh_bz"), QStringLiteral("商品备注"), 100},
    };
}

// The period, warehouse and key conditions both views share; f is the order header.
QString orderConditions(const QueryFilter& f, const QString& keyColumns) {
    QString sql = QStringLiteral(" and f.j_jhrq>=%1 and f.j_jhrq<=%2 ")
                      .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    if (f.warehouse != QLatin1String("-1")) sql += QStringLiteral(" and f.ck_sn=%1 ").arg(SqlQuote(f.warehouse));
    if (!f.key.isEmpty()) {
        QStringList likes;
        for (const QString& c : keyColumns.split(QLatin1Char(',')))
            likes << QStringLiteral("%1 like %2").arg(c, f.likeKey());
        sql += QStringLiteral(" and (%1) ").arg(likes.join(QStringLiteral(" or ")));
    }
    return sql;
}

QueryView ordersView(std::function<void()> view) {
    QueryView v;
    v.name = QStringLiteral("rbDjb");
    v.caption = QStringLiteral("单据表");
    v.master.gridName = QStringLiteral("cxGrid4");
    v.master.queryName = QStringLiteral("Q_Cgd");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 150},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("j_yfje"), QStringLiteral("应付金额"), 90, K::Amount, true},
        {QStringLiteral("j_sfje"), QStringLiteral("实付金额"), 90, K::Amount, true},
        {QStringLiteral("j_kmmc"), QStringLiteral("付款方式"), 80},
        {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 160},
    };
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral("select f.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd f,jxc_ghsxx b,jxc_ckxx c,"
                              "jxc_user d where f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and f.ghs_sn=b.ghs_sn and "
                              "f.j_status=1 ") +
               orderConditions(f, QStringLiteral("f.gl_djh,f.j_note,b.ghs_name,b.ghs_jm,b.ghs_sn")) +
               QStringLiteral(" order by f.id desc");
    };
    v.detail.gridName = QStringLiteral("cxGrid5");
    v.detail.queryName = QStringLiteral("Q_Cgsp");
    v.detail.countField = QStringLiteral("g_sn");
    std::vector<QueryColumn> lines = lineColumns();
    lines.insert(lines.begin() + 7, QueryColumn{QStringLiteral("dj"), QStringLiteral("折后价"), 70, K::Amount});
    v.detail.columns = lines;
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral("select a.*,a.jh_dj*a.jh_dzl as dj,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                              "b.g_bz from jxc_cgsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("ghsname3");
    v.detailCaption = [](db::Query& order) { return order.FieldByName(QStringLiteral("ghs_name")).AsString(); };
    v.exportCaption = QStringLiteral("采购订单");
    v.masterDoubleClicked = view;
    return v;
}

QueryView linesView(std::function<void()> view) {
    QueryView v;
    v.name = QStringLiteral("rbMxb");
    v.caption = QStringLiteral("明细表");
    v.master.gridName = QStringLiteral("cxGrid6");
    v.master.queryName = QStringLiteral("Q_Cgsp2");
    v.master.countField = QStringLiteral("gl_djh");
    std::vector<QueryColumn> columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
    };
    for (const QueryColumn& c : lineColumns()) columns.push_back(c);
    for (const QueryColumn& c : std::initializer_list<QueryColumn>{
             {QStringLiteral("j_kmmc"), QStringLiteral("付款方式"), 80},
             {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
             {QStringLiteral("j_chkrq"), QStringLiteral("审核日期"), 85},
             {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
             {QStringLiteral("j_note"), QStringLiteral("备注"), 140},
         })
        columns.push_back(c);
    v.master.columns = columns;
    // Lines of pending orders too; the remark is the order's.
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral("select a.*,b.ghs_name,c.ck_name,d.u_name,f.j_jhrq,f.j_kmmc,f.j_checker,f.j_chkrq,"
                              "f.j_note,e.g_name,e.gg_name,e.color_name,e.g_sccs from jxc_cgsp a,jxc_ghsxx b,"
                              "jxc_ckxx c,jxc_user d,jxc_goods e,jxc_cgd f where a.gl_djh=f.gl_djh and "
                              "f.ghs_sn=b.ghs_sn and f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and a.g_sn=e.g_sn ") +
               orderConditions(f, QStringLiteral("a.gl_djh,f.j_note,b.ghs_sn,b.ghs_name,b.ghs_jm")) +
               QStringLiteral(" order by a.gl_djh desc,a.id desc");
    };
    v.exportCaption = QStringLiteral("采购订单明细");
    v.masterDoubleClicked = view;
    return v;
}

}  // namespace

TF_Cgd::TF_Cgd() : DocumentForm(PurchaseOrderKind()) {
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(cxTab3);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = QStringLiteral("开单日期：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("仓库：");
    o.warehouseBound = [] { return KindWarehouseBound(PurchaseOrderKind()); };
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = QStringLiteral("单据号/备注/供货商信息：");
    std::vector<QueryView> views;
    views.push_back(ordersView([this] { btnChaKan3Click(); }));
    views.push_back(linesView([this] { btnChaKan3Click(); }));
    page_ = new QueryPage(o, std::move(views), cxTab3);
    btnUncheck = page_->AddCommand(QStringLiteral("btnUncheck"), QStringLiteral("取消审核"), [this] { btnUncheckClick(); });
    btnChaKan3 = page_->AddCommand(QStringLiteral("btnChaKan3"), QStringLiteral("查看单据"), [this] { btnChaKan3Click(); });
    btnExit3 = page_->AddCommand(QStringLiteral("btnExit3"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_);
    cxPage->addTab(cxTab3, QStringLiteral("采购订单查询"));
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (cxPage->currentWidget() == cxTab3) btnSearch3Click();
    });
}

void TF_Cgd::FormActivate() {
    DocumentForm::FormActivate();
    page_->Reset();
    btnUncheck->setEnabled(HasRight(QStringLiteral("cggl"), 15));
    applyQueryColumns();
}

void TF_Cgd::applyQueryColumns() {
    const bool tax = StrIsTruePay(ParamHs, PurchaseOrderKind().priceScope) && RightShowCost;
    const bool discount = StrIsTrue(ParamJhzk) && RightShowCost;
    for (DataGrid* g : {page_->MasterGrid(0), page_->DetailGrid(0), page_->MasterGrid(1)}) {
        for (const char* f : {"jh_dj", "jh_zje", "j_yfje", "j_sfje"})
            if (g->HasColumn(QLatin1String(f))) g->SetColumnAllowed(QLatin1String(f), RightShowCost);
        for (const char* f : {"jh_je", "jh_tax", "jh_taxdj", "jh_taxje"})
            if (g->HasColumn(QLatin1String(f))) g->SetColumnVisible(QLatin1String(f), tax);
        if (g->HasColumn(QStringLiteral("jh_dzl"))) g->SetColumnVisible(QStringLiteral("jh_dzl"), discount);
    }
    page_->DetailGrid(0)->SetColumnAllowed(QStringLiteral("dj"), RightShowCost);
}

void TF_Cgd::FormClose() {
    DocumentForm::FormClose();
    page_->CloseQueries();
}

void TF_Cgd::KeyF2() {
    if (cxPage->currentWidget() == cxTab3)
        btnSearch3Click();
    else
        DocumentForm::KeyF2();
}

void TF_Cgd::btnSearch3Click() {
    page_->Search();
}

void TF_Cgd::btnUncheckClick() {
    if (!btnUncheck->isEnabled()) return;
    if (page_->CurrentView() != 0) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    db::Query& orders = page_->MasterQuery(0);
    if (!orders.Active() || page_->MasterGrid(0)->RowCount() == 0 || orders.RecNo() == 0) return;
    if (!MsgAsk(QStringLiteral("您的操作将取消审核当前的单据，确认吗？"))) return;
    // Only the mark goes back: an order already imported stays closed (j_qk) and its lines
    // keep their links.
    const qint64 id = orders.FieldByName(QStringLiteral("id")).AsLargeInt();
    {
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("update jxc_cgd set j_status=0,j_chkrq='',j_checker='' where id=?1 and j_status=1"),
                  {id});
        tx.commit();
    }
    page_->Search();
}

void TF_Cgd::btnChaKan3Click() {
    const int view = page_->CurrentView();
    db::Query& rows = page_->MasterQuery(view);
    if (!rows.Active() || page_->MasterGrid(view)->RowCount() == 0 || rows.RecNo() == 0) return;
    PreviewDocument(Kind(), rows.FieldByName(QStringLiteral("gl_djh")).AsString(), QStringLiteral("2"), nullptr, this);
}

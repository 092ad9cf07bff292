#include "sales/sales_order_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "sales/sales_order_kinds.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Spdd* F_Spdd = nullptr;

namespace {

using SK = QueryColumnKind;

std::vector<QueryColumn> orderLineColumns() {
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ls_dzl"), QStringLiteral("打折率"), 50},
        {QStringLiteral("ls_lsj"), QStringLiteral("零售价"), 70, SK::Amount},
        {QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, SK::Amount},
        {QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, SK::Qty, true},
        {QStringLiteral("ls_je"), QStringLiteral("金额"), 80, SK::Amount, true},
        {QStringLiteral("ls_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, SK::Amount},
        {QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, SK::Amount, true},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 90, SK::Amount, true},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("ls_bz"), QStringLiteral("备注"), 100},
    };
}

// The period, warehouse and key conditions both views share; f is the order header, whose
// remark (ls_note) the key matches in both.
QString orderQueryConditions(const QueryFilter& f, const QString& keyColumns) {
    QString sql = QStringLiteral(" and f.ls_xsrq>=%1 and f.ls_xsrq<=%2 ")
                      .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    if (f.warehouse != QLatin1String("-1"))
        sql += QStringLiteral(" and f.ck_sn=%1 ").arg(SqlQuote(f.warehouse));
    if (!f.key.isEmpty()) {
        QStringList likes;
        for (const QString& c : keyColumns.split(QLatin1Char(',')))
            likes << QStringLiteral("%1 like %2").arg(c, f.likeKey());
        sql += QStringLiteral(" and (%1) ").arg(likes.join(QStringLiteral(" or ")));
    }
    return sql;
}

QueryView salesOrdersView(std::function<void()> view) {
    QueryView v;
    v.name = QStringLiteral("rDjb");
    v.caption = QStringLiteral("单据表");
    v.master.gridName = QStringLiteral("cxGrid31");
    v.master.queryName = QStringLiteral("Q_Cgd");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("ls_yfje"), QStringLiteral("应付金额"), 90, SK::Amount, true},
        {QStringLiteral("ls_sfje"), QStringLiteral("实付金额"), 90, SK::Amount, true},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 160},
    };
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral(
                   "select f.*,c.ck_name,d.u_name,b.kh_name from jxc_xsd f,jxc_khxx b,jxc_ckxx c,"
                   "jxc_user d where f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and f.kh_sn=b.kh_sn and "
                   "f.ls_status=1 ") +
               orderQueryConditions(f, QStringLiteral("f.gl_djh,f.ls_note,b.kh_name,b.kh_jm,b.kh_sn")) +
               QStringLiteral(" order by f.id desc");
    };
    v.detail.gridName = QStringLiteral("cxGrid32");
    v.detail.queryName = QStringLiteral("Q_Cgsp");
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = orderLineColumns();
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral(
                   "select a.*,a.ls_dj*a.ls_dzl as dj,b.g_name,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                   "b.g_bz from jxc_xssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("LMsg");
    v.detailCaption = [](db::Query& order) {
        return QStringLiteral("单据的详细信息：") + order.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    v.exportCaption = QStringLiteral("销售订单");
    v.masterDoubleClicked = view;
    return v;
}

QueryView salesOrderLinesView(std::function<void()> view) {
    QueryView v;
    v.name = QStringLiteral("rMxb");
    v.caption = QStringLiteral("明细表");
    v.master.gridName = QStringLiteral("cxGrid33");
    v.master.queryName = QStringLiteral("Q_Cgsp2");
    v.master.countField = QStringLiteral("gl_djh");
    v.master.columns = {
        {QStringLiteral("ls_xsrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("ls_dj"), QStringLiteral("单价"), 70, SK::Amount},
        {QStringLiteral("ls_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("ls_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("ls_taxdj"), QStringLiteral("含税单价"), 70, SK::Amount},
        {QStringLiteral("ls_je"), QStringLiteral("金额"), 80, SK::Amount, true},
        {QStringLiteral("ls_taxje"), QStringLiteral("税额"), 70, SK::Amount, true},
        {QStringLiteral("ls_sl"), QStringLiteral("数量"), 70, SK::Qty, true},
        {QStringLiteral("ls_zje"), QStringLiteral("总金额"), 90, SK::Amount, true},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 50},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("ls_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("ls_chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("ls_note"), QStringLiteral("备注"), 140},
    };
    // The lines of pending orders of the period too.
    v.statement = [](const QueryFilter& f) {
        return QStringLiteral(
                   "select a.*,b.kh_name,c.ck_name,d.u_name,f.ls_xsrq,f.ls_kmmc,f.ls_checker,f.ls_chkrq,"
                   "f.ls_note,e.g_name,e.gg_name,e.color_name,e.g_sccs from jxc_xssp a,jxc_khxx b,"
                   "jxc_ckxx c,jxc_user d,jxc_goods e,jxc_xsd f where a.gl_djh=f.gl_djh and "
                   "f.kh_sn=b.kh_sn and f.ck_sn=c.ck_sn and f.u_sn=d.u_sn and a.g_sn=e.g_sn ") +
               orderQueryConditions(f, QStringLiteral("a.gl_djh,f.ls_note,b.kh_sn,b.kh_name,b.kh_jm")) +
               QStringLiteral(" order by a.gl_djh desc,a.id desc");
    };
    v.exportCaption = QStringLiteral("销售订单明细");
    v.masterDoubleClicked = view;
    return v;
}

}  // namespace

TF_Spdd::TF_Spdd() : DocumentForm(SalesOrderKind()) {
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(cxTab3);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = QStringLiteral("查询时间：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("收货仓库：");
    o.warehouseBound = [] { return KindWarehouseBound(SalesOrderKind()); };
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = QStringLiteral("单据号/备注/客户信息：");
    std::vector<QueryView> views;
    views.push_back(salesOrdersView([this] { btn_Chakan3Click(); }));
    views.push_back(salesOrderLinesView([this] { btn_Chakan3Click(); }));
    page_ = new QueryPage(o, std::move(views), cxTab3);
    btn_UnChk = page_->AddCommand(QStringLiteral("btn_UnChk"), QStringLiteral("取消审核"),
                                  [this] { btn_UnChkClick(); });
    btn_Chakan3 = page_->AddCommand(QStringLiteral("btn_Chakan3"), QStringLiteral("查看单据"),
                                    [this] { btn_Chakan3Click(); });
    btn_Exit3 = page_->AddCommand(QStringLiteral("btn_Exit3"), QStringLiteral("退出"), [this] { close(); });
    lay->addWidget(page_);
    cxPage->addTab(cxTab3, QStringLiteral("销售订单查询"));
    connect(cxPage, &QTabWidget::currentChanged, this, [this] {
        if (cxPage->currentWidget() == cxTab3) btnSearch3Click();
    });
}

void TF_Spdd::FormActivate() {
    DocumentForm::FormActivate();
    page_->Reset();
    btn_UnChk->setEnabled(HasRight(QStringLiteral("xsgl"), 17));
    applyQueryColumns();
}

void TF_Spdd::applyQueryColumns() {
    const bool tax = StrIsTruePay(ParamHs, SalesOrderKind().priceScope);
    const bool discount = StrIsTrue(ParamJhzk);
    for (DataGrid* g : {page_->MasterGrid(0), page_->DetailGrid(0), page_->MasterGrid(1)}) {
        for (const char* f : {"ls_dj", "ls_zje", "ls_yfje", "ls_sfje"})
            if (g->HasColumn(QLatin1String(f))) g->SetColumnAllowed(QLatin1String(f), RightShowSalePrice);
        for (const char* f : {"ls_je", "ls_tax", "ls_taxdj", "ls_taxje"})
            if (g->HasColumn(QLatin1String(f))) g->SetColumnVisible(QLatin1String(f), tax);
        if (g->HasColumn(QStringLiteral("ls_dzl"))) g->SetColumnVisible(QStringLiteral("ls_dzl"), discount);
        if (g->HasColumn(QStringLiteral("ls_lsj")))
            g->SetColumnVisible(QStringLiteral("ls_lsj"), StrIsTrue(ParamLsj));
    }
}

void TF_Spdd::FormClose() {
    DocumentForm::FormClose();
    page_->CloseQueries();
}

void TF_Spdd::KeyF2() {
    // F2 does nothing on the query tab.
    if (cxPage->currentWidget() == cxTab3) return;
    DocumentForm::KeyF2();
}

void TF_Spdd::btnSearch3Click() {
    page_->Search();
}

void TF_Spdd::btn_UnChkClick() {
    if (!btn_UnChk->isEnabled()) return;
    if (page_->CurrentView() != 0) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    db::Query& orders = page_->MasterQuery(0);
    if (!orders.Active() || page_->MasterGrid(0)->RowCount() == 0 || orders.RecNo() == 0) return;
    if (!MsgAsk(QStringLiteral("您的操作将取消审核当前的单据，确认吗？"))) return;
    // Only the mark goes back: the lines keep their links, an imported order its ls_qk.
    const qint64 id = orders.FieldByName(QStringLiteral("id")).AsLargeInt();
    {
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("update jxc_xsd set ls_status=0,ls_chkrq='',ls_checker='' where id=?1 and "
                                 "ls_status=1"),
                  {id});
        tx.commit();
    }
    page_->Search();
}

void TF_Spdd::btn_Chakan3Click() {
    const int view = page_->CurrentView();
    db::Query& rows = page_->MasterQuery(view);
    if (!rows.Active() || page_->MasterGrid(view)->RowCount() == 0 || rows.RecNo() == 0) return;
    PreviewDocument(Kind(), rows.FieldByName(QStringLiteral("gl_djh")).AsString(), QStringLiteral("2"),
                    nullptr, this);
}

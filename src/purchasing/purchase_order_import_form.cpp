#include "purchasing/purchase_order_import_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/query_page.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TF_Cgjh_ImportDD* F_Cgjh_ImportDD = nullptr;

namespace {

QueryView orderView(std::function<QString(const QueryFilter&)> statement, std::function<void()> pick) {
    using K = QueryColumnKind;
    QueryView v;
    v.name = QStringLiteral("rbOrders");
    v.caption = QStringLiteral("采购订单");
    v.master.gridName = QStringLiteral("cxGrid3");
    v.master.queryName = QStringLiteral("Q_Cgd3");
    v.master.countField = QStringLiteral("ghs_name");
    v.master.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 140},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("j_jhrq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("ck_name"), QStringLiteral("入库仓库"), 90},
        {QStringLiteral("j_yfje"), QStringLiteral("订单金额"), 90, K::Amount, true},
        {QStringLiteral("j_qk"), QStringLiteral("已导入"), 50},
        {QStringLiteral("j_checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("j_chkrq"), QStringLiteral("审核时间"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("j_note"), QStringLiteral("备注"), 140},
    };
    v.statement = std::move(statement);
    v.detail.gridName = QStringLiteral("cxGrid4");
    v.detail.queryName = QStringLiteral("Q_Cgsp3");
    v.detail.countField = QStringLiteral("g_sn");
    v.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("产品规格"), 80},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 80},
        {QStringLiteral("jh_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("jh_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("jh_dzl"), QStringLiteral("折扣"), 50},
        {QStringLiteral("jh_je"), QStringLiteral("金额"), 80, K::Amount, true},
        {QStringLiteral("jh_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("jh_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("jh_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("jh_zje"), QStringLiteral("总金额"), 80, K::Amount, true},
    };
    v.detailStatement = [](db::Query& order) {
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.color_name from jxc_cgsp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(order.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    v.detailLabelName = QStringLiteral("LMsg");
    v.detailCaption = [](db::Query& order) {
        return order.FieldByName(QStringLiteral("gl_djh")).AsString() + QLatin1Char(' ') +
               order.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    v.exportCaption = QStringLiteral("采购订单");
    v.masterDoubleClicked = std::move(pick);
    return v;
}

}  // namespace

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD()
    : FormBase(QStringLiteral("TF_Cgjh_ImportDD"), QStringLiteral("导入采购订单")) {
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = QStringLiteral("开单日期：");
    o.warehouseName = QStringLiteral("comCk3");
    o.warehouseCaption = QStringLiteral("收货仓库：");
    o.keyName = QStringLiteral("tKey3");
    o.keyCaption = QStringLiteral("供货商/单据号：");
    std::vector<QueryView> views;
    views.push_back(orderView([this](const QueryFilter&) { return statement(); }, [this] { btnOKClick(); }));
    page_ = new QueryPage(o, std::move(views), this);
    chkImported_ = new QCheckBox(QStringLiteral("显示已导入单据"));
    chkImported_->setObjectName(QStringLiteral("chkImported"));
    page_->AddFilter(chkImported_);
    page_->AddCommand(QStringLiteral("btnOK"), QStringLiteral("确定"), [this] { btnOKClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"), [this] { close(); });
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(980, 600);
}

void TF_Cgjh_ImportDD::FormActivate() {
    page_->Reset();
    chkImported_->setChecked(false);
    page_->Search();
}

void TF_Cgjh_ImportDD::FormClose() {
    page_->CloseQueries();
}

void TF_Cgjh_ImportDD::btnSearchClick() {
    page_->Search();
}

QString TF_Cgjh_ImportDD::statement() const {
    const QueryFilter f = page_->Filter();
    QString sql =
        QStringLiteral(
            "select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
            "where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.ghs_sn=b.ghs_sn and a.j_status=1 and "
            "a.j_jhrq>=%1 and a.j_jhrq<=%2 ")
            .arg(SqlQuote(f.fromText), SqlQuote(f.toText + QStringLiteral(" 23:59:59")));
    if (!chkImported_->isChecked()) sql += QStringLiteral(" and a.j_qk=0 ");
    if (f.warehouse != QLatin1String("-1"))
        sql += QStringLiteral(" and a.ck_sn=%1 ").arg(SqlQuote(f.warehouse));
    if (!f.key.isEmpty())
        sql += QStringLiteral(
                   " and (a.gl_djh like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or b.ghs_sn like %1) ")
                   .arg(f.likeKey());
    return sql + QStringLiteral(" order by a.gl_djh desc,a.id desc");
}

void TF_Cgjh_ImportDD::btnOKClick() {
    db::Query& order = page_->MasterQuery(0);
    if (!order.Active() || page_->MasterGrid(0)->RowCount() == 0 || order.RecNo() == 0) return;
    DocHost* host = ActiveDocHost();
    if (!host) return;
    const DocWindowKind& kind = host->Kind();
    const DocLineMap& l = kind.line;
    auto text = [&order](const char* field) { return order.FieldByName(QLatin1String(field)).AsString(); };
    const QString orderNumber = text("gl_djh");

    EntryHeaderValues header;
    header.partyCode = text("ghs_sn");
    header.partyName = text("ghs_name");
    header.due = order.FieldByName(QStringLiteral("j_yfje")).AsFloat();
    header.paid = order.FieldByName(QStringLiteral("j_sfje")).AsFloat();
    header.note = text("j_note");
    header.settleMode = order.FieldByName(QStringLiteral("j_jsfs")).AsInteger();
    header.external = orderNumber;
    header.warehouseName = text("ck_name");
    header.handlerName = text("u_name");
    header.accountName = text("j_kmmc");

    // The order's lines replace the operator's own entry lines under the number; lines other
    // operators entered under it stay theirs.
    const QString received = kind.linesReceivedAtOnce() ? QStringLiteral("jh_sl") : QStringLiteral("0");
    QString number;
    {
        db::Transaction tx(Db());
        number = host->ClaimEntryNumber();
        Db().exec(QStringLiteral("delete from %1 where %2=? and a_name=?").arg(kind.lineTable, kind.key),
                  {number, CurOperatorName});
        // An order line checked before the lines carried their own id is linked by its row id.
        Db().exec(QStringLiteral(
                      "insert into %1 (%2,%3,%4,%5,g_sn,a_name,%6,%7,%8,%9,%10,%11,%12,%13,%14,%15,%16,%17,"
                      "%18) select ?,jh_dj,jh_sl,jh_zje,g_sn,?,jh_je,jh_tax,jh_taxdj,jh_taxje,%19,jh_zsl,"
                      "dw_name,g_sptm,jh_dzl,jh_bz,gl_djh,coalesce(id2,id),t_scrq from jxc_cgsp where "
                      "gl_djh=? order by id")
                      .arg(kind.lineTable, kind.key, l.price, l.qty, l.total, l.amount, l.taxRate, l.taxPrice,
                           l.taxAmount)
                      .arg(l.received, l.baseQty, l.unit, l.barcode, l.discount, l.remark, l.orderLink,
                           l.orderLineLink, l.batchDate)
                      .arg(received),
                  {number, CurOperatorName, orderNumber});
        tx.commit();
    }
    ImportedOrderDjh = orderNumber;
    if (kind.party.current) *kind.party.current = header.partyCode;
    host->SetEntryHeader(header);
    host->OpenEntryLines(number);
    page_->CloseQueries();
    close();
}

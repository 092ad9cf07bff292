#include "sales/customer_accounts_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/stat_chart.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/party_box.h"
#include "documents/party_ledger.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "sales/sale_kinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

TF_WlzwKh* F_WlzwKh = nullptr;
TF_WlzwKh_Cx* F_WlzwKh_Cx = nullptr;

namespace {

using CaK = QueryColumnKind;

const QString kCaReceiptWindow = QStringLiteral("TF_Yskgl_Sk");
// A customer that is none: lists nothing for a typed name that is no customer.
const QString kCaNobody = QStringLiteral("\x01");

QString caGoods(const QString& alias, const QString& goods) {
    if (goods.isEmpty()) return {};
    return QStringLiteral(" and (%1.g_sn like %2 or %1.g_name like %2 or %1.g_jm like %2)")
        .arg(alias, SqlQuoteContains(goods));
}

const char* const kCaSaleOrReturn = " and (%1.gl_flag='xs' or %1.gl_flag='xt')";

QString caKinds(const QString& alias) {
    return QString::fromLatin1(kCaSaleOrReturn).arg(alias);
}

// The per-group and per-customer sums of page 6.
const char* const kCaGroupSums =
    "sum(b.gl_sl) as xssl,sum(b.gl_zje) as xsje,sum(b.gl_lr) as xslr,sum(b.gl_je) as je,sum(b.gl_taxje) as "
    "taxje";

}  // namespace

QString CustomerDocumentsSql(const QueryFilter& f, const QString& customer, const QString& filter) {
    QString extra = OperatorWarehouseBinding(QStringLiteral("d"));
    if (!customer.isEmpty()) extra += QStringLiteral(" and a.kh_sn=") + SqlQuote(customer);
    QString sales =
        QStringLiteral(
            "select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.ls_xsrq as rq,'商品销售付款' as fktype,"
            "a.ls_yfje as yfje,a.ls_sfje as sfje,(a.ls_yfje-a.ls_sfje-a.ls_yhje-a.ls_hkje) as wfje,"
            "a.ls_hkje as hkje,a.ls_yhje as yhje,a.ls_yf,a.ls_bzf,a.ls_yffs,a.ls_checker as checker,"
            "a.ls_chkrq as chkrq,a.u_sn,c.u_name,a.a_name,a.ls_note as dnote,b.kh_name,b.kh_jm,"
            "d.ck_name,'1' as dsort from jxc_lsxsd a,jxc_khxx b,jxc_user c,jxc_ckxx d where "
            "a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.ls_status=1") +
        f.period(QStringLiteral("a.ls_xsrq")) + extra;
    QString returns = QStringLiteral(
                          "select a.gl_djh as djh,a.kh_sn,a.ck_sn,a.th_xsrq as rq,'销售退货支出' as fktype,"
                          "a.th_yfje as yfje,a.th_sfje as sfje,(a.th_yfje-a.th_sfje-a.th_hkje) as wfje,"
                          "a.th_hkje as hkje,0 as yhje,0 as ls_yf,0 as ls_bzf,'' as ls_yffs,a.th_checker as "
                          "checker,a.th_chkrq as chkrq,a.u_sn,c.u_name,a.a_name,a.th_note as dnote,b.kh_name,"
                          "b.kh_jm,d.ck_name,'2' as dsort from jxc_xsthd a,jxc_khxx b,jxc_user c,jxc_ckxx d "
                          "where a.kh_sn=b.kh_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1") +
                      f.period(QStringLiteral("a.th_xsrq")) + extra;
    if (!f.key.isEmpty()) {
        sales += QStringLiteral(" and a.gl_djh like ") + f.likeKey();
        returns += QStringLiteral(" and a.gl_djh like ") + f.likeKey();
    }
    QString where;
    if (filter == QLatin1String("XS") || filter == QLatin1String("XT"))
        where = QStringLiteral(" where djh like ") + SqlQuoteContains(filter);
    else if (filter == QLatin1String("qk"))
        where = QStringLiteral(" where round(wfje,6)<>0");
    else if (filter == QLatin1String("yh"))
        where = QStringLiteral(" where round(yhje,6)<>0");
    const QString order = f.sortOrder == 1 ? QStringLiteral(" order by rq desc,dsort,djh desc")
                                           : QStringLiteral(" order by rq,dsort,djh");
    return QStringLiteral("select * from (%1 union %2) DERIVEDTBL%3%4").arg(sales, returns, where, order);
}

QString CustomerFreightSql(const QueryFilter& f, const QString& customer) {
    // Bound through each sale's own warehouse, as the document list is.
    QString sql =
        QStringLiteral(
            "select a.kh_name,b.* from jxc_khxx a,(select m.kh_sn,m.ls_yffs,sum(m.ls_yfje) as yfje,"
            "sum(m.ls_sfje) as sfje,sum(m.ls_yhje) as yhje,sum(m.ls_yf) as yf,sum(m.ls_bzf) as bzf,"
            "sum(n.sl2) as sl from (select y.gl_djh,sum(y.ls_sl) as sl2 from jxc_lsxsd x,jxc_lsxssp y,"
            "jxc_ckxx z where x.gl_djh=y.gl_djh and x.ck_sn=z.ck_sn and x.ls_status=1%1%2 and "
            "(x.ls_yf>0 or x.ls_bzf>0) group by y.gl_djh) n,jxc_lsxsd m where m.gl_djh=n.gl_djh "
            "group by m.kh_sn,m.ls_yffs) b where a.kh_sn=b.kh_sn")
            .arg(f.period(QStringLiteral("x.ls_xsrq")), OperatorWarehouseBinding(QStringLiteral("z")));
    if (!customer.isEmpty()) sql += QStringLiteral(" and a.kh_sn=") + SqlQuote(customer);
    if (!f.key.isEmpty())
        sql +=
            QStringLiteral(" and (a.kh_sn like %1 or a.kh_jm like %1 or a.kh_name like %1)").arg(f.likeKey());
    return sql + QStringLiteral(" order by a.kh_sn");
}

QString CustomerGoodsSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return QStringLiteral(
               "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,a.g_jm,b.sl,"
               "b.zje,b.je,b.taxje from jxc_goods a,(select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,"
               "sum(c.gl_je) as je,sum(c.gl_taxje) as taxje from jxc_goodslist c,jxc_khxx e,jxc_ckxx d where "
               "c.ghs_sn=e.kh_sn and c.ck_sn=d.ck_sn%1%2%3 and (e.kh_sn like %4 or e.kh_name like %4 or "
               "e.kh_jm like %4)%5 group by c.g_sn) b where a.g_sn=b.g_sn order by a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("d")), caKinds(QStringLiteral("c")),
             f.period(QStringLiteral("c.gl_kdrq")), SqlQuoteContains(text),
             caGoods(QStringLiteral("c"), goods));
}

QString CustomerGoodsRowsSql(const QueryFilter& f, const QString& text, const QString& goods,
                             const QString& goodsCode) {
    return QStringLiteral(
               "select a.* from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and "
               "a.ck_sn=c.ck_sn%1%2 and a.g_sn=%3%4 and (a.gl_djh like %5 or b.kh_name like %5 or "
               "b.kh_jm like %5)%6 order by a.id")
        .arg(OperatorWarehouseBinding(QStringLiteral("c")), caKinds(QStringLiteral("a")), SqlQuote(goodsCode),
             f.period(QStringLiteral("a.gl_kdrq")), SqlQuoteContains(text),
             caGoods(QStringLiteral("a"), goods));
}

QString CustomerFlowSql(const QueryFilter& f, const QString& text, const QString& goods) {
    return QStringLiteral(
               "select a.*,a.gl_lr as lr,case when a.gl_je<>0 then round(a.gl_lr*100.00/a.gl_je,2) else 0 "
               "end "
               "as lrl,case a.gl_flag when 'xt' then '顾客退货' else '商品销售' end as gtype from "
               "jxc_goodslist a,jxc_ckxx b,jxc_khxx c where a.ck_sn=b.ck_sn and a.ghs_sn=c.kh_sn%1%2%3 and "
               "(c.kh_sn like %4 or c.kh_jm like %4 or c.kh_name like %4)%5 order by a.id")
        .arg(caKinds(QStringLiteral("a")), OperatorWarehouseBinding(QStringLiteral("b")),
             f.period(QStringLiteral("a.gl_kdrq")), SqlQuoteContains(text),
             caGoods(QStringLiteral("a"), goods));
}

QString CustomerMonthsSql(const QueryFilter& f, const QString& text) {
    return QStringLiteral(
               "select sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,substr(a.gl_kdrq,1,7) "
               "as kdrq from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where a.ghs_sn=b.kh_sn and "
               "a.ck_sn=c.ck_sn%1 and a.gl_flag='xs'%2 and (a.ghs_name like %3 or b.kh_jm like %3) group by "
               "substr(a.gl_kdrq,1,7) order by substr(a.gl_kdrq,1,7) desc")
        .arg(OperatorWarehouseBinding(QStringLiteral("c")), f.period(QStringLiteral("a.gl_kdrq")),
             SqlQuoteContains(text));
}

QString CustomerTypeSql(const QueryFilter& f, const QString& type) {
    return QStringLiteral(
               "select d.kt_name as khtype,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c,jxc_khtype d where "
               "a.kh_sn=b.ghs_sn and a.kt_sn=d.kt_sn and b.ck_sn=c.ck_sn%2%3%4 and d.kt_name like %5 group "
               "by "
               "d.kt_name order by d.kt_name")
        .arg(QString::fromLatin1(kCaGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             caKinds(QStringLiteral("b")), f.period(QStringLiteral("b.gl_kdrq")), SqlQuoteContains(type));
}

QString CustomerTypeCustomersSql(const QueryFilter& f, const QString& type) {
    return QStringLiteral(
               "select a.kh_name,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c,jxc_khtype d where "
               "a.kh_sn=b.ghs_sn and a.kt_sn=d.kt_sn and b.ck_sn=c.ck_sn%2%3 and d.kt_name=%4%5 group by "
               "a.kh_name order by a.kh_name")
        .arg(QString::fromLatin1(kCaGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             caKinds(QStringLiteral("b")), SqlQuote(type), f.period(QStringLiteral("b.gl_kdrq")));
}

QString CustomerZoneSql(const QueryFilter& f, const QString& zone) {
    return QStringLiteral(
               "select case when coalesce(a.z_name,'')='' then '无地区' else a.z_name end as khtype,%1 from "
               "jxc_khxx a,jxc_goodslist b,jxc_ckxx c where a.kh_sn=b.ghs_sn and b.ck_sn=c.ck_sn%2%3%4 and "
               "coalesce(a.z_name,'') like %5 group by case when coalesce(a.z_name,'')='' then '无地区' else "
               "a.z_name end order by 1")
        .arg(QString::fromLatin1(kCaGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             caKinds(QStringLiteral("b")), f.period(QStringLiteral("b.gl_kdrq")), SqlQuoteContains(zone));
}

QString CustomerZoneCustomersSql(const QueryFilter& f, const QString& zone) {
    const QString name = zone == QStringLiteral("无地区") ? QString() : zone;
    return QStringLiteral(
               "select a.kh_name,%1 from jxc_khxx a,jxc_goodslist b,jxc_ckxx c where a.kh_sn=b.ghs_sn and "
               "b.ck_sn=c.ck_sn%2%3 and coalesce(a.z_name,'')=%4%5 group by a.kh_name order by a.kh_name")
        .arg(QString::fromLatin1(kCaGroupSums), OperatorWarehouseBinding(QStringLiteral("c")),
             caKinds(QStringLiteral("b")), SqlQuote(name), f.period(QStringLiteral("b.gl_kdrq")));
}

QString InactiveCustomersSql(int days) {
    // Inactive: the last sale or return is older than the cut-off day (dates compare as text).
    const QString cutoff = Today().addDays(-days).toString(QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral(
               "select a.*,b.xssl,b.xsje,b.xslr from jxc_khxx a,(select x.ghs_sn,sum(x.gl_sl) as xssl,"
               "sum(x.gl_zje) as xsje,sum(x.gl_lr) as xslr from jxc_goodslist x,jxc_ckxx y where "
               "x.ck_sn=y.ck_sn%1%2 group by x.ghs_sn having max(x.gl_kdrq)<%3) b where a.kh_sn=b.ghs_sn "
               "and not exists (select 1 from jxc_goodslist z where z.ghs_sn=a.kh_sn and z.gl_flag in "
               "('xs','xt') and z.gl_kdrq>=%3) order by a.kh_sn")
        .arg(OperatorWarehouseBinding(QStringLiteral("y")), caKinds(QStringLiteral("x")), SqlQuote(cutoff));
}

QString InactiveCustomerRowsSql(const QString& customer) {
    return QStringLiteral(
               "select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.gl_dj,a.gl_sl,"
               "a.gl_je,a.gl_tax,a.gl_taxdj,a.gl_taxje,a.gl_zje from jxc_goodslist a,jxc_ckxx b where "
               "a.ck_sn=b.ck_sn%1%2 and a.ghs_sn=%3 order by a.id desc")
        .arg(OperatorWarehouseBinding(QStringLiteral("b")), caKinds(QStringLiteral("a")), SqlQuote(customer));
}

// ================================================================== the window

TF_WlzwKh::TF_WlzwKh() : FormBase(QStringLiteral("TF_WlzwKh"), QStringLiteral("往来账务(客户)")) {
    F_WlzwKh = this;
    resize(1180, 720);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
    const std::pair<const char*, QWidget*> pages[] = {
        {"客户所有单据", buildPage1()}, {"客户消费情况表", buildPage2()}, {"客户消费分析", buildPage6()}};
    const char* names[] = {"cxTab1", "cxTab2", "cxTab6"};
    int i = 0;
    for (const auto& [caption, w] : pages) {
        w->setObjectName(QLatin1String(names[i++]));
        cxPage->addTab(w, QString::fromUtf8(caption));
    }
    // The lines under the lists follow the window's height.
    for (QueryPage* p : {page1_, page2_}) p->SetDetailHeightRule({.upTo650 = 240, .reserve = 270});
    for (QueryPage* p : page6_) p->SetDetailHeightRule({.upTo650 = 210, .reserve = 270, .offset = -30});
    connect(cxPage, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == 0) {
            chkKhAll->show();
            return btnSearch1Click();
        }
        if (tab == 1) {
            page2_->Reset();
            const DatePeriod p = PresetPeriod(PeriodPreset::ThisMonth, Today());
            page2_->FromEdit()->setDate(p.from);
            page2_->ToEdit()->setDate(p.to);
            kh2_->Clear();
            kh2_->box->setText(GetDefaultKhName());
            return btnSearch2Click();
        }
        page6_[0]->Reset();
        FillCodedCombo(comKhtype61, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"),
                       QStringLiteral("所有类型"), QStringLiteral("id"), QStringLiteral("kt_sn"));
        comKhtype61->setCurrentIndex(0);
        cxPage6->setCurrentIndex(0);
        btnSearch61Click();
    });
}

QWidget* TF_WlzwKh::buildPage1() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate11");
    o.toName = QStringLiteral("tdate12");
    o.keyName = QStringLiteral("tKey1");
    o.keyCaption = QStringLiteral("单据号：");
    o.periodCaption = QStringLiteral("日期：");
    o.initialPeriod = PeriodPreset::ThisMonth;
    o.sortOrders = {QStringLiteral("顺序"), QStringLiteral("倒序")};
    o.searchOnComboChange = true;

    auto customer = [this] {
        QString code;
        return customerOf(code, false) ? code : kCaNobody;
    };
    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid11");
    docs.master.queryName = QStringLiteral("Q_KhDj");
    docs.master.countField = QStringLiteral("djh");
    docs.master.columns = {
        {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
        // Wide enough for a date stamped with its time of day.
        {QStringLiteral("rq"), QStringLiteral("日期"), 135},
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("fktype"), QStringLiteral("付款类型"), 90},
        {QStringLiteral("yfje"), QStringLiteral("应收金额"), 85, CaK::Amount, true},
        {QStringLiteral("sfje"), QStringLiteral("实收金额"), 85, CaK::Amount, true},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 85, CaK::Amount, true},
        {QStringLiteral("hkje"), QStringLiteral("回款金额"), 85, CaK::Amount, true},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, CaK::Amount, true},
        {QStringLiteral("ls_yf"), QStringLiteral("运费"), 70, CaK::Amount, true},
        {QStringLiteral("ls_bzf"), QStringLiteral("包装费"), 70, CaK::Amount, true},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 85},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("dnote"), QStringLiteral("备注"), 150},
    };
    docs.statement = [this, customer](const QueryFilter& f) {
        return CustomerDocumentsSql(f, customer(), docFilter_);
    };
    docs.detail.gridName = QStringLiteral("cxGrid12");
    docs.detail.queryName = QStringLiteral("Q_KhDjList");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, CaK::Amount},
        {QStringLiteral("gl_lsj"), QStringLiteral("零售价"), 70, CaK::Amount},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, CaK::Amount, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, CaK::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("color_name"), QStringLiteral("批准文号"), 80},
        {QStringLiteral("t_ph"), QStringLiteral("产品批号"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
    };
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral(
                   "select a.*,case when a.gl_flag='xt' then -1*a.gl_sl else a.gl_sl end as sl,case when "
                   "a.gl_flag='xt' then -1*a.gl_zje else a.gl_zje end as zje from jxc_goodslist a,jxc_goods "
                   "b "
                   "where a.g_sn=b.g_sn and a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("khmsg");
    docs.detailCaption = [](db::Query& doc) {
        const QString number = doc.FieldByName(QStringLiteral("djh")).AsString();
        const QString where = number.startsWith(QLatin1String("XT")) ? QStringLiteral("  入货仓库：")
                                                                     : QStringLiteral("  出货仓库：");
        return number + QLatin1Char(' ') + doc.FieldByName(QStringLiteral("kh_name")).AsString() + where +
               doc.FieldByName(QStringLiteral("ck_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("客户所有单据");
    docs.customPrint = [this] { btnPrint1Click(); };
    docs.masterDoubleClicked = [this] { btnChaKanClick(); };

    QueryView freight;
    freight.name = QStringLiteral("rFyb");
    freight.caption = QStringLiteral("费用汇总表");
    freight.master.gridName = QStringLiteral("cxGrid13");
    freight.master.queryName = QStringLiteral("Q_KhQk");
    freight.master.countField = QStringLiteral("kh_name");
    freight.master.columns = {
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
        {QStringLiteral("ls_yffs"), QStringLiteral("付费方式"), 90},
        {QStringLiteral("yfje"), QStringLiteral("消费金额"), 85, CaK::Amount, true},
        {QStringLiteral("sl"), QStringLiteral("消费数量"), 70, CaK::Qty, true},
        {QStringLiteral("yf"), QStringLiteral("运费"), 70, CaK::Amount, true},
        {QStringLiteral("bzf"), QStringLiteral("包装费"), 70, CaK::Amount, true},
    };
    freight.statement = [customer](const QueryFilter& f) { return CustomerFreightSql(f, customer()); };
    freight.exportCaption = QStringLiteral("费用汇总表");
    freight.print.title = QStringLiteral("客户消费统计表");
    freight.print.columns = {{QStringLiteral("客户名称"), QStringLiteral("kh_name"), 50},
                             {QStringLiteral("消费金额"), QStringLiteral("yfje"), 26, 2, true},
                             {QStringLiteral("消费数量"), QStringLiteral("sl"), 22, 2, true},
                             {QStringLiteral("包装费"), QStringLiteral("bzf"), 24, 2, true},
                             {QStringLiteral("运费"), QStringLiteral("yf"), 24, 2, true},
                             {QStringLiteral("付费方式"), QStringLiteral("ls_yffs"), 26}};
    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(freight));
    page1_ = new QueryPage(o, std::move(views), w);
    page1_->setObjectName(QStringLiteral("queryPage1"));
    disconnect(page1_->SearchButton(), &QPushButton::clicked, page1_, nullptr);
    connect(page1_->SearchButton(), &QPushButton::clicked, this, &TF_WlzwKh::btnSearch1Click);

    auto* box = new QWidget(page1_);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("客户名称："), box));
    kh1_ = new PartyBox(CustomerParty(),
                        {QStringLiteral("RzPanelKh"), QStringLiteral("cxGridKh1View"),
                         QStringLiteral("btnKhOK"), QStringLiteral("btnKhExit")},
                        QStringLiteral("tKhName1"), this, box);
    kh1_->SetResolveTypedName(true);
    bl->addWidget(kh1_);
    chkKhAll = new QCheckBox(QStringLiteral("查询全部客户"), box);
    chkKhAll->setObjectName(QStringLiteral("chkKhAll"));
    bl->addWidget(chkKhAll);
    page1_->AddFilter(box);
    connect(kh1_, &PartyBox::Chosen, this, [this] {
        CurKhSn = kh1_->Code();
        chkKhAll->setChecked(false);
        btnSearch1Click();
    });
    connect(chkKhAll, &QCheckBox::clicked, this, [this](bool on) {
        if (on) chkKhAllClick();
    });

    btn_GuoLv = NewButton(page1_, QStringLiteral("btn_GuoLv"), QStringLiteral("数据过滤"));
    PopupMenu_Filter = new QMenu(btn_GuoLv);
    const std::pair<const char*, const char*> items[] = {{"所有单据(&U)", ""},
                                                         {"销售单(&V)", "XS"},
                                                         {"退货单(&W)", "XT"},
                                                         {"欠款单据查询(&Y)", "qk"},
                                                         {"优惠单据查询(&Z)", "yh"}};
    const char* itemNames[] = {"mnuAll", "mnuXs", "mnuXt", "mnuQk", "mnuYh"};
    int n = 0;
    for (const auto& [caption, filter] : items) {
        QAction* a = PopupMenu_Filter->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(itemNames[n++]));
        const QString f = QLatin1String(filter);
        connect(a, &QAction::triggered, this, [this, f] { SetDocumentFilter(f); });
    }
    btn_GuoLv->setMenu(PopupMenu_Filter);
    page1_->AddFilter(btn_GuoLv);
    page1_->AddLeadingCommand(QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"),
                              [this] { btnChaKanClick(); });
    btn_Fukuan = page1_->AddLeadingCommand(QStringLiteral("btn_Fukuan"), QStringLiteral("销售收款"),
                                           [this] { btn_FukuanClick(); });
    page1_->AddCommand(QStringLiteral("btn_Exit1"), QStringLiteral("退出"), [this] { close(); });

    DataGrid* list = page1_->MasterGrid(DocumentView);
    // The list's right-click menu: the document, its receipt, the filters and the export.
    auto* menu = new QMenu(list);
    auto item = [menu](QMenu* into, const char* name, const QString& caption) {
        QAction* a = into->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    connect(item(menu, "N_ChaKan", QStringLiteral("查看单据(&X)")), &QAction::triggered, this,
            &TF_WlzwKh::btnChaKanClick);
    QAction* receipt = item(menu, "N_Sk", QStringLiteral("单据收款(&Y)"));
    connect(receipt, &QAction::triggered, this, &TF_WlzwKh::btn_FukuanClick);
    QMenu* filters = menu->addMenu(QStringLiteral("单据过滤(&Z)"));
    const std::pair<const char*, const char*> menuFilters[] = {{"所有单据(&U)", ""},
                                                               {"销售单(&V)", "XS"},
                                                               {"退货单(&W)", "XT"},
                                                               {"欠款单(&Y)", "qk"},
                                                               {"优惠单(&Z)", "yh"}};
    for (const auto& [caption, filter] : menuFilters) {
        const QString f = QLatin1String(filter);
        connect(filters->addAction(QString::fromUtf8(caption)), &QAction::triggered, this,
                [this, f] { SetDocumentFilter(f); });
    }
    connect(item(menu, "N_Export", QStringLiteral("导出为Excel(&E)")), &QAction::triggered, page1_,
            &QueryPage::btnExportClick);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this, [this, list, menu, receipt](const QPoint& pos) {
        if (list->CurrentRow() < 0) return;
        receipt->setEnabled(btn_Fukuan->isVisible() && btn_Fukuan->isEnabled());
        menu->popup(list->viewport()->mapToGlobal(pos));
    });
    ColourOwedAndCollected(list);
    connect(page1_, &QueryPage::Searched, this,
            [this] { btn_GuoLv->setVisible(page1_->CurrentView() == DocumentView); });
    l->addWidget(page1_);
    return w;
}

QWidget* TF_WlzwKh::buildPage2() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate21");
    o.toName = QStringLiteral("tdate22");
    o.keyName = QStringLiteral("tKey2");
    o.periodCaption = QStringLiteral("日期：");
    o.initialPeriod = PeriodPreset::ThisMonth;
    // The customer's consumption also over the last half year and year.
    o.recentMonths = true;

    QueryView sum;
    sum.name = QStringLiteral("rHzb");
    sum.caption = QStringLiteral("汇总表");
    sum.master.gridName = QStringLiteral("cxGrid21");
    sum.master.queryName = QStringLiteral("Q_GXsHZ3");
    sum.master.countField = QStringLiteral("g_sn");
    sum.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("je"), QStringLiteral("金额"), 85, CaK::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 70, CaK::Qty},
        {QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 100},
    };
    sum.statement = [this](const QueryFilter& f) { return CustomerGoodsSql(f, customerText(), goodsKey_); };
    sum.detail.gridName = QStringLiteral("cxGrid22");
    sum.detail.queryName = QStringLiteral("Q_GList3");
    sum.detail.countField = QStringLiteral("ghs_name");
    sum.detail.columns = {
        {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 130},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, CaK::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85},
    };
    sum.detailStatement = [this](db::Query& goods) {
        return CustomerGoodsRowsSql(page2_->Filter(), customerText(), goodsKey_,
                                    goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    sum.detailLabelName = QStringLiteral("gname");
    sum.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    sum.exportCaption = QStringLiteral("汇总表");
    sum.print.title = QStringLiteral("商品销售汇总表");
    sum.print.countRows = true;
    sum.print.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                         {QStringLiteral("商品名称"), QStringLiteral("g_name"), 46},
                         {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                         {QStringLiteral("数量"), QStringLiteral("sl"), 20, 2, true},
                         {QStringLiteral("总金额"), QStringLiteral("zje"), 24, 2, true},
                         {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20},
                         {QStringLiteral("商品规格"), QStringLiteral("gg_name"), 24},
                         {QStringLiteral("生产厂商"), QStringLiteral("g_sccs"), 26}};

    QueryView flow;
    flow.name = QStringLiteral("rLsb");
    flow.caption = QStringLiteral("流水表");
    flow.master.gridName = QStringLiteral("cxGrid23");
    flow.master.queryName = QStringLiteral("Q_Glist4");
    flow.master.countField = QStringLiteral("gl_kdrq");
    flow.master.columns = {
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("ghs_name"), QStringLiteral("客户名称"), 120},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
        {QStringLiteral("gl_cbj"), QStringLiteral("成本价"), 70, CaK::Amount},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_zcb"), QStringLiteral("总成本"), 80, CaK::Amount, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
        {QStringLiteral("lr"), QStringLiteral("毛利"), 80, CaK::Amount, true},
        {QStringLiteral("lrl"), QStringLiteral("毛利率"), 60},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
    };
    flow.statement = [this](const QueryFilter& f) { return CustomerFlowSql(f, customerText(), goodsKey_); };
    flow.exportCaption = QStringLiteral("流水表");
    flow.customPrint = [this] { btnPrint2Click(); };

    QueryView months;
    months.name = QStringLiteral("rTjt");
    months.caption = QStringLiteral("月消费统计图");
    months.master.gridName = QStringLiteral("cxGridMonths");
    months.master.queryName = QStringLiteral("Q_ChartXS2");
    months.statement = [this](const QueryFilter& f) { return CustomerMonthsSql(f, customerText()); };
    months.listHidden = true;
    months.noExport = true;
    months.extraWidget = [this](QWidget* panel) {
        auto* box = new QWidget(panel);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto* bar = new QHBoxLayout;
        comNr = new QComboBox(box);
        comNr->setObjectName(QStringLiteral("comNr"));
        comNr->addItems(
            {QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
        bar->addWidget(comNr);
        auto* line = new QCheckBox(QStringLiteral("以曲线图显示"), box);
        line->setObjectName(QStringLiteral("rQxt"));
        bar->addWidget(line);
        bar->addStretch(1);
        bl->addLayout(bar);
        DBChart_Tjh = new StatChart(box);
        DBChart_Tjh->setObjectName(QStringLiteral("DBChart_Tjh"));
        bl->addWidget(DBChart_Tjh, 1);
        connect(comNr, &QComboBox::currentIndexChanged, this, [this] { drawMonths(); });
        connect(line, &QCheckBox::toggled, this, [this] { drawMonths(); });
        return box;
    };
    months.afterSearch = [this] { drawMonths(); };

    std::vector<QueryView> views;
    views.push_back(std::move(sum));
    views.push_back(std::move(flow));
    views.push_back(std::move(months));
    page2_ = new QueryPage(o, std::move(views), w);
    page2_->setObjectName(QStringLiteral("queryPage2"));
    // The customer box is this page's only text: no key box.
    page2_->KeyEdit()->hide();
    disconnect(page2_->SearchButton(), &QPushButton::clicked, page2_, nullptr);
    connect(page2_->SearchButton(), &QPushButton::clicked, this, &TF_WlzwKh::btnSearch2Click);

    auto* box = new QWidget(page2_);
    auto* bl = new QHBoxLayout(box);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(new QLabel(QStringLiteral("客户名称："), box));
    kh2_ = new PartyBox(CustomerParty(),
                        {QStringLiteral("RzPanelKh2"), QStringLiteral("cxGridKh2View"),
                         QStringLiteral("btnKhOK2"), QStringLiteral("btnKhExit2")},
                        QStringLiteral("tKhName2"), this, box);
    kh2_->SetResolveTypedName(true);
    bl->addWidget(kh2_);
    page2_->AddFilter(box);
    connect(kh2_, &PartyBox::Chosen, this, [this] {
        CurKhSn = kh2_->Code();
        btnSearch2Click();
    });
    page2_->AddCommand(QStringLiteral("btnGjcx"), QStringLiteral("高级查询"), [this] { btnGjcxClick(); });
    page2_->AddCommand(QStringLiteral("btn_Exit2"), QStringLiteral("退出"), [this] { close(); });
    l->addWidget(page2_);
    return w;
}

QWidget* TF_WlzwKh::buildPage6() {
    auto* w = new QWidget(cxPage);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    cxPage6 = new QTabWidget(w);
    cxPage6->setObjectName(QStringLiteral("cxPage6"));
    l->addWidget(cxPage6);
    const std::vector<QueryColumn> groupColumns = {
        {QStringLiteral("khtype"), QStringLiteral("客户类型"), 140},
        {QStringLiteral("xssl"), QStringLiteral("消费数量"), 80, CaK::Qty, true},
        {QStringLiteral("je"), QStringLiteral("金额"), 90, CaK::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 80, CaK::Amount, true},
        {QStringLiteral("xsje"), QStringLiteral("消费总金额"), 100, CaK::Amount, true},
        {QStringLiteral("xslr"), QStringLiteral("毛利"), 90, CaK::Amount, true},
    };
    std::vector<QueryColumn> customerColumns = groupColumns;
    customerColumns.front() = {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140};

    // Sub-pages 1 and 2: a group by customer type or region, as a table with the group's
    // customers or as a chart.
    for (int sub = 0; sub < 2; ++sub) {
        const bool zone = sub == 1;
        QueryPageOptions o;
        o.fromName = zone ? QStringLiteral("tdate63") : QStringLiteral("tdate61");
        o.toName = zone ? QStringLiteral("tdate64") : QStringLiteral("tdate62");
        o.keyName = zone ? QStringLiteral("tKey62") : QStringLiteral("tKey61");
        o.periodCaption = QStringLiteral("日期：");
        o.initialPeriod = PeriodPreset::ThisMonth;
        auto* combo = new QComboBox;
        auto groupText = [combo, zone] {
            const QString t = combo->currentText();
            return t == (zone ? QStringLiteral("所有地区") : QStringLiteral("所有类型")) ? QString() : t;
        };
        QueryView table;
        table.name = zone ? QStringLiteral("rBg2") : QStringLiteral("rBg");
        table.caption = QStringLiteral("表格显示");
        table.master.gridName = zone ? QStringLiteral("cxGrid63") : QStringLiteral("cxGrid61");
        table.master.queryName = zone ? QStringLiteral("Q_KhZone") : QStringLiteral("Q_Khlxtj");
        table.master.countField = QStringLiteral("khtype");
        table.master.columns = groupColumns;
        if (zone) table.master.columns.front().caption = QStringLiteral("客户所属地区");
        table.statement = [groupText, zone](const QueryFilter& f) {
            return zone ? CustomerZoneSql(f, groupText()) : CustomerTypeSql(f, groupText());
        };
        table.detail.gridName = zone ? QStringLiteral("cxGrid64") : QStringLiteral("cxGrid62");
        table.detail.queryName = QStringLiteral("Q_Khlxtj2");
        table.detail.countField = QStringLiteral("kh_name");
        table.detail.columns = customerColumns;
        table.detailStatement = [this, sub, zone](db::Query& group) {
            const QString g = group.FieldByName(QStringLiteral("khtype")).AsString();
            const QueryFilter f = page6_[sub]->Filter();
            return zone ? CustomerZoneCustomersSql(f, g)
                        : CustomerTypeCustomersSql(f, g == QStringLiteral("无类型") ? QString() : g);
        };
        table.detailLabelName = zone ? QStringLiteral("lKhZone") : QStringLiteral("lkhxx");
        table.detailCaption = [zone](db::Query& group) {
            return QStringLiteral("[") + group.FieldByName(QStringLiteral("khtype")).AsString() +
                   (zone ? QStringLiteral("]地区客户的详细消费") : QStringLiteral("]类型客户的详细消费"));
        };
        table.exportCaption = QStringLiteral("表格");
        table.print.title = QStringLiteral("按客户类型/地区统计");
        table.print.countRows = true;
        table.print.columns = {
            {zone ? QStringLiteral("地区") : QStringLiteral("客户类型"), QStringLiteral("khtype"), 40},
            {QStringLiteral("消费数量"), QStringLiteral("xssl"), 26, 2, true},
            {QStringLiteral("消费金额"), QStringLiteral("xsje"), 30, 2, true},
            {QStringLiteral("消费毛利"), QStringLiteral("xslr"), 30, 2, true}};
        QueryView graph;
        graph.name = zone ? QStringLiteral("rTx2") : QStringLiteral("rTx");
        graph.caption = QStringLiteral("图形显示");
        graph.master.gridName = zone ? QStringLiteral("cxGridChart62") : QStringLiteral("cxGridChart61");
        graph.master.queryName = QStringLiteral("Q_ChartKh");
        graph.statement = table.statement;
        // The chart prints what the table would: both read the same rows.
        graph.print = table.print;
        graph.listHidden = true;
        graph.noExport = true;
        graph.extraWidget = [this, zone](QWidget* panel) {
            auto* box = new QWidget(panel);
            auto* bl = new QVBoxLayout(box);
            bl->setContentsMargins(0, 0, 0, 0);
            auto* nr = new QComboBox(box);
            nr->setObjectName(zone ? QStringLiteral("comNr62") : QStringLiteral("comNr61"));
            nr->addItems({QStringLiteral("按销售金额显示"), QStringLiteral("按销售数量显示"),
                          QStringLiteral("按销售毛利显示")});
            bl->addWidget(nr, 0, Qt::AlignLeft);
            auto* chart = new StatChart(box);
            chart->setObjectName(zone ? QStringLiteral("DBChart62") : QStringLiteral("DBChart61"));
            bl->addWidget(chart, 1);
            (zone ? DBChart62 : DBChart61) = chart;
            (zone ? comNr62 : comNr61) = nr;
            connect(nr, &QComboBox::currentIndexChanged, this, [this, zone] { drawGroups(zone ? 1 : 0); });
            return box;
        };
        graph.afterSearch = [this, sub] { drawGroups(sub); };
        std::vector<QueryView> views;
        views.push_back(std::move(table));
        views.push_back(std::move(graph));
        auto* page = new QueryPage(o, std::move(views), cxPage6);
        page->setObjectName(zone ? QStringLiteral("queryPage62") : QStringLiteral("queryPage61"));
        page->KeyEdit()->hide();
        combo->setParent(page);
        combo->setObjectName(zone ? QStringLiteral("comZone") : QStringLiteral("comKhtype61"));
        page->AddFilter(combo);
        page->AddCommand(zone ? QStringLiteral("btn_Exit62") : QStringLiteral("btn_Exit61"),
                         QStringLiteral("退出"), [this] { close(); });
        page6_[sub] = page;
        (zone ? comZone : comKhtype61) = combo;
        cxPage6->addTab(page, zone ? QStringLiteral("按所属地区统计") : QStringLiteral("按客户类型统计"));
    }

    // Sub-page 3: the customers who stopped buying.
    QueryPageOptions o;
    o.period = false;
    o.keyName = QStringLiteral("tKey63");
    QueryView lost;
    lost.name = QStringLiteral("rLsfx");
    lost.caption = QStringLiteral("客户流失分析");
    lost.master.gridName = QStringLiteral("cxGrid631");
    lost.master.queryName = QStringLiteral("Q_Khlsfx");
    lost.master.countField = QStringLiteral("kh_name");
    lost.master.columns = {
        {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 70},
        {QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100},
        {QStringLiteral("kh_address"), QStringLiteral("客户地址"), 140},
        {QStringLiteral("kt_name"), QStringLiteral("客户类型"), 80},
        {QStringLiteral("z_name"), QStringLiteral("所属地区"), 80},
        {QStringLiteral("xssl"), QStringLiteral("历史消费总数量"), 100, CaK::Qty, true},
        {QStringLiteral("xsje"), QStringLiteral("历史消费总金额"), 110, CaK::Amount, true},
        {QStringLiteral("xslr"), QStringLiteral("历史销售毛利总金额"), 130, CaK::Amount, true},
    };
    lost.statement = [this](const QueryFilter&) { return InactiveCustomersSql(tlsts->value()); };
    lost.detail.gridName = QStringLiteral("cxGrid632");
    lost.detail.queryName = QStringLiteral("Q_Khlsfx1");
    lost.detail.countField = QStringLiteral("gl_djh");
    lost.detail.columns = {
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 85},
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 130},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, CaK::Amount},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, CaK::Qty, true},
        {QStringLiteral("gl_je"), QStringLiteral("金额"), 80, CaK::Amount, true},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, CaK::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 85, CaK::Amount, true},
    };
    lost.detailStatement = [](db::Query& c) {
        return InactiveCustomerRowsSql(c.FieldByName(QStringLiteral("kh_sn")).AsString());
    };
    lost.detailLabelName = QStringLiteral("lMsg");
    lost.detailCaption = [](db::Query& c) {
        return QStringLiteral("客户：") + c.FieldByName(QStringLiteral("kh_name")).AsString() +
               QStringLiteral(" 历史消费清单");
    };
    lost.exportCaption = QStringLiteral("客户流失分析");
    // Printed without the page's period: the list is over all time.
    ListReport lostPrint;
    lostPrint.title = QStringLiteral("客户流失分析");
    lostPrint.subtitle = QStringLiteral("[note]");
    lostPrint.variables = {
        {QStringLiteral("note"), QString(),
         [this] { return QStringLiteral("最近%1天没有发生业务往来的客户信息清单").arg(tlsts->value()); },
         false}};
    lostPrint.columns = {{QStringLiteral("序号"), QString(), 10, -1, false, QString(), true},
                         {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 34},
                         {QStringLiteral("联系人"), QStringLiteral("kh_lxr"), 16},
                         {QStringLiteral("联系电话"), QStringLiteral("kh_tele"), 24},
                         {QStringLiteral("客户类型"), QStringLiteral("kt_name"), 18},
                         {QStringLiteral("所属地区"), QStringLiteral("z_name"), 18},
                         {QStringLiteral("历史消费总数量"), QStringLiteral("xssl"), 22, 2, true},
                         {QStringLiteral("历史消费总额"), QStringLiteral("xsje"), 24, 2, true},
                         {QStringLiteral("历史毛利总金额"), QStringLiteral("xslr"), 24, 2, true}};
    lost.customPrint = [this, lostPrint] { PreviewGridList(page6_[2]->MasterGrid(0), lostPrint, this); };
    std::vector<QueryView> views;
    views.push_back(std::move(lost));
    page6_[2] = new QueryPage(o, std::move(views), cxPage6);
    page6_[2]->setObjectName(QStringLiteral("queryPage63"));
    page6_[2]->KeyEdit()->hide();
    auto* days = new QWidget(page6_[2]);
    auto* dl = new QHBoxLayout(days);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(new QLabel(QStringLiteral("最近"), days));
    tlsts = new QSpinBox(days);
    tlsts->setObjectName(QStringLiteral("tlsts"));
    tlsts->setRange(0, 9999);
    tlsts->setValue(60);
    dl->addWidget(tlsts);
    dl->addWidget(new QLabel(QStringLiteral("天没有发生业务往来的客户"), days));
    page6_[2]->AddFilter(days);
    page6_[2]->AddCommand(QStringLiteral("btn_Exit63"), QStringLiteral("退出"), [this] { close(); });
    cxPage6->addTab(page6_[2], QStringLiteral("客户流失分析"));
    connect(cxPage6, &QTabWidget::currentChanged, this, [this](int sub) {
        page6_[sub]->Reset();
        if (sub == 1) {
            FillCodedCombo(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"),
                           QStringLiteral("所有地区"), QStringLiteral("id"), QStringLiteral("z_sn"));
            comZone->setCurrentIndex(0);
            return btnSearch62Click();
        }
        if (sub == 2) {
            tlsts->setValue(60);
            return btnSearch63Click();
        }
        btnSearch61Click();
    });
    return w;
}

void TF_WlzwKh::FormActivate() {
    goodsKey_.clear();
    docFilter_.clear();
    page1_->Reset();
    page1_->SetCurrentView(DocumentView);
    if (!FormParam6.isEmpty()) {
        // Opened for the customer of the customer page (its code in CurKhSn).
        kh1_->SetParty(CurKhSn, FormParam6);
    }
    CustomerParty().openList();
    const bool receipts = StrIsTrue(ParamZerocost);
    btn_Fukuan->setVisible(receipts);
    btn_Fukuan->setEnabled(IsWindowRegistered(kCaReceiptWindow));
    applyColumns();
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    btnSearch1Click();
    FormParam6.clear();
}

void TF_WlzwKh::applyColumns() {
    const bool cost = RightShowCost;
    const bool price = RightShowSalePrice;
    const bool kdd = StrIsTrue(ParamKddy);
    const bool taxFeature = StrIsTruePay(ParamHs, QStringLiteral("xs"));
    // A field means the same in every list of the window: who may see it (the rights) and
    // whether the settings show it.
    const struct {
        std::initializer_list<const char*> fields;
        bool allowed, shown;
    } rules[] = {
        {{"gl_cbj", "gl_zcb"}, cost, true},
        {{"lr", "lrl", "xslr"}, cost && price, true},
        {{"yfje", "sfje", "wfje", "yhje", "gl_dj", "zje", "gl_zje", "xsje"}, price, true},
        {{"hkje"}, price, StrIsTrue(ParamZerocost)},
        {{"ls_yf", "ls_bzf", "ls_yffs", "yf", "bzf"}, true, kdd},
        {{"gl_lsj"}, price, StrIsTrue(ParamLsj)},
        {{"gl_tax", "gl_taxdj", "gl_je", "gl_taxje", "je", "taxje"}, price, taxFeature},
    };
    for (QueryPage* p : {page1_, page2_, page6_[0], page6_[1], page6_[2]}) {
        for (int v = 0; v < p->ViewCount(); ++v)
            for (DataGrid* g : {p->MasterGrid(v), p->DetailGrid(v)}) {
                if (!g) continue;
                for (const auto& rule : rules)
                    for (const char* f : rule.fields) {
                        const QString field = QLatin1String(f);
                        if (!g->HasColumn(field)) continue;
                        g->SetColumnAllowed(field, rule.allowed);
                        g->SetColumnVisible(field, rule.shown);
                    }
            }
        p->PrintButton()->setEnabled(cost && price);
    }
    // The charts show what the lists may: amounts need the sale price right, margins the
    // cost right too; a value not allowed falls back to the quantity.
    for (QComboBox* values : {comNr, comNr61, comNr62}) {
        auto* items = values ? qobject_cast<QStandardItemModel*>(values->model()) : nullptr;
        if (!items || items->rowCount() < 3) continue;
        const bool allowed[] = {price, true, cost && price};
        for (int i = 0; i < 3; ++i) items->item(i)->setEnabled(allowed[i]);
        if (!allowed[std::clamp(values->currentIndex(), 0, 2)]) values->setCurrentIndex(1);
    }
    // The freight summary is a choice only with waybills in use.
    for (const char* choice : {"rDjb", "rFyb"})
        page1_->findChild<QWidget*>(QLatin1String(choice))->setVisible(kdd);
    if (!kdd) page1_->SetCurrentView(DocumentView);
}

void TF_WlzwKh::FormClose() {
    for (QueryPage* p : {page1_, page2_, page6_[0], page6_[1], page6_[2]}) p->CloseQueries();
    kh1_->HidePanel();
    kh2_->HidePanel();
}

void TF_WlzwKh::KeyF2() {
    switch (cxPage->currentIndex()) {
        case 0:
            return btnSearch1Click();
        case 1:
            return btnSearch2Click();
        default:
            page6_[cxPage6->currentIndex()]->Search();
    }
}

void TF_WlzwKh::KeyF5() {
    PartyBox* b = cxPage->currentIndex() == 1 ? kh2_ : kh1_;
    if (b->PanelOpen()) b->TakeCurrent();
}

void TF_WlzwKh::KeyEsc() {
    PartyBox* b = cxPage->currentIndex() == 1 ? kh2_ : kh1_;
    if (b->PanelOpen()) return b->HidePanel();
    FormBase::KeyEsc();
}

bool TF_WlzwKh::customerOf(QString& code, bool tell) {
    const QString text = kh1_->Text();
    if (text == QStringLiteral("全部客户") || text == QStringLiteral("当前客户")) {
        code.clear();
        return true;
    }
    return kh1_->Resolve(code, tell);
}

QString TF_WlzwKh::customerText() const {
    const QString text = SafeSqlText(kh2_->Text());
    return text == QStringLiteral("全部客户") || text == QStringLiteral("当前客户") ? QString() : text;
}

void TF_WlzwKh::btnSearch1Click() {
    kh1_->HidePanel();
    QString code;
    // A typed name that is no customer opens the panel filtered by it; nothing runs.
    if (!customerOf(code, true)) return;
    if (!code.isEmpty()) CurKhSn = code;
    page1_->Search();
}

void TF_WlzwKh::btnSearch2Click() {
    kh2_->HidePanel();
    page2_->Search();
}

void TF_WlzwKh::SetDocumentFilter(const QString& filter) {
    docFilter_ = filter;
    btnSearch1Click();
}

void TF_WlzwKh::chkKhAllClick() {
    kh1_->Clear();
    kh1_->box->setText(QStringLiteral("全部客户"));
    kh1_->HidePanel();
    btnSearch1Click();
}

void TF_WlzwKh::btnChaKanClick() {
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    if (page1_->CurrentView() != DocumentView || docs->RowCount() == 0 || docs->CurrentRow() < 0) return;
    PreviewDocument(docs->CurrentText(QStringLiteral("djh")), this);
}

void TF_WlzwKh::btn_FukuanClick() {
    if (!btn_Fukuan->isEnabled() || !StrIsTrue(ParamZerocost)) return;
    if (page1_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("收款只能在单据表进行！"));
        return;
    }
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    if (docs->RowCount() == 0 || docs->CurrentRow() < 0) return;
    SelectedKey = docs->CurrentText(QStringLiteral("djh"));
    FormParam8.clear();
    ShowModalForm(WindowInstance(kCaReceiptWindow));
    SelectedKey.clear();
    if (!FormParam8.isEmpty()) btnSearch1Click();
}

void TF_WlzwKh::btnPrint1Click() {
    DataGrid* docs = page1_->MasterGrid(DocumentView);
    if (docs->RowCount() == 0) return;
    QString code;
    if (!customerOf(code, true)) return;
    const QueryFilter f = page1_->Filter();
    // What the list shows: its statement with the filter in force.
    db::Query rows(&Db(), QStringLiteral("Q_KhDzd"));
    OpenQuery(rows, CustomerDocumentsSql(f, code, docFilter_));
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("khdzd.fr3")));
    r.AddDataSet(QStringLiteral("khdzd"), &rows);
    const QString who = code.isEmpty() ? QStringLiteral("所有") : kh1_->Text();
    r.SetTextVariable(QStringLiteral("bTitle"), who + QStringLiteral("客户对账单"));
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    r.SetTextVariable(
        QStringLiteral("sLjjeAll"),
        QString::number(RoundAmount(PartyClosingBalance(QStringLiteral("kh"), code, f.toText)), 'g', 15));
    r.Preview(this, QStringLiteral("客户对账单"));
}

void TF_WlzwKh::btnPrint2Click() {
    if (page2_->CurrentView() != FlowView) return;
    DataGrid* flow = page2_->MasterGrid(FlowView);
    if (flow->RowCount() == 0) return;
    QString code;
    // The statement names the customer of the box, never one taken earlier.
    if (!kh2_->Resolve(code, true)) return;
    const QueryFilter f = page2_->Filter();
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("khdzmxb.fr3")));
    r.AddDataSet(QStringLiteral("khdzmxb"), &page2_->MasterQuery(FlowView));
    r.SetTextVariable(QStringLiteral("khName"), kh2_->Text());
    QString lxr, tele, address;
    db::Statement st(Db(), QStringLiteral("select kh_lxr,kh_tele,kh_address from jxc_khxx where kh_sn=?1"));
    st.bind(1, code);
    if (!code.isEmpty() && st.step()) {
        lxr = db::ValueToText(st.value(0));
        tele = db::ValueToText(st.value(1));
        address = db::ValueToText(st.value(2));
    }
    r.SetTextVariable(QStringLiteral("khLxr"), lxr);
    r.SetTextVariable(QStringLiteral("khTele"), tele);
    r.SetTextVariable(QStringLiteral("khAddress"), address);
    r.SetTextVariable(QStringLiteral("title"), f.from.toString(QStringLiteral("MM")));
    r.SetTextVariable(QStringLiteral("date1"), f.fromText);
    r.SetTextVariable(QStringLiteral("date2"), f.toText);
    r.Preview(this, QStringLiteral("客户消费明细表"));
}

void TF_WlzwKh::btnGjcxClick() {
    if (kh2_->Text().isEmpty()) {
        MsgInfo(QStringLiteral("请选择客户！"));
        return;
    }
    if (AskGoodsKey(Form(F_WlzwKh_Cx), page2_->Filter(), kh2_->Text(), goodsKey_)) btnSearch2Click();
}

void TF_WlzwKh::drawMonths() {
    if (!DBChart_Tjh) return;
    db::Query& q = page2_->MasterQuery(ChartView);
    if (!q.Active()) return DBChart_Tjh->Clear();
    const char* fields[] = {"xsje", "xssl", "xslr"};
    const int i = std::clamp(comNr->currentIndex(), 0, 2);
    const bool line = findChild<QCheckBox*>(QStringLiteral("rQxt"))->isChecked();
    DBChart_Tjh->Draw(line ? StatChartKind::Line : StatChartKind::Bar,
                      StatChart::FromQuery(q, QStringLiteral("kdrq"), QLatin1String(fields[i])), QString(),
                      comNr->currentText());
}

void TF_WlzwKh::drawGroups(int sub) {
    StatChart* chart = sub == 0 ? DBChart61 : DBChart62;
    QComboBox* nr = sub == 0 ? comNr61 : comNr62;
    if (!chart) return;
    db::Query& q = page6_[sub]->MasterQuery(GraphView);
    if (!q.Active()) return chart->Clear();
    const char* fields[] = {"xsje", "xssl", "xslr"};
    chart->Draw(StatChartKind::Bar,
                StatChart::FromQuery(q, QStringLiteral("khtype"),
                                     QLatin1String(fields[std::clamp(nr->currentIndex(), 0, 2)])),
                QString(), nr->currentText());
}

void TF_WlzwKh::btnSearch61Click() {
    page6_[0]->Search();
}

void TF_WlzwKh::btnSearch62Click() {
    page6_[1]->Search();
}

void TF_WlzwKh::btnSearch63Click() {
    page6_[2]->Search();
}

// ================================================================== the goods filter

TF_WlzwKh_Cx::TF_WlzwKh_Cx()
    : GoodsKeyDialog({.className = QStringLiteral("TF_WlzwKh_Cx"),
                      .caption = QStringLiteral("客户消费情况高级查询"),
                      .intro = QStringLiteral("以下是您所选择的查询条件："),
                      .partyLabel = QStringLiteral("客户名称："),
                      .keyIntro = QStringLiteral("请在下面输入您要查询的商品信息："),
                      .keyLabel = QStringLiteral("商品信息：")}) {
    F_WlzwKh_Cx = this;
}

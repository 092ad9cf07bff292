#include "purchasing/purchase_query_form.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_print.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "posting/cancel_posting.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "purchasing/purchase_kinds.h"
#include "purchasing/purchase_query_search_form.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Jthcx* F_Jthcx = nullptr;

namespace {

const QString kReturnWindow = QStringLiteral("TF_Cgth");
const QString kPaymentWindow = QStringLiteral("TF_Yfkgl_Fk");
const QString kContractWindow = QStringLiteral("TF_Htgl_Chakan");
const QString kDetailTemplate = QStringLiteral("jthmxb.fr3");
const QString kDetailDataSet = QStringLiteral("jthmxb");

// What the statements of the three views are built from.
struct Conditions {
    QueryFilter f;
    QString type;          // "", "cj", "ct", "qk"
    QString warehouse;     // advanced search; "" for none
    QString operatorName;  // advanced search; "" for none
    QString goodsClass;    // advanced search; "" for none
    bool bound = false;    // the operator sees only his own warehouses

    bool byCheckDate() const { return f.dateBasis == 1; }
    bool descending() const { return f.sortOrder == 0; }
    // The to-date takes in the whole day, whatever a stored date carries after it.
    QString from() const { return SqlQuote(f.fromText); }
    QString to() const { return SqlQuote(f.toText + QStringLiteral(" 23:59:59")); }
    QString key() const { return f.likeKey(); }
    QString binding(const QString& alias) const {
        return bound ? QStringLiteral(" and %1.ck_asn like %2")
                           .arg(alias, SqlQuote(QLatin1Char('%') + CurOperatorSn + QLatin1Char('%')))
                     : QString();
    }
};

// Amounts left owing, without the residue of binary fractions.
const char* const kReceiptOwed = "round(%1.j_yfje-%1.j_sfje-%1.j_yhje-%1.j_hkje,6)";
const char* const kReturnOwed = "round(%1.th_yfje-%1.th_sfje-%1.th_hkje,6)";

QString receiptOwed(const QString& alias) {
    return QString::fromLatin1(kReceiptOwed).arg(alias);
}
QString returnOwed(const QString& alias) {
    return QString::fromLatin1(kReturnOwed).arg(alias);
}

// The document list: the checked receipts and returns of the period, one row each.
QString documentStatement(const Conditions& c) {
    const QString receiptDate = c.byCheckDate() ? QStringLiteral("a.j_chkrq") : QStringLiteral("a.j_jhrq");
    const QString returnDate = c.byCheckDate() ? QStringLiteral("a.th_chkrq") : QStringLiteral("a.th_thrq");
    const QString listDate = c.byCheckDate() ? QStringLiteral("chkrq") : QStringLiteral("rq");
    QStringList parts;
    if (c.type != QLatin1String("ct"))
        parts << QStringLiteral(
                     "select a.j_sn as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as sfje,"
                     "%1 as wfje,a.j_yhje as yhje,'采购进货' as gtype,a.u_sn,a.j_note as dnote,a.a_name,"
                     "a.j_sn2,a.j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'1' as dsort,a.ht_sn,"
                     "a.j_checker as checker,a.j_chkrq as chkrq,a.j_hkje as hkje,a.j_yf,a.j_bzf,a.j_yffs "
                     "from jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn and "
                     "a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.j_status=1%2 and %3>=%4 and %3<=%5")
                     .arg(receiptOwed(QStringLiteral("a")), c.binding(QStringLiteral("d")), receiptDate,
                          c.from(), c.to());
    if (c.type != QLatin1String("cj"))
        parts << QStringLiteral(
                     "select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,a.th_yfje as yfje,"
                     "a.th_sfje as sfje,%1 as wfje,0 as yhje,'采购退货' as gtype,a.u_sn,a.th_note as dnote,"
                     "a.a_name,'' as j_sn2,0 as j_th,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name,'2' as dsort,"
                     "'' as ht_sn,a.th_checker as checker,a.th_chkrq as chkrq,a.th_hkje as hkje,0 as j_yf,"
                     "0 as j_bzf,'' as j_yffs from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
                     "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1%2 and "
                     "%3>=%4 and %3<=%5")
                     .arg(returnOwed(QStringLiteral("a")), c.binding(QStringLiteral("d")), returnDate,
                          c.from(), c.to());
    QString sql = QStringLiteral("select * from (%1) docs where 1=1").arg(parts.join(QStringLiteral(" union ")));
    if (!c.f.key.isEmpty())
        sql +=
            QStringLiteral(
                " and (ghs_sn like %1 or ghs_name like %1 or ghs_jm like %1 or djh like %1 or j_sn2 like %1 "
                "or dnote like %1)")
                .arg(c.key());
    if (c.type == QLatin1String("qk")) sql += QStringLiteral(" and wfje>0");
    if (!c.warehouse.isEmpty()) sql += QStringLiteral(" and ck_sn=") + SqlQuote(c.warehouse);
    if (!c.operatorName.isEmpty()) sql += QStringLiteral(" and a_name=") + SqlQuote(c.operatorName);
    return sql + (c.descending() ? QStringLiteral(" order by %1 desc,dsort,djh desc")
                                 : QStringLiteral(" order by %1,dsort,djh"))
                     .arg(listDate);
}

// The ledger rows of receipts and returns, of one kind under its filter; under "qk" those
// of documents that still owe an amount.
QString flagCondition(const QString& a, const QString& type) {
    if (type == QLatin1String("cj") || type == QLatin1String("ct"))
        return QStringLiteral(" and %1.gl_flag=%2").arg(a, SqlQuote(type));
    QString s = QStringLiteral(" and %1.gl_flag in ('cj','ct')").arg(a);
    if (type == QLatin1String("qk"))
        s += QStringLiteral(
                 " and ((%1.gl_flag='cj' and exists (select 1 from jxc_jhd h where h.j_sn=%1.gl_djh and "
                 "h.j_status=1 and %2>0)) or (%1.gl_flag='ct' and exists (select 1 from jxc_thd h where "
                 "h.gl_djh=%1.gl_djh and h.th_status=1 and %3>0)))")
                 .arg(a, receiptOwed(QStringLiteral("h")), returnOwed(QStringLiteral("h")));
    return s;
}

QString ledgerDate(const Conditions& c, const QString& a) {
    return QStringLiteral("%1.%2").arg(
        a, c.byCheckDate() ? QStringLiteral("gl_chkrq") : QStringLiteral("gl_kdrq"));
}

QString ledgerPeriod(const Conditions& c, const QString& a) {
    const QString d = ledgerDate(c, a);
    return QStringLiteral(" and %1>=%2 and %1<=%3").arg(d, c.from(), c.to());
}

QString ledgerAdvanced(const Conditions& c, const QString& a, const QString& goods) {
    QString s;
    if (!c.warehouse.isEmpty()) s += QStringLiteral(" and %1.ck_sn=%2").arg(a, SqlQuote(c.warehouse));
    if (!c.operatorName.isEmpty()) s += QStringLiteral(" and %1.a_name=%2").arg(a, SqlQuote(c.operatorName));
    if (!c.goodsClass.isEmpty() && !goods.isEmpty())
        s += QStringLiteral(" and %1.gc_sn like %2").arg(goods, SqlQuote(c.goodsClass + QLatin1Char('%')));
    return s;
}

QString ledgerOrder(const Conditions& c, const QString& a) {
    const QString d = ledgerDate(c, a);
    return c.descending() ? QStringLiteral(" order by %1 desc,%2.gl_flag,%2.gl_djh desc,%2.id desc").arg(d, a)
                          : QStringLiteral(" order by %1,%2.gl_flag,%2.gl_djh,%2.id").arg(d, a);
}

const QString kLedgerType =
    QStringLiteral("case a.gl_flag when 'ct' then '采购退货' else '采购进货' end as gtype");

// Per-goods totals of the ledger rows: receipt and return rows netted as stored.
QString summaryStatement(const Conditions& c) {
    QString inner = QStringLiteral(
                        "select c.g_sn,sum(c.gl_sl) as sl,sum(c.gl_zje) as zje,sum(c.gl_je) as je,"
                        "sum(c.gl_taxje) as taxje from jxc_goodslist c,jxc_ghsxx d,jxc_ckxx e where "
                        "c.ghs_sn=d.ghs_sn and c.ck_sn=e.ck_sn") +
                    c.binding(QStringLiteral("e")) + flagCondition(QStringLiteral("c"), c.type) +
                    ledgerPeriod(c, QStringLiteral("c"));
    if (!c.f.key.isEmpty())
        inner +=
            QStringLiteral(
                " and (c.gl_djh like %1 or d.ghs_name like %1 or d.ghs_jm like %1 or d.ghs_sn like %1 or "
                "c.gl_note like %1)")
                .arg(c.key());
    inner += ledgerAdvanced(c, QStringLiteral("c"), QString()) + QStringLiteral(" group by c.g_sn");
    QString sql = QStringLiteral(
                      "select a.g_sn,a.g_name,a.dw_name,a.g_kc,a.gg_name,a.color_name,a.g_sccs,a.g_bz,b.sl,"
                      "b.zje,b.je,b.taxje,g.gc_name from (%1) b join jxc_goods a on a.g_sn=b.g_sn left join "
                      "jxc_goodsclass g on g.gc_sn=a.gc_sn where 1=1")
                      .arg(inner);
    if (!c.goodsClass.isEmpty())
        sql += QStringLiteral(" and g.gc_sn like ") + SqlQuote(c.goodsClass + QLatin1Char('%'));
    return sql + QStringLiteral(" order by a.id");
}

// The ledger rows of one goods item under the same filters as its total.
QString goodsRowsStatement(const Conditions& c, const QString& goods) {
    QString sql =
        QStringLiteral(
            "select a.*,%1,d.gc_name from jxc_goodslist a join jxc_ghsxx b on a.ghs_sn=b.ghs_sn join "
            "jxc_goods c on a.g_sn=c.g_sn join jxc_ckxx e on a.ck_sn=e.ck_sn left join "
            "jxc_goodsclass d on c.gc_sn=d.gc_sn where 1=1")
            .arg(kLedgerType) +
        c.binding(QStringLiteral("e")) + flagCondition(QStringLiteral("a"), c.type) +
        QStringLiteral(" and a.g_sn=") + SqlQuote(goods);
    if (!c.f.key.isEmpty())
        sql += QStringLiteral(
                   " and (b.ghs_sn like %1 or b.ghs_name like %1 or b.ghs_jm like %1 or a.gl_djh like %1 or "
                   "a.gl_note like %1)")
                   .arg(c.key());
    return sql + ledgerPeriod(c, QStringLiteral("a")) +
           ledgerAdvanced(c, QStringLiteral("a"), QStringLiteral("c")) + ledgerOrder(c, QStringLiteral("a"));
}

// Every ledger row of receipts and returns in the period.
QString detailStatement(const Conditions& c) {
    QString sql = QStringLiteral(
                      "select a.*,%1,c.gc_name from jxc_goodslist a join jxc_goods b on a.g_sn=b.g_sn join "
                      "jxc_ckxx d on a.ck_sn=d.ck_sn left join jxc_goodsclass c on b.gc_sn=c.gc_sn where 1=1")
                      .arg(kLedgerType) +
                  c.binding(QStringLiteral("d")) + flagCondition(QStringLiteral("a"), c.type) +
                  QStringLiteral(" and a.gl_djh<>''");
    if (!c.f.key.isEmpty())
        sql +=
            QStringLiteral(" and (a.gl_djh like %1 or a.ghs_name like %1 or a.gl_note like %1)").arg(c.key());
    return sql + ledgerPeriod(c, QStringLiteral("a")) +
           ledgerAdvanced(c, QStringLiteral("a"), QStringLiteral("b")) + ledgerOrder(c, QStringLiteral("a"));
}

using K = QueryColumnKind;

std::vector<QueryColumn> lineColumns() {
    return {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 60},
        {QStringLiteral("gl_je"), QStringLiteral("税前金额"), 80, K::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("gl_note"), QStringLiteral("备注"), 140},
    };
}

// The ledger rows with their document: date, number, kind and supplier first, then the goods
// and what moved, the rest after.
std::vector<QueryColumn> ledgerColumns(bool withGoods) {
    std::vector<QueryColumn> cols = {
        {QStringLiteral("gl_kdrq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gtype"), QStringLiteral("单据类型"), 70},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 130},
    };
    if (withGoods) {
        cols.push_back({QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90});
        cols.push_back({QStringLiteral("g_name"), QStringLiteral("商品名称"), 130});
        cols.push_back({QStringLiteral("dw_name"), QStringLiteral("单位"), 50});
    }
    const std::vector<QueryColumn> rest = {
        {QStringLiteral("gl_sl"), QStringLiteral("数量"), 70, K::Qty, true},
        {QStringLiteral("gl_dj"), QStringLiteral("单价"), 70, K::Amount},
        {QStringLiteral("gl_je"), QStringLiteral("税前金额"), 80, K::Amount, true},
        {QStringLiteral("gl_tax"), QStringLiteral("税率"), 50},
        {QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70, K::Amount},
        {QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70, K::Amount, true},
        {QStringLiteral("gl_zje"), QStringLiteral("总金额"), 90, K::Amount, true},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 80},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("gl_chkrq"), QStringLiteral("审核日期"), 90},
        {QStringLiteral("gl_note"), QStringLiteral("备注"), 140},
    };
    cols.insert(cols.end(), rest.begin(), rest.end());
    if (withGoods) {
        cols.push_back({QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80});
        cols.push_back({QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80});
    }
    return cols;
}

struct ClosePrintLinesAfter {
    ~ClosePrintLinesAfter() { ClosePrintLines(); }
};

// The batch mode ends with the batch, whatever happens in it.
struct ClearRunMode {
    ~ClearRunMode() { RunMode.clear(); }
};

bool isZero(double amount) {
    return RoundAmount(amount) == 0;
}

}  // namespace

TF_Jthcx::TF_Jthcx() : FormBase(QStringLiteral("TF_Jthcx"), QStringLiteral("进退货查询")) {
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("查询日期：");
    o.initialPeriod = PeriodPreset::LastMonth;
    o.dateBases = QStringList{QStringLiteral("开单日期"), QStringLiteral("审核日期")};
    o.keyName = QStringLiteral("tKey");
    o.keyCaption = QStringLiteral("按供货商/单据号/单据备注查询：");
    o.sortOrders = QStringList{QStringLiteral("倒序"), QStringLiteral("顺序")};
    o.searchOnComboChange = true;

    auto conditions = [this] {
        Conditions c;
        c.f = page_->Filter();
        c.type = typeFilter_;
        c.warehouse = advWarehouse_;
        c.operatorName = advOperator_;
        c.goodsClass = advClass_;
        c.bound = OperatorWarehouseRuleApplies();
        return c;
    };

    QueryView docs;
    docs.name = QStringLiteral("rbDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master.gridName = QStringLiteral("cxGrid1");
    docs.master.queryName = QStringLiteral("Q_Jhd");
    docs.master.countField = QStringLiteral("djh");
    docs.master.columns = {
        {QStringLiteral("djh"), QStringLiteral("单据号"), 120},
        {QStringLiteral("gtype"), QStringLiteral("单据类型"), 70},
        {QStringLiteral("rq"), QStringLiteral("开单日期"), 90},
        {QStringLiteral("ghs_name"), QStringLiteral("供货商名称"), 150},
        {QStringLiteral("yfje"), QStringLiteral("应付金额"), 90, K::Amount, true},
        {QStringLiteral("sfje"), QStringLiteral("实付金额"), 90, K::Amount, true},
        {QStringLiteral("yhje"), QStringLiteral("优惠金额"), 80, K::Amount, true},
        {QStringLiteral("wfje"), QStringLiteral("欠款金额"), 90, K::Amount, true},
        {QStringLiteral("hkje"), QStringLiteral("付款金额"), 90, K::Amount, true},
        {QStringLiteral("j_yf"), QStringLiteral("运费"), 70, K::Amount, true},
        {QStringLiteral("j_bzf"), QStringLiteral("包装费"), 70, K::Amount, true},
        {QStringLiteral("j_yffs"), QStringLiteral("付费方式"), 70},
        {QStringLiteral("ck_name"), QStringLiteral("仓库名称"), 90},
        {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
        {QStringLiteral("checker"), QStringLiteral("审核人"), 70},
        {QStringLiteral("chkrq"), QStringLiteral("审核日期"), 90},
        {QStringLiteral("j_sn2"), QStringLiteral("原始单号"), 110},
        {QStringLiteral("ht_sn"), QStringLiteral("合同编号"), 80},
        {QStringLiteral("dnote"), QStringLiteral("备注"), 160},
    };
    docs.statement = [conditions](const QueryFilter&) { return documentStatement(conditions()); };
    docs.detail.gridName = QStringLiteral("cxGrid2");
    docs.detail.queryName = QStringLiteral("Q_Jhsp2");
    docs.detail.countField = QStringLiteral("g_sn");
    docs.detail.columns = lineColumns();
    docs.detailStatement = [](db::Query& doc) {
        return QStringLiteral("select * from jxc_goodslist where gl_djh=%1 order by id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("LMsg");
    docs.detailCaption = [](db::Query& doc) {
        return QStringLiteral("单据详细信息：") + doc.FieldByName(QStringLiteral("djh")).AsString() +
               QStringLiteral("  ") + doc.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    docs.exportCaption = QStringLiteral("采购单据表(&Y)");
    docs.detailExportCaption = QStringLiteral("单据的详细信息(&Z)");
    docs.customPrint = [this] { printList(); };
    docs.masterDoubleClicked = [this] { btnChaKanClick(); };

    QueryView summary;
    summary.name = QStringLiteral("rbHzb");
    summary.caption = QStringLiteral("汇总表");
    summary.master.gridName = QStringLiteral("cxGrid3");
    summary.master.queryName = QStringLiteral("Q_GoodsHZ");
    summary.master.countField = QStringLiteral("g_sn");
    summary.master.columns = {
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 150},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("color_name"), QStringLiteral("颜色"), 60},
        {QStringLiteral("gc_name"), QStringLiteral("商品类别"), 80},
        {QStringLiteral("sl"), QStringLiteral("数量"), 80, K::Qty, true},
        {QStringLiteral("je"), QStringLiteral("税前金额"), 90, K::Amount, true},
        {QStringLiteral("taxje"), QStringLiteral("税额"), 80, K::Amount, true},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 100, K::Amount, true},
        {QStringLiteral("g_kc"), QStringLiteral("库存数量"), 80, K::Qty},
        {QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100},
        {QStringLiteral("g_bz"), QStringLiteral("备注"), 120},
    };
    summary.statement = [conditions](const QueryFilter&) { return summaryStatement(conditions()); };
    summary.detail.gridName = QStringLiteral("cxGrid4");
    summary.detail.queryName = QStringLiteral("Q_GoodsList");
    summary.detail.countField = QStringLiteral("gl_kdrq");
    summary.detail.columns = ledgerColumns(false);
    summary.detailStatement = [conditions](db::Query& goods) {
        return goodsRowsStatement(conditions(), goods.FieldByName(QStringLiteral("g_sn")).AsString());
    };
    summary.detailLabelName = QStringLiteral("LMsg2");
    summary.detailCaption = [](db::Query& goods) {
        return goods.FieldByName(QStringLiteral("g_name")).AsString();
    };
    summary.exportCaption = QStringLiteral("汇总表(&Y)");
    summary.detailExportCaption = QStringLiteral("商品采购明细表(&Z)");
    summary.customPrint = [this] { printList(); };
    summary.detailDoubleClicked = [this] { btnChaKanClick(); };

    QueryView detail;
    detail.name = QStringLiteral("rbMxb");
    detail.caption = QStringLiteral("明细表");
    detail.master.gridName = QStringLiteral("cxGrid5");
    detail.master.queryName = QStringLiteral("Q_GoodsList");
    detail.master.countField = QStringLiteral("gl_kdrq");
    detail.master.columns = ledgerColumns(true);
    detail.statement = [conditions](const QueryFilter&) { return detailStatement(conditions()); };
    detail.exportCaption = QStringLiteral("明细表");
    detail.customPrint = [this] { printList(); };
    detail.masterDoubleClicked = [this] { btnChaKanClick(); };

    std::vector<QueryView> views;
    views.push_back(std::move(docs));
    views.push_back(std::move(summary));
    views.push_back(std::move(detail));
    page_ = new QueryPage(o, std::move(views), this);

    // "数据过滤" and "高级查询" sit with the filters.
    btnFilter = NewButton(page_, QStringLiteral("btnFilter"), QStringLiteral("数据过滤"));
    FilterMenu = new QMenu(btnFilter);
    auto filterItem = [this](const char* name, const QString& caption, const QString& filter) {
        QAction* a = FilterMenu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, [this, filter] { SetTypeFilter(filter); });
        return a;
    };
    mnuAllDocs = filterItem("mnuAllDocs", QStringLiteral("所有单据(&W)"), QString());
    mnuCj = filterItem("mnuCj", QStringLiteral("进货单(&X)"), QStringLiteral("cj"));
    mnuCt = filterItem("mnuCt", QStringLiteral("退货单(&Y)"), QStringLiteral("ct"));
    mnuQk = filterItem("mnuQk", QStringLiteral("欠款单据查询(&Z)"), QStringLiteral("qk"));
    btnFilter->setMenu(FilterMenu);
    page_->AddFilter(btnFilter);
    btnAdvSearch = NewButton(page_, QStringLiteral("btnAdvSearch"), QStringLiteral("高级查询"));
    connect(btnAdvSearch, &QPushButton::clicked, this, &TF_Jthcx::btnAdvSearchClick);
    page_->AddFilter(btnAdvSearch);

    btnChaKan = page_->AddCommand(QStringLiteral("btnChaKan"), QStringLiteral("查看单据"),
                                  [this] { btnChaKanClick(); });
    btnUnCheck = page_->AddCommand(QStringLiteral("btnUnCheck"), QStringLiteral("取消审核"),
                                   [this] { btnUnCheckClick(); });
    btnUnCheckAll = page_->AddCommand(QStringLiteral("btnUnCheckAll"), QStringLiteral("全部取消"),
                                      [this] { btnUnCheckAllClick(); });
    btnZdth =
        page_->AddCommand(QStringLiteral("btnZdth"), QStringLiteral("整单退货"), [this] { btnZdthClick(); });
    btnFk = page_->AddCommand(QStringLiteral("btnFk"), QStringLiteral("采购付款"), [this] { btnFkClick(); });
    btnExit = page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });

    // The right-click menus of the document list and of its lines.
    DataGrid* list = page_->MasterGrid(DocumentView);
    list->setToolTip(QStringLiteral("已做过“整单退货”的采购单，“类型”字段显示为红色文字。"));
    PopupMenu1 = new QMenu(this);
    auto popupItem = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    N_UnCheck = popupItem(PopupMenu1, "N_UnCheck", QStringLiteral("取消审核(&W)"));
    N_Zdth = popupItem(PopupMenu1, "N_Zdth", QStringLiteral("整单退货(&X)"));
    N_Fk = popupItem(PopupMenu1, "N_Fk", QStringLiteral("单据付款(&Y)"));
    N_Ht = popupItem(PopupMenu1, "N_Ht", QStringLiteral("查看合同(&Z)"));
    connect(N_UnCheck, &QAction::triggered, this, &TF_Jthcx::btnUnCheckClick);
    connect(N_Zdth, &QAction::triggered, this, &TF_Jthcx::btnZdthClick);
    connect(N_Fk, &QAction::triggered, this, &TF_Jthcx::btnFkClick);
    connect(N_Ht, &QAction::triggered, this, &TF_Jthcx::N_HtClick);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { PopupMenu1->exec(list->viewport()->mapToGlobal(pos)); });
    PopupMenu2 = new QMenu(this);
    N_Th = popupItem(PopupMenu2, "N_Th", QStringLiteral("退货(&Z)"));
    connect(N_Th, &QAction::triggered, this, &TF_Jthcx::btnZdthClick);
    DataGrid* lines = page_->DetailGrid(DocumentView);
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lines, &QWidget::customContextMenuRequested, this,
            [this, lines](const QPoint& pos) { PopupMenu2->exec(lines->viewport()->mapToGlobal(pos)); });

    // A document that took back a whole receipt, a payment made, an amount owed.
    list->SetCellColor([list](int row, const QString& field) -> QColor {
        if (field == QLatin1String("gtype"))
            return list->Text(row, QStringLiteral("gtype")) == QStringLiteral("采购进货") &&
                           list->Text(row, QStringLiteral("j_th")) == QLatin1String("1")
                       ? QColor(Qt::red)
                       : QColor();
        if (field == QLatin1String("hkje"))
            return isZero(list->Cell(row, field).toDouble()) ? QColor() : QColor(Qt::blue);
        if (field == QLatin1String("wfje"))
            return isZero(list->Cell(row, field).toDouble()) ? QColor() : QColor(Qt::red);
        return QColor();
    });

    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
    resize(1180, 660);
}

void TF_Jthcx::FormActivate() {
    pickMode_ = DialogMode == QLatin1String("cgth");
    ZdthDjh.clear();
    typeFilter_.clear();
    page_->Reset();
    applyRightsAndColumns();
    page_->Search();
}

void TF_Jthcx::FormClose() {
    page_->CloseQueries();
}

void TF_Jthcx::applyRightsAndColumns() {
    const bool cancelReceipts = HasRight(QStringLiteral("cggl"), 10);
    const bool cancelReturns = HasRight(QStringLiteral("cggl"), 11);
    btnUnCheck->setEnabled(cancelReceipts || cancelReturns);
    N_UnCheck->setEnabled(btnUnCheck->isEnabled());
    btnUnCheckAll->setEnabled(cancelReceipts && cancelReturns);
    // The return window and the payment dialog belong to other windows: without them the
    // commands stay off.
    const bool returns = IsWindowRegistered(kReturnWindow);
    btnZdth->setEnabled(returns && HasRight(QStringLiteral("cggl"), 2));
    N_Zdth->setEnabled(returns);
    N_Th->setEnabled(returns);
    const bool payments = StrIsTrue(ParamBarunique);
    btnFk->setVisible(payments);
    btnFk->setEnabled(IsWindowRegistered(kPaymentWindow));
    N_Fk->setEnabled(payments && btnFk->isEnabled());
    const bool contracts = StrIsTrue(ParamHt);
    N_Ht->setEnabled(contracts && IsWindowRegistered(kContractWindow));
    page_->PrintButton()->setEnabled(RightShowCost);

    DataGrid* docs = page_->MasterGrid(DocumentView);
    for (const char* f : {"yfje", "sfje", "wfje", "yhje"})
        docs->SetColumnAllowed(QLatin1String(f), RightShowCost);
    for (const char* f : {"j_yf", "j_bzf", "j_yffs"})
        docs->SetColumnVisible(QLatin1String(f), StrIsTrue(ParamKddy));
    docs->SetColumnVisible(QStringLiteral("hkje"), payments);
    docs->SetColumnVisible(QStringLiteral("j_sn2"), StrIsTrue(ParamYsdh));
    docs->SetColumnVisible(QStringLiteral("ht_sn"), contracts);

    const bool tax = StrIsTruePay(ParamHs, QStringLiteral("cj"));
    for (DataGrid* g :
         {page_->DetailGrid(DocumentView), page_->DetailGrid(SummaryView), page_->MasterGrid(DetailView)}) {
        for (const char* f : {"gl_dj", "gl_zje"}) g->SetColumnAllowed(QLatin1String(f), RightShowCost);
        for (const char* f : {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje"}) {
            g->SetColumnAllowed(QLatin1String(f), RightShowCost);
            g->SetColumnVisible(QLatin1String(f), tax);
        }
    }
    page_->DetailGrid(DocumentView)
        ->SetColumnVisible(QStringLiteral("gl_dzl"), StrIsTrue(ParamJhzk) && RightShowCost);
    DataGrid* totals = page_->MasterGrid(SummaryView);
    totals->SetColumnAllowed(QStringLiteral("zje"), RightShowCost);
    for (const char* f : {"je", "taxje"}) {
        totals->SetColumnAllowed(QLatin1String(f), RightShowCost);
        totals->SetColumnVisible(QLatin1String(f), tax);
    }
}

void TF_Jthcx::btnSearch2Click() {
    page_->Search();
}

void TF_Jthcx::SetTypeFilter(const QString& filter) {
    typeFilter_ = filter;
    page_->Search();
}

void TF_Jthcx::btnAdvSearchClick() {
    CallerTag = QStringLiteral("cgth_zdth");
    SelectedKey.clear();
    RunMode.clear();
    TF_Cgth_Zdth_Search* search = Form(F_Cgth_Zdth_Search);
    ShowModalForm(search);
    CallerTag.clear();
    if (RunMode == QLatin1String("1")) {
        RunMode.clear();
        page_->FromEdit()->setDate(search->tdate1->date());
        page_->ToEdit()->setDate(search->tdate2->date());
        page_->KeyEdit()->setText(search->tghs->text().trimmed());
        const QString warehouse = search->comCk->CurrentCode();
        advWarehouse_ = warehouse == QLatin1String("-1") ? QString() : warehouse;
        const QString op = search->comAdmin->currentIndex() < 0 ? QString() : search->comAdmin->currentText();
        advOperator_ = op == QStringLiteral("所有操作员") ? QString() : op;
        advClass_ = SelectedKey;
        page_->Search();
    }
    SelectedKey.clear();
}

int TF_Jthcx::currentDocument() const {
    if (page_->CurrentView() != DocumentView) return -1;
    DataGrid* docs = page_->MasterGrid(DocumentView);
    if (!docs->Query()->Active() || docs->RowCount() == 0) return -1;
    return docs->CurrentRow();
}

QString TF_Jthcx::currentNumber() const {
    DataGrid* grid = nullptr;
    QString column = QStringLiteral("gl_djh");
    switch (page_->CurrentView()) {
        case DocumentView:
            grid = page_->MasterGrid(DocumentView);
            column = QStringLiteral("djh");
            break;
        case SummaryView:
            grid = page_->DetailGrid(SummaryView);
            break;
        default:
            grid = page_->MasterGrid(DetailView);
            break;
    }
    if (!grid->Query()->Active() || grid->RowCount() == 0 || grid->CurrentRow() < 0) return {};
    return grid->Text(grid->CurrentRow(), column);
}

void TF_Jthcx::btnChaKanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    if (number.startsWith(QLatin1String("CJ"))) {
        PreviewDocument(PurchaseReceiptKind(), number, QStringLiteral("2"), nullptr, this);
        return;
    }
    ClosePrintLinesAfter close;
    report::Report r;
    PrepareDocumentPrint(r, number, QStringLiteral("cgth"), QStringLiteral("2"));
    r.Preview(this, QStringLiteral("采购退货单"));
}

void TF_Jthcx::btnUnCheckClick() {
    if (!btnUnCheck->isEnabled()) return;
    if (page_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    UncheckResult.clear();
    if (number.startsWith(QLatin1String("CJ")))
        UncheckCgjh(number);
    else if (number.startsWith(QLatin1String("CT")))
        UncheckCgth(number);
    if (UncheckResult == QLatin1String("ok")) page_->Search();
}

void TF_Jthcx::btnUnCheckAllClick() {
    if (!btnUnCheck->isEnabled() || !btnUnCheckAll->isEnabled()) return;
    if (page_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    DataGrid* docs = page_->MasterGrid(DocumentView);
    if (!docs->Query()->Active() || docs->RowCount() == 0) return;
    if (!MsgAsk(QStringLiteral(
            "您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)】！），"
            "\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
        return;
    // The list as it stands now: each cancel changes the database, not this list.
    QStringList listed;
    for (int row : docs->Rows()) listed << docs->Text(row, QStringLiteral("djh"));
    int cancelled = 0;
    {
        ClearRunMode clear;
        RunMode = QStringLiteral("kcpd");  // no question per document
        for (const QString& number : listed) {
            UncheckResult.clear();
            if (number.startsWith(QLatin1String("CJ")))
                UncheckCgjh(number);
            else if (number.startsWith(QLatin1String("CT")))
                UncheckCgth(number);
            if (UncheckResult == QLatin1String("ok")) ++cancelled;
        }
    }
    page_->Search();
    MsgInfo(QStringLiteral(
                "取消审核完成，共 %1 个单据，\r\n\r\n取消审核 %2 个单据，\r\n\r\n如果有未取消审核的单据，"
                "\r\n\r\n请单独取消审核！")
                .arg(listed.size())
                .arg(cancelled));
}

void TF_Jthcx::btnZdthClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    if (!IsWindowRegistered(kReturnWindow)) return;
    if (!number.startsWith(QLatin1String("CJ"))) {
        MsgInfo(QStringLiteral("单据") + number + QStringLiteral("不能退货，只有“CJ”开头的单据才能退货！"));
        return;
    }
    if (Db().scalar(QStringLiteral("select count(*) from jxc_jhd where j_sn=?1 and j_th=1"), {number})
            .toLongLong() > 0) {
        MsgInfo(QStringLiteral("该单据已经进行过整单退货，不能重复退货！"));
        return;
    }
    // The receipt as the return window will take it: with its supplier, warehouse and handler.
    if (Db().scalar(QStringLiteral("select count(*) from jxc_jhd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d where "
                                   "a.ghs_sn=b.ghs_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.j_sn=?1"),
                    {number})
            .toLongLong() == 0)
        return;
    ZdthDjh = number;
    if (pickMode_) {
        // The return window that opened the query takes the receipt when it closes.
        page_->CloseQueries();
        accept();
        return;
    }
    FormBase* returns = WindowInstance(kReturnWindow);
    const QString mode = DialogMode;
    DialogMode = QStringLiteral("cgth");
    ShowModalForm(returns);
    DialogMode = mode;
    OpenGhsList();
    page_->Search();
}

void TF_Jthcx::btnFkClick() {
    if (!StrIsTrue(ParamBarunique) || !IsWindowRegistered(kPaymentWindow)) return;
    if (page_->CurrentView() != DocumentView) {
        MsgInfo(QStringLiteral("付款只能在“单据表”进行！"));
        return;
    }
    const int row = currentDocument();
    if (row < 0) return;
    DataGrid* docs = page_->MasterGrid(DocumentView);
    auto amount = [docs, row](const char* field) { return docs->Cell(row, QLatin1String(field)).toDouble(); };
    const QString number = docs->Text(row, QStringLiteral("djh"));
    const bool receipt = number.startsWith(QLatin1String("CJ"));
    const double due = RoundAmount(amount("yfje"));
    const bool owes = receipt ? RoundAmount(amount("sfje") + amount("yhje") + amount("hkje")) < due
                              : RoundAmount(amount("sfje") + amount("hkje")) > due;
    if (!owes) {
        MsgInfo(QStringLiteral("该单据不需要付款！"));
        return;
    }
    SelectedKey = number;
    FormParam8.clear();
    ShowModalForm(WindowInstance(kPaymentWindow));
    SelectedKey.clear();
    if (!FormParam8.isEmpty()) page_->Search();
}

void TF_Jthcx::N_HtClick() {
    const int row = currentDocument();
    if (row < 0 || !StrIsTrue(ParamHt)) return;
    const QString contract = page_->MasterGrid(DocumentView)->Text(row, QStringLiteral("ht_sn"));
    FormBase* viewer = WindowInstance(kContractWindow);
    if (contract.isEmpty() || !viewer) return;
    RunMode = contract;
    ShowModalForm(viewer);
    RunMode.clear();
}

void TF_Jthcx::printList() {
    if (!RightShowCost) return;
    const int view = page_->CurrentView();
    DataGrid* grid = page_->MasterGrid(view);
    if (!grid->Query()->Active() || grid->RowCount() == 0) return;
    const QueryFilter f = page_->Filter();
    if (view == DetailView) {
        report::Report r;
        r.Load(report::TemplatePath(kDetailTemplate));
        r.SetVariable(QStringLiteral("date1"), SqlQuote(f.fromText));
        r.SetVariable(QStringLiteral("date2"), SqlQuote(f.toText));
        r.AddDataSet(kDetailDataSet, &page_->MasterQuery(DetailView));
        r.Preview(this, QStringLiteral("采购进退货明细表"));
        return;
    }
    ListReport list;
    list.from = f.from;
    list.to = f.to;
    list.printTime = true;
    if (view == DocumentView) {
        list.title = QStringLiteral("采购进货单据表");
        list.columns = {{QStringLiteral("日期"), QStringLiteral("rq"), 20},
                        {QStringLiteral("供货商名称"), QStringLiteral("ghs_name"), 36},
                        {QStringLiteral("单据号"), QStringLiteral("djh"), 28},
                        {QStringLiteral("内容摘要"), QStringLiteral("gtype"), 16},
                        {QStringLiteral("应付金额"), QStringLiteral("yfje"), 22, AmountDecimals},
                        {QStringLiteral("实付金额"), QStringLiteral("sfje"), 22, AmountDecimals},
                        {QStringLiteral("经办人"), QStringLiteral("u_name"), 14},
                        {QStringLiteral("操作员"), QStringLiteral("a_name"), 14},
                        {QStringLiteral("备注"), QStringLiteral("dnote"), 18}};
    } else {
        list.title = QStringLiteral("商品采购进货汇总表");
        list.countRows = true;
        list.columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                        {QStringLiteral("商品名称"), QStringLiteral("g_name"), 40},
                        {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                        {QStringLiteral("数量"), QStringLiteral("sl"), 20, QtyDecimals},
                        {QStringLiteral("总金额"), QStringLiteral("zje"), 24, AmountDecimals},
                        {QStringLiteral("库存数量"), QStringLiteral("g_kc"), 20},
                        {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 26},
                        {QStringLiteral("颜色"), QStringLiteral("color_name"), 24}};
    }
    PreviewGridList(grid, list, this);
}

#include "statistics/sales_stat_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/stat_chart.h"
#include "documents/doc_print.h"
#include "platform/db/grouped_sums.h"
#include "platform/db/parted_list.h"
#include "statistics/goods_analysis_form.h"
#include "statistics/stat_columns.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Spxstj* F_Spxstj = nullptr;

using namespace statcol;

namespace {

const char* const kSalesFlags = " and (a.gl_flag='xs' or a.gl_flag='xt')";
const char* const kLineMargin = "iif(a.gl_je<>0,round(a.gl_lr*100/a.gl_je,2),0) as lrl";
const char* const kSumMargin = "iif(sum(a.gl_je)<>0,round(sum(a.gl_lr)*100/sum(a.gl_je),2),0) as lrl";

// The ledger rows (alias `line`) with their goods rows (alias `goods`), on the server: the goods
// row met by the code's exact text (by its key in other letters), one hash of plain texts for
// the whole statement, and the row's warehouse (alias `store`, its binding `storeBinding`) among
// the warehouses' codes read once while no warehouse code is on two rows. Joined case-blind,
// every row's codes were lowered, and the planner took a few thousand rows where there were a
// hundred thousand and summed them in one process. `from` is " from … where …".
struct ServerLedgerRows {
    UniqueCodeRow goods;
    QString from;
};
ServerLedgerRows serverLedgerRows(const QString& line, const QString& goods, const QString& store,
                                  const QString& storeBinding) {
    ServerLedgerRows r;
    r.goods = JoinUniqueCode(QStringLiteral("jxc_goods"), goods, QStringLiteral("g_sn"), line + QStringLiteral(".g_sn"));
    const QString found = r.goods.column(QStringLiteral("id")) + QStringLiteral(" is not null");
    const QString storeCode = line + QStringLiteral(".ck_sn");
    r.from = QStringLiteral(" from jxc_goodslist ") + line + r.goods.join;
    if (CodesUnique(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn")))
        r.from += QStringLiteral(" where ") + found + QStringLiteral(" and ") +
                  CodeAmongFew(storeCode, QStringLiteral("jxc_ckxx"), store, QStringLiteral("ck_sn"), storeBinding);
    else
        r.from += QStringLiteral(",jxc_ckxx %1 where %2 and %3=%1.ck_sn").arg(store, found, storeCode) + storeBinding;
    return r;
}

// The ledger row columns of the sales and supplier lines.
std::vector<StatColumn> salesLineColumns(bool customerFirst) {
    std::vector<StatColumn> c = {text("gl_djh", "单据号", 110), text("gl_kdrq", "销售日期", 90)};
    if (customerFirst) c.push_back(text("ghs_name", "客户名称", 110));
    for (StatColumn x : std::vector<StatColumn>{
             text("g_sn", "商品编号"), text("g_name", "商品名称", 110), text("dw_name", "单位", 40),
             price("gl_cbj", "成本价", kStatCost), price("gl_dj", "销售单价", kStatSale), qty("gl_sl", "销售数量"),
             amount("gl_zcb", "总成本", kStatCost), amount("gl_je", "金额", kStatSale | kStatTax),
             rate("gl_tax", "税率", kStatSale | kStatTax), price("gl_taxdj", "含税单价", kStatSale | kStatTax),
             amount("gl_taxje", "税额", kStatSale | kStatTax), amount("gl_zje", "总金额", kStatSale),
             amount("gl_lr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit), text("u_name", "经办人"),
             text("ck_name", "仓库名称"), text("gg_name", "规格型号"), text("color_name", "颜色", 50)})
        c.push_back(x);
    if (!customerFirst) c.push_back(text("ghs_name", "客户名称", 110));
    return c;
}

// The sales lines of the goods page: hundreds of thousands over all time, read in parts, the
// footer's sums with the rows. `kinds`: the ledger kinds the list takes.
db::PartedList salesLines(const QString& condition, const QStringList& kinds) {
    db::PartedList l;
    for (const char* c : {"g_sn", "g_name", "gl_djh", "gl_kdrq", "dw_name", "gl_dj", "gl_sl", "gl_zje", "gl_tax",
                          "gl_taxdj", "gl_je", "gl_taxje", "gl_lr", "gg_name", "color_name", "ghs_name", "u_name",
                          "ck_name", "g_jm", "gl_cbj", "gl_zcb"})
        l.columns << QStringLiteral("a.") + QLatin1String(c);
    l.columns << QString::fromLatin1(kLineMargin);
    l.tables = QStringLiteral(" from jxc_goodslist a,jxc_goods b");
    const QString goods = CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn"));
    // Each kind along the index of kind and day, the two merged: along the date index the sales
    // walked past every other kind's rows (the receipts', a dozen to a row in places, and the
    // opening stock's on the shop's first day).
    l.where = goods + condition;
    for (const QString& k : kinds) l.sources << QStringLiteral("a.gl_flag=") + SqlQuote(k);
    // Over every line (the footer's figures) the server meets the goods by a hash of the codes'
    // keys and tells the kinds by theirs in one walk, each line's lowered once, where each kind
    // walked its index comparing every line's kind and code case-blind.
    if (Db().isServer() && !kinds.isEmpty()) {
        QStringList keys;
        for (const QString& k : kinds) keys << SqlQuote(k.toLower());
        l.wholeWhere = CaseKeysEqual(QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) + condition;
        l.wholeSource = CaseKey(QStringLiteral("a.gl_flag")) + QStringLiteral(" in (") +
                        keys.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    l.id = QStringLiteral("a.id");
    // A day's rows are sorted by their numbers' keys: an ASCII number lowered as bytes, where the
    // server's case-blind comparison lowered both numbers at every step of the sort, half of a
    // portion's time.
    l.order = {{QStringLiteral("a.gl_kdrq"), true},
               {CaseKey(QStringLiteral("a.gl_djh")), true},
               {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("gl_sl"), QStringLiteral("gl_zcb"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"),
             QStringLiteral("gl_zje"), QStringLiteral("gl_lr")};
    l.rowPart = QStringLiteral(" from jxc_goodslist a where ");
    l.portions = true;
    return l;
}

// The ledger rows of one partner under the partner's row, newest first: a customer's may run to
// hundreds of thousands over all time, so read in parts, the ids in portions along the index of
// the customer and the date; a supplier's goods are scattered over the ledger, their ids are
// read at once.
db::PartedList partnerLines(const QString& tables, const QString& where, bool portions) {
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_goodslist"))) l.columns << QStringLiteral("a.") + c;
    l.columns << QString::fromLatin1(kLineMargin);
    l.tables = tables;
    l.where = where;
    l.id = QStringLiteral("a.id");
    l.order = {{QStringLiteral("a.gl_kdrq"), true}, {QStringLiteral("a.id"), true}};
    l.key = {QStringLiteral("gl_sl"), QStringLiteral("gl_zcb"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje"),
             QStringLiteral("gl_zje"), QStringLiteral("gl_lr")};
    l.rowPart = QStringLiteral(" from jxc_goodslist a where ");
    l.portions = portions;
    return l;
}

QString spxsChartTitle(const StatFilter& f, const QString& warehouse) {
    return QStringLiteral("分类销售额(") + f.base.fromText + QStringLiteral("至") + f.base.toText +
           QStringLiteral(") 统计仓库：") + warehouse;
}

}  // namespace

TF_Spxstj::TF_Spxstj() : FormBase(QStringLiteral("TF_Spxstj"), QStringLiteral("商品销售统计")) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);

    // ---- goods
    StatPageOptions go;
    go.query.keyCaption = QStringLiteral("商品名称或编号：");
    go.query.warehouseName = QStringLiteral("comCk");
    go.query.searchOnComboChange = true;
    go.classField = true;
    go.classFieldName = QStringLiteral("tClass1");
    go.printRights = kStatProfit;
    auto goodsStatement = [this](const char* head, const char* tail, bool classSummary) {
        return [this, head, tail, classSummary](const StatFilter& f) {
            return QString::fromUtf8(head) + goodsCondition(f, classSummary) + QString::fromUtf8(tail);
        };
    };
    std::vector<StatView> gv(4);
    gv[DetailView].name = QStringLiteral("rbMx");
    gv[DetailView].caption = QStringLiteral("销售商品明细表");
    gv[DetailView].master = {QStringLiteral("Q_Sptj1"), QStringLiteral("Q_Sptj1"), salesLineColumns(true),
                             QStringLiteral("gl_djh"), QStringLiteral("合计：")};
    gv[DetailView].statement = [this](const StatFilter& f) { return GoodsSalesLines(f).Sql(); };
    gv[DetailView].parts = [this](const StatFilter& f) { return GoodsSalesLines(f).Read(); };
    gv[DetailView].templateName = QStringLiteral("spxstjmxb.fr3");
    gv[DetailView].dataSet = QStringLiteral("spxstjmxb");
    gv[DetailView].warehouseVariable = true;
    gv[DetailView].doubleClicked = [this] { btnFxClick(); };
    gv[DetailView].menu = {{QStringLiteral("N_Fx"), QStringLiteral("单品分析(&Y)"), [this] { btnFxClick(); }},
                           {QStringLiteral("N_View"), QStringLiteral("查看单据(&Z)"), [this] { btnViewClick(); }},
                           StatExportItem()};

    gv[SummaryView].name = QStringLiteral("rbHz");
    gv[SummaryView].caption = QStringLiteral("销售商品汇总表");
    gv[SummaryView].master = {QStringLiteral("Q_Sptj2"),
                              QStringLiteral("Q_Sptj2"),
                              {text("g_sn", "商品编号"), text("gname", "商品名称", 120),
                               text("ghsname", "最近供货商名称", 110), qty("sl", "销售数量"),
                               amount("je", "金额", kStatSale | kStatTax), amount("taxje", "税额", kStatSale | kStatTax),
                               amount("zcb", "总成本", kStatCost), amount("zje", "总销售额", kStatSale),
                               amount("lr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)},
                              QStringLiteral("g_sn"),
                              QStringLiteral("品种合计：")};
    gv[SummaryView].statement = [this](const StatFilter& f) {
        return QStringLiteral(
                   "select a.g_sn,max(a.g_name) as gname,max(a.ghs_name) as ghsname,sum(a.gl_sl) as sl,"
                   "sum(a.gl_zcb) as zcb,sum(a.gl_zje) as zje,sum(a.gl_lr) as lr,sum(a.gl_je) as je,"
                   "sum(a.gl_taxje) as taxje,%1 from jxc_goodslist a,jxc_goods b where a.g_sn=b.g_sn%2")
                   .arg(QString::fromLatin1(kSumMargin), QString::fromLatin1(kSalesFlags)) +
               goodsCondition(f, false) + QStringLiteral(" group by a.g_sn order by a.g_sn");
    };
    gv[SummaryView].templateName = QStringLiteral("spxstjhzb.fr3");
    gv[SummaryView].dataSet = QStringLiteral("spxstjhzb");
    gv[SummaryView].warehouseVariable = true;
    gv[SummaryView].doubleClicked = [this] { btnFxClick(); };
    gv[SummaryView].menu = gv[DetailView].menu;

    auto classStatement = [this](const StatFilter& f) {
        return QStringLiteral(
                   "select b.gc_sn,max(c.gc_name) as gcname,sum(a.gl_sl) as sl,sum(a.gl_zje) as zje,"
                   "sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,sum(a.gl_lr) as lr,sum(a.gl_zcb) as zcb,%1 "
                   "from jxc_goodslist a,jxc_goods b,jxc_goodsclass c where a.g_sn=b.g_sn and b.gc_sn=c.gc_sn%2")
                   .arg(QString::fromLatin1(kSumMargin), QString::fromLatin1(kSalesFlags)) +
               goodsCondition(f, true) + QStringLiteral(" group by b.gc_sn order by b.gc_sn");
    };
    const std::vector<StatColumn> classColumns = {
        text("gcname", "类别名称", 120),       qty("sl", "销售数量"),
        amount("je", "金额", kStatSale | kStatTax), amount("taxje", "税额", kStatSale | kStatTax),
        amount("zcb", "总成本", kStatCost),    amount("zje", "总销售额", kStatSale),
        amount("lr", "毛利", kStatProfit),     rate("lrl", "毛利率(%)", kStatProfit)};
    gv[ClassView].name = QStringLiteral("rbFl");
    gv[ClassView].caption = QStringLiteral("销售商品分类统计表");
    gv[ClassView].master = {QStringLiteral("Q_Sptj3"), QStringLiteral("Q_Sptj3"), classColumns,
                            QStringLiteral("gcname"), QStringLiteral("品种合计：")};
    gv[ClassView].statement = classStatement;
    gv[ClassView].templateName = QStringLiteral("spxstjflb.fr3");
    gv[ClassView].dataSet = QStringLiteral("spxstjflb");
    gv[ClassView].warehouseVariable = true;

    gv[ChartView].name = QStringLiteral("rbTb");
    gv[ChartView].caption = QStringLiteral("分类销售额图表显示");
    gv[ChartView].master = {QStringLiteral("Q_Sptj3Chart"), QStringLiteral("Q_Sptj3"), classColumns, {}, {}};
    gv[ChartView].statement = classStatement;
    gv[ChartView].chartOnly = true;
    gv[ChartView].chart.labelField = QStringLiteral("gcname");
    gv[ChartView].chart.contentFields = {QStringLiteral("zje")};
    gv[ChartView].chart.kinds = {StatChartKind::Bar, StatChartKind::Pie};
    gv[ChartView].chart.axisTitle = QStringLiteral("销售额(元)");
    gv[ChartView].chart.pieLegend = false;
    gv[ChartView].chart.title = [this](const StatFilter& f) {
        return spxsChartTitle(f, goods_->WarehouseBox()->currentText());
    };
    (void)goodsStatement;
    goods_ = new StatPage(go, std::move(gv), tabs_);
    goods_->setObjectName(QStringLiteral("pageGoods"));
    btnFilter = goods_->AddCommand(QStringLiteral("btnFilter"), QStringLiteral("过滤"), [this] { btnFilterClick(); });
    btnFx = goods_->AddCommand(QStringLiteral("btnFx"), QStringLiteral("单品分析"), [this] { btnFxClick(); });
    btnView1 = goods_->AddCommand(QStringLiteral("btnView1"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    tabs_->addTab(goods_, QStringLiteral("商品销售统计表"));

    // ---- suppliers
    StatPageOptions so;
    so.query.fromName = QStringLiteral("tdate3");
    so.query.toName = QStringLiteral("tdate4");
    so.query.keyName = QStringLiteral("tKey2");
    so.classField = true;
    so.classFieldName = QStringLiteral("tClass2");
    so.partner = StatPartner::Supplier;
    so.partnerFieldName = QStringLiteral("tGhs");
    std::vector<StatView> sv(1);
    sv[0].name = QStringLiteral("rbGhs");
    sv[0].caption = QStringLiteral("按供货商统计");
    sv[0].master = {QStringLiteral("Q_Sptj5"),
                    QStringLiteral("Q_Sptj5"),
                    {text("ghs_name", "供货商名称", 140), qty("jhsl", "进货数量"), amount("jhje", "进货金额", kStatCost),
                     qty("xssl", "销售数量"), amount("xsje", "销售金额", kStatSale),
                     rate("xswcl", "销售完成率(%)"), amount("xslr", "销售毛利", kStatProfit),
                     rate("lrl", "毛利率(%)", kStatProfit)},
                    QStringLiteral("ghs_name"),
                    QStringLiteral("供货商数：")};
    sv[0].statement = [this](const StatFilter& f) {
        // On the file each goods item's rows are summed per partner and warehouse first, then
        // taken to the goods' suppliers: the joins see a row per goods, not per ledger row. Over
        // most of the ledger the rows are summed along the index of the goods, the partner and
        // the warehouse, from the index alone and in its order: the kinds and the period only
        // filter. The sums are taken per supplier before the suppliers' rows are joined: joined
        // per goods, the server's planner compared every goods row with every supplier row.
        // On the server the ledger rows themselves are summed, each with its goods row, and the
        // goods' suppliers group by exact text: grouped and joined case-blind, three years of
        // purchases and sales took 11 s, every comparison lowering both sides. Summed per goods
        // item first there, the grouping of the ledger rows by three codes took longer than
        // meeting every row's goods.
        const bool server = Db().isServer();
        // The rows x with their goods y and warehouses w: on the server " from … where …", on
        // the file what follows each goods item's sums.
        QString goodsSupplier = QStringLiteral("y.ghs_sn");
        QString joined;
        if (server) {
            const ServerLedgerRows rows =
                serverLedgerRows(QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("w"), f.binding(QStringLiteral("w")));
            goodsSupplier = rows.goods.column(QStringLiteral("ghs_sn"));
            joined = rows.from + f.classPrefix(rows.goods.column(QStringLiteral("gc_sn")));
        } else {
            joined = QStringLiteral(",jxc_goods y,jxc_ckxx w where x.g_sn=y.g_sn and x.ck_sn=w.ck_sn") +
                     f.classPrefix(QStringLiteral("y.gc_sn")) + f.binding(QStringLiteral("w"));
        }
        const bool wide = f.wideLedgerPeriod();
        // The sums of the rows of two kinds: on the file each goods item's rows summed per partner
        // and warehouse first, on the server the rows.
        auto summed = [&f, wide, server, &joined](const char* a, const char* b, db::GroupedSums& sums,
                                                 const QStringList& amounts) {
            QString k = QStringLiteral("(x.gl_flag='%1' or x.gl_flag='%2')").arg(QLatin1String(a), QLatin1String(b)) +
                        f.period(QStringLiteral("x.gl_kdrq"));
            if (wide) k = db::FilterOnly(k);
            for (const QString& amount : amounts)
                sums.values << QStringLiteral("sum(x.%1%2) as %2").arg(server ? QStringLiteral("gl_") : QString(), amount);
            if (server) {
                sums.rows = joined + QStringLiteral(" and ") + k;
                return;
            }
            db::GroupedSums perGoods;
            perGoods.keys = {QStringLiteral("x.g_sn"), QStringLiteral("x.ghs_sn"), QStringLiteral("x.ck_sn")};
            for (const QString& amount : amounts) perGoods.values << QStringLiteral("sum(x.gl_%1) as %1").arg(amount);
            perGoods.rows = QStringLiteral(" from jxc_goodslist x where ") + k;
            sums.rows = QStringLiteral(" from (") + db::ExactGroups(Db(), perGoods) + QStringLiteral(") x") + joined;
        };
        db::GroupedSums bought;
        bought.keys = {QStringLiteral("x.ghs_sn"), goodsSupplier + QStringLiteral(" as goods_ghs")};
        summed("cj", "ct", bought, {QStringLiteral("sl"), QStringLiteral("zje")});
        db::GroupedSums sold;
        sold.keys = {goodsSupplier + QStringLiteral(" as ghs_sn")};
        summed("xs", "xt", sold, {QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("lr")});
        QString sql = QStringLiteral(
                          "select a.ghs_sn,a.ghs_name,coalesce(b.jhsl2,0) as jhsl,coalesce(b.jhje2,0) as jhje,"
                          "coalesce(c.xssl2,0) as xssl,coalesce(c.xsje2,0) as xsje,coalesce(c.xslr2,0) as xslr,"
                          "iif(coalesce(b.jhsl2,0)<>0,round(coalesce(c.xssl2,0)*100/b.jhsl2,2),0) as xswcl,"
                          "iif(coalesce(c.xsje2,0)<>0,round(coalesce(c.xslr2,0)*100/c.xsje2,2),0) as lrl "
                          "from (jxc_ghsxx a left outer join (select b.ghs_sn,sum(b.sl) as jhsl2,sum(b.zje) as jhje2 "
                          "from (%1) b,jxc_ghsxx z where b.goods_ghs=z.ghs_sn group by b.ghs_sn) b on "
                          "a.ghs_sn=b.ghs_sn) left outer join (select "
                          "c.ghs_sn,sum(c.sl) as xssl2,sum(c.zje) as xsje2,sum(c.lr) as xslr2 from (%2) c,jxc_ghsxx z where "
                          "c.ghs_sn=z.ghs_sn group by c.ghs_sn) c on a.ghs_sn=c.ghs_sn where 1=1")
                          .arg(db::ExactGroups(Db(), bought), db::ExactGroups(Db(), sold));
        sql += f.partner(QStringLiteral("a.ghs_sn"),
                         {QStringLiteral("a.ghs_name"), QStringLiteral("a.ghs_jm"), QStringLiteral("a.ghs_sn")});
        if (!region_.isEmpty()) sql += QStringLiteral(" and a.z_name=") + SqlQuote(region_);
        if (!type_.isEmpty()) sql += QStringLiteral(" and a.gt_name=") + SqlQuote(type_);
        return sql + QStringLiteral(" order by a.ghs_sn");
    };
    sv[0].detail = {QStringLiteral("Q_Sptj6"), QStringLiteral("Q_Sptj6"), salesLineColumns(false),
                    QStringLiteral("gl_djh")};
    sv[0].detailLabelName = QStringLiteral("lblGhs");
    sv[0].detailCaption = [](db::Query& m) {
        return QStringLiteral("供货商商品销售明细：") + m.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    auto supplierLines = [](db::Query& m, const StatFilter& f) {
        // The supplier's goods lead: their rows by the goods' index. The kinds and the period only
        // filter, or the engine walks the kinds' date index again for each goods item.
        return partnerLines(QStringLiteral(" from jxc_goods b cross join jxc_goodslist a cross join jxc_ckxx c"),
                            QStringLiteral("a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and ") +
                                db::FilterOnly(QStringLiteral("a.gl_flag in ('xs','xt','cj','ct')")) +
                                QStringLiteral(" and b.ghs_sn=") +
                                SqlQuote(m.FieldByName(QStringLiteral("ghs_sn")).AsString()) +
                                f.classPrefix(QStringLiteral("b.gc_sn")) + f.binding(QStringLiteral("c")) +
                                QStringLiteral(" and ") + db::FilterOnly(f.period(QStringLiteral("a.gl_kdrq")).mid(5)),
                            false);
    };
    sv[0].detailStatement = [supplierLines](db::Query& m, const StatFilter& f) { return supplierLines(m, f).Sql(); };
    sv[0].detailParts = [supplierLines](db::Query& m, const StatFilter& f) { return supplierLines(m, f).Read(); };
    sv[0].templateName = QStringLiteral("spxstjghs.fr3");
    sv[0].dataSet = QStringLiteral("spxstjghs");
    sv[0].detailDoubleClicked = [this] { btnViewClick(); };
    sv[0].menu = {StatExportItem()};
    suppliers_ = new StatPage(so, std::move(sv), tabs_);
    suppliers_->setObjectName(QStringLiteral("pageSuppliers"));
    suppliers_->KeyEdit()->hide();
    connect(suppliers_->Partner(), &PartnerField::Picked, this, [this] { btnSearch2Click(); });
    btnAdvGhs =
        suppliers_->AddCommand(QStringLiteral("btnAdvGhs"), QStringLiteral("高级查询"), [this] { btnAdvGhsClick(); });
    btnView2 = suppliers_->AddCommand(QStringLiteral("btnView2"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    btnExportGhsMx = suppliers_->AddDetailCommand(
        0, QStringLiteral("btnExportGhsMx"), QStringLiteral("导出Excel"), [this] {
            if (DataGrid* lines = suppliers_->DetailGrid(0); lines->RowCount() > 0) lines->ExportToExcel();
        });
    suppliers_->layout()->addWidget(
        new QLabel(QStringLiteral("说明：若某商品从多个供货商处进货，统计时，最后一次采购的供货商，将作为该商品的供货商。"),
                   suppliers_));
    tabs_->addTab(suppliers_, QStringLiteral("按供货商统计"));

    // ---- customers
    StatPageOptions co;
    co.query.fromName = QStringLiteral("tdate5");
    co.query.toName = QStringLiteral("tdate6");
    co.query.keyName = QStringLiteral("tKey3");
    co.classField = true;
    co.classFieldName = QStringLiteral("tClass3");
    co.partner = StatPartner::Customer;
    co.partnerFieldName = QStringLiteral("tKh");
    auto customerTail = [](const StatFilter& f, const TF_Spxstj* self) {
        QString s = f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
                    f.binding(QStringLiteral("d")) +
                    f.partner(QStringLiteral("a.ghs_sn"),
                              {QStringLiteral("c.kh_name"), QStringLiteral("c.kh_jm"), QStringLiteral("c.kh_sn")});
        if (!self->region_.isEmpty()) s += QStringLiteral(" and c.z_name=") + SqlQuote(self->region_);
        if (!self->type_.isEmpty()) s += QStringLiteral(" and c.kt_sn=") + SqlQuote(self->type_);
        return s;
    };
    const std::vector<StatColumn> customerColumns = {
        text("khname", "客户名称", 140),  qty("xssl", "销售数量"),
        amount("je", "金额", kStatSale | kStatTax), amount("taxje", "税额", kStatSale | kStatTax),
        amount("zcb", "总成本", kStatCost), amount("xsje", "销售总额", kStatSale),
        amount("xslr", "销售毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)};
    // Each customer's sums: the lines (with their goods and warehouses) summed per customer
    // code first, on the server per exact code and then merged case-blind, and the customers'
    // rows met by those sums, not by every line. A customer row twice (codes alike but for
    // case) counts the sums twice, as the join of every line did.
    auto customerStatement = [this](const StatFilter& f) {
        db::GroupedSums s;
        s.keys = {QStringLiteral("a.ghs_sn")};
        s.values = {QStringLiteral("max(a.ghs_name) as khname"), QStringLiteral("sum(a.gl_sl) as xssl"),
                    QStringLiteral("sum(a.gl_zje) as xsje"),     QStringLiteral("sum(a.gl_lr) as xslr"),
                    QStringLiteral("sum(a.gl_zcb) as zcb"),      QStringLiteral("sum(a.gl_je) as je"),
                    QStringLiteral("sum(a.gl_taxje) as taxje")};
        // The goods are hashed once and met by every line: a plain join, not the code's key.
        // Over most of the ledger the kinds and dates only filter; a shorter period's lines are
        // sought by their kinds and dates.
        const QString kinds = QString::fromLatin1(kSalesFlags);
        QString lines = QStringLiteral(" from jxc_goodslist a,jxc_goods b,jxc_ckxx d where a.g_sn=b.g_sn and a.ck_sn=d.ck_sn");
        QString goodsClass = QStringLiteral("b.gc_sn");
        if (Db().isServer() && CodesUnique(QStringLiteral("jxc_goods"), QStringLiteral("g_sn"))) {
            // While no goods code is on two rows, each line meets its goods row by the code's
            // exact text, and the name of a customer is the greatest as plain text (a case-blind
            // greatest lowered both names at every line): joined and compared case-blind, every
            // line's codes and name were lowered, over half of the sums' time.
            const ServerLedgerRows rows =
                serverLedgerRows(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), f.binding(QStringLiteral("d")));
            goodsClass = rows.goods.column(QStringLiteral("gc_sn"));
            s.values.first() = QStringLiteral("max(a.ghs_name::text)::citext as khname");
            lines = rows.from;
        } else {
            lines += f.binding(QStringLiteral("d"));
        }
        s.rows = lines + (f.wideLedgerPeriod() ? QStringLiteral(" and ") + db::FilterOnly(kinds.mid(5)) : kinds) +
                 f.ledgerPeriod(QStringLiteral("a.gl_kdrq")) + f.classPrefix(goodsClass);
        // A picked customer narrows the lines; a typed text the customers.
        QString customers;
        if (!f.partnerCode.isEmpty()) s.rows += f.partner(QStringLiteral("a.ghs_sn"), {});
        else
            customers = f.partner(QStringLiteral("g.ghs_sn"),
                                  {QStringLiteral("c.kh_name"), QStringLiteral("c.kh_jm"), QStringLiteral("c.kh_sn")});
        if (!region_.isEmpty()) customers += QStringLiteral(" and c.z_name=") + SqlQuote(region_);
        if (!type_.isEmpty()) customers += QStringLiteral(" and c.kt_sn=") + SqlQuote(type_);
        return QStringLiteral(
                   "select g.ghs_sn,max(g.khname) as khname,sum(g.xssl) as xssl,sum(g.xsje) as xsje,"
                   "sum(g.xslr) as xslr,iif(sum(g.je)<>0,round(sum(g.xslr)*100/sum(g.je),2),0) as lrl,"
                   "sum(g.zcb) as zcb,sum(g.je) as je,sum(g.taxje) as taxje from (") +
               s.Sql(Db()) + QStringLiteral(") g,jxc_khxx c where g.ghs_sn=c.kh_sn") + customers +
               QStringLiteral(" group by g.ghs_sn order by g.ghs_sn");
    };
    auto customerCaption = [](db::Query& m) {
        return QStringLiteral("客户销售商品：") + m.FieldByName(QStringLiteral("khname")).AsString();
    };
    // Two modes: per customer, with the customer's lines, goods or goods chart below; per
    // customer and class.
    std::vector<StatView> cv(2);
    cv[ByCustomerMode].name = QStringLiteral("rbKhtj");
    cv[ByCustomerMode].caption = QStringLiteral("按客户统计");
    cv[ByCustomerMode].master = {QStringLiteral("Q_Sptj4"), QStringLiteral("Q_Sptj4"), customerColumns,
                                 QStringLiteral("khname"), QStringLiteral("客户数：")};
    cv[ByCustomerMode].statement = customerStatement;
    cv[ByCustomerMode].detailLabelName = QStringLiteral("lblKh");
    cv[ByCustomerMode].detailCaption = customerCaption;
    cv[ByCustomerMode].templateName = QStringLiteral("spxstjkh.fr3");
    cv[ByCustomerMode].dataSet = QStringLiteral("spxstjkh");
    cv[ByCustomerMode].menu = {StatExportItem()};
    std::vector<StatDetailChoice>& lower = cv[ByCustomerMode].detailChoices;
    lower.resize(3);
    lower[CustomerLinesChoice].name = QStringLiteral("rbKhMx");
    lower[CustomerLinesChoice].caption = QStringLiteral("明细表");
    lower[CustomerLinesChoice].detail = {QStringLiteral("Q_Sptj7"), QStringLiteral("Q_Sptj7"),
                                         salesLineColumns(false), QStringLiteral("gl_djh")};
    auto customerLines = [](db::Query& m, const StatFilter& f) {
        const QString rest = QStringLiteral(" and a.ck_sn=c.ck_sn and ") +
                             db::FilterOnly(QString::fromLatin1(kSalesFlags).mid(5)) +
                             QStringLiteral(" and a.ghs_sn=") +
                             SqlQuote(m.FieldByName(QStringLiteral("ghs_sn")).AsString()) +
                             f.classPrefix(QStringLiteral("b.gc_sn")) +
                             f.ledgerPeriod(QStringLiteral("a.gl_kdrq")) + f.binding(QStringLiteral("c"));
        db::PartedList l = partnerLines(
            QStringLiteral(" from jxc_goodslist a,jxc_goods b,jxc_ckxx c"),
            CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) +
                rest,
            true);
        // Over every line (the footer's figures) the server hashes the goods by the codes' keys:
        // a look-up of each goods item's lines took seconds.
        if (Db().isServer())
            l.wholeWhere = CaseKeysEqual(QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) + rest;
        return l;
    };
    lower[CustomerLinesChoice].detailStatement = [customerLines](db::Query& m, const StatFilter& f) {
        return customerLines(m, f).Sql();
    };
    lower[CustomerLinesChoice].detailParts = [customerLines](db::Query& m, const StatFilter& f) {
        return customerLines(m, f).Read();
    };
    lower[CustomerLinesChoice].detailDoubleClicked = [this] { btnFxClick(); };
    lower[CustomerGoodsChoice].name = QStringLiteral("rbKhHz");
    lower[CustomerGoodsChoice].caption = QStringLiteral("汇总表");
    lower[CustomerGoodsChoice].detail = {
        QStringLiteral("Q_Sptj8"),
        QStringLiteral("Q_Sptj8"),
        {text("g_sn", "商品编号"), text("gname", "商品名称", 120), text("ghsname", "供货商名称", 110),
         qty("xssl", "销售数量"), amount("je", "金额", kStatSale | kStatTax),
         amount("taxje", "税额", kStatSale | kStatTax), amount("xsje", "销售总额", kStatSale),
         amount("xslr", "销售毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)},
        QStringLiteral("g_sn"),
        QStringLiteral("品种合计：")};
    lower[CustomerGoodsChoice].detailStatement = [](db::Query& m, const StatFilter& f) {
        return QStringLiteral(
                   "select a.g_sn,max(a.g_name) as gname,max(c.ghs_name) as ghsname,sum(a.gl_sl) as xssl,"
                   "sum(a.gl_zje) as xsje,sum(a.gl_lr) as xslr,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,%1 "
                   "from jxc_goodslist a,jxc_goods b,jxc_ghsxx c,jxc_khxx d,jxc_ckxx e where a.g_sn=b.g_sn and "
                   "b.ghs_sn=c.ghs_sn and a.ck_sn=e.ck_sn%2 and a.ghs_sn=d.kh_sn and a.ghs_sn=%3")
                   .arg(QString::fromLatin1(kSumMargin), QString::fromLatin1(kSalesFlags),
                        SqlQuote(m.FieldByName(QStringLiteral("ghs_sn")).AsString())) +
               f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
               f.binding(QStringLiteral("e")) + QStringLiteral(" group by a.g_sn order by a.g_sn");
    };

    lower[CustomerGoodsChoice].detailDoubleClicked = [this] { btnFxClick(); };
    // The chart: the customer's goods as a pie, over the same statement.
    lower[CustomerChartChoice] = lower[CustomerGoodsChoice];
    lower[CustomerChartChoice].name = QStringLiteral("rbKhTb");
    lower[CustomerChartChoice].caption = QStringLiteral("图表");
    lower[CustomerChartChoice].detail.gridName = QStringLiteral("Q_Sptj8Chart");
    lower[CustomerChartChoice].listHidden = true;
    lower[CustomerChartChoice].detailDoubleClicked = {};
    lower[CustomerChartChoice].extraWidget = [this](QWidget* panel) {
        auto* box = new QWidget(panel);
        auto* bl = new QVBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(QStringLiteral("显示内容："), box));
        comKhHzContent = new QComboBox(box);
        comKhHzContent->setObjectName(QStringLiteral("comKhHzContent"));
        comKhHzContent->addItems(
            {QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")});
        top->addWidget(comKhHzContent);
        top->addStretch(1);
        bl->addLayout(top);
        chartKhHz = new StatChart(box);
        chartKhHz->setObjectName(QStringLiteral("chartKhHz"));
        // It shares the lower panel's 224 pixels with its combo, in a window of 650.
        chartKhHz->setMinimumHeight(160);
        bl->addWidget(chartKhHz, 1);
        connect(comKhHzContent, &QComboBox::currentIndexChanged, this, &TF_Spxstj::DrawCustomerGoodsChart);
        return box;
    };
    lower[CustomerChartChoice].afterLoad = [this] { DrawCustomerGoodsChart(); };

    cv[ByClassMode].name = QStringLiteral("rbKhFl");
    cv[ByClassMode].caption = QStringLiteral("按商品分类统计");
    std::vector<StatColumn> perClass = customerColumns;
    perClass.insert(perClass.begin() + 1, text("gcname", "商品类别", 100));
    cv[ByClassMode].master = {QStringLiteral("Q_GoodsPrice"), QStringLiteral("Q_GoodsPrice"), perClass,
                              QStringLiteral("khname")};
    cv[ByClassMode].statement = [this, customerTail](const StatFilter& f) {
        return QStringLiteral(
                   "select a.ghs_sn,max(a.ghs_name) as khname,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,"
                   "sum(a.gl_lr) as xslr,%1,sum(a.gl_zcb) as zcb,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje,"
                   "b.gc_sn,max(e.gc_name) as gcname from jxc_goodslist a,jxc_goods b,jxc_khxx c,jxc_ckxx d,"
                   "jxc_goodsclass e where b.gc_sn=e.gc_sn and a.g_sn=b.g_sn and a.ghs_sn=c.kh_sn and "
                   "a.ck_sn=d.ck_sn%2")
                   .arg(QString::fromLatin1(kSumMargin), QString::fromLatin1(kSalesFlags)) +
               customerTail(f, this) + QStringLiteral(" group by a.ghs_sn,b.gc_sn order by a.ghs_sn,b.gc_sn");
    };
    cv[ByClassMode].templateName = QStringLiteral("spxstjsplb.fr3");
    cv[ByClassMode].dataSet = QStringLiteral("spxstjsplb");
    customers_ = new StatPage(co, std::move(cv), tabs_);
    customers_->setObjectName(QStringLiteral("pageCustomers"));
    customers_->KeyEdit()->hide();
    connect(customers_->Partner(), &PartnerField::Picked, this, [this] { btnSearch3Click(); });
    btnAdvKh =
        customers_->AddCommand(QStringLiteral("btnAdvKh"), QStringLiteral("高级查询"), [this] { btnAdvKhClick(); });
    btnFx3 = customers_->AddCommand(QStringLiteral("btnFx3"), QStringLiteral("单品分析"), [this] { btnFxClick(); });
    btnView3 = customers_->AddCommand(QStringLiteral("btnView3"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    tabs_->addTab(customers_, QStringLiteral("按客户统计"));

    // The lower panels of both partner pages: 260 high up to a window of 650, else half the
    // window and 40 more.
    for (StatPage* p : {suppliers_, customers_}) p->SetDetailHeightRule({.upTo650 = 260, .offset = 40});

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(btnExit);
    lay->addLayout(row);

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!activating_) tabEntered(tab);
    });
    connect(customers_, &QueryPage::Searched, this, [this] {
        CurKhSn = customers_->Partner()->PickedCode();
    });
    resize(1000, 640);
}

QString TF_Spxstj::goodsCondition(const StatFilter& f, bool classSummary) const {
    // The class summary matches class codes by prefix like the other lists.
    (void)classSummary;
    QString s = f.classPrefix(QStringLiteral("b.gc_sn")) + f.period(QStringLiteral("a.gl_kdrq")) +
                f.keyAny({QStringLiteral("a.g_sn"), QStringLiteral("a.g_jm"), QStringLiteral("a.g_name"),
                          QStringLiteral("a.gg_name")}) +
                f.warehouseByName(QStringLiteral("a.ck_name"));
    if (!CurKhSn.isEmpty()) {
        s += QStringLiteral(" and a.ghs_sn=") + SqlQuote(CurKhSn);
    } else if (!filter_.partnerText.isEmpty()) {
        const QString like = SqlQuote(QLatin1Char('%') + filter_.partnerText + QLatin1Char('%'));
        s += QStringLiteral(
                 " and (a.ghs_name like %1 or a.ghs_sn like %1 or a.ghs_sn in (select kh_sn from jxc_khxx where "
                 "kh_jm like %1))")
                 .arg(like);
    }
    if (!filter_.warehouseName.isEmpty()) s += QStringLiteral(" and a.ck_name=") + SqlQuote(filter_.warehouseName);
    if (!filter_.handler.isEmpty()) s += QStringLiteral(" and a.u_name=") + SqlQuote(filter_.handler);
    const QStringList kinds = chosenKinds();
    if (kinds.size() == 1) s += QStringLiteral(" and a.gl_flag='%1'").arg(kinds.front());
    return s;
}

QStringList TF_Spxstj::chosenKinds() const {
    if (filter_.docKind == QStringLiteral("销售单")) return {QStringLiteral("xs")};
    if (filter_.docKind == QStringLiteral("退货单")) return {QStringLiteral("xt")};
    return {QStringLiteral("xs"), QStringLiteral("xt")};
}

db::PartedList TF_Spxstj::GoodsSalesLines(const StatFilter& f) const {
    return salesLines(goodsCondition(f, false), chosenKinds());
}

void TF_Spxstj::FormActivate() {
    activating_ = true;
    CurKhSn.clear();
    goods_->Reset();
    goods_->SetCurrentView(DetailView);
    tabs_->setCurrentIndex(GoodsTab);
    goods_->Search();
    customers_->SetCurrentView(ByCustomerMode);
    activating_ = false;
    goods_->ApplyRights();
    suppliers_->ApplyRights();
    customers_->ApplyRights();
}

void TF_Spxstj::FormClose() {
    // The search dialog's restrictions end with the window.
    filter_ = {};
    region_.clear();
    type_.clear();
    CurKhSn.clear();
    CurGhsSn.clear();
    goods_->CloseQueries();
    suppliers_->CloseQueries();
    customers_->CloseQueries();
}

void TF_Spxstj::SetTab(int tab) {
    tabs_->setCurrentIndex(tab);
}

void TF_Spxstj::tabEntered(int tab) {
    region_.clear();
    type_.clear();
    if (tab == SupplierTab) {
        CurGhsSn.clear();
        suppliers_->Reset();
        suppliers_->Partner()->Reset(QStringLiteral("全部供货商"));
        suppliers_->ApplyRights();
        btnSearch2Click();
    } else if (tab == CustomerTab) {
        CurKhSn.clear();
        customers_->Reset();
        customers_->Partner()->Reset(QStringLiteral("全部客户"));
        customers_->ApplyRights();
        btnSearch3Click();
    }
}

void TF_Spxstj::btnSearch1Click() {
    goods_->Search();
}

void TF_Spxstj::btnSearch2Click() {
    CurGhsSn = suppliers_->Partner()->PickedCode();
    suppliers_->Search();
}

void TF_Spxstj::btnSearch3Click() {
    customers_->Search();
}

void TF_Spxstj::btnFilterClick() {
    LoginMode.clear();
    ShowModalForm(Form(F_Spxstj_Cx));
    if (LoginMode == QLatin1String("1")) {
        filter_ = F_Spxstj_Cx->Choice();
        CurKhSn = filter_.partnerCode;
        goods_->WarehouseBox()->setCurrentIndex(filter_.warehouseIndex);
        goods_->Search();
    }
    LoginMode.clear();
}

void TF_Spxstj::btnFxClick() {
    QString code, name;
    if (tabs_->currentIndex() == GoodsTab) {
        const int v = goods_->CurrentView();
        if (v != DetailView && v != SummaryView) return;
        DataGrid* g = goods_->MasterGrid(v);
        if (g->CurrentRow() < 0) return;
        code = g->CurrentText(QStringLiteral("g_sn"));
        name = g->CurrentText(v == DetailView ? QStringLiteral("g_name") : QStringLiteral("gname"));
    } else if (tabs_->currentIndex() == CustomerTab) {
        if (customers_->CurrentView() == ByClassMode) return;
        // The lines give the goods name as g_name, the goods list and its chart as gname.
        const bool lines = customers_->DetailChoice(ByCustomerMode) == CustomerLinesChoice;
        DataGrid* g = customers_->DetailGrid(ByCustomerMode);
        if (!g || g->CurrentRow() < 0) return;
        code = g->CurrentText(QStringLiteral("g_sn"));
        name = g->CurrentText(lines ? QStringLiteral("g_name") : QStringLiteral("gname"));
    } else {
        return;
    }
    if (code.isEmpty()) return;
    SelectedKey = code;
    Form(F_Spxstj_Fx)->spmc->setText(name);
    if (code != QLatin1String("00000000")) ShowModalForm(F_Spxstj_Fx);
}

void TF_Spxstj::btnViewClick() {
    DataGrid* g = nullptr;
    if (tabs_->currentIndex() == GoodsTab) {
        if (goods_->CurrentView() != DetailView) return;
        g = goods_->MasterGrid(DetailView);
    } else if (tabs_->currentIndex() == SupplierTab) {
        g = suppliers_->DetailGrid(0);
    } else {
        // Only the lines name their documents.
        if (customers_->CurrentView() != ByCustomerMode ||
            customers_->DetailChoice(ByCustomerMode) != CustomerLinesChoice)
            return;
        g = customers_->DetailGrid(ByCustomerMode);
    }
    if (!g || g->CurrentRow() < 0) return;
    const QString number = g->CurrentText(QStringLiteral("gl_djh"));
    // Only sales and returns have a sales print here.
    if (number.startsWith(QLatin1String("XS")) || number.startsWith(QLatin1String("XT"))) PreviewDocument(number, this);
}

void TF_Spxstj::btnAdvGhsClick() {
    ShowModalForm(Form(F_Spxstj_Ghs));
    region_ = F_Spxstj_Ghs->Region();
    type_ = F_Spxstj_Ghs->Type();
    btnSearch2Click();
}

void TF_Spxstj::btnAdvKhClick() {
    ShowModalForm(Form(F_Spxstj_Kh));
    region_ = F_Spxstj_Kh->Region();
    type_ = F_Spxstj_Kh->Type();
    btnSearch3Click();
}

void TF_Spxstj::KeyF2() {
    if (tabs_->currentIndex() == GoodsTab) btnSearch1Click();
    else if (tabs_->currentIndex() == SupplierTab) btnSearch2Click();
    else btnSearch3Click();
}

void TF_Spxstj::DrawCustomerGoodsChart() {
    if (customers_->CurrentView() != ByCustomerMode ||
        customers_->DetailChoice(ByCustomerMode) != CustomerChartChoice)
        return;
    static const char* const fields[] = {"xsje", "xssl", "xslr"};
    const int i = std::max(0, comKhHzContent->currentIndex());
    db::Query& q = customers_->DetailQuery(ByCustomerMode);
    chartKhHz->Draw(StatChartKind::Pie, StatChart::FromQuery(q, QStringLiteral("gname"), QLatin1String(fields[i])), {},
                    comKhHzContent->currentText(), true);
}

#include "statistics/sales_ranking_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/stat_chart.h"
#include "platform/db/grouped_sums.h"
#include "platform/db/parted_list.h"
#include "platform/db/query.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Spxsph* F_Spxsph = nullptr;

using namespace statcol;

namespace {

QString rankGoodsText(const StatFilter& f, const QString& alias) {
    return f.keyAny({alias + QStringLiteral("g_sn"), alias + QStringLiteral("g_jm"), alias + QStringLiteral("g_name"),
                     alias + QStringLiteral("gg_name")});
}

// The one goods of the detail page: its code or name exactly, or a model containing it.
QString rankExactGoods(const StatFilter& f) {
    const QString k = SqlQuote(f.base.key);
    return QStringLiteral(" and (a.g_sn=%1 or a.g_name=%1 or a.gg_name like %2)").arg(k, f.base.likeKey());
}

// The rows of two kinds (sales and returns, receipts and their returns) in the period, of the
// ledger rows named by the prefix ("x." or none). Only a filter when asked: where the rows are
// found otherwise, and over most of the ledger, so that the sums per goods (and partner) walk
// the index of the goods with the figures, in its order and from it alone.
QString kindsInPeriod(const StatFilter& f, const QString& prefix, const char* kind, const char* other,
                      bool filterOnly) {
    const QString rows = QStringLiteral("(%1gl_flag='%2' or %1gl_flag='%3')")
                             .arg(prefix, QLatin1String(kind), QLatin1String(other)) +
                         f.period(prefix + QStringLiteral("gl_kdrq"));
    return filterOnly ? db::FilterOnly(rows) : rows;
}

// The sales rows of the goods and class pages. Over a short period the server finds them along
// the index of kind and day, each kind's days one range of it, where it went along the index of
// day over the days' rows of every kind and compared each row's kind.
QString salesInPeriod(const StatFilter& f, bool wide) {
    if (wide || !Db().isServer()) return kindsInPeriod(f, {}, "xs", "xt", wide);
    return QStringLiteral("gl_flag in ('xs','xt')") + f.period(QStringLiteral("gl_kdrq"));
}

// Each code's sums b of the ledger's rows under `rows`, and the goods rows a they belong to.
// Over a short period on the server each code looks its goods row up by its key, where the
// planner hashed every goods row by its code compared case-blind. Over most of the ledger nearly
// every goods row has sums: the server groups the rows by the code's key and hashes the goods by
// it, an ASCII code lowered as bytes, where grouping and hashing the codes case-blind lowered
// every row's code linguistically, most of the ranking's time.
QString rankedGoods(const QString& sums, const QString& rows, bool wide) {
    const QString summed = QStringLiteral(" from jxc_goodslist where ") + rows;
    if (wide)
        return GoodsSumsPerCode(QStringLiteral("g_sn"), sums, summed, QStringLiteral("b"),
                                QStringLiteral("a"));
    return QStringLiteral("(select g_sn,") + sums + summed + QStringLiteral(" group by g_sn) b") +
           JoinByCode(QStringLiteral("jxc_goods"), QStringLiteral("a"), QStringLiteral("g_sn"),
                      QStringLiteral("b.g_sn"));
}

// The goods row a's class c: over most of the ledger on the server by the codes' keys, hashed as
// bytes, as the goods are.
QString rankedClass(bool wide) {
    return wide ? CaseKeysEqual(QStringLiteral("a.gc_sn"), QStringLiteral("c.gc_sn"))
                : QStringLiteral("a.gc_sn=c.gc_sn");
}

// The goods a ranking lists: in use, and not the walk-in goods. Its code, without a letter, is
// compared as plain text on the server: compared case-blind, every goods row met was lowered, as
// long as the rest of a month's page.
QString listedGoods() {
    return QStringLiteral("a.g_jy=0 and ") + db::FilterOnly(QStringLiteral("a.g_sn<>'00000000'"));
}

// A ranking of goods items a with their sums b, ordered by a figure then the code. Read on the
// server over most of the ledger (nearly every goods item ranked), its leading rows come from a
// sort that keeps only them and the rest beside them (db::DeferredRead::headRows): sorting and
// reading every goods item's sums took a good part of the time to the first rows. Over a short
// period the whole statement is as quick as its leading rows.
db::PartedList goodsRanking(const QStringList& columns, const QString& tables, const QString& where,
                            const QString& figure, bool descending, bool wide) {
    db::PartedList l;
    l.columns = columns;
    l.tables = tables;
    l.where = where;
    l.id = QStringLiteral("a.id");
    l.order = {{figure, descending}, {QStringLiteral("a.g_sn collate nocase")}};
    for (const QString& c : columns) l.key << db::PartedList::NameOf(c);
    if (wide && Db().isServer()) l.headRows = 1000;
    return l;
}

// Goods per customer: a group for nearly every goods and customer over all time, ordered by
// its sum, so every group is summed before the first row. Only the ids and the sums are read
// at opening; the names as rows show, each the greatest of its group's rows, as the summary
// takes it. `inParts`: for the reading in parts (the groups' sums, then each shown group's names
// by its row), not for the whole statement.
db::PartedList customerRanking(const StatFilter& f, bool inParts) {
    // The sales rows x of the list among the warehouses y.
    // The kinds and the period only filter where the rows are found otherwise: a group's rows
    // by its goods and customer, a row by its id, and over most of the ledger the groups summed
    // along the index of the goods and the customer, in their order.
    auto rows = [&f](const QString& x, const QString& y, bool filterOnly) {
        return QStringLiteral("%1.ck_sn=%2.ck_sn and ").arg(x, y) +
               kindsInPeriod(f, x + QLatin1Char('.'), "xs", "xt", filterOnly) + f.binding(y) +
               rankGoodsText(f, x + QLatin1Char('.'));
    };
    // Over the rows of a's group.
    auto ofGroup = [&rows](const QString& what) {
        return QStringLiteral("(select %1 from jxc_goodslist x,jxc_ckxx y where %2 and x.g_sn=a.g_sn and "
                              "(x.ghs_sn=a.ghs_sn or x.ghs_sn is null and a.ghs_sn is null))")
            .arg(what, rows(QStringLiteral("x"), QStringLiteral("y"), true));
    };
    // The margin in percent of the rows of alias.
    auto margin = [](const QString& alias) {
        return QStringLiteral("iif(sum(%1.gl_je)<>0,round(sum(%1.gl_lr)*100/sum(%1.gl_je),2),0)").arg(alias);
    };
    auto groupMax = [&ofGroup](const char* column, const char* name) {
        return ofGroup(QStringLiteral("max(x.") + QLatin1String(column) + QLatin1Char(')')) + QStringLiteral(" as ") +
               QLatin1String(name);
    };
    // Read in parts on the server, the groups of exact codes merge by their keys lowered once, the
    // same keys the order takes: merged case-blind, every group's codes were lowered again at each
    // comparison. An ASCII code's key is its bytes lowered as ASCII, at under half the cost of the
    // database's linguistic lowering of both codes of every row. The whole statement names each
    // group's codes, so it groups by them.
    // Read in parts on the file, the groups come in the order of their codes as the grouping
    // walks them (the columns compare case-blind), and the program orders them by their sums:
    // the engine's sort of every group by its sum was a third of the time to the first rows.
    // Named with their collation, the engine sorted them again.
    const bool server = Db().isServer();
    const bool lowered = server && inParts;
    const bool fileInParts = !server && inParts;
    auto keyOf = [lowered, fileInParts](const QString& code) {
        if (lowered) return CaseKey(code);
        return fileInParts ? code : code + QStringLiteral(" collate nocase");
    };
    const QString goodsKey = keyOf(QStringLiteral("a.g_sn"));
    const QString customerKey = keyOf(QStringLiteral("a.ghs_sn"));
    // Read in parts, a group's margin is worked out as its row shows, like its names: rounded
    // for every group at opening, it was a sixth of the server's time to the first rows.
    const QString marginColumn =
        (inParts ? ofGroup(margin(QStringLiteral("x"))) : margin(QStringLiteral("a"))) + QStringLiteral(" as lrl");
    db::PartedList l;
    l.columns = {QStringLiteral("a.g_sn as gsn"),
                 groupMax("g_name", "gname"),
                 groupMax("ghs_name", "khname"),
                 QStringLiteral("sum(a.gl_sl) as xssl"),
                 QStringLiteral("sum(a.gl_zje) as xsje"),
                 QStringLiteral("sum(a.gl_lr) as xslr"),
                 marginColumn,
                 QStringLiteral("sum(a.gl_je) as je"),
                 QStringLiteral("sum(a.gl_taxje) as taxje")};
    const bool wide = f.wideLedgerPeriod();
    QString tables = QStringLiteral(" from jxc_goodslist a,jxc_ckxx b");
    QString summedRows = rows(QStringLiteral("a"), QStringLiteral("b"), wide);
    // A row counts once per warehouse of its code: while no warehouse code is on two rows, the
    // server finds a row's warehouse among the warehouses' codes, read once, where the join
    // hashed every row's code case-blind; and it can share the sums among its workers.
    if (server && CodesUnique(QStringLiteral("jxc_ckxx"), QStringLiteral("ck_sn"))) {
        tables = QStringLiteral(" from jxc_goodslist a");
        summedRows = CodeAmongFew(QStringLiteral("a.ck_sn"), QStringLiteral("jxc_ckxx"), QStringLiteral("b"),
                                  QStringLiteral("ck_sn"), f.binding(QStringLiteral("b"))) +
                     QStringLiteral(" and ") + kindsInPeriod(f, QStringLiteral("a."), "xs", "xt", wide) +
                     rankGoodsText(f, QStringLiteral("a."));
    }
    // Read in parts, the server groups the rows by their lowered keys at once: summed ahead per
    // exact key first, the second grouping sorted the groups again, slower by a tenth or more.
    const db::SummedAhead summed =
        lowered ? db::SummedAhead{tables, summedRows} :
        db::SumAhead(Db(), {QStringLiteral("a.g_sn"), QStringLiteral("a.ghs_sn")},
                     {QStringLiteral("min(a.id) as id"), QStringLiteral("sum(a.gl_sl) as gl_sl"),
                      QStringLiteral("sum(a.gl_zje) as gl_zje"), QStringLiteral("sum(a.gl_lr) as gl_lr"),
                      QStringLiteral("sum(a.gl_je) as gl_je"), QStringLiteral("sum(a.gl_taxje) as gl_taxje")},
                     tables, summedRows, QStringLiteral("a"));
    l.tables = summed.tables;
    l.where = summed.where;
    l.group = lowered ? goodsKey + QLatin1Char(',') + customerKey : QStringLiteral("a.g_sn,a.ghs_sn");
    l.id = QStringLiteral("a.id");
    l.groupId = QStringLiteral("min(a.id)");
    // Goods sold in the same quantity to two customers: the customer's code decides.
    l.order = {{QStringLiteral("sum(a.gl_sl)"), true}, {goodsKey}, {customerKey}};
    l.firstTermInProgram = fileInParts;
    // On the server the first screenful comes from a sort that keeps only the leading groups.
    if (lowered) l.headRows = 1000;
    l.key = {QStringLiteral("xssl"), QStringLiteral("xsje"), QStringLiteral("xslr"), QStringLiteral("je"),
             QStringLiteral("taxje")};
    // A group's row is its first one: printed or exported whole, the names are summed up once
    // per group, not once per row.
    l.rowPart = QStringLiteral(" from jxc_goodslist a,jxc_ckxx b where ") +
                rows(QStringLiteral("a"), QStringLiteral("b"), true) + QStringLiteral(" and a.id=") +
                ofGroup(QStringLiteral("min(x.id)")) + QStringLiteral(" and ");
    return l;
}

StatChartSpec rankChart(const QString& label, bool pieOnly) {
    StatChartSpec c;
    c.labelField = label;
    c.contents = {QStringLiteral("销售金额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利")};
    c.contentFields = {QStringLiteral("xsje"), QStringLiteral("xssl"), QStringLiteral("xslr")};
    c.kinds = pieOnly ? std::vector<StatChartKind>{StatChartKind::Pie}
                      : std::vector<StatChartKind>{StatChartKind::Bar, StatChartKind::Pie};
    return c;
}

}  // namespace

TF_Spxsph::TF_Spxsph()
    : FormBase(QStringLiteral("TF_Spxsph"), QStringLiteral("商品销售排行")),
      goods_(std::make_unique<db::Query>(&Db(), QStringLiteral("Q_Goods6"))) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);
    auto options = [this](int n, bool warehouse) {
        StatPageOptions o;
        o.query.fromName = QStringLiteral("tdate%1").arg(2 * n + 1);
        o.query.toName = QStringLiteral("tdate%1").arg(2 * n + 2);
        o.query.keyName = QStringLiteral("tGoods%1").arg(n + 1);
        o.query.keyCaption = QStringLiteral("商品名称：");
        if (warehouse) {
            o.query.warehouseName = QStringLiteral("comCk%1").arg(n + 1);
            o.query.searchOnComboChange = true;
        }
        o.printRights = kStatProfit;
        o.goodsPicker = true;
        // One goods list for every page: the one-goods page starts from its current row.
        o.goodsList = goods_.get();
        return o;
    };
    const std::vector<StatColumn> rankColumns = {
        text("g_sn", "商品编号"), text("g_name", "商品名称", 120), qty("g_kc", "当前库存量"), qty("xssl", "销售数量"),
        amount("je", "金额", kStatSale | kStatTax), amount("taxje", "税额", kStatSale | kStatTax),
        amount("xsje", "总销售额", kStatSale), amount("xslr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)};
    const QString rankSums = QStringLiteral(
        "sum(gl_sl) as xssl,sum(gl_zje) as xsje,sum(gl_lr) as xslr,sum(gl_je) as je,sum(gl_taxje) as taxje");

    // ---- 1: all goods
    std::vector<StatView> v1(2);
    v1[0].name = QStringLiteral("rbTable1");
    v1[0].caption = QStringLiteral("表格显示");
    v1[0].master = {QStringLiteral("Q_Xsph1"), QStringLiteral("Q_Xsph1"), rankColumns, QStringLiteral("g_sn"),
                    QStringLiteral("品种合计：")};
    auto allGoods = [rankSums](const StatFilter& f) {
        const bool wide = f.wideLedgerPeriod();
        return goodsRanking(
            {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_kc"),
             QStringLiteral("b.xssl"), QStringLiteral("b.xsje"), QStringLiteral("b.xslr"),
             QStringLiteral("iif(b.je<>0,round(b.xslr*100/b.je,2),0) as lrl"), QStringLiteral("b.je"),
             QStringLiteral("b.taxje")},
            QStringLiteral(" from ") +
                rankedGoods(rankSums, salesInPeriod(f, wide) + f.warehouseByCode(QStringLiteral("ck_sn")),
                            wide),
            listedGoods() + rankGoodsText(f, QStringLiteral("a.")), QStringLiteral("b.xssl"), true, wide);
    };
    v1[0].statement = [allGoods](const StatFilter& f) { return allGoods(f).Sql(); };
    v1[0].parts = [allGoods](const StatFilter& f) { return allGoods(f).Read(); };
    v1[0].design = {.title = QStringLiteral("商品销售排行统计"),
                    .columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                                {QStringLiteral("商品名称"), QStringLiteral("g_name"), 50},
                                {QStringLiteral("销售数量"), QStringLiteral("xssl"), 24, 2},
                                {QStringLiteral("总销售金额"), QStringLiteral("xsje"), 28, 2},
                                {QStringLiteral("毛利"), QStringLiteral("xslr"), 26, 2},
                                {QStringLiteral("总毛利率(%)"), QStringLiteral("lrl"), 24}}};
    v1[0].printEmpty = true;
    v1[1] = v1[0];
    v1[1].name = QStringLiteral("rbChart1");
    v1[1].caption = QStringLiteral("图表显示");
    v1[1].master.gridName = QStringLiteral("Q_Xsph1Chart");
    v1[1].chartOnly = true;
    // The chart takes every row at once: one statement.
    v1[1].parts = {};
    v1[1].chart = rankChart(QStringLiteral("g_name"), false);
    pages_[GoodsTab] = new StatPage(options(0, true), std::move(v1), tabs_);
    tabs_->addTab(pages_[GoodsTab], QStringLiteral("商品基本排行"));

    // ---- 2: one class
    StatPageOptions o2 = options(1, true);
    o2.classTree = true;
    o2.classFieldName = QStringLiteral("tvClass2");
    std::vector<StatView> v2(1);
    v2[0].name = QStringLiteral("rbTable2");
    v2[0].caption = QStringLiteral("表格显示");
    std::vector<StatColumn> classColumns = rankColumns;
    classColumns.insert(classColumns.begin() + 2, text("gc_name", "商品分类"));
    v2[0].master = {QStringLiteral("Q_Xsph2"), QStringLiteral("Q_Xsph2"), classColumns, QStringLiteral("g_name"),
                    QStringLiteral("品种合计："), QStringLiteral("g_sn")};
    auto oneClass = [rankSums](const StatFilter& f) {
        const bool wide = f.wideLedgerPeriod();
        return goodsRanking(
            {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("a.g_kc"),
             QStringLiteral("c.gc_name"), QStringLiteral("b.xssl"), QStringLiteral("b.xsje"),
             QStringLiteral("b.xslr"), QStringLiteral("iif(b.je<>0,round(b.xslr*100/b.je,2),0) as lrl"),
             QStringLiteral("b.je"), QStringLiteral("b.taxje")},
            QStringLiteral(" from ") +
                rankedGoods(rankSums, salesInPeriod(f, wide) + f.warehouseByCode(QStringLiteral("ck_sn")),
                            wide) +
                QStringLiteral(",jxc_goodsclass c"),
            rankedClass(wide) + QStringLiteral(" and ") + listedGoods() +
                f.classPrefix(QStringLiteral("a.gc_sn")) + rankGoodsText(f, QStringLiteral("a.")),
            QStringLiteral("b.xssl"), true, wide);
    };
    v2[0].statement = [oneClass](const StatFilter& f) { return oneClass(f).Sql(); };
    v2[0].parts = [oneClass](const StatFilter& f) { return oneClass(f).Read(); };
    v2[0].design = {.title = QStringLiteral("商品销售统计排行"),
                    .columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                                {QStringLiteral("商品名称"), QStringLiteral("g_name"), 44},
                                {QStringLiteral("商品分类"), QStringLiteral("gc_name"), 24},
                                {QStringLiteral("销售数量"), QStringLiteral("xssl"), 22, 2},
                                {QStringLiteral("总销售金额"), QStringLiteral("xsje"), 26, 2},
                                {QStringLiteral("毛利"), QStringLiteral("xslr"), 24, 2}}};
    v2[0].printEmpty = true;
    pages_[ClassTab] = new StatPage(o2, std::move(v2), tabs_);
    tabs_->addTab(pages_[ClassTab], QStringLiteral("商品分类排行"));

    // ---- 3: one goods by customer type, region, name
    std::vector<StatView> v3(3);
    const std::vector<StatColumn> byKind = {text("kt_name", "客户类型", 120), qty("xssl", "销售数量"),
                                            amount("je", "金额", kStatSale | kStatTax),
                                            amount("taxje", "税额", kStatSale | kStatTax),
                                            amount("xsje", "销售金额", kStatSale)};
    auto byCustomer = [](const char* column) {
        return [column](const StatFilter& f) {
            if (f.base.key.isEmpty())
                return QStringLiteral("select '' as kt_name,0 as xssl,0 as xsje,0 as je,0 as taxje where 1=0");
            return QStringLiteral("select b.%1 as kt_name,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_je) as "
                                  "je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_khxx b,jxc_ckxx c where "
                                  "a.ghs_sn=b.kh_sn and a.ck_sn=c.ck_sn and (a.gl_flag='xs' or a.gl_flag='xt')")
                       .arg(QLatin1String(column)) +
                   f.binding(QStringLiteral("c")) + f.period(QStringLiteral("a.gl_kdrq")) + rankExactGoods(f) +
                   QStringLiteral(" group by b.%1 order by sum(a.gl_sl) desc").arg(QLatin1String(column));
        };
    };
    v3[ByTypeView].name = QStringLiteral("rbKhlx");
    v3[ByTypeView].caption = QStringLiteral("该商品按客户类型排行");
    v3[ByTypeView].master = {QStringLiteral("Q_Xsph3"), QStringLiteral("Q_Xsph3"), byKind, QStringLiteral("kt_name"),
                             QStringLiteral("合计：")};
    v3[ByTypeView].statement = byCustomer("kt_name");
    v3[ByTypeView].design = {.title = QStringLiteral("按客户类型统计"),
                             .columns = {{QStringLiteral("客户类型"), QStringLiteral("kt_name"), 60},
                                         {QStringLiteral("消费数量"), QStringLiteral("xssl"), 30, 2},
                                         {QStringLiteral("消费金额"), QStringLiteral("xsje"), 34, 2}},
                             .countRows = true};
    v3[ByRegionView] = v3[ByTypeView];
    v3[ByRegionView].design.title = QStringLiteral("按所属地区统计");
    v3[ByRegionView].design.columns[0].caption = QStringLiteral("所属地区");
    v3[ByRegionView].name = QStringLiteral("rbKhdq");
    v3[ByRegionView].caption = QStringLiteral("该商品按客户地区排行");
    v3[ByRegionView].master.gridName = QStringLiteral("Q_Xsph4");
    v3[ByRegionView].master.queryName = QStringLiteral("Q_Xsph4");
    v3[ByRegionView].master.columns[0].caption = QStringLiteral("地区名称");
    v3[ByRegionView].statement = byCustomer("z_name");
    v3[ByNameView].name = QStringLiteral("rbKhmc");
    v3[ByNameView].caption = QStringLiteral("该商品按客户名称排行");
    v3[ByNameView].master = {QStringLiteral("Q_Xsph5"),
                             QStringLiteral("Q_Xsph5"),
                             {text("khname", "客户名称", 140), qty("xssl", "销售数量"),
                              amount("je", "金额", kStatSale | kStatTax), amount("taxje", "税额", kStatSale | kStatTax),
                              amount("xsje", "销售金额", kStatSale), amount("xslr", "毛利", kStatProfit),
                              rate("lrl", "毛利率(%)", kStatProfit)},
                             QStringLiteral("khname"),
                             QStringLiteral("合计：")};
    v3[ByNameView].statement = [](const StatFilter& f) {
        if (f.base.key.isEmpty())
            return QStringLiteral("select '' as khname,0 as xssl,0 as xsje,0 as xslr,0 as lrl,0 as je,0 as taxje "
                                  "where 1=0");
        return QStringLiteral("select a.ghs_name as khname,sum(a.gl_sl) as xssl,sum(a.gl_zje) as xsje,sum(a.gl_lr) as "
                              "xslr,iif(sum(a.gl_je)<>0,round(sum(a.gl_lr)*100/sum(a.gl_je),2),0) as lrl,sum(a.gl_je) "
                              "as je,sum(a.gl_taxje) as taxje from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn "
                              "and (a.gl_flag='xs' or a.gl_flag='xt')") +
               f.binding(QStringLiteral("b")) + f.period(QStringLiteral("a.gl_kdrq")) + rankExactGoods(f) +
               QStringLiteral(" group by a.ghs_name order by sum(a.gl_sl) desc");
    };
    v3[ByNameView].design = {.title = QStringLiteral("按客户名称统计"),
                             .columns = {{QStringLiteral("客户名称"), QStringLiteral("khname"), 60},
                                         {QStringLiteral("销售数量"), QStringLiteral("xssl"), 26, 2},
                                         {QStringLiteral("销售金额"), QStringLiteral("xsje"), 30, 2},
                                         {QStringLiteral("毛利"), QStringLiteral("xslr"), 28, 2},
                                         {QStringLiteral("毛利率(%)"), QStringLiteral("lrl"), 22}},
                             .countRows = true};
    StatPageOptions o3 = options(2, false);
    o3.query.keyCaption = QStringLiteral("商品名称或编号：");
    pages_[OneGoodsTab] = new StatPage(o3, std::move(v3), tabs_);
    // The goods described on a line of its own under the filters.
    auto* described = new QWidget(pages_[OneGoodsTab]);
    auto* describedRow = new QHBoxLayout(described);
    describedRow->setContentsMargins(0, 0, 0, 0);
    auto label = [described, describedRow](const char* name, const char* caption) {
        describedRow->addWidget(new QLabel(QString::fromUtf8(caption), described));
        auto* l = new QLabel(described);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(50);
        describedRow->addWidget(l);
        describedRow->addSpacing(12);
        return l;
    };
    lblGsn = label("lblGsn", "商品编号：");
    lblGname = label("lblGname", "商品名称：");
    lblDw = label("lblDw", "单位：");
    lblGg = label("lblGg", "规格型号：");
    describedRow->addStretch(1);
    static_cast<QBoxLayout*>(pages_[OneGoodsTab]->layout())->insertWidget(1, described);
    connect(pages_[OneGoodsTab], &StatPage::GoodsPicked, this,
            [this](const QString& code, const QString& name, const QString& unit, const QString& setup) {
                lblGsn->setText(code);
                lblGname->setText(name);
                lblDw->setText(unit);
                lblGg->setText(setup);
            });
    // Without a goods there is nothing to describe.
    connect(pages_[OneGoodsTab], &QueryPage::Searched, this, [this] {
        if (pages_[OneGoodsTab]->KeyEdit()->text().trimmed().isEmpty())
            for (QLabel* l : {lblGsn, lblGname, lblDw, lblGg}) l->clear();
    });
    tabs_->addTab(pages_[OneGoodsTab], QStringLiteral("商品明细排行"));

    // ---- 4: goods per customer
    std::vector<StatView> v4(2);
    v4[0].name = QStringLiteral("rbTable4");
    v4[0].caption = QStringLiteral("表格显示");
    v4[0].master = {QStringLiteral("Q_Xsph6"),
                    QStringLiteral("Q_Xsph6"),
                    {text("gsn", "商品编号"), text("gname", "商品名称", 120), text("khname", "客户名称", 120),
                     qty("xssl", "销售数量"), amount("je", "金额", kStatSale | kStatTax),
                     amount("taxje", "税额", kStatSale | kStatTax), amount("xsje", "销售金额", kStatSale),
                     amount("xslr", "销售毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)},
                    QStringLiteral("gname"),
                    QStringLiteral("品种合计："),
                    QStringLiteral("gsn")};
    v4[0].statement = [](const StatFilter& f) { return customerRanking(f, false).Sql(); };
    v4[0].parts = [](const StatFilter& f) {
        db::DeferredRead r = customerRanking(f, true).Read();
        // Each row's names sum up its group again: read as rows show, never the rest at once.
        r.blockReadsBeforeRest = 0;
        return r;
    };
    v4[0].design = {.title = QStringLiteral("商品销售客户排行统计"),
                    .columns = {{QStringLiteral("商品编号"), QStringLiteral("gsn"), 24},
                                {QStringLiteral("商品名称"), QStringLiteral("gname"), 40},
                                {QStringLiteral("客户名称"), QStringLiteral("khname"), 40},
                                {QStringLiteral("销售数量"), QStringLiteral("xssl"), 22, 2},
                                {QStringLiteral("销售金额"), QStringLiteral("xsje"), 26, 2},
                                {QStringLiteral("销售毛利"), QStringLiteral("xslr"), 24, 2}}};
    v4[0].printEmpty = true;
    v4[1] = v4[0];
    // The chart takes every row's name: one statement.
    v4[1].parts = {};
    v4[1].name = QStringLiteral("rbChart4");
    v4[1].caption = QStringLiteral("图表显示");
    v4[1].master.gridName = QStringLiteral("Q_Xsph6Chart");
    v4[1].chartOnly = true;
    v4[1].chart = rankChart(QStringLiteral("gname"), true);
    pages_[CustomerTab] = new StatPage(options(3, false), std::move(v4), tabs_);
    tabs_->addTab(pages_[CustomerTab], QStringLiteral("商品销售客户排行"));

    // ---- 5: slow movers
    std::vector<StatView> v5(1);
    v5[0].name = QStringLiteral("rbTable5");
    v5[0].caption = QStringLiteral("表格显示");
    v5[0].master = {QStringLiteral("Q_Xsph7"),
                    QStringLiteral("Q_Xsph7"),
                    {text("g_sn", "商品编号"), text("g_name", "商品名称", 120), qty("cgsl", "采购数量"),
                     qty("xssl", "销售数量"), qty("g_kc", "当前库存量"), rate("zzbl", "周转比率")},
                    QStringLiteral("g_sn"),
                    QStringLiteral("品种合计：")};
    auto slowMovers = [](const StatFilter& f) {
        const QString scope = rankGoodsText(f, QString()) + f.warehouseByCode(QStringLiteral("ck_sn"));
        const bool wide = f.wideLedgerPeriod();
        const QString ratio = QStringLiteral("iif(b.cgsl+a.g_kc<>0,round(b.xssl*100/(b.cgsl+a.g_kc),2),0)");
        // Both kinds in one pass over the ledger, summed per goods code: a goods item is listed
        // when it has rows of each.
        const QString bought = QStringLiteral("gl_flag='cj' or gl_flag='ct'");
        const QString sold = QStringLiteral("gl_flag='xs' or gl_flag='xt'");
        const QString rows = QLatin1Char('(') + bought + QStringLiteral(" or ") + sold + QLatin1Char(')') +
                             f.period(QStringLiteral("gl_kdrq"));
        // Each row's kind as a filter: the server compares it as plain text.
        const QString isBought = db::FilterOnly(bought), isSold = db::FilterOnly(sold);
        const QString sums = QStringLiteral(
                                 "sum(case when %1 then gl_sl end) as cgsl,sum(case when %2 then gl_sl end) "
                                 "as xssl,count(case when %1 then 1 end) as cgn,count(case when %2 then 1 "
                                 "end) as xsn")
                                 .arg(isBought, isSold);
        return goodsRanking(
            {QStringLiteral("a.g_sn"), QStringLiteral("a.g_name"), QStringLiteral("b.cgsl"),
             QStringLiteral("b.xssl"), QStringLiteral("a.g_kc"), ratio + QStringLiteral(" as zzbl")},
            QStringLiteral(" from ") + rankedGoods(sums, (wide ? db::FilterOnly(rows) : rows) + scope, wide),
            listedGoods() + QStringLiteral(" and b.cgn>0 and b.xsn>0"), ratio, false, wide);
    };
    v5[0].statement = [slowMovers](const StatFilter& f) { return slowMovers(f).Sql(); };
    v5[0].parts = [slowMovers](const StatFilter& f) { return slowMovers(f).Read(); };
    v5[0].design = {.title = QStringLiteral("商品销售排行统计"),
                    .columns = {{QStringLiteral("商品编号"), QStringLiteral("g_sn"), 24},
                                {QStringLiteral("商品名称"), QStringLiteral("g_name"), 50},
                                {QStringLiteral("当前库存"), QStringLiteral("g_kc"), 24, 2},
                                {QStringLiteral("销售数量"), QStringLiteral("xssl"), 24, 2},
                                {QStringLiteral("采购数量"), QStringLiteral("cgsl"), 24, 2},
                                {QStringLiteral("周转比率(%)"), QStringLiteral("zzbl"), 24}}};
    v5[0].printEmpty = true;
    StatPageOptions o5 = options(4, true);
    o5.printRights = 0;
    pages_[SlowTab] = new StatPage(o5, std::move(v5), tabs_);
    tabs_->addTab(pages_[SlowTab], QStringLiteral("滞销商品排行"));

    for (StatPage* p : pages_) p->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!activating_) pageEntered(tab);
    });
    resize(1000, 640);
}

TF_Spxsph::~TF_Spxsph() {
    // The pickers' grids listen to the goods list: they go first, entering no page as they go.
    disconnect(tabs_, nullptr, this, nullptr);
    for (StatPage* p : pages_) delete p;
}

void TF_Spxsph::FormActivate() {
    activating_ = true;
    for (StatPage* p : pages_) p->Reset();
    goods_->Close();
    pages_[GoodsTab]->OpenGoodsList();
    tabs_->setCurrentIndex(GoodsTab);
    pages_[GoodsTab]->Search();
    activating_ = false;
    for (StatPage* p : pages_) p->ApplyRights();
}

void TF_Spxsph::pageEntered(int tab) {
    if (tab == GoodsTab) return;
    StatPage* p = pages_[tab];
    p->Reset();
    if (tab == CustomerTab && !FormParam6.isEmpty()) p->KeyEdit()->setText(FormParam6);
    p->ApplyRights();
    // The one-goods page takes the goods list's current row as its "确定(F5)" does.
    if (tab == OneGoodsTab && p->PickGoods()) return;
    p->Search();
}

void TF_Spxsph::FormClose() {
    for (StatPage* p : pages_) p->CloseQueries();
    goods_->Close();
}

void TF_Spxsph::Search() {
    pages_[tabs_->currentIndex()]->Search();
}

void TF_Spxsph::KeyF2() {
    Search();
}

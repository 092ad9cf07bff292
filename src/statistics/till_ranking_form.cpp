#include "statistics/till_ranking_form.h"

#include "common/data_module.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/stat_chart.h"
#include "platform/db/grouped_sums.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Posxs_Ph* F_Posxs_Ph = nullptr;

using namespace statcol;

namespace {

const QString kAllCashiers = QStringLiteral("所有收银员");

// The margin of the till lists divides by the total with tax: over the sums of a group.
const char* const kTillMargin = "iif(s.zje<>0,round(s.lr*100/s.zje,2),0) as lrl";

// The till's sales lines x of the period among the warehouses y.
QString tillRows(const StatFilter& f, bool kindsFilterOnly = false) {
    // The kinds find the rows, unless a list walks an index of its own order. Over most of the
    // ledger the period only filters them (the server then compares plain texts), and the till's
    // mark never leads an index.
    const QString period = f.period(QStringLiteral("x.gl_kdrq")).mid(5);
    const bool wide = f.wideLedgerPeriod();
    const QString kinds = QStringLiteral("(x.gl_flag='xs' or x.gl_flag='xt')");
    return (kindsFilterOnly ? db::FilterOnly(kinds) : kinds) + QStringLiteral(" and ") +
           (wide ? db::FilterOnly(period) : period) + QStringLiteral(" and ") +
           db::FilterOnly(QStringLiteral("x.gl_fdmc='99'")) + f.binding(QStringLiteral("y"));
}

// The goods ranking: the lines summed per goods code, in the codes' order. Over most of the
// ledger a group for nearly every goods item: read in portions along the ledger's index led by
// the goods code, a portion's codes summed at a time, so that the first rows show at once.
db::PartedList tillGoods(const StatFilter& f) {
    const bool wide = f.wideLedgerPeriod();
    db::PartedList l;
    l.columns = {QStringLiteral("x.g_sn"),
                 QStringLiteral("max(x.g_name) as gname"),
                 QStringLiteral("sum(x.gl_sl) as sl"),
                 QStringLiteral("sum(x.gl_zje) as zje"),
                 QStringLiteral("sum(x.gl_lr) as lr"),
                 QStringLiteral("iif(sum(x.gl_zje)<>0,round(sum(x.gl_lr)*100/sum(x.gl_zje),2),0) as lrl")};
    l.tables = QStringLiteral(" from jxc_goodslist x,jxc_ckxx y");
    l.where = QStringLiteral("x.ck_sn=y.ck_sn and ") + tillRows(f, wide) +
              f.keyAny({QStringLiteral("x.g_sn"), QStringLiteral("x.g_name"), QStringLiteral("x.g_jm")});
    l.group = QStringLiteral("x.g_sn");
    l.id = QStringLiteral("x.id");
    l.groupId = QStringLiteral("min(x.id)");
    l.order = {{QStringLiteral("x.g_sn")}};
    l.key = {QStringLiteral("g_sn"), QStringLiteral("gname"), QStringLiteral("sl"), QStringLiteral("zje"),
             QStringLiteral("lr"), QStringLiteral("lrl")};
    l.portions = wide;
    return l;
}

// The ledger's rows x with their warehouses y, up to the conditions: on the server the codes
// meet by their keys as bytes, where hashing them case-blind lowered every row's code.
QString tillLines() {
    return QStringLiteral(" from jxc_goodslist x,jxc_ckxx y where ") +
           CaseKeysEqual(QStringLiteral("x.ck_sn"), QStringLiteral("y.ck_sn")) + QStringLiteral(" and ");
}

// The same summed per key: the table s of the keys and sl, zje and lr (and the further values).
QString tillSums(const StatFilter& f, const QStringList& keys, const QString& further,
                 const QStringList& values = {}) {
    db::GroupedSums s;
    s.keys = keys;
    s.values = QStringList{QStringLiteral("sum(x.gl_sl) as sl"), QStringLiteral("sum(x.gl_zje) as zje"),
                           QStringLiteral("sum(x.gl_lr) as lr")} +
               values;
    s.rows = tillLines() + tillRows(f) + further;
    return QLatin1Char('(') + s.Sql(Db()) + QStringLiteral(") s");
}

std::vector<StatView> tillViews(const QString& n, const QString& queryName, std::vector<StatColumn> columns,
                                const QString& countField, const QString& label,
                                std::function<QString(const StatFilter&)> statement, const QString& templateName,
                                const QString& dataSet,
                                std::function<db::DeferredRead(const StatFilter&)> parts = {}) {
    std::vector<StatView> v(2);
    v[0].name = QStringLiteral("rbTable") + n;
    v[0].caption = QStringLiteral("表格显示");
    v[0].master = {queryName, queryName, std::move(columns), countField};
    v[0].statement = std::move(statement);
    v[0].templateName = templateName;
    v[0].dataSet = dataSet;
    v[1] = v[0];
    v[1].name = QStringLiteral("rbChart") + n;
    v[1].caption = QStringLiteral("图形显示");
    v[1].master.gridName = queryName + QStringLiteral("Chart");
    v[1].chartOnly = true;
    v[1].chart.labelField = label;
    v[1].chart.contents = {QStringLiteral("总销售额"), QStringLiteral("销售数量"), QStringLiteral("销售毛利"),
                           QStringLiteral("销售毛利率")};
    v[1].chart.contentFields = {QStringLiteral("zje"), QStringLiteral("sl"), QStringLiteral("lr"), QStringLiteral("lrl")};
    v[1].chart.kinds = {StatChartKind::Bar, StatChartKind::Pie};
    v[1].chart.piePercent = false;
    // The table read in parts; the chart takes every row at once.
    v[0].parts = std::move(parts);
    return v;
}

}  // namespace

TF_Posxs_Ph::TF_Posxs_Ph() : FormBase(QStringLiteral("TF_Posxs_Ph"), QStringLiteral("POS 销售排行")) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);
    auto options = [](int n) {
        StatPageOptions o;
        o.query.fromName = QStringLiteral("tdate%1").arg(2 * n + 1);
        o.query.toName = QStringLiteral("tdate%1").arg(2 * n + 2);
        o.query.keyName = n == 0 ? QStringLiteral("tKey") : QStringLiteral("tKey%1").arg(n + 1);
        o.printRights = kStatProfit;
        return o;
    };
    const std::vector<StatColumn> figures = {qty("sl", "销售数量"), amount("zje", "总销售额", kStatSale),
                                             amount("lr", "毛利", kStatProfit), rate("lrl", "毛利率(%)", kStatProfit)};
    auto with = [&figures](std::vector<StatColumn> head) {
        head.insert(head.end(), figures.begin(), figures.end());
        return head;
    };
    StatPageOptions o1 = options(0);
    o1.query.keyCaption = QStringLiteral("商品名称：");
    pages_[GoodsTab] = new StatPage(
        o1,
        tillViews(QStringLiteral("1"), QStringLiteral("Q_Posxsph1"),
                  with({text("g_sn", "商品编号"), text("gname", "商品名称", 140)}), QStringLiteral("g_sn"),
                  QStringLiteral("gname"),
                  [](const StatFilter& f) { return tillGoods(f).Sql(); },
                  QStringLiteral("possxph1.fr3"), QStringLiteral("frxDBDataset1"),
                  [](const StatFilter& f) { return tillGoods(f).Read(); }),
        tabs_);
    tabs_->addTab(pages_[GoodsTab], QStringLiteral("商品销售排行"));

    StatPageOptions o2 = options(1);
    pages_[CashierTab] = new StatPage(
        o2,
        tillViews(QStringLiteral("2"), QStringLiteral("Q_Posxsph2"),
                  with({text("a_sn", "操作员编号"), text("a_name", "操作员姓名", 120)}), QStringLiteral("a_sn"),
                  QStringLiteral("a_name"),
                  [this](const StatFilter& f) {
                      // The chosen cashier exactly, not every name containing it.
                      QString cashier;
                      if (comSyy->currentIndex() >= 0 && comSyy->currentText() != kAllCashiers)
                          cashier = QStringLiteral(" and x.a_name=") + SqlQuote(comSyy->currentText());
                      return QStringLiteral("select x.*,b.a_sn from (select s.a_name,s.sl,s.zje,s.lr,%1 from ")
                                 .arg(QLatin1String(kTillMargin)) +
                             tillSums(f, {QStringLiteral("x.a_name")}, cashier) +
                             QStringLiteral(") x,jxc_admin b where x.a_name=b.a_name order by x.lrl desc,b.a_sn "
                                            "collate nocase");
                  },
                  QStringLiteral("possxph2.fr3"), QStringLiteral("frxDBDataset2")),
        tabs_);
    pages_[CashierTab]->KeyEdit()->hide();
    pages_[CashierTab]->AddFilter(new QLabel(QStringLiteral("收银员名称："), pages_[CashierTab]));
    comSyy = new CodedCombo(pages_[CashierTab]);
    comSyy->setObjectName(QStringLiteral("comSyy"));
    pages_[CashierTab]->AddFilter(comSyy);
    tabs_->addTab(pages_[CashierTab], QStringLiteral("收银员销售排行"));

    StatPageOptions o3 = options(2);
    o3.classField = true;
    o3.classFieldName = QStringLiteral("tClass");
    pages_[ClassTab] = new StatPage(
        o3,
        tillViews(
            QStringLiteral("3"), QStringLiteral("Q_Posxsph3"),
            with({text("gc_sn", "类别编号"), text("gcname", "类别名称", 120)}), QStringLiteral("gc_sn"),
            QStringLiteral("gcname"),
            [](const StatFilter& f) {
                // The lines summed per goods code first, then per class through the goods rows of
                // each code: on the server each code summed is met by its key once, as bytes.
                const QString perCode =
                    GoodsSumsPerCode(
                        QStringLiteral("x.g_sn"),
                        QStringLiteral("sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_lr) as lr"),
                        tillLines() + tillRows(f), QStringLiteral("s"), QStringLiteral("c")) +
                    QStringLiteral(" join jxc_goodsclass b on ") +
                    CaseKeysEqual(QStringLiteral("c.gc_sn"), QStringLiteral("b.gc_sn")) +
                    QStringLiteral(" where 1=1");
                return QStringLiteral(
                           "select b.gc_sn,max(b.gc_name) as gcname,sum(s.sl) as sl,sum(s.zje) as zje,"
                           "sum(s.lr) as lr,iif(sum(s.zje)<>0,round(sum(s.lr)*100/sum(s.zje),2),0) "
                           "as lrl from ") +
                       perCode + f.classPrefix(QStringLiteral("b.gc_sn")) +
                       QStringLiteral(" group by b.gc_sn order by lrl desc,b.gc_sn collate nocase");
            },
            QStringLiteral("possxph3.fr3"), QStringLiteral("frxDBDataset3")),
        tabs_);
    pages_[ClassTab]->KeyEdit()->hide();
    tabs_->addTab(pages_[ClassTab], QStringLiteral("商品类别销售排行"));

    for (StatPage* p : pages_) {
        p->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    }
    lay->addWidget(new QLabel(QStringLiteral("说明：查询显示的总金额不包括优惠金额"), this));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (activating_ || tab == GoodsTab) return;
        pages_[tab]->Reset();
        pages_[tab]->ApplyRights();
        pages_[tab]->Search();
    });
    resize(900, 600);
}

void TF_Posxs_Ph::FormActivate() {
    activating_ = true;
    for (StatPage* p : pages_) p->Reset();
    FillAdminCombo(comSyy, kAllCashiers);
    comSyy->setCurrentIndex(0);
    tabs_->setCurrentIndex(GoodsTab);
    pages_[GoodsTab]->Search();
    activating_ = false;
    for (StatPage* p : pages_) p->ApplyRights();
}

void TF_Posxs_Ph::FormClose() {
    for (StatPage* p : pages_) p->CloseQueries();
}

void TF_Posxs_Ph::KeyF2() {
    pages_[tabs_->currentIndex()]->Search();
}

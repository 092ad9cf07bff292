/*
 * Builds two goods reports, inbound and outbound, from one constructor steered by a flag; each has
 * a daily and a monthly tab. The flag selects ledger kinds, partner table, rights, captions and
 * object names. Each tab is a StatPage with a single view, whose lambdas turn the page's filter
 * into a grouped master statement and the current master row into a statement for the ledger lines
 * behind it. Picking a partner stores its code in a variable shared by both tabs and searches
 * again. FormActivate clears that code, resets both pages and searches the daily one; the monthly
 * page is searched when its tab is entered.
 */
#include "statistics/inout_report_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/data_grid.h"
#include "platform/db/parted_list.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TF_Rkrbyb* F_Rkrbyb = nullptr;
TF_Ckrbyb* F_Ckrbyb = nullptr;

using namespace statcol;

// The inbound report is the base class itself, and the outbound one derives from it and differs
// only by the flag. A change to the shared constructor therefore reaches both reports.
TF_Rkrbyb::TF_Rkrbyb() : TF_Rkrbyb(false) {}
TF_Ckrbyb::TF_Ckrbyb() : TF_Rkrbyb(true) {}

// The base class is initialised before outbound_, so its name and title have to be chosen from the
// parameter, not from the member.
TF_Rkrbyb::TF_Rkrbyb(bool outbound)
    : FormBase(outbound ? QStringLiteral("TF_Ckrbyb") : QStringLiteral("TF_Rkrbyb"),
               outbound ? QStringLiteral("出库日报月报") : QStringLiteral("入库日报月报")),
      outbound_(outbound) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);

    // Begins with " and " so that it can be appended to a where clause. dailyList cuts exactly
    // these five characters off again, so the opening must keep its length.
    const QString flags =
        outbound ? QStringLiteral(" and (x.gl_flag='xs' or x.gl_flag='xt')") : QStringLiteral(" and (x.gl_flag='cj' or x.gl_flag='ct')");
    // The same kinds as above, but for the detail statements, where the ledger has the alias a
    // instead of x.
    const QString lineFlags =
        outbound ? QStringLiteral(" and (a.gl_flag='xs' or a.gl_flag='xt')") : QStringLiteral(" and (a.gl_flag='cj' or a.gl_flag='ct')");
    // The leading comma continues the list of sums; inbound the text is empty and the list simply
    // ends earlier.
    const QString extra = outbound ? QStringLiteral(",sum(x.gl_zcb) as zcb,sum(x.gl_lr) as lr") : QString();
    // Amounts follow the cost right inbound, the sale-price right outbound; the tax flag alone
    // decides the tax columns inbound, and adds to the sale-price right outbound.
    const unsigned money = outbound ? kStatSale : kStatCost;
    const unsigned taxed = money | (outbound ? kStatTaxAnd : kStatTax);
    // The ledger keeps the partner's code in ghs_sn for both directions. Outbound, that column is
    // therefore compared with kh_sn of the customer table, and only the look-up of the short code
    // changes its table.
    const QString partnerTable = outbound ? QStringLiteral("jxc_khxx") : QStringLiteral("jxc_ghsxx");
    const QString partnerCode = outbound ? QStringLiteral("kh_sn") : QStringLiteral("ghs_sn");
    const QString partnerJm = outbound ? QStringLiteral("kh_jm") : QStringLiteral("ghs_jm");
    // What the partner field shows restricts: the picked partner, else names, short codes or
    // codes containing the typed text.
    const QStringList partnerText = {
        QStringLiteral("x.ghs_name"), QStringLiteral("x.ghs_sn"),
        QStringLiteral("(select max(p.%1) from %2 p where p.%3=x.ghs_sn)").arg(partnerJm, partnerTable, partnerCode)};
    const QString partnerCaption = outbound ? QStringLiteral("客户名称") : QStringLiteral("供货商名称");

    auto reportColumns = [&](bool monthly) {
        // A partner's name of ten characters shows whole, and the list still fits 1024×768.
        std::vector<StatColumn> c = {StatColumn{QStringLiteral("ghs_name"), partnerCaption, 140},
                                     monthly ? text("tjrq", "月份", 70) : text("gl_kdrq", "日期", 80),
                                     text("g_sn", "商品编号"),
                                     text("g_name", "商品名称", 120),
                                     text("dw_name", "单位", 40),
                                     text("gg_name", "规格型号", 70),
                                     text("color_name", "颜色", 50),
                                     qty("sl", "数量"),
                                     amount("je", "金额", taxed),
                                     amount("taxje", "税额", taxed),
                                     amount("zje", monthly ? "总金额" : "合计金额", money)};
        // These sums are selected for outbound only. They hang on the cost right, while the sales
        // amounts before them hang on the sale-price right.
        if (outbound) {
            c.push_back(amount("zcb", "销售成本", kStatCost));
            c.push_back(amount("lr", "毛利", kStatCost));
        }
        c.push_back(text("g_bz", "备注", 60));
        return c;
    };
    // The daily lines show the model before the unit and call the tax "税金"; the
    // monthly lines show it after the amounts.
    auto lineColumns = [&](bool monthly) {
        // Serves both detail grids. The statements behind them select a.*, so the field names here
        // are the ledger's own columns, apart from none being computed on the way.
        std::vector<StatColumn> c = {text("gl_djh", "单据号", 110), text("gl_kdrq", "开单日期", 90),
                                     text("g_sn", "商品编号"), text("g_name", "商品名称", 110)};
        if (!monthly) c.push_back(text("gg_name", "规格型号"));
        // The right needed for the price follows the direction, as in the master list. The
        // discount carries a right flag inbound only.
        c.insert(c.end(), {text("dw_name", "单位", 40), price("gl_dj", "单价", money),
                           rate("gl_dzl", "折扣", outbound ? 0u : unsigned(kStatDiscount)), qty("gl_sl", "数量"),
                           amount("gl_je", "金额", taxed), rate("gl_tax", "税率", kStatTax),
                           price("gl_taxdj", "含税单价", taxed), amount("gl_taxje", monthly ? "税额" : "税金", taxed),
                           amount("gl_zje", "总金额", money)});
        if (monthly) c.push_back(text("gg_name", "规格型号"));
        if (outbound) {
            c.push_back(price("gl_cbj", "成本价", kStatCost));
            c.push_back(amount("gl_zcb", "总成本", kStatCost));
            c.push_back(amount("gl_lr", "毛利", kStatCost));
        }
        c.push_back(text("ck_name", "仓库名称"));
        return c;
    };
    auto goodsText = [](const StatFilter& f) {
        // The typed goods text is tried on number, short code and name as the ledger line holds
        // them, so this filter needs only the alias x.
        return f.keyAny({QStringLiteral("x.g_sn"), QStringLiteral("x.g_jm"), QStringLiteral("x.g_name")});
    };
    // Used by the monthly statement, which is left open inside the subquery b here. Grouping takes
    // place in b, and the goods columns are joined to the finished groups afterwards.
    const QString head = QStringLiteral("select a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_sptm,a.g_sccs,a.g_bz,b.* "
                                        "from jxc_goods a,(select x.ghs_name,x.ghs_sn,");
    // Ends inside a where clause that already holds the warehouse join, so each further condition
    // can be appended starting with "and".
    const QString sums = QStringLiteral("sum(x.gl_sl) as sl,sum(x.gl_zje) as zje,sum(x.gl_je) as je,"
                                        "sum(x.gl_taxje) as taxje") +
                         extra + QStringLiteral(" from jxc_goodslist x,jxc_ckxx y where x.ck_sn=y.ck_sn");
    const QString label = outbound ? QStringLiteral("当前客户业务明细：") : QStringLiteral("当前供货商业务明细：");
    const QString title = outbound ? QStringLiteral("出库商品") : QStringLiteral("入库商品");

    // ---- daily
    StatPageOptions d;
    d.query.periodCaption = QStringLiteral("往来时间：");
    d.query.keyCaption = QStringLiteral("商品信息：");
    d.partner = outbound ? StatPartner::Customer : StatPartner::Supplier;
    d.partnerFieldName = QStringLiteral("tPartner1");
    // The outbound printout has cost and profit columns and so asks for the profit right; inbound,
    // the amounts are themselves costs.
    d.printRights = outbound ? kStatProfit : kStatCost;
    std::vector<StatView> dv(1);
    dv[0].name = QStringLiteral("rbDay");
    dv[0].caption = outbound ? QStringLiteral("出库日报") : QStringLiteral("入库日报");
    dv[0].master = {outbound ? QStringLiteral("Q_KhDj") : QStringLiteral("Q_GhsDJ"),
                    outbound ? QStringLiteral("Q_KhDj") : QStringLiteral("Q_GhsDJ"), reportColumns(false),
                    QStringLiteral("ghs_name")};
    // A group for nearly every row over all time: read in portions, a few days' rows at a time
    // along the ledger's index of the groups, the goods' columns as rows are shown.
    auto dailyList = [=](const StatFilter& f) {
        // The lambda captures by copy because the page calls it on later searches, when the
        // constructor's locals are gone.
        db::PartedList l;
        // Each goods column looked up by the code's key: plain comparisons down the index.
        const QString goodsOfLine =
            CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("g.g_sn"), QStringLiteral("x.g_sn"));
        // max() guarantees a single value per look-up, and null when no goods item matches. Each
        // result keeps the plain column name, by which the grid and the printout find it.
        for (const char* c : {"g_name", "dw_name", "gg_name", "color_name", "g_sptm", "g_sccs", "g_bz"})
            l.columns << QStringLiteral("(select max(g.%1) from jxc_goods g where %2) as %1")
                             .arg(QLatin1String(c), goodsOfLine);
        l.columns << QStringLiteral("x.ghs_name") << QStringLiteral("x.ghs_sn") << QStringLiteral("x.g_sn")
                  << QStringLiteral("x.gl_kdrq") << QStringLiteral("sum(x.gl_sl) as sl")
                  << QStringLiteral("sum(x.gl_zje) as zje") << QStringLiteral("sum(x.gl_je) as je")
                  << QStringLiteral("sum(x.gl_taxje) as taxje");
        // The names must match the outbound columns in reportColumns and in the printout.
        if (outbound) l.columns << QStringLiteral("sum(x.gl_zcb) as zcb") << QStringLiteral("sum(x.gl_lr) as lr");
        // On the server a portion's rows find their goods item by the code's key index; every row
        // at once (the footer's figures) joins the goods whole by the codes' keys compared as bytes,
        // each code lowered once, where a look-up per row lowered every row's code linguistically.
        const bool server = Db().isServer();
        const QString goods =
            CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("a.g_sn"), QStringLiteral("x.g_sn"));
        // Ends with an open "on": the portions finish it with the key look-up, the whole read with
        // the byte comparison.
        const QString lines =
            QStringLiteral(" from jxc_goodslist x join jxc_ckxx y on x.ck_sn=y.ck_sn join jxc_goods a on ");
        // Off the server, the tables are only listed with commas, and their join conditions go
        // into the where clause through joined. Both forms use the aliases x, y and a, so the
        // conditions below fit either.
        l.tables = server ? lines + goods : QStringLiteral(" from jxc_goodslist x,jxc_ckxx y,jxc_goods a");
        if (server) l.wholeTables = lines + CaseKeysEqual(QStringLiteral("a.g_sn"), QStringLiteral("x.g_sn"));
        // The kinds only filter: the list walks the index of its groups.
        const QString joined =
            server ? QString() : QStringLiteral("x.ck_sn=y.ck_sn and ") + goods + QStringLiteral(" and ");
        // joined is either empty or ends with " and ", so the kinds must come without their own:
        // mid(5) turns " and (x.gl_flag=..." into "(x.gl_flag=...". The period, warehouse, partner
        // and goods conditions then follow.
        l.where = joined + db::FilterOnly(flags.mid(5)) + f.ledgerPeriod(QStringLiteral("x.gl_kdrq")) +
                  f.binding(QStringLiteral("y")) + f.partner(QStringLiteral("x.ghs_sn"), partnerText) +
                  goodsText(f);
        // The name is part of the group as well as the code, so a partner entered under two names
        // on one day gives two rows for the same goods.
        l.group = QStringLiteral("x.gl_kdrq,x.g_sn,x.ghs_name,x.ghs_sn");
        l.id = QStringLiteral("x.id");
        // A group has no id of its own, so the smallest id among its ledger lines stands for it.
        l.groupId = QStringLiteral("min(x.id)");
        // Newest date first. The four columns are the same as those of the group, so no two rows
        // tie and the order is fully determined, which reading in portions relies on.
        l.order = {{QStringLiteral("x.gl_kdrq"), true}, {QStringLiteral("x.g_sn")}, {QStringLiteral("x.ghs_name")},
                   {QStringLiteral("x.ghs_sn")}};
        l.key = {QStringLiteral("ghs_name"), QStringLiteral("ghs_sn"), QStringLiteral("g_sn"), QStringLiteral("gl_kdrq"),
                 QStringLiteral("sl"), QStringLiteral("zje"), QStringLiteral("je"), QStringLiteral("taxje")};
        // Added under the same condition as the sums above; inbound, these names would refer to
        // columns that are not selected.
        if (outbound) l.key << QStringLiteral("zcb") << QStringLiteral("lr");
        // The ledger alone is enough here, because the goods columns are sub-selects that refer
        // only to x.
        l.rowPart = QStringLiteral(" from jxc_goodslist x where ");
        l.portions = true;
        return l;
    };
    // Statement and reading plan are both made by dailyList from the same filter, so a change to
    // the list reaches both.
    dv[0].statement = [dailyList](const StatFilter& f) { return dailyList(f).Sql(); };
    dv[0].parts = [dailyList](const StatFilter& f) { return dailyList(f).Read(); };
    dv[0].detail = {outbound ? QStringLiteral("Q_KhDjFk") : QStringLiteral("Q_GhsDjFk"),
                    outbound ? QStringLiteral("Q_KhDjFk") : QStringLiteral("Q_GhsDjFk"), lineColumns(false),
                    QStringLiteral("gl_djh")};
    dv[0].detailLabelName = QStringLiteral("lblDay");
    // Reads the partner's name from the current master row, so the label follows the selection.
    dv[0].detailCaption = [label](db::Query& m) { return label + m.FieldByName(QStringLiteral("ghs_name")).AsString(); };
    dv[0].detailStatement = [lineFlags](db::Query& m, const StatFilter& f) {
        // Date, partner and goods come from the master row, so the filter's period is not needed
        // again. Kinds and warehouse binding are repeated, or lines left out of the master's sums
        // would show up. The three values go into one arg() call, which fills them in a single
        // pass, so a percent sign followed by a digit inside a value is not taken for a
        // placeholder.
        return QStringLiteral("select a.* from jxc_goodslist a,jxc_ckxx b where a.gl_kdrq=%1 and a.ghs_sn=%2 and "
                              "a.g_sn=%3")
                   .arg(SqlQuote(m.FieldByName(QStringLiteral("gl_kdrq")).AsString()),
                        SqlQuote(m.FieldByName(QStringLiteral("ghs_sn")).AsString()),
                        SqlQuote(m.FieldByName(QStringLiteral("g_sn")).AsString())) +
               lineFlags + QStringLiteral(" and a.ck_sn=b.ck_sn") + f.binding(QStringLiteral("b")) +
               QStringLiteral(" order by a.gl_kdrq desc,a.g_sn,a.ghs_name,a.id");
    };
    // The order matters: the monthly report reuses this list and changes the first entry and the
    // total's entry by position.
    std::vector<ListReportColumn> printCols = {{QStringLiteral("日期"), QStringLiteral("gl_kdrq"), 22},
                                               {partnerCaption, QStringLiteral("ghs_name"), 34},
                                               {QStringLiteral("商品编号"), QStringLiteral("g_sn"), 20},
                                               {QStringLiteral("商品名称"), QStringLiteral("g_name"), 34},
                                               {QStringLiteral("单位"), QStringLiteral("dw_name"), 12},
                                               {QStringLiteral("规格型号"), QStringLiteral("gg_name"), 18},
                                               {.caption = QStringLiteral("数量"),
                                                .field = QStringLiteral("sl"),
                                                .width = 18,
                                                .sumDecimals = QtyDecimals,
                                                .rowsAsSum = true}};
    // Rows and totals read alike, with the configured decimals.
    auto amount = [](const QString& caption, const QString& field) {
        // From here on, amount means this lambda, which hides the helper used for the grid
        // columns. It takes the caption first and the field second, the other way round from that
        // helper.
        return ListReportColumn{
            .caption = caption, .field = field, .width = 20, .sumDecimals = AmountDecimals, .rowsAsSum = true};
    };
    if (outbound) printCols.push_back(amount(QStringLiteral("销售成本"), QStringLiteral("zcb")));
    // Outbound the total stands between cost and profit, inbound it comes last; the position
    // worked out for the monthly caption depends on this.
    printCols.push_back(amount(outbound ? QStringLiteral("销售额") : QStringLiteral("总金额"), QStringLiteral("zje")));
    if (outbound) printCols.push_back(amount(QStringLiteral("毛利"), QStringLiteral("lr")));
    // Takes a copy of printCols, so the changes made for the monthly report further down leave the
    // daily printout as it is.
    dv[0].design = {.title = title + QStringLiteral("日报表"), .columns = printCols, .printTime = true, .countRows = true};
    daily_ = new StatPage(d, std::move(dv), tabs_);
    daily_->setObjectName(QStringLiteral("pageDaily"));
    daily_->Partner()->SetEmptyPickClears(outbound);
    // The code goes into CurKhSn outbound or CurGhsSn inbound, and is stored before the search, so
    // a search reading it sees the new pick. The page pointer is captured by value because daily_
    // is a member, not a local.
    connect(daily_->Partner(), &PartnerField::Picked, this, [this, page = daily_] {
        (outbound_ ? CurKhSn : CurGhsSn) = page->Partner()->PickedCode();
        page->Search();
    });
    daily_->AddCommand(QStringLiteral("btnExit1"), QStringLiteral("退出"), [this] { reject(); });
    tabs_->addTab(daily_, outbound ? QStringLiteral("出库日报") : QStringLiteral("入库日报"));

    // ---- monthly
    StatPageOptions m = d;
    // Starting from a copy of the daily options, only the object names and the month bounds
    // change. The fields need names of their own because both pages live in the same dialog.
    m.query.fromName = QStringLiteral("tdate3");
    m.query.toName = QStringLiteral("tdate4");
    m.query.keyName = QStringLiteral("tKey2");
    m.partnerFieldName = QStringLiteral("tPartner2");
    m.monthBounds = true;
    std::vector<StatView> mv(1);
    mv[0].name = QStringLiteral("rbMonth");
    mv[0].caption = outbound ? QStringLiteral("出库月报") : QStringLiteral("入库月报");
    mv[0].master = {outbound ? QStringLiteral("Q_GXsHZ3") : QStringLiteral("Q_GHsGh"),
                    outbound ? QStringLiteral("Q_GXsHZ3") : QStringLiteral("Q_GHsGh"), reportColumns(true),
                    QStringLiteral("ghs_name")};
    mv[0].statement = [=](const StatFilter& f) {
        // The month is the first seven characters of the date: 2024-03-15 counts under 2024-03.
        // The group by clause repeats the same expression and must change together with it. The
        // goods item is joined by g_sn only after grouping.
        return head + QStringLiteral("substr(x.gl_kdrq,1,7) as tjrq,x.g_sn,") + sums + flags +
               f.monthRange(QStringLiteral("x.gl_kdrq")) + f.binding(QStringLiteral("y")) +
               f.partner(QStringLiteral("x.ghs_sn"), partnerText) + goodsText(f) +
               QStringLiteral(" group by x.ghs_name,substr(x.gl_kdrq,1,7),x.g_sn,x.ghs_sn) b where a.g_sn=b.g_sn "
                              "order by b.tjrq desc,b.g_sn,b.ghs_name");
    };
    mv[0].detail = {outbound ? QStringLiteral("Q_KhQk") : QStringLiteral("Q_GhsQk"),
                    outbound ? QStringLiteral("Q_KhQk") : QStringLiteral("Q_GhsQk"), lineColumns(true),
                    QStringLiteral("gl_djh")};
    mv[0].detailLabelName = QStringLiteral("lblMonth");
    mv[0].detailCaption = [label](db::Query& q) { return label + q.FieldByName(QStringLiteral("ghs_name")).AsString(); };
    mv[0].detailStatement = [lineFlags](db::Query& q, const StatFilter& f) {
        const QString month = q.FieldByName(QStringLiteral("tjrq")).AsString();
        // The filter is const and may span several months, so a copy is narrowed to the row's own
        // month. For a row of 2024-03 both bounds become 2024-03, and lines from other months of
        // the searched range stay out.
        StatFilter one = f;
        one.monthFrom = month;
        one.monthTo = month;
        return QStringLiteral("select a.* from jxc_goodslist a,jxc_ckxx b where a.ghs_sn=%1 and a.g_sn=%2")
                   .arg(SqlQuote(q.FieldByName(QStringLiteral("ghs_sn")).AsString()),
                        SqlQuote(q.FieldByName(QStringLiteral("g_sn")).AsString())) +
               one.monthRange(QStringLiteral("a.gl_kdrq")) + lineFlags + QStringLiteral(" and a.ck_sn=b.ck_sn") +
               f.binding(QStringLiteral("b")) + QStringLiteral(" order by a.gl_kdrq desc,a.g_sn,a.ghs_name,a.id");
    };
    // Replaces the daily date column, since the monthly statement has no gl_kdrq field.
    printCols[0] = {QStringLiteral("月份"), QStringLiteral("tjrq"), 22};
    // Finds the total by counting from the end. Outbound there are ten columns and the total is at
    // index 8, before the profit; inbound there are eight and it is at index 7. Outbound this
    // turns 销售额 into 总金额.
    printCols[printCols.size() - (outbound ? 2 : 1)].caption = QStringLiteral("总金额");
    mv[0].design = {.title = title + QStringLiteral("月报表"), .columns = printCols, .printTime = true, .countRows = true};
    monthly_ = new StatPage(m, std::move(mv), tabs_);
    monthly_->setObjectName(QStringLiteral("pageMonthly"));
    monthly_->Partner()->SetEmptyPickClears(outbound);
    // Writes the same shared code as the daily page, so the latest pick on either tab is the one
    // kept.
    connect(monthly_->Partner(), &PartnerField::Picked, this, [this, page = monthly_] {
        (outbound_ ? CurKhSn : CurGhsSn) = page->Partner()->PickedCode();
        page->Search();
    });
    monthly_->AddCommand(QStringLiteral("btnExit2"), QStringLiteral("退出"), [this] { reject(); });
    tabs_->addTab(monthly_, outbound ? QStringLiteral("出库月报") : QStringLiteral("入库月报"));

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        // Entering the monthly tab searches it each time, while returning to the daily tab keeps
        // the rows found there. The flag keeps tab changes made during FormActivate from starting
        // a search.
        if (!activating_ && tab == MonthlyTab) monthly_->Search();
    });
    for (StatPage* p : {daily_, monthly_}) p->SetDetailHeightRule({.upTo650 = 245, .reserve = 260});
    resize(1000, 640);
}

void TF_Rkrbyb::FormActivate() {
    activating_ = true;
    (outbound_ ? CurKhSn : CurGhsSn).clear();
    // Both pages are reset before the daily search, so that it runs on fresh fields and not on
    // those of the last use. The partner code has been cleared already for the same reason.
    daily_->Reset();
    monthly_->Reset();
    tabs_->setCurrentIndex(DailyTab);
    daily_->Search();
    activating_ = false;
    // Applied to both pages at each activation, including the monthly one that has not been
    // searched yet, so its columns are settled before its tab is opened.
    daily_->ApplyRights();
    monthly_->ApplyRights();
}

void TF_Rkrbyb::FormClose() {
    // Only the queries are closed; the pages remain and are reset by the next FormActivate.
    daily_->CloseQueries();
    monthly_->CloseQueries();
}

void TF_Rkrbyb::btnSearch1Click() {
    daily_->Search();
}

void TF_Rkrbyb::btnSearch2Click() {
    monthly_->Search();
}

void TF_Rkrbyb::KeyF2() {
    // Searches the tab in front; any index other than DailyTab counts as the monthly page.
    if (tabs_->currentIndex() == DailyTab) btnSearch1Click();
    else btnSearch2Click();
}

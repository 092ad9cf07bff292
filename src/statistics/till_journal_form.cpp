/*
 * Builds and runs five till statistics windows: the sales journal, member spending, cashier
 * takings, goods sold, and the lines of one goods item. Each constructor describes its lists as
 * StatView entries on a StatPage; the statement lambdas in them turn the filter, the combos and
 * the window's own members into SQL when a search runs. FormActivate therefore resets the page and
 * fills the combos before it searches, and FormClose closes the queries. The two longest lists are
 * described as a db::PartedList that gives both a whole statement and a reading in parts. The
 * goods window passes its selected item and period to the detail window before showing it, and a
 * chosen row's gl_djh opens the till document.
 */
#include "statistics/till_journal_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/schema.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "platform/db/database.h"
#include "platform/db/parted_list.h"
#include "platform/db/sums_per_key.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"
#include "statistics/till_views.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

// The pointers start null, so btnMxClick goes through Form(F_Posxs_Tjmx) to get its window instead
// of using the pointer directly.
TF_Posxs_Lsz* F_Posxs_Lsz = nullptr;
TF_Posxs_Hy* F_Posxs_Hy = nullptr;
TF_Posxs_Sytj* F_Posxs_Sytj = nullptr;
TF_Posxs_Tj* F_Posxs_Tj = nullptr;
TF_Posxs_Tjmx* F_Posxs_Tjmx = nullptr;

using namespace statcol;

namespace {

// Held sales are no takings.
const QString kNotHeld = QStringLiteral(" and (%1pos_note<>'gd' or %1pos_note is null)");

// The alias comes with its dot: "a." gives " and (a.pos_note<>'gd' or a.pos_note is null)". The
// null test is needed because a comparison with null is not true in SQL, so sales without a note
// would drop out. The text opens with " and", so it has to follow another condition.
QString notHeld(const QString& alias) {
    return kNotHeld.arg(alias);
}


// The goods name with the line's gift marker.
QString giftName(const QString& goods, const QString& line) {
    // Both arguments are table aliases without the dot, unlike notHeld. A null t_zp would make the
    // whole concatenation null and lose the goods name, hence the ifnull.
    return QStringLiteral("%1.g_name||ifnull(%2.t_zp,'')").arg(goods, line);
}

// Returned as a fresh list, so a caller may change a caption or leave a column out without
// touching the other windows. The field names are columns of jxc_posxsd.
std::vector<StatColumn> tenderColumns() {
    return {amount("pos_xj", "现金"),      amount("pos_czk", "储值卡"), amount("pos_yhk", "银行卡"),
            amount("pos_djq", "代金券"),   amount("pos_wxje", "微信"),  amount("pos_zfbje", "支付宝"),
            amount("pos_zlje", "找零金额")};
}

// The object name matters: TF_Posxs_Hy::FormActivate finds the button by "btnView" to switch it by
// the user's right, and under another name the lookup would find nothing and leave the button as
// it was.
QPushButton* viewButton(StatPage* page, std::function<void()> fn) {
    return page->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), std::move(fn));
}

// A coded combo among the page's filters, after its caption.
CodedCombo* codedFilter(StatPage* page, const QString& caption, const QString& name) {
    page->AddFilter(new QLabel(caption, page));
    auto* combo = new CodedCombo(page);
    combo->setObjectName(name);
    // Filled on activation, after the first show: the width follows the entries ("所有收银员").
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    page->AddFilter(combo);
    return combo;
}

// "查看单据" and "退出" on the page, F2 searching, the page filling the window.
void finishJournalPage(FormBase* form, StatPage* page, QBoxLayout* lay, std::function<void()> view) {
    viewButton(page, std::move(view));
    page->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [form] { form->reject(); });
    // F2 goes to the search button, so key and click take the same way. The journal window has two
    // pages and so two search buttons; it does not use this helper and picks the page in its
    // KeyF2.
    form->BindKey(Qt::Key_F2, page->SearchButton());
    lay->addWidget(page, 1);
}

}  // namespace

// ---- the journal

// The till lines of the period with their documents' moments: hundreds of thousands over all
// time, read in parts.
db::PartedList journalLines(const StatFilter& f) {
    db::PartedList l;
    l.columns = {QStringLiteral("a.gl_djh"), QStringLiteral("a.g_sn"), QStringLiteral("a.pos_dj"),
                 QStringLiteral("a.pos_sl"), QStringLiteral("a.pos_zje"), QStringLiteral("a.a_name"),
                 QStringLiteral("a.pos_dzl"), QStringLiteral("a.pos_zhje"),
                 giftName(QStringLiteral("b"), QStringLiteral("a")) + QStringLiteral(" as g_name"),
                 QStringLiteral("a.dw_name"), QStringLiteral("b.gg_name"), QStringLiteral("b.color_name"),
                 QStringLiteral("d.pos_xsrq"), QStringLiteral("d.hy_sn"), QStringLiteral("c.hy_bh"),
                 QStringLiteral("c.hy_name")};
    // Each line meets its goods item by the code's key on the server: through the goods' own
    // index every step of the seek lowered both codes, more than half of a portion's time.
    const QString joined =
        QStringLiteral(" from jxc_posxssp a join jxc_posxsd d on a.gl_djh=d.gl_djh join jxc_goods b on ") +
        CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("a.g_sn"), QStringLiteral("b.g_sn")) +
        QStringLiteral(" left outer join jxc_hyxx c on d.hy_sn=c.hy_sn");
    // The warehouse k is joined here because the binding condition in the where clause names it.
    // No column is read from it, so the joins kept for the parts leave it out.
    l.tables = joined + QStringLiteral(" join jxc_ckxx k on d.ck_sn=k.ck_sn");
    // The first condition drops lines with an empty or null number and also gives the fragments
    // after it something to attach to, since they are joined on without an "and" here.
    l.where = QStringLiteral("a.gl_djh<>''") + f.period(QStringLiteral("d.pos_xsrq")) + f.binding(QStringLiteral("k")) +
              f.keyAny({QStringLiteral("a.gl_djh"), QStringLiteral("c.hy_bh"), QStringLiteral("c.hy_name")});
    l.id = QStringLiteral("a.id");
    // Lines of one document share its moment and number, so the id comes last to settle their
    // order. Without it, successive portions could disagree about where one line ends and the next
    // begins.
    l.order = {{QStringLiteral("d.pos_xsrq"), true}, {QStringLiteral("a.gl_djh"), true}, {QStringLiteral("a.id")}};
    l.key = {QStringLiteral("pos_sl"), QStringLiteral("pos_zje")};
    // These are the columns that need the joins: names from the goods, the moment and member code
    // from the document, and the member's card number and name. The remaining columns belong to
    // the line itself and come from the single table in rowPart. Keep this list in step with
    // columns when a joined column is added.
    l.parts = {{joined + QStringLiteral(" where "),
                {QStringLiteral("g_name"), QStringLiteral("gg_name"), QStringLiteral("color_name"),
                 QStringLiteral("pos_xsrq"), QStringLiteral("hy_sn"), QStringLiteral("hy_bh"), QStringLiteral("hy_name")}}};
    l.rowPart = QStringLiteral(" from jxc_posxssp a where ");
    l.portions = true;
    return l;
}

// The till documents of the period with their tenders: a hundred thousand over all time, read
// in parts. A sale without a salesman is listed too: its staff column stays empty.
db::PartedList TF_Posxs_Lsz::journalDocs(const StatFilter& f) const {
    db::PartedList l;
    // The document's columns are taken from the table as it stands in the database, so a column
    // added there reaches the list without a change here. The prefix "a." keeps names that also
    // occur in the joined tables unambiguous.
    for (const QString& c : Db().columns(QStringLiteral("jxc_posxsd"))) l.columns << QStringLiteral("a.") + c;
    l.columns << QStringLiteral("b.u_name") << QStringLiteral("c.ck_name") << QStringLiteral("h.hy_bh")
              << QStringLiteral("h.hy_name");
    // The warehouse is an inner join, because the binding condition rests on it: a document whose
    // warehouse is not found is not listed. Salesman and member are outer joins, so a sale lacking
    // either keeps its row with empty names.
    l.tables = QStringLiteral(" from jxc_posxsd a join jxc_ckxx c on a.ck_sn=c.ck_sn left outer join jxc_user b on "
                              "a.u_sn=b.u_sn left outer join jxc_hyxx h on a.hy_sn=h.hy_sn");
    QString w = QStringLiteral("a.gl_djh<>''") + f.period(QStringLiteral("a.pos_xsrq")) + f.binding(QStringLiteral("c"));
    // An index below zero (nothing selected) and the code -1 both leave the salesman open. With
    // any other code the list narrows to that u_sn, which also leaves out the documents that have
    // no salesman.
    if (comJbr->currentIndex() >= 0 && comJbr->CurrentCode() != QLatin1String("-1"))
        w += QStringLiteral(" and a.u_sn=") + SqlQuote(comJbr->CurrentCode());
    l.where = w + CashierExactly(comSyy, QStringLiteral("a.a_name"));
    l.id = QStringLiteral("a.id");
    l.order = {{QStringLiteral("a.pos_xsrq"), true}, {QStringLiteral("a.gl_djh"), true}, {QStringLiteral("a.id")}};
    // The footer's sums with the rows.
    for (const char* c : {"pos_sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_djq", "pos_wxje", "pos_zfbje", "pos_mlje",
                          "pos_yhzkje", "pos_zlje"})
        l.key << QLatin1String(c);
    // Unlike in journalLines, the warehouse stays in the joins of the parts, because its name
    // ck_name is one of the columns shown.
    l.parts = {{QStringLiteral(" from jxc_posxsd a join jxc_ckxx c on a.ck_sn=c.ck_sn left outer join jxc_user b on "
                               "a.u_sn=b.u_sn left outer join jxc_hyxx h on a.hy_sn=h.hy_sn where "),
                {QStringLiteral("u_name"), QStringLiteral("ck_name"), QStringLiteral("hy_bh"), QStringLiteral("hy_name")}}};
    l.rowPart = QStringLiteral(" from jxc_posxsd a where ");
    l.portions = true;
    return l;
}

TF_Posxs_Lsz::TF_Posxs_Lsz() : FormBase(QStringLiteral("TF_Posxs_Lsz"), QStringLiteral("POS销售流水账")) {
    auto* lay = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    lay->addWidget(tabs_, 1);

    StatPageOptions o1;
    o1.query.periodCaption = QStringLiteral("查询时间：");
    StatView docs;
    docs.name = QStringLiteral("lsz");
    std::vector<StatColumn> dc = {text("pos_xsrq", "销售日期", 140), text("gl_djh", "单据号", 120),
                                  text("hy_bh", "会员卡号"), text("hy_name", "会员名称"),
                                  amount("pos_sfje", "总金额")};
    // Each column is a copy, so the caption changed here stays with the journal. The change given
    // back is skipped in this loop and added further down, which puts it after the rounding and
    // the discount instead of directly after the tenders.
    for (StatColumn c : tenderColumns()) {
        if (c.field == QLatin1String("pos_djq")) c.caption = QStringLiteral("兑金券");
        if (c.field == QLatin1String("pos_zlje")) continue;
        dc.push_back(c);
    }
    dc.push_back(amount("pos_mlje", "抹零金额"));
    dc.push_back(amount("pos_yhzkje", "优惠金额"));
    dc.push_back(amount("pos_zlje", "找零金额"));
    dc.push_back(text("a_name", "收银员"));
    dc.push_back(text("u_name", "经办人"));
    dc.push_back(text("pos_note", "备注", 100));
    docs.master = {QStringLiteral("Q_Poslsz"), QStringLiteral("Q_Poslsz"), dc, QStringLiteral("pos_xsrq")};
    // The whole statement and the reading in parts both start from journalDocs, so they apply the
    // same conditions and order. A new filter belongs in journalDocs, not in one of these lambdas.
    docs.statement = [this](const StatFilter& f) { return journalDocs(f).Sql(); };
    docs.parts = [this](const StatFilter& f) { return journalDocs(f).Read(); };
    docs.templateName = QStringLiteral("poslsz.fr3");
    docs.dataSet = QStringLiteral("frxDBDataset3");
    docs.doubleClicked = [this] { btnViewClick(); };
    pages_[DocTab] = new StatPage(o1, {docs}, tabs_);
    // journalDocs takes no search text into its conditions, so the key field would have no effect
    // on this page.
    pages_[DocTab]->KeyEdit()->hide();
    comSyy = codedFilter(pages_[DocTab], QStringLiteral("收银员："), QStringLiteral("comSyy"));
    comJbr = codedFilter(pages_[DocTab], QStringLiteral("经办人："), QStringLiteral("comJbr"));
    tabs_->addTab(pages_[DocTab], QStringLiteral("单据流水表"));

    StatPageOptions o2;
    o2.query.periodCaption = QStringLiteral("查询时间：");
    // Both pages live in one window, so the second page's date and key fields get object names of
    // their own.
    o2.query.fromName = QStringLiteral("tdate3");
    o2.query.toName = QStringLiteral("tdate4");
    o2.query.keyName = QStringLiteral("tKey2");
    o2.query.keyCaption = QStringLiteral("请输入单据号/会员编号或姓名查询：");
    // Printing is tied to kStatSale, the same right as the price, discount rate and amount columns
    // of this list.
    o2.printRights = kStatSale;
    StatView lines;
    lines.name = QStringLiteral("mxb");
    lines.master = {
        QStringLiteral("Q_Posmxb"),
        QStringLiteral("Q_Posmxb"),
        {text("pos_xsrq", "销售时间", 140), text("gl_djh", "单据号", 120), text("hy_bh", "会员编号"),
         text("hy_name", "会员名称"), text("g_sn", "商品编号"), text("g_name", "商品名称", 150),
         price("pos_dj", "单价", kStatSale), rate("pos_dzl", "打折率", kStatSale), qty("pos_sl", "数量"),
         amount("pos_zje", "总金额", kStatSale), text("dw_name", "单位", 50), text("gg_name", "规格型号")},
        QStringLiteral("pos_xsrq")};
    lines.statement = [](const StatFilter& f) { return journalLines(f).Sql(); };
    lines.parts = [](const StatFilter& f) { return journalLines(f).Read(); };
    lines.templateName = QStringLiteral("posmxb.fr3");
    lines.dataSet = QStringLiteral("frxDBDataset4");
    lines.doubleClicked = [this] { btnViewClick(); };
    pages_[LineTab] = new StatPage(o2, {lines}, tabs_);
    // The tabs are added in the order of DocTab and LineTab. The rest of the class uses the tab's
    // index directly as the index into pages_, so a new or moved tab needs the same place in both.
    tabs_->addTab(pages_[LineTab], QStringLiteral("商品明细表"));

    for (StatPage* p : pages_) {
        viewButton(p, [this] { btnViewClick(); });
        p->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    }
    // Connected after the tabs are added, because QTabWidget already signals a change when its
    // first tab arrives. While FormActivate runs, activating_ holds the search back; otherwise a
    // return from the line tab to the document tab would search once through this signal and again
    // through the explicit call.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!activating_) pages_[tab]->Search();
    });
    resize(1000, 600);
}

void TF_Posxs_Lsz::FormActivate() {
    activating_ = true;
    // Both pages are put back to their defaults, but just the document page is searched on
    // opening. The line page waits until its tab is chosen, which spares the heavier list when
    // nobody looks at it.
    for (StatPage* p : pages_) p->Reset();
    FillAdminCombo(comSyy, AllCashiersText());
    // Entry 0 is the "all cashiers" text just handed to the fill. It has to be selected before the
    // search, because journalDocs reads both combos while building its conditions.
    comSyy->setCurrentIndex(0);
    FillUserCombo(comJbr, QStringLiteral("u_xs"), QStringLiteral("所有经办人"));
    comJbr->setCurrentIndex(0);
    tabs_->setCurrentIndex(DocTab);
    // Called explicitly, since setCurrentIndex gives no signal when the document tab was already
    // the current one, and the handler ignores the signal during activation anyway.
    pages_[DocTab]->Search();
    for (StatPage* p : pages_) p->ApplyRights();
    activating_ = false;
}

// Works for both tabs because each master list carries a gl_djh column. With no current row it
// does nothing, so an empty list opens no document.
void TF_Posxs_Lsz::btnViewClick() {
    DataGrid* g = pages_[tabs_->currentIndex()]->MasterGrid(0);
    if (g->CurrentRow() >= 0) ShowTillDocument(g->CurrentText(QStringLiteral("gl_djh")), this);
}

// Searches the visible page alone; the other one is searched when its tab is chosen.
void TF_Posxs_Lsz::KeyF2() {
    pages_[tabs_->currentIndex()]->Search();
}

void TF_Posxs_Lsz::FormClose() {
    for (StatPage* p : pages_) p->CloseQueries();
}

// ---- member spending

TF_Posxs_Hy::TF_Posxs_Hy() : FormBase(QStringLiteral("TF_Posxs_Hy"), QStringLiteral("会员消费统计")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询日期：");
    o.query.keyCaption = QStringLiteral("会员编号/名称/手机：");
    // Sized up front so that the references d and g taken below stay valid; growing the vector
    // later could move its elements. DocView and GoodsView serve both as positions here and as the
    // view numbers that CurrentView returns in btnViewClick.
    std::vector<StatView> views(2);
    StatView& d = views[DocView];
    d.name = QStringLiteral("rbDocs");
    d.caption = QStringLiteral("销售单据表");
    std::vector<StatColumn> dc = {text("gl_djh", "单据号", 120),  text("pos_xsrq", "单据日期", 140),
                                  text("dlx", "单据类型"),        text("hy_bh", "会员编号"),
                                  text("hy_name", "会员名称"),    text("hy_mobile", "手机", 100),
                                  text("hl_name", "会员级别"),    amount("pos_yfje", "应付金额"),
                                  amount("pos_sfje", "实付金额"), amount("pos_mlje", "抹零金额")};
    for (const StatColumn& c : tenderColumns()) dc.push_back(c);
    dc.push_back(qty("pos_bcjf", "本次积分"));
    dc.push_back(text("a_name", "操作员"));
    d.master = {QStringLiteral("Q_Poshy"), QStringLiteral("Q_Poshy"), dc, QStringLiteral("gl_djh"),
                QStringLiteral("单据数：")};
    d.statement = [this](const StatFilter& f) {
        // Inner joins throughout, so a sale without a member, or whose member has no known level,
        // is not part of these figures. The document type is read from the first two letters of
        // the number: one beginning with XT is shown as a return, any other as a sale.
        QString sql = QStringLiteral(
                          "select a.*,b.hy_bh,b.hy_name,b.hy_zhje,c.hl_name,b.hy_mobile,case when "
                          "substr(a.gl_djh,1,2)='XT' then '销售退货单' else '商品销售单' end as dlx from "
                          "jxc_posxsd a,jxc_hyxx b,jxc_hyfl c,jxc_ckxx k where a.hy_sn=b.hy_sn and "
                          "b.hl_sn=c.hl_sn and a.ck_sn=k.ck_sn") +
                      notHeld(QStringLiteral("a.")) + f.period(QStringLiteral("a.pos_xsrq")) +
                      f.binding(QStringLiteral("k"));
        // The level is compared in the member's row here and in the level's row in the goods view.
        // The join b.hl_sn=c.hl_sn makes the two equal.
        return sql + memberConditions(f, QStringLiteral("b.hl_sn")) +
               QStringLiteral(" order by a.pos_xsrq desc,a.gl_djh desc");
    };
    d.detail = {
        QStringLiteral("Q_Poshysp"),
        QStringLiteral("Q_Poshysp"),
        {text("g_sn", "商品编号"), text("g_name", "商品名称", 150), text("gg_name", "规格型号"),
         text("dw_name", "单位", 50), price("pos_dj", "单价", kStatSale),
         rate("pos_dzl", "打折率", kStatSale), qty("pos_sl", "数量"), amount("pos_zje", "总金额", kStatSale)},
        QStringLiteral("g_name"),
        QStringLiteral("商品数：")};
    d.detailStatement = [](db::Query& m, const StatFilter&) {
        // Both values go in with a single arg call, so a percent sign inside the document number
        // is not taken for another placeholder. The number comes from the master query's current
        // row, which decides whose lines are shown.
        return QStringLiteral(
                   "select a.*,%1 as g_name,b.gg_name,b.color_name from jxc_posxssp a,jxc_goods b where "
                   "a.g_sn=b.g_sn and a.gl_djh=%2 order by a.id")
            .arg(giftName(QStringLiteral("b"), QStringLiteral("a")),
                 SqlQuote(m.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    d.detailLabelName = QStringLiteral("lblDoc");
    d.detailCaption = [](db::Query& m) {
        return QStringLiteral("单据的详细信息：") + m.FieldByName(QStringLiteral("gl_djh")).AsString() +
               QStringLiteral("  ") + m.FieldByName(QStringLiteral("dlx")).AsString();
    };
    StatView& g = views[GoodsView];
    g.name = QStringLiteral("rbGoods");
    g.caption = QStringLiteral("销售商品汇总");
    g.master = {
        QStringLiteral("Q_Poshymx"),
        QStringLiteral("Q_Poshymx"),
        {text("gl_djh", "单据号", 120), text("gl_kdrq", "开单日期", 90), text("g_sn", "商品编号"),
         text("g_name", "商品名称", 150), text("gg_name", "规格型号"), text("dw_name", "单位", 50),
         price("gl_dj", "销售单价", kStatSale), qty("gl_sl", "销售数量"),
         amount("gl_zje", "总金额", kStatSale), amount("gl_lr", "毛利", kStatProfit),
         rate("lrl", "毛利率(%)", kStatProfit), text("hy_bh", "会员编号"), text("hy_name", "会员名称"),
         text("hl_name", "会员类别"), text("u_name", "经办人"), text("ck_name", "仓库名称")},
        QStringLiteral("gl_djh")};
    g.statement = [this](const StatFilter& f) {
        // The margin is profit times 100 over the amount, to two decimals: a profit of 20 on 80
        // gives 25. A line with a zero or null amount gets 0, which avoids the division. The
        // salesman's name comes from a subselect, so a document without one keeps its row with an
        // empty name, which an inner join would drop.
        QString sql =
            QStringLiteral(
                "select a.*,case when a.gl_zje<>0 then round(a.gl_lr*100/a.gl_zje,2) else 0 end "
                "as lrl,b.hy_bh,b.hy_name,c.hl_name,b.hy_mobile,k.ck_name,(select u.u_name from "
                "jxc_user u where u.u_sn=d.u_sn) as u_name,gd.gg_name from jxc_goodslist a,"
                "jxc_posxsd d,jxc_hyxx b,jxc_hyfl c,jxc_ckxx k,jxc_goods gd where a.gl_djh=d.gl_djh "
                "and d.hy_sn=b.hy_sn and b.hl_sn=c.hl_sn and d.ck_sn=k.ck_sn and a.g_sn=gd.g_sn") +
            notHeld(QStringLiteral("d.")) + f.period(QStringLiteral("d.pos_xsrq")) +
            f.binding(QStringLiteral("k"));
        return sql + memberConditions(f, QStringLiteral("c.hl_sn")) +
               QStringLiteral(" order by a.gl_kdrq desc,a.id desc");
    };
    page_ = new StatPage(o, views, this);
    comLevel = codedFilter(page_, QStringLiteral("会员级别："), QStringLiteral("comLevel"));
    // The button's own action is empty because the menu set on it below does the work: each entry
    // sets the kind and searches again.
    auto* filter = page_->AddCommand(QStringLiteral("btnFilter"), QStringLiteral("数据过滤"), [] {});
    auto* menu = new QMenu(filter);
    menu->addAction(QStringLiteral("所有单据(&X)"), this, [this] { SetKindFilter({}); });
    menu->addAction(QStringLiteral("商品销售单(&Y)"), this, [this] { SetKindFilter(QStringLiteral("XS")); });
    menu->addAction(QStringLiteral("销售退货单(&Z)"), this, [this] { SetKindFilter(QStringLiteral("XT")); });
    filter->setMenu(menu);
    finishJournalPage(this, page_, lay, [this] { btnViewClick(); });
    // The lines: 205 high up to a window of 650, else half of what the window has beyond 260, less 30.
    page_->SetDetailHeightRule({.upTo650 = 205, .reserve = 260, .offset = -30});
    resize(1000, 640);
}

// Shared by both views, and it leans on their aliases: a must be a table with the document number
// in gl_djh, and b the member. The caller says which column holds the level. With no level, no
// kind and no search text chosen, nothing here narrows the list beyond what keyAny returns.
QString TF_Posxs_Hy::memberConditions(const StatFilter& f, const QString& level) const {
    QString sql;
    // Entry 0 stands for all levels and -1 for no selection, so the condition starts from entry 1.
    if (comLevel->currentIndex() > 0)
        sql += QStringLiteral(" and ") + level + QLatin1Char('=') + SqlQuote(comLevel->CurrentCode());
    if (!kind_.isEmpty()) sql += QStringLiteral(" and substr(a.gl_djh,1,2)=") + SqlQuote(kind_);
    return sql + f.keyAny({QStringLiteral("b.hy_bh"), QStringLiteral("b.hy_name"), QStringLiteral("b.hy_jm"),
                           QStringLiteral("b.hy_mobile")});
}

void TF_Posxs_Hy::FormActivate() {
    page_->Reset();
    // The last two arguments give the order (id) and the code (hl_sn) of the entries. The code has
    // to be hl_sn, because memberConditions compares the combo's current code with that column.
    FillCodedCombo(comLevel, QStringLiteral("jxc_hyfl"), QStringLiteral("hl_name"),
                   QStringLiteral("所有级别"), QStringLiteral("id"), QStringLiteral("hl_sn"));
    comLevel->setCurrentIndex(0);
    page_->Search();
    page_->ApplyRights();
    // Viewing a whole document depends on the right to see sale prices. The button is looked up by
    // name since finishJournalPage does not hand it back.
    if (auto* b = page_->findChild<QPushButton*>(QStringLiteral("btnView")))
        b->setEnabled(RightShowSalePrice);
}

void TF_Posxs_Hy::FormClose() {
    page_->CloseQueries();
}

// Takes the two leading letters of the document number, or an empty text for all kinds. It is
// stored before the search because the statement reads kind_ while it is built.
void TF_Posxs_Hy::SetKindFilter(const QString& prefix) {
    kind_ = prefix;
    page_->Search();
}

// Each view has its own master list, and both carry gl_djh, so the current view's number is enough
// to find the right one.
void TF_Posxs_Hy::btnViewClick() {
    ShowTillDocument(page_->MasterGrid(page_->CurrentView())->CurrentText(QStringLiteral("gl_djh")), this);
}

// ---- cashier takings

// The till lines of the period given to the second: hundreds of thousands over all time, read
// in parts, the footer's sums with the rows.
db::PartedList TF_Posxs_Sytj::cashierLines(const StatFilter& f) const {
    db::PartedList l;
    for (const QString& c : Db().columns(QStringLiteral("jxc_posxssp"))) l.columns << QStringLiteral("m.") + c;
    // The names come from document, goods, salesman and member. The profit lr is worked out from
    // the line alone, amount less cost: 30 sold at a cost of 22 gives 8.
    l.columns << QStringLiteral("n.pos_xsrq") << QStringLiteral("p.g_name") << QStringLiteral("p.gg_name")
              << QStringLiteral("p.g_bz") << QStringLiteral("p.g_sccs") << QStringLiteral("q.u_name")
              << QStringLiteral("m.pos_zje-m.pos_zcb as lr") << QStringLiteral("n.hy_sn") << QStringLiteral("b.hy_bh")
              << QStringLiteral("b.hy_name");
    const QString joined = QStringLiteral(
        " from jxc_posxssp m join jxc_posxsd n on m.gl_djh=n.gl_djh join jxc_goods p on m.g_sn=p.g_sn left outer "
        "join jxc_user q on n.u_sn=q.u_sn left outer join jxc_hyxx b on n.hy_sn=b.hy_sn");
    l.tables = joined + QStringLiteral(" join jxc_ckxx r on n.ck_sn=r.ck_sn");
    // The window's own bounds with a time of day replace f.period here, so the page's plain dates
    // do not decide the range. Both ends are included.
    QString range = QStringLiteral("n.pos_xsrq>=") + SqlQuote(bound(true)) + QStringLiteral(" and n.pos_xsrq<=") +
                    SqlQuote(bound(false));
    const bool wide =
        db::WideRange(Db(), QStringLiteral("jxc_posxsd"), QStringLiteral("pos_xsrq"), bound(true), bound(false));
    if (Db().isServer()) {
        // The server's planner judges the period's documents by their dates and the lines by their
        // numbers apart, takes the lines joined for fewer than they are, and hashes and sorts all
        // of them at every portion (a month's, or all those left near the end of a list). Each line
        // finds its document and goods item by their indexes instead: the lines in their numbers'
        // order are never fewer than the planner takes them for, so a portion reads its own rows.
        // Both look-ups go by the codes' keys: plain comparisons down the index, not the numbers
        // lowered anew at every step.
        const QString document =
            CodesEqual(QStringLiteral("jxc_posxsd"), QStringLiteral("n.gl_djh"), QStringLiteral("m.gl_djh"));
        const QString goods = CodesEqual(QStringLiteral("jxc_goods"), QStringLiteral("p.g_sn"), QStringLiteral("m.g_sn"));
        // Just the tables of the list are replaced. The joins for the parts stay as set in joined,
        // since they fetch names for rows already chosen. The aliases m, n, p, q, b and r must
        // stay the same in each form, because columns, conditions and order are shared.
        l.tables = QStringLiteral(" from jxc_posxssp m") +
                   db::JoinPerRow(Db(), QStringLiteral("jxc_posxsd"), QStringLiteral("n"), document) +
                   db::JoinPerRow(Db(), QStringLiteral("jxc_goods"), QStringLiteral("p"), goods) +
                   QStringLiteral(" left outer join jxc_user q on n.u_sn=q.u_sn left outer join jxc_hyxx b on "
                                  "n.hy_sn=b.hy_sn join jxc_ckxx r on n.ck_sn=r.ck_sn");
        // Over most of the tills' days at once (the footer's figures), the documents and goods are
        // joined whole by the codes' keys compared as bytes: each code lowered once and hashed, where
        // a look-up per line kept the whole statement in one server process.
        if (wide)
            l.wholeTables =
                QStringLiteral(" from jxc_posxssp m join jxc_posxsd n on %1 join jxc_goods p on %2")
                    .arg(CaseKeysEqual(QStringLiteral("n.gl_djh"), QStringLiteral("m.gl_djh")),
                         CaseKeysEqual(QStringLiteral("p.g_sn"), QStringLiteral("m.g_sn"))) +
                QStringLiteral(" left outer join jxc_user q on n.u_sn=q.u_sn left outer join jxc_hyxx b on "
                               "n.hy_sn=b.hy_sn join jxc_ckxx r on n.ck_sn=r.ck_sn");
    } else if (wide) {
        // Over most of the tills' days the period filters: the lines go by their numbers' index, and
        // lead whatever the planner's statistics say, rather than be sorted from the documents' index.
        range = QStringLiteral("m.gl_djh=n.gl_djh and ") + db::FilterOnly(QLatin1Char('(') + range + QLatin1Char(')'));
        // The cross join has no condition of its own: line and document are paired by the
        // m.gl_djh=n.gl_djh that range now opens with. Without it, each line would meet all the
        // period's documents.
        l.tables = QStringLiteral(
            " from jxc_posxssp m cross join jxc_posxsd n join jxc_goods p on m.g_sn=p.g_sn left outer join jxc_user q "
            "on n.u_sn=q.u_sn left outer join jxc_hyxx b on n.hy_sn=b.hy_sn join jxc_ckxx r on n.ck_sn=r.ck_sn");
    }
    if (!wide) {
        // A shorter period's lines lie between its first and last numbers: bounded by them, the walk
        // of the numbers' index stops there instead of reading every older line in a last portion.
        // Each end an expression of the row, not the bare column: the server would otherwise walk
        // the numbers' index from its end until a number of the period (nearly every older one).
        db::Query numbers(&Db());
        // An aggregate without grouping gives one row even when no document matches, so the cells
        // read below exist; they are null in that case.
        numbers.Open(QStringLiteral("select min(case when pos_xsrq is not null then gl_djh end) as lo,max(case "
                                    "when pos_xsrq is not null then gl_djh end) as hi from jxc_posxsd where "
                                    "pos_xsrq>=") +
                     SqlQuote(bound(true)) + QStringLiteral(" and pos_xsrq<=") + SqlQuote(bound(false)));
        const QVariant& first = numbers.Cell(0, 0);
        const QVariant& last = numbers.Cell(0, 1);
        // With no document in the period there are no numbers to bound by, and the dates alone
        // already leave the list empty. Otherwise the two bounds repeat what the dates demand: if
        // the period's numbers run from XS0105 to XT0109, a wanted line's number lies between
        // them.
        if (!first.isNull() && !last.isNull())
            range += QStringLiteral(" and m.gl_djh>=") + SqlQuote(db::ValueToText(first)) +
                     QStringLiteral(" and m.gl_djh<=") + SqlQuote(db::ValueToText(last));
    }
    // range goes first because it is the one piece without a leading "and". The cashier is
    // compared with the name stored on the line here, and with the name on the document in the
    // summary.
    l.where = range + notHeld(QStringLiteral("n.")) + f.binding(QStringLiteral("r")) +
              CashierExactly(comSyy, QStringLiteral("m.a_name"));
    l.id = QStringLiteral("m.id");
    // Ordered by number and not by moment, unlike the journal's lines, so that the rows can follow
    // the number index that the joins and bounds above are built around. The id settles the order
    // within one document.
    l.order = {{QStringLiteral("m.gl_djh"), true}, {QStringLiteral("m.id")}};
    // lr is a computed column but still belongs with the footer's figures, since it needs nothing
    // outside the line. For the same reason it is missing from the parts below.
    l.key = {QStringLiteral("pos_sl"), QStringLiteral("pos_zcb"), QStringLiteral("pos_zje"), QStringLiteral("lr")};
    l.parts = {{joined + QStringLiteral(" where "),
                {QStringLiteral("pos_xsrq"), QStringLiteral("g_name"), QStringLiteral("gg_name"), QStringLiteral("g_bz"),
                 QStringLiteral("g_sccs"), QStringLiteral("u_name"), QStringLiteral("hy_sn"), QStringLiteral("hy_bh"),
                 QStringLiteral("hy_name")}}};
    l.rowPart = QStringLiteral(" from jxc_posxssp m where ");
    l.portions = true;
    return l;
}

TF_Posxs_Sytj::TF_Posxs_Sytj() : FormBase(QStringLiteral("TF_Posxs_Sytj"), QStringLiteral("收银员收银统计")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询时间：");
    std::vector<StatView> views(2);
    StatView& l = views[LineView];
    l.name = QStringLiteral("rbMx");
    l.caption = QStringLiteral("明细表");
    l.master = {QStringLiteral("Q_Possytj2"),
                QStringLiteral("Q_Possytj2"),
                // Narrow where the texts are short, so that at 1024×768 the list shows whole up to
                // the quantity; the amounts after it scroll into sight.
                {text("pos_xsrq", "销售时间", 140), text("gl_djh", "单据号", 110), text("hy_bh", "会员卡号", 70),
                 text("hy_name", "会员姓名", 70), text("g_sn", "商品编号", 70), text("g_name", "商品名称", 140),
                 text("dw_name", "单位", 40), text("gg_name", "规格型号", 70), price("pos_dj", "单价", kStatSale),
                 price("pos_cbj", "成本价", kStatCost), rate("pos_dzl", "打折率"), qty("pos_sl", "数量"),
                 amount("pos_zcb", "总成本", kStatCost), amount("pos_zje", "总金额", kStatSale),
                 amount("lr", "毛利", kStatCost), text("a_name", "收银员", 60), text("u_name", "导购", 60)},
                QStringLiteral("pos_xsrq")};
    l.statement = [this](const StatFilter& f) { return cashierLines(f).Sql(); };
    l.parts = [this](const StatFilter& f) { return cashierLines(f).Read(); };
    l.templateName = QStringLiteral("possytj2.fr3");
    l.dataSet = QStringLiteral("frxDBDataset3");
    l.doubleClicked = [this] { btnViewClick(); };
    StatView& s = views[SummaryView];
    s.name = QStringLiteral("rbHz");
    s.caption = QStringLiteral("汇总表");
    s.master = {QStringLiteral("Q_Possytj1"),
                QStringLiteral("Q_Possytj1"),
                {text("sn", "收银员编号"), text("a_name", "收银员名称", 120), amount("yfje", "应收金额"),
                 amount("sfje", "实收金额")},
                QStringLiteral("sn")};
    s.statement = [this](const StatFilter& f) {
        // One row per cashier name: two sales due at 30 and 12.5 give 42.5. The cashier's number
        // is not part of the grouping, so it has to be wrapped in max() to be selected. The inner
        // join leaves out sales whose cashier name is not in jxc_admin.
        return QStringLiteral(
                   "select a.a_name,max(b.a_sn) as sn,sum(a.pos_yfje) as yfje,sum(a.pos_sfje) as sfje from "
                   "jxc_posxsd a,jxc_admin b,jxc_ckxx c where a.a_name=b.a_name and a.ck_sn=c.ck_sn and "
                   "a.pos_xsrq>=") +
               SqlQuote(bound(true)) + QStringLiteral(" and a.pos_xsrq<=") + SqlQuote(bound(false)) +
               notHeld(QStringLiteral("a.")) + CashierExactly(comSyy, QStringLiteral("a.a_name")) +
               f.binding(QStringLiteral("c")) + QStringLiteral(" group by a.a_name order by sn");
    };
    s.detail = {
        QStringLiteral("Q_Possytjdj"),
        QStringLiteral("Q_Possytjdj"),
        {text("gl_djh", "单据号", 120), text("pos_xsrq", "开单日期", 140), amount("pos_yfje", "应收金额"),
         amount("pos_sfje", "实收金额"), amount("pos_mlje", "抹零金额"), amount("pos_xj", "现金"),
         amount("pos_czk", "储值卡"), amount("pos_yhk", "银行卡"), amount("pos_djq", "代金券"),
         amount("pos_wxje", "微信"), amount("pos_zfbje", "支付宝"), amount("pos_zlje", "找零金额"),
         text("pos_note", "备注", 100), text("hy_bh", "会员卡号"), text("hy_name", "会员名称")},
        QStringLiteral("gl_djh")};
    // The cashier's documents under the same rules as the summary row, so they add up to it.
    s.detailStatement = [this](db::Query& m, const StatFilter& f) {
        // The cashier is taken from the current summary row instead of the combo, which may stand
        // on all cashiers. The member is an outer join, because sales without a member count in
        // the summary and have to appear here too.
        return QStringLiteral(
                   "select a.*,b.hy_bh,b.hy_name from jxc_posxsd a join jxc_ckxx c on a.ck_sn=c.ck_sn left "
                   "outer join jxc_hyxx b on a.hy_sn=b.hy_sn where a.pos_xsrq>=") +
               SqlQuote(bound(true)) + QStringLiteral(" and a.pos_xsrq<=") + SqlQuote(bound(false)) +
               QStringLiteral(" and a.a_name=") +
               SqlQuote(m.FieldByName(QStringLiteral("a_name")).AsString()) + notHeld(QStringLiteral("a.")) +
               f.binding(QStringLiteral("c")) + QStringLiteral(" order by a.pos_xsrq desc,a.gl_djh desc");
    };
    s.detailLabelName = QStringLiteral("lblSyy");
    s.detailCaption = [](db::Query& m) {
        return QStringLiteral("收银员收银明细：") + m.FieldByName(QStringLiteral("a_name")).AsString();
    };
    // Set on the detail list and not on the summary, because a summary row stands for a cashier
    // and has no document number to open.
    s.detailDoubleClicked = [this] { btnViewClick(); };
    s.templateName = QStringLiteral("possytj1.fr3");
    s.dataSet = QStringLiteral("frxDBDataset2");
    page_ = new StatPage(o, views, this);
    // None of this window's statements takes a search text, so the key field is hidden and the
    // times and the cashier do the filtering.
    page_->KeyEdit()->hide();
    tTime1 = new QTimeEdit(page_);
    tTime1->setObjectName(QStringLiteral("tTime1"));
    tTime1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    tTime2 = new QTimeEdit(page_);
    tTime2->setObjectName(QStringLiteral("tTime2"));
    tTime2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    page_->AddFilter(new QLabel(QStringLiteral("起始时间："), page_));
    page_->AddFilter(tTime1);
    page_->AddFilter(new QLabel(QStringLiteral("截止时间："), page_));
    page_->AddFilter(tTime2);
    comSyy = codedFilter(page_, QStringLiteral("收银员："), QStringLiteral("comSyy"));
    finishJournalPage(this, page_, lay, [this] { btnViewClick(); });
    resize(1100, 640);
}

// Gives a zero-padded text such as "yyyy-MM-dd 08:00:00", whose order as text is also its order in
// time. The times belong to the two ends of the period, not to each day: 08:00:00 to 20:00:00 over
// three days includes both nights between. All of this window's statements use these bounds, so
// lines, summary and detail cover the same span.
QString TF_Posxs_Sytj::bound(bool start) const {
    const QDate d = start ? page_->FromEdit()->date() : page_->ToEdit()->date();
    const QTime t = start ? tTime1->time() : tTime2->time();
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           t.toString(QStringLiteral("HH:mm:ss"));
}

void TF_Posxs_Sytj::FormActivate() {
    // The period last used stays; the first opening shows this month.
    const QDate from = page_->FromEdit()->date(), to = page_->ToEdit()->date();
    // Reset puts the default period back, so the dates are read before it and restored after it.
    // On the first opening opened_ is still false and the default stays.
    page_->Reset();
    if (opened_) {
        page_->FromEdit()->setDate(from);
        page_->ToEdit()->setDate(to);
    }
    opened_ = true;
    // The times do not persist as the dates do: each opening starts again with whole days, from
    // the first second of the first day to the last second of the last.
    tTime1->setTime(QTime(0, 0, 0));
    tTime2->setTime(QTime(23, 59, 59));
    FillAdminCombo(comSyy, AllCashiersText());
    comSyy->setCurrentIndex(0);
    page_->SetCurrentView(LineView);
    page_->ApplyRights();
    // The discount column is declared without a right of its own, so the ParamJhzk setting decides
    // here whether it may be shown.
    page_->MasterGrid(LineView)->SetColumnAllowed(QStringLiteral("pos_dzl"), StrIsTrue(ParamJhzk));
    // Comes last, since the statement reads the dates, the times, the cashier and the current view
    // set above.
    page_->Search();
}

void TF_Posxs_Sytj::FormClose() {
    page_->CloseQueries();
}

// The line view's own rows are tills' lines with a document number. In the summary the number is
// found in the detail list below, because the master rows are cashiers.
void TF_Posxs_Sytj::btnViewClick() {
    DataGrid* g =
        page_->CurrentView() == LineView ? page_->MasterGrid(LineView) : page_->DetailGrid(SummaryView);
    ShowTillDocument(g->CurrentText(QStringLiteral("gl_djh")), this);
}

// ---- goods sold at the till

TF_Posxs_Tj::TF_Posxs_Tj() : FormBase(QStringLiteral("TF_Posxs_Tj"), QStringLiteral("POS 商品销售统计")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("销售日期：");
    o.query.keyCaption = QStringLiteral("商品信息：");
    o.printRights = kStatSale;
    StatView v;
    v.name = QStringLiteral("tj");
    v.master = {QStringLiteral("Q_Postj"),
                QStringLiteral("Q_Postj"),
                {text("g_sn", "商品编号"), text("gname", "商品名称", 160), qty("sl", "数量"),
                 amount("zje", "金额", kStatSale)},
                QStringLiteral("g_sn")};
    // The lines of the period's documents summed per goods item, then named from the goods. Over
    // most of the tills' days, in one pass over the lines in their stored order (grouped by the
    // code as text, which no index gives: a walk of the goods index would read every line out of
    // place); a shorter period's documents lead by their dates' index and find their own lines,
    // where the pass read three years' lines for a month's.
    // On the server over most of the days, the lines meet their documents by the numbers' keys,
    // each lowered once, and the documents their warehouses among the few: hashed case-blind,
    // every line's number and every document's warehouse were lowered linguistically, and each of
    // the server's workers built the whole sums again, twice the statement's time.
    v.statement = [](const StatFilter& f) {
        // Decided anew at each search from the chosen dates, since the two ways of finding the
        // documents below suit long and short periods respectively.
        const bool wide = db::WideRange(Db(), QStringLiteral("jxc_posxsd"), QStringLiteral("pos_xsrq"),
                                        f.base.fromText, f.base.toText);
        const QString kept = notHeld(QStringLiteral("b.")) + f.period(QStringLiteral("b.pos_xsrq"));
        // Both forms keep the same documents: those of the period, not held, in a warehouse the
        // binding allows. A change to one has to be made in the other, or totals would shift with
        // the length of the period.
        const QString documents =
            wide && Db().isServer()
                ? CaseKey(QStringLiteral("x.gl_djh")) + QStringLiteral(" in (select ") +
                      CaseKey(QStringLiteral("b.gl_djh")) + QStringLiteral(" from jxc_posxsd b where ") +
                      CodeAmongFew(QStringLiteral("b.ck_sn"), QStringLiteral("jxc_ckxx"), QStringLiteral("k"),
                                   QStringLiteral("ck_sn"), f.binding(QStringLiteral("k"))) +
                      kept + QLatin1Char(')')
                : QStringLiteral(
                      "x.gl_djh in (select b.gl_djh from jxc_posxsd b,jxc_ckxx k where b.ck_sn=k.ck_sn") +
                      kept + f.binding(QStringLiteral("k")) + QLatin1Char(')');
        // Summing happens before the goods are joined: lines of 2 for 10 and 3 for 15 become one
        // row with quantity 5 and amount 25. The search text applies outside the sums, to the
        // goods' name, g_jm and code, so it chooses items without changing their figures. Lines
        // whose code has no goods item are left out by the join.
        return QStringLiteral(
                   "select c.g_sn,c.g_name as gname,a.sl,a.zje from (select x.g_sn||'' as g_sn,sum(x.pos_sl) as sl,"
                   "sum(x.pos_zje) as zje from jxc_posxssp x where ") +
               (wide ? db::FilterOnly(documents) : documents) +
               QStringLiteral(" group by x.g_sn||'') a,jxc_goods c where c.g_sn=a.g_sn") +
               f.keyAny({QStringLiteral("c.g_name"), QStringLiteral("c.g_jm"), QStringLiteral("c.g_sn")}) +
               QStringLiteral(" order by c.g_sn");
    };
    v.templateName = QStringLiteral("postj.fr3");
    v.dataSet = QStringLiteral("frxDBDataset1");
    v.doubleClicked = [this] { btnMxClick(); };
    page_ = new StatPage(o, {v}, this);
    page_->AddCommand(QStringLiteral("btnMx"), QStringLiteral("查看明细"), [this] { btnMxClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    BindKey(Qt::Key_F2, page_->SearchButton());
    lay->addWidget(page_, 1);
    resize(760, 540);
}

void TF_Posxs_Tj::FormActivate() {
    const QDate from = page_->FromEdit()->date(), to = page_->ToEdit()->date();
    // The same keeping of the period as in the cashier window: the dates are saved above, Reset
    // sets the default, and from the second opening on the saved dates return.
    page_->Reset();
    if (opened_) {
        page_->FromEdit()->setDate(from);
        page_->ToEdit()->setDate(to);
    }
    opened_ = true;
    page_->ApplyRights();
    page_->Search();
}

void TF_Posxs_Tj::FormClose() {
    page_->CloseQueries();
}

void TF_Posxs_Tj::btnMxClick() {
    DataGrid* g = page_->MasterGrid(0);
    const QString goods = g->CurrentText(QStringLiteral("g_sn"));
    // No current row, or one without a code, opens nothing.
    if (goods.isEmpty()) return;
    // The detail window's FormActivate reads SelectedKey, so it is set before the window is shown.
    // ShowModalForm returns once that window is closed, and the key is then cleared so that it
    // does not linger for other code that reads it.
    SelectedKey = goods;
    TF_Posxs_Tjmx* mx = Form(F_Posxs_Tjmx);
    mx->HandOver(page_->FromEdit()->date(), page_->ToEdit()->date(), g->CurrentText(QStringLiteral("gname")));
    ShowModalForm(mx);
    SelectedKey.clear();
}

TF_Posxs_Tjmx::TF_Posxs_Tjmx() : FormBase(QStringLiteral("TF_Posxs_Tjmx"), QStringLiteral("商品销售明细")) {
    auto* lay = new QVBoxLayout(this);
    lblGoods = new QLabel(this);
    lblGoods->setObjectName(QStringLiteral("lblGoods"));
    lay->addWidget(lblGoods);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("查询时间：");
    StatView v;
    v.name = QStringLiteral("tjmx");
    v.master = {
        QStringLiteral("Q_Postjmx"),
        QStringLiteral("Q_Postjmx"),
        {text("pos_xsrq", "开单日期", 140), text("gl_djh", "单据号", 120), price("pos_dj", "单价", kStatSale),
         text("dw_name", "单位", 50), rate("pos_dzl", "打折率", kStatSale), qty("pos_sl", "数量"),
         amount("pos_zje", "总金额", kStatSale), text("a_name", "收银员"), text("t_scrq", "生产日期", 90)},
        QStringLiteral("pos_xsrq"),
        QStringLiteral("单据数：")};
    v.statement = [this](const StatFilter& f) {
        return QStringLiteral(
                   "select a.*,b.pos_xsrq from jxc_posxsd b,jxc_posxssp a,jxc_ckxx c where "
                   "a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn and a.g_sn=") +
               SqlQuote(goods_) + notHeld(QStringLiteral("b.")) + f.period(QStringLiteral("b.pos_xsrq")) +
               CashierExactly(comSyy, QStringLiteral("a.a_name")) + f.binding(QStringLiteral("c")) +
               QStringLiteral(" order by b.pos_xsrq desc,a.gl_djh desc");
    };
    v.doubleClicked = [this] { btnViewClick(); };
    page_ = new StatPage(o, {v}, this);
    page_->KeyEdit()->hide();
    comSyy = codedFilter(page_, QStringLiteral("收银员："), QStringLiteral("comSyy"));
    finishJournalPage(this, page_, lay, [this] { btnViewClick(); });
    resize(860, 520);
}

// The dates are just stored, not put into the page yet: FormActivate resets the page when the
// window is shown, which would overwrite them. It has to be called before the window is shown.
void TF_Posxs_Tjmx::HandOver(const QDate& from, const QDate& to, const QString& goodsName) {
    from_ = from;
    to_ = to;
    lblGoods->setText(QStringLiteral("商品名称：") + goodsName);
}

void TF_Posxs_Tjmx::FormActivate() {
    // Taken over at activation, while the caller still holds the window modal; btnMxClick clears
    // SelectedKey afterwards.
    goods_ = SelectedKey;
    page_->Reset();
    // Applied after the reset so that the caller's period wins. If no valid date was handed over,
    // the page keeps its default period.
    if (from_.isValid()) {
        page_->FromEdit()->setDate(from_);
        page_->ToEdit()->setDate(to_);
    }
    FillAdminCombo(comSyy, AllCashiersText());
    // The handed-over total covers all cashiers, so the window opens on entry 0 and its lines
    // answer to the row it was opened from; the combo can then narrow them.
    comSyy->setCurrentIndex(0);
    page_->ApplyRights();
    page_->Search();
}

void TF_Posxs_Tjmx::FormClose() {
    page_->CloseQueries();
}

// Button and double click both come here. The page has a single master list, so its number is
// fixed at 0.
void TF_Posxs_Tjmx::btnViewClick() {
    ShowTillDocument(page_->MasterGrid(0)->CurrentText(QStringLiteral("gl_djh")), this);
}

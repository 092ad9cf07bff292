/*
 * Builds a purchasing statistics window with three views: documents with their goods lines below,
 * ledger lines, and totals per goods item. The constructor gives the page lambdas that write the
 * SQL when a query runs, so they pick up the combo box and choice_ as they stand at that moment.
 * conditions() turns those two and the global CurGhsSn into restrictions shared by the three
 * views. FormActivate() fills the combo before the first search, and btnFindClick() copies the
 * dialog's answer into the same state and searches again. FormClose() in the base class empties
 * choice_.
 */
#include "statistics/purchase_salesman_form.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "statistics/purchase_stat_form.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TF_Ywycgtj* F_Ywycgtj = nullptr;

using namespace statcol;

namespace {
// Stands for no restriction by handler. FillUserCombo() gets it as an entry text and conditions()
// compares the combo's text with it, so both must use the same string, or the query would look for
// a handler of this name.
const QString kAllBuyers = QStringLiteral("所有业务员");
}

TF_Ywycgtj::TF_Ywycgtj()
    : PurchaseStatWindow(QStringLiteral("TF_Ywycgtj"), QStringLiteral("业务员采购统计")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o = PurchaseStatOptions();
    o.query.periodCaption = QStringLiteral("采购时间：");
    // Indexed by the View enum, 0 to 2, so a new view needs both an enum value and a larger size
    // here.
    std::vector<StatView> v(3);
    v[DocumentView].name = QStringLiteral("rbDj");
    v[DocumentView].caption = QStringLiteral("业务员采购单据表");
    v[DocumentView].master = {QStringLiteral("Q_Ywytj"),
                              QStringLiteral("Q_Ywytj"),
                              {text("rq", "开单日期", 90), text("u_name", "业务员"), text("zflx", "业务类型"),
                               text("djh", "单据号", 110), amount("yfje", "应付金额"), amount("sfje", "实付金额"),
                               text("ck_name", "仓库名称"), text("ghs_name", "供货商", 110), text("a_name", "操作员"),
                               text("dnote", "备注", 120)},
                              QStringLiteral("u_name")};
    // Receipts and returns live in different tables with different column prefixes. The inner
    // union gives both the same names (djh, rq, yfje, sfje), so the outer select can filter and
    // sort them as one list. The joins are inner ones: a document whose supplier, user or
    // warehouse row is absent does not appear.
    v[DocumentView].statement = [this](const StatFilter& f) {
        // The binding names the warehouse table by its alias d, which exists inside the two
        // branches but not outside docs. It is therefore put into both of them through the
        // repeated %1, while the period can be tested outside on rq.
        const QString b = f.binding(QStringLiteral("d"));
        QString sql =
            QStringLiteral(
                "select * from (select a.j_sn as djh,a.ghs_sn,a.ck_sn,a.j_jhrq as rq,a.j_yfje as yfje,a.j_sfje as "
                "sfje,'采购进货' as zflx,a.u_sn,a.j_note as dnote,a.a_name,b.ghs_name,b.ghs_jm,c.u_name,d.ck_name from "
                "jxc_jhd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and "
                "a.ck_sn=d.ck_sn and a.j_status=1%1 union all select a.gl_djh as djh,a.ghs_sn,a.ck_sn,a.th_thrq as rq,"
                "a.th_yfje as yfje,a.th_sfje as sfje,'采购退货' as zflx,a.u_sn,a.th_note as dnote,a.a_name,b.ghs_name,"
                "b.ghs_jm,c.u_name,d.ck_name from jxc_thd a,jxc_ghsxx b,jxc_user c,jxc_ckxx d where "
                "a.ghs_sn=b.ghs_sn and a.u_sn=c.u_sn and a.ck_sn=d.ck_sn and a.th_status=1%1) docs where 1=1")
                .arg(b) +
            f.period(QStringLiteral("rq"));
        // No alias here: the outer select sees the union's plain column names. The "where 1=1"
        // before it lets each added piece start with "and", even when the others are empty.
        sql += conditions(QString());
        // The union carries no ledger flag, so the kind is told by the number's prefix: CJ for
        // receipts, CT for returns. Any other value of docKind, such as an empty one, leaves both
        // kinds in.
        if (choice_.docKind == QStringLiteral("进货单")) sql += QStringLiteral(" and djh like 'CJ%'");
        if (choice_.docKind == QStringLiteral("退货单")) sql += QStringLiteral(" and djh like 'CT%'");
        // Newest day first; the number settles the order of documents that share a date.
        return sql + QStringLiteral(" order by rq desc,djh desc");
    };
    v[DocumentView].detail = {QStringLiteral("Q_Ywytj1"),
                              QStringLiteral("Q_Ywytj1"),
                              {text("g_sn", "商品编号"), text("g_name", "商品名称", 110), text("dw_name", "单位", 40),
                               price("dj", "单价", kStatCost), qty("sl", "数量"), amount("je", "金额", kStatTax),
                               rate("tax", "税率", kStatTax), price("taxdj", "含税单价", kStatTax),
                               amount("taxje", "税额", kStatTax), amount("zje", "总金额", kStatCost),
                               text("gg_name", "规格型号")},
                              QStringLiteral("g_sn")};
    v[DocumentView].detailLabelName = QStringLiteral("lblDoc");
    v[DocumentView].detailCaption = [](db::Query& m) {
        return m.FieldByName(QStringLiteral("djh")).AsString() + QStringLiteral("  ") +
               m.FieldByName(QStringLiteral("u_name")).AsString() + QStringLiteral("  ") +
               m.FieldByName(QStringLiteral("ghs_name")).AsString();
    };
    // Runs for the current document row and picks the line table from its number. A number
    // beginning with CJ reads a.jh_sl, a.jh_dj and so on from jxc_jhsp by j_sn; any other number
    // reads a.th_sl, a.th_dj and so on from jxc_thsp by gl_djh. The aliases are the same either
    // way, so one set of detail columns serves both.
    v[DocumentView].detailStatement = [](db::Query& m, const StatFilter&) {
        const QString number = m.FieldByName(QStringLiteral("djh")).AsString();
        const bool receipt = number.startsWith(QLatin1String("CJ"));
        const QString p = receipt ? QStringLiteral("jh") : QStringLiteral("th");
        return QStringLiteral("select a.g_sn,a.%1_sl as sl,a.%1_dj as dj,a.%1_zje as zje,a.%1_tax as tax,a.%1_je as "
                              "je,a.%1_taxdj as taxdj,a.%1_taxje as taxje,b.g_name,b.dw_name,b.gg_name from %2 a,"
                              "jxc_goods b where a.g_sn=b.g_sn and a.%3=%4 order by a.id")
            .arg(p, receipt ? QStringLiteral("jxc_jhsp") : QStringLiteral("jxc_thsp"),
                 receipt ? QStringLiteral("j_sn") : QStringLiteral("gl_djh"), SqlQuote(number));
    };
    v[DocumentView].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    v[DocumentView].design = {.title = QStringLiteral("业务员采购单据表"),
                              .columns = {{QStringLiteral("开单日期"), QStringLiteral("rq"), 22},
                                          {QStringLiteral("业务员"), QStringLiteral("u_name"), 18},
                                          {QStringLiteral("业务类型"), QStringLiteral("zflx"), 18},
                                          {QStringLiteral("单号"), QStringLiteral("djh"), 28},
                                          {QStringLiteral("应付金额"), QStringLiteral("yfje"), 22, 2, false,
                                           QStringLiteral("合计应付金额：")},
                                          {QStringLiteral("实付金额"), QStringLiteral("sfje"), 22, 2, false,
                                           QStringLiteral("合计实付金额：")},
                                          {QStringLiteral("仓库"), QStringLiteral("ck_name"), 20},
                                          {QStringLiteral("供货商"), QStringLiteral("ghs_name"), 30}},
                              .printTime = true,
                              .countRows = true,
                              .periodCaption = QStringLiteral("统计日期：")};
    v[DocumentView].printEmpty = true;
    v[DocumentView].doubleClicked = [this] { btnViewClick(); };

    // Common part of the two ledger views. The brackets around the flags keep the "or" from
    // swallowing the conditions appended later, and lines without a document number are left out.
    const QString ledgerHead = QStringLiteral(" from jxc_goodslist a,jxc_ckxx b where a.ck_sn=b.ck_sn and "
                                              "(a.gl_flag='cj' or a.gl_flag='ct') and a.gl_djh<>''");
    // Completes ledgerHead, so the aliases must agree with it: a is the ledger, b the warehouse.
    // Here the kind comes from gl_flag, in lower case, and not from the number's prefix as in the
    // document view. Both helpers are locals of the constructor, so the statements below capture
    // them by value; a reference would dangle once the constructor returns.
    auto ledgerTail = [this](const StatFilter& f) {
        QString s = f.binding(QStringLiteral("b")) + f.period(QStringLiteral("a.gl_kdrq")) + conditions(QStringLiteral("a."));
        if (choice_.docKind == QStringLiteral("进货单")) s += QStringLiteral(" and a.gl_flag='cj'");
        if (choice_.docKind == QStringLiteral("退货单")) s += QStringLiteral(" and a.gl_flag='ct'");
        return s;
    };
    v[DetailView].name = QStringLiteral("rbMx");
    v[DetailView].caption = QStringLiteral("商品明细表");
    v[DetailView].master = {QStringLiteral("Q_Ywytj2"),
                            QStringLiteral("Q_Ywytj2"),
                            {text("gl_djh", "单号", 110), text("gl_kdrq", "开单日期", 90),
                             text("ghs_name", "供货商名称", 110), text("g_sn", "商品编号"),
                             text("g_name", "商品名称", 110), text("ck_name", "仓库名称"), text("dw_name", "单位", 40),
                             price("gl_dj", "单价", kStatCost), qty("gl_sl", "数量"), amount("gl_je", "金额", kStatTax),
                             rate("gl_tax", "税率", kStatTax), price("gl_taxdj", "含税单价", kStatTax),
                             amount("gl_taxje", "税额", kStatTax), amount("gl_zje", "总金额", kStatCost),
                             text("gg_name", "规格型号"), text("u_name", "经办人")},
                            QStringLiteral("gl_djh"),
                            QStringLiteral("记录数:")};
    // Oldest line first, the reverse of the document view, with the id ordering lines of one day.
    // color_name has no grid column, but the print design below prints it, so it has to stay in
    // the select.
    v[DetailView].statement = [ledgerHead, ledgerTail](const StatFilter& f) {
        return QStringLiteral("select a.gl_djh,a.gl_kdrq,a.g_sn,a.g_name,a.ck_name,a.ck_sn,a.dw_name,a.gg_name,"
                              "a.color_name,a.u_name,a.gl_sl,a.gl_dj,a.gl_zje,a.gl_tax,a.gl_taxdj,a.gl_je,a.gl_taxje,"
                              "a.ghs_name") +
               ledgerHead + ledgerTail(f) + QStringLiteral(" order by a.gl_kdrq,a.id");
    };
    v[DetailView].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    v[DetailView].design =
        PurchaseLinesDesign(QStringLiteral("业务员采购商品明细表"), QStringLiteral("开单日期"), 22);
    v[DetailView].printEmpty = true;
    v[DetailView].doubleClicked = [this] { btnViewClick(); };

    v[SummaryView].name = QStringLiteral("rbHz");
    v[SummaryView].caption = QStringLiteral("商品汇总表");
    v[SummaryView].master = {QStringLiteral("Q_GHZ"),
                             QStringLiteral("Q_GHZ"),
                             {text("g_sn", "商品编号"), text("gname", "商品名称", 120), text("dwname", "单位", 40),
                              text("ggname", "规格型号"), qty("sl", "数量"), amount("je", "金额", kStatTax),
                              amount("taxje", "税额", kStatTax), amount("zje", "总金额", kStatCost),
                              text("ghsname", "供货商名称", 110)},
                             QStringLiteral("g_sn"),
                             QStringLiteral("品种合计：")};
    // One row per goods code: lines of 5 and 3 under one g_sn become a single row with sl 8. The
    // text columns need max() because they are not grouped; goods bought from several suppliers
    // therefore show one supplier name, the greatest in sort order, while the sums cover them all.
    v[SummaryView].statement = [ledgerHead, ledgerTail](const StatFilter& f) {
        return QStringLiteral("select a.g_sn,max(a.g_name) as gname,max(a.dw_name) as dwname,max(a.gg_name) as "
                              "ggname,max(a.color_name) as colorname,max(a.ghs_name) as ghsname,sum(a.gl_sl) as sl,"
                              "sum(a.gl_zje) as zje,sum(a.gl_je) as je,sum(a.gl_taxje) as taxje") +
               ledgerHead + ledgerTail(f) + QStringLiteral(" group by a.g_sn order by a.g_sn");
    };
    v[SummaryView].menu = {StatExportItem(QStringLiteral("导出为Excel(&E)"))};
    v[SummaryView].design = PurchaseGoodsDesign();
    v[SummaryView].printEmpty = true;
    // The views are moved into the page, so v must be complete by now and is not to be used
    // afterwards.
    page_ = new StatPage(o, std::move(v), this);
    // None of the three statements reads the page's key text, so its edit box would have no effect
    // here.
    page_->KeyEdit()->hide();
    page_->AddFilter(new QLabel(QStringLiteral("业务员名称："), page_));
    // conditions() uses comYwy without a null check, so no statement may be built before this line
    // has run.
    comYwy = new CodedCombo(page_);
    comYwy->setObjectName(QStringLiteral("comYwy"));
    page_->AddFilter(comYwy);
    btnFind = page_->AddCommand(QStringLiteral("btnFind"), QStringLiteral("查找"), [this] { btnFindClick(); });
    btnView = page_->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    lay->addWidget(page_, 1);
    page_->SetDetailHeightRule({.upTo650 = 245, .reserve = 260, .offset = -30});
    // A page change drops the supplier picked in the dialog (before the page's query runs).
    for (const char* name : {"rbDj", "rbMx", "rbHz"})
        if (auto* r = page_->findChild<QAbstractButton*>(QLatin1String(name)))
            connect(r, &QAbstractButton::clicked, this, [] { CurGhsSn.clear(); });
    resize(1000, 620);
}

// Writes the restrictions that the three views share, as text starting with "and", or an empty
// string if nothing is chosen. The alias is "a." for the ledger and empty for the union; in the
// ledger views it is needed because ck_sn exists in both joined tables.
QString TF_Ywycgtj::conditions(const QString& alias) const {
    QString s;
    // The handler is matched by exact name. An empty selection (index -1) and the entry for
    // everybody both add nothing.
    if (comYwy->currentIndex() >= 0 && comYwy->currentText() != kAllBuyers)
        s += QStringLiteral(" and %1u_name=%2").arg(alias, SqlQuote(comYwy->currentText()));
    // A supplier code wins over typed text: with CurGhsSn set the text is not looked at, and the
    // match is exact.
    if (!CurGhsSn.isEmpty()) {
        s += QStringLiteral(" and %1ghs_sn=%2").arg(alias, SqlQuote(CurGhsSn));
    } else if (!choice_.partnerText.isEmpty()) {
        // Both values go into one arg() call, which does not scan inserted text again. With
        // chained calls a typed 12 would become '%12%' and could be taken for place marker 12. The
        // subselect finds suppliers by ghs_jm, which the statements of the ledger views do not
        // join.
        const QString like = SqlQuote(QLatin1Char('%') + choice_.partnerText + QLatin1Char('%'));
        s += QStringLiteral(" and (%1ghs_name like %2 or %1ghs_sn like %2 or %1ghs_sn in (select ghs_sn from "
                            "jxc_ghsxx where ghs_jm like %2))")
                 .arg(alias, like);
    }
    if (!choice_.warehouseCode.isEmpty()) s += QStringLiteral(" and %1ck_sn=%2").arg(alias, SqlQuote(choice_.warehouseCode));
    return s;
}

// The combo must be filled and set before Search(), because the statement reads its current text.
// choice_ is not reset here; that is left to FormClose().
void TF_Ywycgtj::FormActivate() {
    activating_ = true;
    page_->Reset();
    FillUserCombo(comYwy, QStringLiteral("u_cg"), kAllBuyers);
    // FormParam6 may carry a handler's name from whoever opens the window. If it is empty or not
    // in the list, wanted is -1 and the first entry is taken.
    const int wanted = FormParam6.isEmpty() ? -1 : comYwy->findText(FormParam6);
    comYwy->setCurrentIndex(wanted >= 0 ? wanted : 0);
    // Used once: left in place, it would preselect the same handler at the next activation.
    FormParam6.clear();
    page_->SetCurrentView(DocumentView);
    page_->Search();
    activating_ = false;
    page_->ApplyRights();
}

void TF_Ywycgtj::btnFindClick() {
    // LoginMode is a global that carries the dialog's answer. It is cleared first so that a "1"
    // left from elsewhere is not read as a confirmation, and again at the end so that this answer
    // does not leak out.
    LoginMode.clear();
    ShowModalForm(Form(F_Ywycgtj_Cx));
    if (LoginMode == QLatin1String("1")) {
        choice_ = F_Ywycgtj_Cx->Choice();
        // conditions() takes the exact supplier from CurGhsSn and not from choice_.partnerCode, so
        // without this copy a picked supplier would not restrict the query.
        CurGhsSn = choice_.partnerCode;
        // The dialog's handler is the window's handler, not a second hidden restriction.
        comYwy->setCurrentIndex(choice_.handlerIndex);
        // From here on the combo alone holds the handler, and the user can change it there without
        // the dialog's choice interfering.
        choice_.handler.clear();
        page_->Search();
    }
    LoginMode.clear();
}

void TF_Ywycgtj::btnViewClick() {
    const int v = page_->CurrentView();
    // A summary row adds up lines of many documents and has no number to open. The other two views
    // keep the number under different field names.
    if (v != SummaryView)
        previewCurrent(v == DocumentView ? QStringLiteral("djh") : QStringLiteral("gl_djh"));
}

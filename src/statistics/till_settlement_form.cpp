/*
 * Shows the daily settlements and, in a second modal form, what one of them contains. The list
 * form creates a settlement through SettleTillSales or hands the number of its current row to the
 * detail form in the global DocKind. The detail form copies that number when it is activated, and
 * its queries read the copy: the settlement's lines above, and for the current line the till
 * documents behind it. Both forms leave searching, grids and queries to a StatPage, which they set
 * up once in their constructors with statements that are built when needed.
 */
#include "statistics/till_settlement_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "platform/db/database.h"
#include "platform/report/report.h"
#include "statistics/stat_columns.h"
#include "statistics/stat_page.h"
#include "statistics/till_settlement.h"
#include "statistics/till_views.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TF_Posxs_Rj* F_Posxs_Rj = nullptr;
TF_Posxs_Rjmx* F_Posxs_Rjmx = nullptr;

using namespace statcol;

TF_Posxs_Rj::TF_Posxs_Rj() : FormBase(QStringLiteral("TF_Posxs_Rj"), QStringLiteral("日结管理")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    o.query.periodCaption = QStringLiteral("日结日期：");
    o.query.initialPeriod = PeriodPreset::Today;
    o.query.keyCaption = QStringLiteral("日结单号或操作员名称：");
    StatView v;
    v.name = QStringLiteral("rjd");
    v.master = {QStringLiteral("Q_Posrjd"),
                QStringLiteral("Q_Posrjd"),
                {text("gl_djh", "单据号", 130), text("rj_rq", "日结日期", 90), qty("rj_sl", "数量"),
                 amount("rj_je", "金额"), text("a_name", "操作员")},
                QStringLiteral("gl_djh"),
                QStringLiteral("单据数：")};
    // The condition gl_djh<>'' gives the where clause a first term, so that the period and key
    // fragments can be appended to it. The newest settlement comes first, and within one date the
    // highest number.
    v.statement = [](const StatFilter& f) {
        return QStringLiteral("select * from jxc_rjd where gl_djh<>''") + f.period(QStringLiteral("rj_rq")) +
               f.keyAny({QStringLiteral("gl_djh"), QStringLiteral("a_name")}) +
               QStringLiteral(" order by rj_rq desc,gl_djh desc");
    };
    v.templateName = QStringLiteral("posrjd.fr3");
    v.dataSet = QStringLiteral("frxDBDataset1");
    // A double click runs the same method as the button for the details, so both take the number
    // from the grid's current row.
    v.doubleClicked = [this] { btnMxClick(); };
    page_ = new StatPage(o, {v}, this);
    lay->addWidget(page_, 1);
    BindKey(Qt::Key_F2, page_->SearchButton());
    page_->AddCommand(QStringLiteral("btnRj"), QStringLiteral("日结"), [this] { btnRjClick(); });
    page_->AddCommand(QStringLiteral("btnMx"), QStringLiteral("查看明细"), [this] { btnMxClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    auto* note = new QLabel(QStringLiteral("说明：日结把一天或几天内POS销售的商品数量和金额汇总成一张日结单；"
                                           "日结单明细按销售日期和商品列出每天每种商品的销售。"),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    lay->addWidget(note);
    resize(940, 540);
}

// Search comes last, so the list is read after the page has been reset and the rights applied.
void TF_Posxs_Rj::FormActivate() {
    page_->Reset();
    page_->ApplyRights();
    page_->Search();
}

void TF_Posxs_Rj::FormClose() {
    page_->CloseQueries();
}

void TF_Posxs_Rj::btnRjClick() {
    // Checked before a number is proposed, so the user is not asked to confirm a settlement that
    // has nothing to gather.
    if (!HasUnsettledTillSales()) {
        MsgInfo(QStringLiteral("系统中没有新的POS销售，不能进行日结！"));
        return;
    }
    const QString number =
        GetTodayDjh(QStringLiteral("jxc_rjd"), QStringLiteral("gl_djh"), QStringLiteral("RJ"));
    if (!MsgAsk(QStringLiteral("即将生成日结单：\r\n\r\n") + number + QStringLiteral("\r\n\r\n确定日结吗？")))
        return;
    // The number confirmed is only a proposal. SettleTillSales may use another one, or return an
    // empty text when the open documents were settled elsewhere while the question stood, hence
    // the second message below.
    const QString used = SettleTillSales(number);
    if (used.isEmpty()) {
        MsgInfo(QStringLiteral("系统中没有新的POS销售，不能进行日结！"));
        return;
    }
    // The list is read again before the new row can be found, and the row is looked up by the
    // number used, not the one proposed. The new settlement bears today's date, so it is listed
    // only if the period and key on the page admit it.
    page_->Search();
    page_->MasterGrid(0)->Locate(QStringLiteral("gl_djh"), used);
}

void TF_Posxs_Rj::btnMxClick() {
    const QString number = page_->MasterGrid(0)->CurrentText(QStringLiteral("gl_djh"));
    if (number.isEmpty()) return;
    // DocKind must be set before the form is shown, because TF_Posxs_Rjmx::FormActivate takes the
    // settlement number from it. It is cleared afterwards so that the number does not linger in
    // the global.
    DocKind = number;
    ShowModalForm(Form(F_Posxs_Rjmx));
    DocKind.clear();
}

// ---- the settlement's detail

TF_Posxs_Rjmx::TF_Posxs_Rjmx() : FormBase(QStringLiteral("TF_Posxs_Rjmx"), QStringLiteral("日结单明细信息")) {
    auto* lay = new QVBoxLayout(this);
    StatPageOptions o;
    // There is no period to choose here: the settlement number alone decides which rows are shown.
    o.query.period = false;
    StatView v;
    v.name = QStringLiteral("rjsp");
    v.master = {QStringLiteral("Q_Posrjsp"),
                QStringLiteral("Q_Posrjsp"),
                {text("gl_djh", "日结单号", 130), text("rj_xsrq", "日结日期", 90), text("g_sn", "商品编号"),
                 text("g_name", "商品名称", 150), qty("rj_sl", "数量", 0, false),
                 amount("rj_je", "金额", 0, false), text("a_name", "操作员")},
                QStringLiteral("gl_djh")};
    // The lambda captures the form, not the number, so settlement_ is read when the statement is
    // built. The page made once in the constructor can thus show a different settlement at each
    // activation.
    v.statement = [this](const StatFilter&) {
        return QStringLiteral(
                   "select a.*,b.g_name from jxc_rjsp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=") +
               SqlQuote(settlement_) + QStringLiteral(" order by a.id");
    };
    v.detail = {QStringLiteral("Q_Posrjdj"),
                QStringLiteral("Q_Posrjdj"),
                {text("gl_djh", "单据编号", 130), text("pos_xsrq", "开单日期", 140), text("g_sn", "商品编号"),
                 text("g_name", "商品名称", 150), price("pos_dj", "单价"), rate("pos_dzl", "打折率"),
                 qty("pos_sl", "数量"), amount("pos_zje", "总金额"), text("a_name", "操作员"),
                 text("u_name", "经办人")},
                QStringLiteral("gl_djh"),
                QStringLiteral("单据数：")};
    // Every till line of the goods stamped with the settlement on that sale day, two identical
    // lines both, as the settlement counted them.
    v.detailStatement = [this](db::Query& m, const StatFilter&) {
        // m is the query of the settlement lines; its current row gives the goods code and the
        // sale day that the documents must match.
        const QString goods = SqlQuote(m.FieldByName(QStringLiteral("g_sn")).AsString());
        const QString day = m.FieldByName(QStringLiteral("rj_xsrq")).AsString();
        const QString from = SqlQuote(day);
        // The bounds are compared as texts. The bare day sorts before the same day with a time
        // after it, and the day with 23:59:59 closes the range, so a sale at 10:20:30 lies between
        // them. This matches the settlement, which took the first ten characters of pos_xsrq as
        // the day.
        const QString to = SqlQuote(day + QStringLiteral(" 23:59:59"));
        const QString s = SqlQuote(settlement_);
        // Builds one half of the union from a header table, its line table and a sign put before
        // the figures. The outer join keeps documents whose u_sn has no row in jxc_user; their
        // u_name is then null. All seven values go into a single arg call, so a percent sign
        // inside a goods code is not taken for a placeholder, as it could be with chained calls.
        auto part = [&](const char* head, const char* lines, const char* sign) {
            return QStringLiteral(
                       "select a.gl_djh,a.pos_xsrq,a.a_name,b.u_name,c.g_sn,d.g_name,%3c.pos_sl as pos_sl,"
                       "c.pos_dj,c.pos_dzl,%3c.pos_zje as pos_zje from %1 a left outer join jxc_user b on "
                       "a.u_sn=b.u_sn,%2 c,jxc_goods d where a.gl_djh=c.gl_djh and c.g_sn=d.g_sn and "
                       "a.pos_rjid=%4 and c.g_sn=%5 and a.pos_xsrq>=%6 and a.pos_xsrq<=%7")
                .arg(QLatin1String(head), QLatin1String(lines), QLatin1String(sign), s, goods, from, to);
        };
        // Both halves must deliver the same columns in the same order for the union, which is why
        // one lambda builds them. Sales take no sign and returns a minus, so 30 paid back appears
        // as -30. With union all, identical rows are kept.
        return QStringLiteral("select * from (") + part("jxc_posxsd", "jxc_posxssp", "") +
               QStringLiteral(" union all ") + part("jxc_posthd", "jxc_posthsp", "-") +
               QStringLiteral(") x order by pos_xsrq desc,gl_djh desc");
    };
    v.detailLabelName = QStringLiteral("lblGoods");
    v.detailCaption = [](db::Query& m) {
        return QStringLiteral("商品明细信息：") + m.FieldByName(QStringLiteral("g_name")).AsString() +
               QLatin1Char(' ') + m.FieldByName(QStringLiteral("rj_xsrq")).AsString();
    };
    v.detailDoubleClicked = [this] { btnViewClick(); };
    // Does nothing on purpose: printing is started from the menu attached to the print button
    // below, which offers the lines and the documents separately.
    v.ownPrint = [] {};
    v.exportCaption = QStringLiteral("日结单明细表(&Y)");
    v.detailExportCaption = QStringLiteral("商品明细表(&Z)");
    page_ = new StatPage(o, {v}, this);
    // The settlement's statement ignores the filter, so a key or a new search would change
    // nothing; both controls are hidden.
    page_->KeyEdit()->hide();
    page_->SearchButton()->hide();
    lay->addWidget(page_, 1);
    auto* menu = new QMenu(this);
    mnuPrintLines = menu->addAction(QStringLiteral("日结单明细表(&Y)"), this, [this] { PrintLines(); });
    mnuPrintLines->setObjectName(QStringLiteral("mnuPrintLines"));
    mnuPrintDocs = menu->addAction(QStringLiteral("商品明细表(&Z)"), this, [this] { PrintDocuments(); });
    mnuPrintDocs->setObjectName(QStringLiteral("mnuPrintDocs"));
    page_->PrintButton()->setMenu(menu);
    page_->AddCommand(QStringLiteral("btnView"), QStringLiteral("查看单据"), [this] { btnViewClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { reject(); });
    resize(1000, 600);
}

void TF_Posxs_Rjmx::FormActivate() {
    // Must come before Search, whose statements read settlement_. The copy also keeps the number
    // for the print title and the detail query, independent of later changes to DocKind.
    settlement_ = DocKind;
    page_->Reset();
    page_->ApplyRights();
    page_->Search();
}

void TF_Posxs_Rjmx::FormClose() {
    page_->CloseQueries();
}

void TF_Posxs_Rjmx::btnViewClick() {
    DataGrid* g = page_->DetailGrid(0);
    if (!g) return;
    ShowTillDocument(g->CurrentText(QStringLiteral("gl_djh")), this);
}

// Prints the rows already read for the grid rather than running a statement of its own. Without an
// open query or any rows it returns silently and no preview opens.
void TF_Posxs_Rjmx::PrintLines() {
    db::Query& q = page_->MasterQuery(0);
    if (!q.Active() || q.RecordCount() == 0) return;
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("posrjmx1.fr3")));
    r.SetTextVariable(QStringLiteral("title"),
                      QStringLiteral("日结单“") + settlement_ + QStringLiteral("”明细表"));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &q);
    r.Preview(this);
}

// The title takes goods and day from the current settlement line, while the rows come from the
// detail query that belongs to it. Only the detail query is tested: if it has rows, it was built
// from such a line. The data set has the same name as in PrintLines, but each method loads its own
// template.
void TF_Posxs_Rjmx::PrintDocuments() {
    db::Query& m = page_->MasterQuery(0);
    db::Query& q = page_->DetailQuery(0);
    if (!q.Active() || q.RecordCount() == 0) return;
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("posrjmx2.fr3")));
    r.SetTextVariable(QStringLiteral("title"),
                      QStringLiteral("商品“") + m.FieldByName(QStringLiteral("g_name")).AsString() +
                          QLatin1Char(' ') + m.FieldByName(QStringLiteral("rj_xsrq")).AsString() +
                          QStringLiteral("”销售单据明细表"));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &q);
    r.Preview(this);
}

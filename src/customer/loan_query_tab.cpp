/*
 * Builds the query page for checked customer loans and returns and starts the follow-up work on
 * them. Two views share one base statement from documents(): the document view adds its search key
 * and order, the line view rewrites the same text into a query over jxc_khjhsp. The filters live
 * in the widgets and in CurKhSn, and a search reads them afresh. A return or conversion gets the
 * chosen row through CurLoanPick, a return also gets RunMode, and these must be set before the
 * modal form opens. The search runs again once that form closes.
 */
#include "customer/loan_query_tab.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"
#include "customer/loan_kind.h"
#include "customer/loan_return_form.h"
#include "customer/loan_sale_form.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "documents/party_box.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "posting/cancel_posting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The first name in each entry is a field that the statement of documents() has to deliver:
// kh_name, ck_name and u_name come from its joins. Renaming one there means renaming it here.
std::vector<QueryColumn> loanDocColumns() {
    return {{QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120},
            {QStringLiteral("jh_rq"), QStringLiteral("日期"), 85},
            {QStringLiteral("kh_name"), QStringLiteral("客户名称"), 150},
            {QStringLiteral("ck_name"), QStringLiteral("仓库"), 90},
            {QStringLiteral("u_name"), QStringLiteral("经办人"), 70},
            {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
            {QStringLiteral("jh_checker"), QStringLiteral("审核人"), 70},
            {QStringLiteral("jh_chkrq"), QStringLiteral("审核日期"), 85},
            {QStringLiteral("jh_note"), QStringLiteral("备注"), 180}};
}

// withHeader puts number, date and customer in front for the line view, where a row stands alone.
// The detail grid passes false, because the document selected above it already shows them.
std::vector<QueryColumn> loanLineColumns(bool withHeader) {
    std::vector<QueryColumn> c;
    if (withHeader) {
        c.push_back({QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120});
        c.push_back({QStringLiteral("jh_rq"), QStringLiteral("日期"), 85});
        c.push_back({QStringLiteral("kh_name"), QStringLiteral("客户名称"), 120});
    }
    const std::vector<QueryColumn> lines{
        {QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90},
        {QStringLiteral("g_name"), QStringLiteral("商品名称"), 140},
        {QStringLiteral("dw_name"), QStringLiteral("单位"), 50},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80},
        {QStringLiteral("jh_flag"), QStringLiteral("类型"), 50},
        {QStringLiteral("jh_sl"), QStringLiteral("借货数量"), 70, QueryColumnKind::Qty, true},
        {QStringLiteral("jh_hhsl"), QStringLiteral("还货数量"), 70, QueryColumnKind::Qty, true},
        {QStringLiteral("jh_xssl"), QStringLiteral("销售数量"), 70, QueryColumnKind::Qty, true},
        {QStringLiteral("jh_zj"), QStringLiteral("租金"), 70, QueryColumnKind::Amount},
        {QStringLiteral("jh_ts"), QStringLiteral("天数"), 50, QueryColumnKind::Qty},
        {QStringLiteral("jh_zzj"), QStringLiteral("租金合计"), 80, QueryColumnKind::Amount, true},
        {QStringLiteral("jh_yj"), QStringLiteral("押金"), 80, QueryColumnKind::Amount, true},
        {QStringLiteral("jh_yj2"), QStringLiteral("已用押金"), 80, QueryColumnKind::Amount, true},
        {QStringLiteral("jh_thyj"), QStringLiteral("退回押金"), 80, QueryColumnKind::Amount, true},
        {QStringLiteral("jh_kmmc"), QStringLiteral("账户"), 70},
        {QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 85}};
    c.insert(c.end(), lines.begin(), lines.end());
    return c;
}

}  // namespace

LoanQueryTab::LoanQueryTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("cxTab3"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);

    QueryPageOptions o;
    o.fromName = QStringLiteral("tdate31");
    o.toName = QStringLiteral("tdate32");
    o.periodCaption = QStringLiteral("日期：");
    o.keyName = QStringLiteral("tKhName3");
    // updateButtons() finds this label by its exact text and swaps it with the view, so the
    // wording here and there must stay the same.
    o.keyCaption = QStringLiteral("单据编号或备注：");

    QueryView docs;
    docs.name = QStringLiteral("rDjb");
    docs.caption = QStringLiteral("单据表");
    docs.master = {QStringLiteral("cxGridDjb"), QStringLiteral("Q_Khjh5"), loanDocColumns(),
                   QStringLiteral("gl_djh")};
    // Runs at search time, not here: through documents() it reads comDjlx and tKhName1, which are
    // created further down in this constructor. A search before they exist would follow unset
    // pointers.
    docs.statement = [this](const QueryFilter& f) {
        QString sql = documents(QString());
        // documents() ends inside its where clause, so further conditions can be appended with
        // "and"; the order by has to come last.
        if (!f.key.isEmpty())
            sql += QStringLiteral(" and (a.gl_djh like %1 or a.jh_note like %1)").arg(f.likeKey());
        return sql + QStringLiteral(" order by a.gl_djh desc");
    };
    docs.detail = {QStringLiteral("cxGridDjbList"), QStringLiteral("Q_Khjh6"), loanLineColumns(false),
                   QStringLiteral("g_sn")};
    docs.detailStatement = [](db::Query& doc) {
        // The inner join leaves out a line whose g_sn has no match in jxc_goods. The line view
        // below joins the same way, so the two agree.
        return QStringLiteral(
                   "select a.*,b.g_name,b.gg_name,b.dw_name from jxc_khjhsp a join jxc_goods b on "
                   "a.g_sn=b.g_sn where "
                   "a.gl_djh=%1 order by a.id")
            .arg(SqlQuote(doc.FieldByName(QStringLiteral("gl_djh")).AsString()));
    };
    docs.detailLabelName = QStringLiteral("lKhName");
    docs.detailCaption = [this](db::Query& doc) {
        return (Returns() ? QStringLiteral("商品还货明细：") : QStringLiteral("商品借明细：")) +
               doc.FieldByName(QStringLiteral("kh_name")).AsString();
    };
    docs.masterDoubleClicked = [this] { btnChakanClick(); };
    docs.customPrint = [this] { btnPrintClick(); };

    QueryView lines;
    lines.name = QStringLiteral("rMxb");
    lines.caption = QStringLiteral("明细表");
    lines.master = {QStringLiteral("cxGridMxb"), QStringLiteral("Q_Khjh3"), loanLineColumns(true),
                    QStringLiteral("gl_djh")};
    lines.statement = [this](const QueryFilter& f) {
        QString sql = documents(QString());
        // The line query is made by text replacement, so both search strings must match
        // documents() to the letter; a miss raises no error and leaves the statement as it was.
        // s.* takes the place of a.* so that id is the id of the line, which btnHhClick() and
        // btnXsClick() store in CurLoanPick. The header fields are then named one by one.
        sql.replace(
            QStringLiteral("select a.*,"),
            QStringLiteral(
                "select s.*,a.jh_rq,a.jh_note,a.jh_checker,a.jh_chkrq,a.ck_sn,a.kh_sn,a.u_sn,g.g_name,"
                "g.dw_name,g.gg_name,g.g_sj,g.g_lsj,"));
        // The joins go in front of the where, since SQL accepts none after it. A document with
        // three lines now yields three rows.
        sql.replace(
            QStringLiteral(" where a.jh_status=1"),
            QStringLiteral(" join jxc_khjhsp s on s.gl_djh=a.gl_djh join jxc_goods g on g.g_sn=s.g_sn where "
                           "a.jh_status=1"));
        // The key looks for goods here, not for a document number or note as in the first view,
        // hence the other caption set by updateButtons().
        if (!f.key.isEmpty())
            sql += QStringLiteral(" and (g.g_sn like %1 or g.g_name like %1 or g.g_jm like %1)")
                       .arg(f.likeKey());
        return sql + QStringLiteral(" order by a.gl_djh desc,s.id");
    };
    lines.masterDoubleClicked = [this] { btnChakanClick(); };
    lines.customPrint = [this] { btnPrintClick(); };

    std::vector<QueryView> views;
    // The order of the views is their index: Documents() takes 0 for the document view.
    views.push_back(std::move(docs));
    views.push_back(std::move(lines));
    page_ = new QueryPage(o, std::move(views), this);
    lay->addWidget(page_);

    // The customer: taken from its panel, or all of them.
    auto* customer = new QWidget(this);
    auto* cl = new QHBoxLayout(customer);
    cl->setContentsMargins(0, 0, 0, 0);
    tKhName1 = NewInlinePartyBox(false, QStringLiteral("tKhName1"), customer);
    chkAll = new QCheckBox(QStringLiteral("查询全部客户"), customer);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cl->addWidget(new QLabel(QStringLiteral("客户："), customer), 0, Qt::AlignTop);
    cl->addWidget(tKhName1, 1);
    cl->addWidget(chkAll, 0, Qt::AlignTop);
    customer->setMinimumWidth(260);
    page_->AddFilter(customer);
    connect(tKhName1, &PartyBox::Chosen, this, [this] { btnSearchClick(); });
    // QLineEdit sends textEdited for typing only, not for text set by the program, so the text
    // written by chkAllClick() does not take its own tick away.
    connect(tKhName1->box, &QLineEdit::textEdited, this, [this] { chkAll->setChecked(false); });
    connect(tKhName1->button, &QToolButton::clicked, this, [this] { chkAll->setChecked(false); });
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAllClick(); });

    comDjlx = new QComboBox(this);
    comDjlx->setObjectName(QStringLiteral("comDjlx"));
    // The position carries the meaning: Returns() tests for index 1. The items go in before the
    // connect, because the first one added changes the current index and would start a search on a
    // half-built tab.
    comDjlx->addItems({QStringLiteral("借货查询"), QStringLiteral("还货查询")});
    page_->AddFilter(comDjlx);
    connect(comDjlx, &QComboBox::currentIndexChanged, this, [this] { comDjlxChange(); });
    btnChakan = page_->AddCommand(QStringLiteral("btnChakan"), QStringLiteral("查看单据"),
                                  [this] { btnChakanClick(); });
    btnHh = page_->AddCommand(QStringLiteral("btnHh"), QStringLiteral("整单还货"), [this] { btnHhClick(); });
    btnXs = page_->AddCommand(QStringLiteral("btnXs"), QStringLiteral("借转销售"), [this] { btnXsClick(); });
    btnUnChk = page_->AddCommand(QStringLiteral("btnUnChk"), QStringLiteral("取消审核"),
                                 [this] { btnUnChkClick(); });
    // Connected after the buttons are made, since updateButtons() uses btnHh and btnXs.
    connect(page_, &QueryPage::Searched, this, [this] { updateButtons(); });
}

bool LoanQueryTab::HandleKey(int key) {
    // With the panel closed, both keys are left to the caller.
    if (!tKhName1->PanelOpen()) return false;
    if (key == Qt::Key_F5) {
        tKhName1->TakeCurrent();
        return true;
    }
    if (key == Qt::Key_Escape) {
        tKhName1->HidePanel();
        return true;
    }
    return false;
}

bool LoanQueryTab::Returns() const {
    return comDjlx->currentIndex() == 1;
}

bool LoanQueryTab::Documents() const {
    return page_->CurrentView() == 0;
}

// The checked documents of the type and period, alias a, with customer, warehouse and handler.
QString LoanQueryTab::documents(const QString&) const {
    const QueryFilter f = page_->Filter();
    // One arg() call fills the three places in a single pass, so a % inside a value is not taken
    // for another place. Both limits of the period are included. The inner joins leave out a
    // document whose customer, warehouse or handler has no row.
    QString sql =
        QStringLiteral(
            "select a.*,b.kh_name,c.ck_name,d.u_name from jxc_khjh a join jxc_khxx b on a.kh_sn=b.kh_sn join "
            "jxc_ckxx c on a.ck_sn=c.ck_sn join jxc_user d on a.u_sn=d.u_sn where a.jh_status=1 and "
            "a.jh_flag=%1 and a.jh_rq>=%2 and a.jh_rq<=%3")
            .arg(SqlQuote(Returns() ? QStringLiteral("hh") : QStringLiteral("jh")), SqlQuote(f.fromText),
                 SqlQuote(f.toText));
    if (KindWarehouseBound(LoanKind()))
        sql += QStringLiteral(" and c.ck_asn like %1").arg(SqlQuoteContains(CurOperatorSn));
    const QString customer = tKhName1->Text().trimmed();
    // The text only decides whether to narrow the list; the customer compared is CurKhSn. Empty
    // text or "全部客户" leaves the condition out. The value is filled into this short piece before it
    // is appended, as sql may already hold % signs from the like above.
    if (!customer.isEmpty() && customer != QStringLiteral("全部客户"))
        sql += QStringLiteral(" and a.kh_sn=%1").arg(SqlQuote(CurKhSn));
    return sql;
}

void LoanQueryTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; the chosen filters survive those. A show by the program resets them.
    if (e->spontaneous()) return;
    page_->Reset();
    tKhName1->Reset();
    chkAll->setChecked(false);
    // Without the block, going back from returns to loans would run comDjlxChange() and search
    // here as well as below.
    comDjlx->blockSignals(true);
    comDjlx->setCurrentIndex(0);
    comDjlx->blockSignals(false);
    btnSearchClick();
}

void LoanQueryTab::chkAllClick() {
    // Taking the tick away keeps the customer text and the result as they are.
    if (!chkAll->isChecked()) return;
    tKhName1->SetText(QStringLiteral("全部客户"));
    tKhName1->HidePanel();
    btnSearchClick();
}

void LoanQueryTab::comDjlxChange() {
    // A new type starts in the document view without a key, because what the key is compared with
    // depends on the view.
    page_->SetCurrentView(0);
    page_->KeyEdit()->clear();
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the grandparent.
    // With another kind of parent the cast gives null and no title changes.
    if (auto* tabs = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        tabs->setTabText(tabs->indexOf(this), comDjlx->currentText());
    btnSearchClick();
}

void LoanQueryTab::updateButtons() {
    const bool loans = !Returns();
    btnHh->setEnabled(loans);
    btnXs->setEnabled(loans);
    btnHh->setText(Documents() ? QStringLiteral("整单还货") : QStringLiteral("客户还货"));
    // Both wordings are accepted, so a repeated call finds the label whichever one it shows.
    for (QLabel* label : page_->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("单据编号或备注：") ||
            label->text() == QStringLiteral("商品名称或编号："))
            label->setText(Documents() ? QStringLiteral("单据编号或备注：")
                                       : QStringLiteral("商品名称或编号："));
}

void LoanQueryTab::btnSearchClick() {
    page_->Search();
    updateButtons();
}

QString LoanQueryTab::currentNumber() const {
    DataGrid* g = page_->MasterGrid(page_->CurrentView());
    // No grid or no selected row gives an empty number, which the callers take as nothing to do.
    if (!g || g->CurrentRow() < 0) return {};
    return g->CurrentText(QStringLiteral("gl_djh"));
}

void LoanQueryTab::btnChakanClick() {
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    PreviewDocument(LoanKind(), number, QStringLiteral("2"), nullptr, this);
}

void LoanQueryTab::btnPrintClick() {
    const int view = page_->CurrentView();
    // The report gets the query of the view itself, so it prints the rows of the last search. A
    // closed or empty query ends here.
    db::Query& q = page_->MasterQuery(view);
    if (!q.Active() || q.IsEmpty()) return;
    report::Report r;
    r.Load(report::TemplatePath(Documents() ? QStringLiteral("khjhdjb.fr3") : QStringLiteral("khjhmxb.fr3")));
    const QueryFilter f = page_->Filter();
    r.SetTextVariable(QStringLiteral("bbName"), Returns() ? QStringLiteral("还货") : QStringLiteral("借货"));
    r.SetTextVariable(QStringLiteral("date1"), f.from.toString(QStringLiteral("yyyy-MM-dd")));
    r.SetTextVariable(QStringLiteral("date2"), f.to.toString(QStringLiteral("yyyy-MM-dd")));
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &q);
    r.Preview(this);
}

void LoanQueryTab::btnHhClick() {
    if (Returns()) return;
    // Cleared first, so that the early exits below leave no mode behind for the next opening of
    // the return form.
    RunMode.clear();
    DataGrid* g = page_->MasterGrid(page_->CurrentView());
    if (!g || g->CurrentRow() < 0) return;
    if (Documents()) {
        // A whole loan needs only its number; the return form looks at the line only when RunMode
        // is "mxb".
        CurLoanPick = {g->CurrentText(QStringLiteral("gl_djh")), 0};
        RunMode = QStringLiteral("djb");
    } else {
        const int r = g->CurrentRow();
        // Lent less returned less sold is what is still out: 10 lent, 4 returned and 6 sold leave
        // 0, and the return is refused. The limit of 1e-9 absorbs rounding in double: 1.1 - 0.4 -
        // 0.7 gives about 1.1e-16, not 0.
        const double open = g->Cell(r, QStringLiteral("jh_sl")).toDouble() -
                            g->Cell(r, QStringLiteral("jh_hhsl")).toDouble() -
                            g->Cell(r, QStringLiteral("jh_xssl")).toDouble();
        if (open <= 1e-9) {
            MsgInfo(QStringLiteral("该商品已经还货结束，无需还货！"));
            return;
        }
        CurLoanPick = {g->CurrentText(QStringLiteral("gl_djh")),
                       g->Cell(r, QStringLiteral("id")).toLongLong()};
        RunMode = QStringLiteral("mxb");
    }
    ShowModalForm(Form(F_Khjhgl_Hh));
    RunMode.clear();
    btnSearchClick();
}

void LoanQueryTab::btnXsClick() {
    if (Returns()) return;
    if (Documents()) {
        MsgInfo(QStringLiteral("商品还货操作只能在“明细表”进行。"));
        return;
    }
    DataGrid* g = page_->MasterGrid(page_->CurrentView());
    if (!g || g->CurrentRow() < 0) return;
    const int r = g->CurrentRow();
    // A conversion starts from a number with the prefix JH; another row is passed over without a
    // message.
    if (!g->CurrentText(QStringLiteral("gl_djh")).startsWith(QLatin1String("JH"))) return;
    const double open = g->Cell(r, QStringLiteral("jh_sl")).toDouble() -
                        g->Cell(r, QStringLiteral("jh_hhsl")).toDouble() -
                        g->Cell(r, QStringLiteral("jh_xssl")).toDouble();
    if (open <= 1e-9) {
        MsgInfo(QStringLiteral("该商品已经还货结束，不能销售！"));
        return;
    }
    CurLoanPick = {g->CurrentText(QStringLiteral("gl_djh")), g->Cell(r, QStringLiteral("id")).toLongLong()};
    ShowModalForm(Form(F_Khjhgl_Xs));
    btnSearchClick();
}

void LoanQueryTab::btnUnChkClick() {
    if (!Documents()) {
        MsgInfo(QStringLiteral("取消审核操作只能在“单据表”进行。"));
        return;
    }
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    // UncheckResult is shared, so it is emptied before the call; an "ok" left from earlier would
    // start a search although nothing was cancelled.
    UncheckResult.clear();
    // Prefix and chosen type must agree, JH with loans and HH with returns. If they do not,
    // neither call is made, the result stays empty and the list is not searched again.
    if (number.startsWith(QLatin1String("JH")) && !Returns())
        UncheckLoanDoc(number);
    else if (number.startsWith(QLatin1String("HH")) && Returns())
        UncheckReturnDoc(number);
    if (UncheckResult == QLatin1String("ok")) btnSearchClick();
    UncheckResult.clear();
}

/*
 * Keeps the courier waybills of table jxc_kdd: lists and sums them, enters and changes them,
 * previews and prints them. The list window gets its statements from the two SQL builders at
 * search time and opens the entry window modally. It tells the entry what to do through the
 * globals DialogMode, SelectedKey and FormParam6, which therefore have to be set before the window
 * opens. The entry reads them in FormActivate, fills its boxes and writes the row in btnSaveClick;
 * printing goes through that same save and then reads the stored row by its id.
 */
#include "sales/waybill_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/waybill_template.h"
#include "common/ui/window_registry.h"
#include "documents/query_page.h"
#include "platform/report/report.h"
#include "posting/posting_rows.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

TF_Kdddy* F_Kdddy = nullptr;
TF_Kdddy_Sele* F_Kdddy_Sele = nullptr;

namespace {

using WbK = QueryColumnKind;

// The company window is found in the window registry by this name, so its class need not be known
// here.
const QString kWbCompanyWindow = QStringLiteral("TF_Kdgs");
const QString kWbNewCompany = QStringLiteral("增加新公司.....");

// The seven columns the key looks in, on the alias (or none).
QString waybillKey(const QueryFilter& f, const QString& a) {
    // No key, no condition. Otherwise the alias "a." gives: and (a.kd_dh like K or a.kd_sjr like K
    // ...). The brackets matter because and binds tighter than or; without them a match in one
    // column would get round the period and company conditions.
    if (f.key.isEmpty()) return {};
    QStringList parts;
    for (const char* c : {"kd_dh", "kd_sjr", "kd_jjr", "kd_tele", "kd_tele2", "kd_address", "kd_address2"})
        parts << QStringLiteral("%1%2 like %3").arg(a, QLatin1String(c), f.likeKey());
    return QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Both end days belong to the period. The alias comes with its dot, "a." for the joined list and
// empty for the summary's single table.
QString waybillPeriod(const QueryFilter& f, const QString& a) {
    return QStringLiteral(" and %1kd_rq>=%2 and %1kd_rq<=%3")
        .arg(a, SqlQuote(f.fromText), SqlQuote(f.toText));
}

}  // namespace

// Period, key and company conditions are appended as texts that begin with and, so the join
// condition has to stand before them. The inner join leaves out waybills whose kg_sn has no row in
// jxc_kdgs. Code -1 or an empty code means no company condition. The highest id comes first.
QString WaybillListSql(const QueryFilter& f, const QString& company) {
    QString sql = QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn") +
                  waybillPeriod(f, QStringLiteral("a.")) + waybillKey(f, QStringLiteral("a."));
    if (company != QLatin1String("-1") && !company.isEmpty())
        sql += QStringLiteral(" and a.kg_sn=") + SqlQuote(company);
    return sql + QStringLiteral(" order by a.id desc");
}

// Grouping is done inside on jxc_kdd alone and the company name is joined on afterwards, so it
// needs no place in the group by. For example, three waybills of one company to the same kd_dwmc2
// with kd_je 10, 12 and 8 give one row with djsl 3 and yfje 30.
QString WaybillSummarySql(const QueryFilter& f, const QString& company) {
    // The 1=1 is there so that the appended conditions, which begin with and, have something to
    // follow.
    QString inner =
        QStringLiteral("select kg_sn,kd_dwmc2,count(*) as djsl,sum(kd_je) as yfje from jxc_kdd where 1=1") +
        waybillPeriod(f, QString()) + waybillKey(f, QString());
    if (company != QLatin1String("-1") && !company.isEmpty())
        inner += QStringLiteral(" and kg_sn=") + SqlQuote(company);
    // The inner text goes in by a single arg call and is not scanned again. It may hold percent
    // signs from the like pattern, so a second arg on the result could replace a piece of the
    // typed key.
    return QStringLiteral(
               "select a.kg_name,b.* from jxc_kdgs a,(%1 group by kg_sn,kd_dwmc2) b where a.kg_sn=b.kg_sn "
               "order by a.kg_sn,b.kd_dwmc2")
        .arg(inner);
}

// Reads the row from the table by id, so the paper shows what was stored and not what a window
// holds. Returns false if the row or its company is gone, if the user leaves the printer dialog,
// or if printing fails; only a failed print shows a message.
bool PrintWaybill(qint64 id, bool ask, QWidget* parent) {
    db::Query row(&Db(), QStringLiteral("Q_GoodsPrin"));
    row.Open(
        QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn and a.id=%1")
            .arg(id));
    if (row.IsEmpty()) return false;
    report::Report r;
    r.Load(report::TemplatePath(WaybillTemplateName(row.FieldByName(QStringLiteral("kg_sn")).AsString())));
    // Without a form of its own the company's waybill prints on the default design.
    if (r.IsEmpty()) r.SetDefinition(DefaultWaybillTemplate());
    // The preview in btnChaKanClick registers its row under the same name, so one template serves
    // both.
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &row);
    bool printed = false;
    if (ask) {
        QPrinter printer(QPrinter::HighResolution);
        // Leaving the dialog returns at once, ahead of the error message below, because giving up
        // is not a print failure.
        if (report::AskPrinter(printer, parent))
            printed = r.Print(printer, printer.copyCount());
        else
            return false;
    } else {
        printed = r.Print();
    }
    if (!printed) MsgError(r.ErrorString());
    return printed;
}

// ================================================================== the list

TF_Kdddy::TF_Kdddy() : FormBase(QStringLiteral("TF_Kdddy"), QStringLiteral("快递单打印")) {
    F_Kdddy = this;
    resize(1180, 660);
    QueryPageOptions o;
    o.periodCaption = QStringLiteral("寄件日期：");
    o.initialPeriod = PeriodPreset::LastMonth;
    o.keyName = QStringLiteral("tkey");
    o.keyCaption = QStringLiteral("快递单相关信息：");

    // Created without a parent because page_ does not exist yet. The setParent call below hands it
    // to the page, which then owns it.
    comKdgs = new CodedCombo;
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    // Called when a statement is built, not when the page is set up, so a search follows the
    // current choice. No selection gives -1, which both SQL builders take as no company condition.
    auto company = [this] {
        return comKdgs->currentIndex() < 0 ? QStringLiteral("-1") : comKdgs->CurrentCode();
    };
    QueryView list;
    list.name = QStringLiteral("rDjb");
    list.caption = QStringLiteral("单据表");
    list.master.gridName = QStringLiteral("cxGrid");
    list.master.queryName = QStringLiteral("Q_Khzw");
    list.master.countField = QStringLiteral("kg_name");
    list.master.columns = {
        {QStringLiteral("kg_name"), QStringLiteral("快递公司"), 90},
        {QStringLiteral("kd_dh"), QStringLiteral("快递单号"), 110},
        {QStringLiteral("kd_rq"), QStringLiteral("寄件日期"), 85},
        {QStringLiteral("kd_zl"), QStringLiteral("重量"), 60, WbK::Qty},
        {QStringLiteral("kd_je"), QStringLiteral("金额"), 70, WbK::Amount, true},
        {QStringLiteral("kd_sjr"), QStringLiteral("收件人"), 70},
        {QStringLiteral("kd_dest"), QStringLiteral("目的地"), 70},
        {QStringLiteral("kd_dwmc2"), QStringLiteral("收件单位"), 110},
        {QStringLiteral("kd_tele2"), QStringLiteral("收件电话"), 90},
        {QStringLiteral("kd_mobile2"), QStringLiteral("收件人手机"), 90},
        {QStringLiteral("kd_address2"), QStringLiteral("收件人地址"), 140},
        {QStringLiteral("kd_jjr"), QStringLiteral("寄件人"), 70},
        {QStringLiteral("kd_src"), QStringLiteral("始发地"), 70},
        {QStringLiteral("kd_dwmc"), QStringLiteral("单位名称"), 110},
        {QStringLiteral("kd_tele"), QStringLiteral("寄件电话"), 90},
        {QStringLiteral("kd_mobile"), QStringLiteral("寄件人手机"), 90},
        {QStringLiteral("kd_address"), QStringLiteral("寄件地址"), 140},
        {QStringLiteral("kd_zip"), QStringLiteral("寄件邮编"), 70},
        {QStringLiteral("kd_zip2"), QStringLiteral("收件邮编"), 70},
        {QStringLiteral("kd_note"), QStringLiteral("备注"), 120},
        {QStringLiteral("a_name"), QStringLiteral("操作员"), 70},
    };
    list.statement = [company](const QueryFilter& f) { return WaybillListSql(f, company()); };
    list.exportCaption = QStringLiteral("单据表");
    list.noExport = false;
    list.customPrint = [this] { btnChaKanClick(); };
    list.masterDoubleClicked = [this] { btnModiClick(); };
    QueryView sum;
    sum.name = QStringLiteral("rHzb");
    sum.caption = QStringLiteral("汇总表");
    sum.master.gridName = QStringLiteral("cxGrid1");
    sum.master.queryName = QStringLiteral("Q_GhsQk");
    sum.master.countField = QStringLiteral("kg_name");
    sum.master.columns = {
        {QStringLiteral("kg_name"), QStringLiteral("快递公司"), 110},
        {QStringLiteral("kd_dwmc2"), QStringLiteral("客户名称"), 160},
        {QStringLiteral("djsl"), QStringLiteral("快递数量"), 80, WbK::Text, true},
        {QStringLiteral("yfje"), QStringLiteral("运费金额"), 90, WbK::Amount, true},
    };
    sum.statement = [company](const QueryFilter& f) { return WaybillSummarySql(f, company()); };
    sum.exportCaption = QStringLiteral("汇总表");
    // The views are moved in one at a time, since a braced list would copy them. The waybill list
    // goes first; the commands further down ask for it as ListView.
    std::vector<QueryView> views;
    views.push_back(std::move(list));
    views.push_back(std::move(sum));
    page_ = new QueryPage(o, std::move(views), this);
    comKdgs->setParent(page_);
    page_->AddFilter(comKdgs);
    // The activated signal comes from a choice by the user only. The setCurrentIndex in
    // FormActivate does not raise it, so that method has to start its search itself.
    connect(comKdgs, &QComboBox::activated, this, [this] { btnSearchClick(); });
    page_->AddCommand(QStringLiteral("btnAdd"), QStringLiteral("增加"), [this] { btnAddClick(); });
    page_->AddCommand(QStringLiteral("btnModi"), QStringLiteral("修改"), [this] { btnModiClick(); });
    page_->AddCommand(QStringLiteral("btnDel"), QStringLiteral("删除"), [this] { btnDelClick(); });
    page_->AddCommand(QStringLiteral("btnChaKan"), QStringLiteral("查看单据"), [this] { btnChaKanClick(); });
    page_->AddCommand(QStringLiteral("btnDesign"), QStringLiteral("表单设计"), [this] { btnDesignClick(); });
    page_->AddCommand(QStringLiteral("btnExit"), QStringLiteral("退出"), [this] { close(); });
    page_->PrintButton()->hide();
    BindKey(Qt::Key_F2, page_->SearchButton());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(page_);
}

// The search comes last because it reads the page's filters and the company box. Refilling the box
// on activation also brings in companies added since.
void TF_Kdddy::FormActivate() {
    page_->Reset();
    FillCodedCombo(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), QStringLiteral("所有公司"),
                   QStringLiteral("id"), QStringLiteral("kg_sn"));
    comKdgs->setCurrentIndex(0);
    btnSearchClick();
}

void TF_Kdddy::FormClose() {
    page_->CloseQueries();
}

void TF_Kdddy::btnSearchClick() {
    page_->Search();
}

// FormParam6 is emptied so that the new waybill belongs to no sale and starts with an empty
// receiver. DialogMode is cleared after the call because the entry may have turned it into
// kdddy_modi in the meantime. The search then brings the new row into the list.
void TF_Kdddy::btnAddClick() {
    if (page_->CurrentView() != ListView) return;
    FormParam6.clear();
    DialogMode = QStringLiteral("kdddy_add");
    ShowModalForm(Form(F_Kdddy_Sele));
    DialogMode.clear();
    btnSearchClick();
}

// The row is passed by its id in SelectedKey. The entry reads it when filling and again when
// saving, so it must stay set until the modal call returns. The id is not among the grid's
// columns; it comes with a.* in WaybillListSql. On the summary view, on an empty list or without a
// current row nothing happens.
void TF_Kdddy::btnModiClick() {
    DataGrid* g = page_->MasterGrid(ListView);
    if (page_->CurrentView() != ListView || g->RowCount() == 0 || g->CurrentRow() < 0) return;
    DialogMode = QStringLiteral("kdddy_modi");
    SelectedKey = g->CurrentText(QStringLiteral("id"));
    ShowModalForm(Form(F_Kdddy_Sele));
    DialogMode.clear();
    SelectedKey.clear();
    btnSearchClick();
}

// Works on the current row of the list view, after a question. The commit comes before the search,
// so the list is read again when the deletion is final.
void TF_Kdddy::btnDelClick() {
    DataGrid* g = page_->MasterGrid(ListView);
    if (page_->CurrentView() != ListView || g->RowCount() == 0 || g->CurrentRow() < 0) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前信息吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_kdd where id=?1"),
              {g->Cell(g->CurrentRow(), QStringLiteral("id"))});
    tx.commit();
    btnSearchClick();
}

// Shows in a preview what PrintWaybill would print: the same row query, the template chosen by
// company code, and the default design if the company has none. The row's fields are read afresh
// from the table, while the template follows the kg_sn of the grid row.
void TF_Kdddy::btnChaKanClick() {
    DataGrid* g = page_->MasterGrid(ListView);
    if (page_->CurrentView() != ListView || g->RowCount() == 0 || g->CurrentRow() < 0) return;
    // Declared ahead of the report that uses it, so it is destroyed after the report.
    db::Query row(&Db(), QStringLiteral("Q_GoodsPrin"));
    row.Open(
        QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn and a.id=%1")
            .arg(g->Cell(g->CurrentRow(), QStringLiteral("id")).toLongLong()));
    report::Report r;
    r.Load(report::TemplatePath(WaybillTemplateName(g->CurrentText(QStringLiteral("kg_sn")))));
    if (r.IsEmpty()) r.SetDefinition(DefaultWaybillTemplate());
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &row);
    r.Preview(this, QStringLiteral("快递单"));
}

// Waybill forms are reached through the company window; without an instance from the registry the
// command does nothing.
void TF_Kdddy::btnDesignClick() {
    if (FormBase* f = WindowInstance(kWbCompanyWindow)) ShowModalForm(f);
}

// ================================================================== the entry

TF_Kdddy_Sele::TF_Kdddy_Sele()
    : FormBase(QStringLiteral("TF_Kdddy_Sele"), QStringLiteral("快递单信息设置")),
      Q_Khsj(&Db(), QStringLiteral("Q_Khsj")),
      Q_Zmhz(&Db(), QStringLiteral("Q_Zmhz")) {
    // The constructor only ties the two grids to their queries. The queries are opened in
    // FormActivate, so customers and earlier receivers are read anew when the entry is shown.
    F_Kdddy_Sele = this;
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    // The object name is also the column name in jxc_kdd. btnSaveClick, fillFrom and
    // btnReceiverOKClick read it back through objectName(), so a box can't be renamed here without
    // breaking the statements and lookups built from it.
    auto line = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLength);
        return e;
    };
    auto memo = [this](const char* name) {
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumHeight(48);
        return e;
    };
    // Nine characters with two decimals leave room for amounts up to 999999.99.
    auto amount = [this](const char* name) {
        auto* e = new NumberEdit(this);
        e->setObjectName(QLatin1String(name));
        e->SetDecimals(2);
        e->SetDisplayFormat(QStringLiteral("0.00"));
        e->setMaxLength(9);
        return e;
    };
    comKdgs = new CodedCombo(this);
    comKdgs->setObjectName(QStringLiteral("comKdgs"));
    kd_dh = line("kd_dh", 32);
    kd_rq = new QDateEdit(this);
    kd_rq->setObjectName(QStringLiteral("kd_rq"));
    kd_rq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    kd_rq->setCalendarPopup(true);
    kd_zl = amount("kd_zl");
    kd_je = amount("kd_je");
    kd_jjr = line("kd_jjr", 32);
    kd_src = line("kd_src", 32);
    kd_dwmc = line("kd_dwmc", 64);
    kd_address = memo("kd_address");
    kd_tele = line("kd_tele", 32);
    kd_mobile = line("kd_mobile", 32);
    kd_zip = line("kd_zip", 8);
    kd_sjr = line("kd_sjr", 32);
    kd_dest = line("kd_dest", 32);
    kd_dwmc2 = line("kd_dwmc2", 64);
    kd_address2 = memo("kd_address2");
    kd_tele2 = line("kd_tele2", 32);
    kd_mobile2 = line("kd_mobile2", 32);
    kd_zip2 = line("kd_zip2", 8);
    kd_note = memo("kd_note");
    const std::pair<const char*, QWidget*> left[] = {
        {"快递公司：", comKdgs},   {"寄件人*：", kd_jjr},       {"始发地：", kd_src},
        {"单位名称：", kd_dwmc},   {"寄件地址*：", kd_address}, {"联系电话*：", kd_tele},
        {"手机号码：", kd_mobile}, {"寄件邮编：", kd_zip},      {"重量：", kd_zl}};
    const std::pair<const char*, QWidget*> right[] = {
        {"快递单号：", kd_dh},      {"收件人*：", kd_sjr},        {"目的地：", kd_dest},
        {"单位名称：", kd_dwmc2},   {"收件地址*：", kd_address2}, {"联系电话*：", kd_tele2},
        {"手机号码：", kd_mobile2}, {"收件邮编：", kd_zip2},      {"运费：", kd_je}};
    // Both columns hold nine boxes, in rows 0 to 8, so r is 9 after the second loop. The date and
    // the two pick buttons share row 9 and the note takes row 10. If the left column became longer
    // than the right one, the date would land on one of its rows.
    int r = 0;
    for (const auto& [caption, w] : left) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        g->addWidget(w, r++, 1);
    }
    r = 0;
    for (const auto& [caption, w] : right) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 2);
        g->addWidget(w, r++, 3);
    }
    g->addWidget(new QLabel(QStringLiteral("日期："), this), r, 0);
    g->addWidget(kd_rq, r, 1);
    auto* pick = new QHBoxLayout;
    auto* btnSele = NewButton(this, QStringLiteral("btnSele"), QStringLiteral("历史收件人"));
    auto* btnKh = NewButton(this, QStringLiteral("btnKh"), QStringLiteral("选择客户作为收件人"));
    pick->addWidget(btnSele);
    pick->addWidget(btnKh);
    g->addLayout(pick, r++, 3);
    g->addWidget(new QLabel(QStringLiteral("备注："), this), r, 0);
    g->addWidget(kd_note, r++, 1, 1, 3);
    lay->addLayout(g);

    // The earlier receivers.
    RzPanelGhs = new QFrame(this);
    RzPanelGhs->setObjectName(QStringLiteral("RzPanelGhs"));
    RzPanelGhs->setFrameShape(QFrame::Box);
    auto* pl = new QVBoxLayout(RzPanelGhs);
    cxGridKdView = new DataGrid(RzPanelGhs);
    cxGridKdView->setObjectName(QStringLiteral("cxGridKdView"));
    cxGridKdView->SetQuery(&Q_Khsj);
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"kd_sjr", "收件人"},
                                                                    {"kd_dest", "目的地"},
                                                                    {"kd_dwmc2", "单位名称"},
                                                                    {"kd_tele2", "联系电话"},
                                                                    {"kd_mobile2", "手机"},
                                                                    {"kd_address2", "收件地址"},
                                                                    {"kd_zip2", "邮编"}})
        cxGridKdView->AddColumn(QLatin1String(f), QString::fromUtf8(c), 90);
    pl->addWidget(cxGridKdView);
    auto* pb = new QHBoxLayout;
    pb->addStretch(1);
    auto* ok1 = NewButton(RzPanelGhs, QStringLiteral("btnGhsOK"), QStringLiteral("确定(F5)"));
    auto* exit1 = NewButton(RzPanelGhs, QStringLiteral("btnGhsExit"), QStringLiteral("退出(Esc)"));
    pb->addWidget(ok1);
    pb->addWidget(exit1);
    pl->addLayout(pb);
    RzPanelGhs->hide();
    lay->addWidget(RzPanelGhs);

    // The customers.
    RzPanelKh = new QFrame(this);
    RzPanelKh->setObjectName(QStringLiteral("RzPanelKh"));
    RzPanelKh->setFrameShape(QFrame::Box);
    auto* kl = new QVBoxLayout(RzPanelKh);
    auto* kt = new QHBoxLayout;
    kt->addWidget(new QLabel(QStringLiteral("查找客户(F2)："), RzPanelKh));
    tkey = new QLineEdit(RzPanelKh);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
    kt->addWidget(tkey, 1);
    kl->addLayout(kt);
    cxGridKhView = new DataGrid(RzPanelKh);
    cxGridKhView->setObjectName(QStringLiteral("cxGridKhView"));
    cxGridKhView->SetQuery(&Q_Zmhz);
    for (const auto& [f, c] :
         std::initializer_list<std::pair<const char*, const char*>>{{"kh_name", "客户名称"},
                                                                    {"kh_lxr", "联系人"},
                                                                    {"kh_tele", "联系电话"},
                                                                    {"kh_address", "联系地址"},
                                                                    {"ktname", "客户类型"},
                                                                    {"z_name", "所属地区"}})
        cxGridKhView->AddColumn(QLatin1String(f), QString::fromUtf8(c), 100);
    kl->addWidget(cxGridKhView);
    auto* kb = new QHBoxLayout;
    kb->addStretch(1);
    auto* ok2 = NewButton(RzPanelKh, QStringLiteral("btnKhOK"), QStringLiteral("确定(F5)"));
    auto* exit2 = NewButton(RzPanelKh, QStringLiteral("btnKhExit"), QStringLiteral("退出(Esc)"));
    kb->addWidget(ok2);
    kb->addWidget(exit2);
    kl->addLayout(kb);
    RzPanelKh->hide();
    lay->addWidget(RzPanelKh);

    auto* buttons = new QHBoxLayout;
    chkPrintSetup = new QCheckBox(QStringLiteral("显示打印设置"), this);
    chkPrintSetup->setObjectName(QStringLiteral("chkPrintSetup"));
    buttons->addWidget(chkPrintSetup);
    buttons->addStretch(1);
    auto* save = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("保存(F5)"));
    auto* print = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印"));
    auto* exit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(save);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    lay->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(print, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnPrintClick);
    connect(exit, &QPushButton::clicked, this, &TF_Kdddy_Sele::close);
    // Typing in kd_sjr may have left a filter on the grid, so the button removes it and shows the
    // whole list.
    connect(btnSele, &QPushButton::clicked, this, [this] {
        cxGridKdView->ClearFilter();
        RzPanelGhs->show();
    });
    connect(btnKh, &QPushButton::clicked, this, [this] {
        RzPanelKh->show();
        tkey->setFocus();
    });
    // The textEdited signal is raised by typing only. With textChanged, the setText calls in
    // fillFrom and btnCustomerOKClick would open this panel as well.
    connect(kd_sjr, &QLineEdit::textEdited, this, [this](const QString& t) {
        RzPanelGhs->show();
        cxGridKdView->SetQuickFilter(
            t.trimmed(), {QStringLiteral("kd_sjr"), QStringLiteral("kd_dwmc2"), QStringLiteral("kd_tele2"),
                          QStringLiteral("kd_mobile2"), QStringLiteral("kd_address2")});
    });
    // kh_jm and kh_sn are searched although the grid has no column for them, so a row can match
    // without the typed text being visible in it.
    connect(tkey, &QLineEdit::textChanged, this, [this](const QString& t) {
        cxGridKhView->SetQuickFilter(
            t.trimmed(), {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn"),
                          QStringLiteral("kh_tele"), QStringLiteral("kh_lxr"), QStringLiteral("kh_address")});
    });
    connect(ok1, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnReceiverOKClick);
    connect(cxGridKdView, &DataGrid::RowDoubleClicked, this, [this] { btnReceiverOKClick(); });
    connect(exit1, &QPushButton::clicked, RzPanelGhs, &QFrame::hide);
    connect(ok2, &QPushButton::clicked, this, &TF_Kdddy_Sele::btnCustomerOKClick);
    connect(cxGridKhView, &DataGrid::RowDoubleClicked, this, [this] { btnCustomerOKClick(); });
    connect(exit2, &QPushButton::clicked, RzPanelKh, &QFrame::hide);
    // Code -1 marks the entry for adding a company, not a company. While filling_ is up, index
    // changes come from a refill and not from the user, and must not open the company window.
    connect(comKdgs, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_ || comKdgs->CurrentCode() != QLatin1String("-1")) return;
        // Dropped before the refill, so fillCompanies finds no code to restore and falls back to
        // the first entry. Code -1 must not stay selected, as btnSaveClick does not accept it.
        comKdgs->setCurrentIndex(-1);
        if (FormBase* f = WindowInstance(kWbCompanyWindow)) ShowModalForm(f);
        fillCompanies();
    });
}

// Refills the company box and keeps the chosen company if it is still there. The code has to be
// noted before the refill replaces the entries. SelectCode does the selecting inside the
// condition, and its false result leads to the fallback. With fewer than two entries nothing is
// selected, and btnSaveClick will ask for a company.
void TF_Kdddy_Sele::fillCompanies() {
    filling_ = true;
    const QString was = comKdgs->currentIndex() >= 0 ? comKdgs->CurrentCode() : QString();
    FillCodedComboWhere(comKdgs, QStringLiteral("jxc_kdgs"), QStringLiteral("kg_name"), kWbNewCompany,
                        QStringLiteral("where 1=1"), QStringLiteral("id"), QStringLiteral("kg_sn"));
    if (was.isEmpty() || was == QLatin1String("-1") || !comKdgs->SelectCode(was))
        comKdgs->setCurrentIndex(comKdgs->count() > 1 ? 0 : -1);
    filling_ = false;
}

void TF_Kdddy_Sele::FormActivate() {
    // An activation in the middle of printing must not get further: it would set savedId_ back to
    // 0 and overwrite the boxes.
    if (printing_) return;
    filling_ = true;
    // The left join keeps customers without a type in the list. Customers whose kh_forbid is not 0
    // are left out.
    OpenQuery(Q_Zmhz,
              QStringLiteral("select a.*,b.kt_name as ktname from jxc_khxx a left join jxc_khtype b on "
                             "a.kt_sn=b.kt_sn where a.kh_forbid=0 order by a.id"));
    // The distinct covers all seven columns, so a receiver stored with two different addresses
    // gives two rows to choose from.
    OpenQuery(Q_Khsj, QStringLiteral(
                          "select distinct kd_sjr,kd_dest,kd_dwmc2,kd_address2,kd_tele2,kd_mobile2,kd_zip2 "
                          "from jxc_kdd order by kd_sjr desc limit 100"));
    RzPanelGhs->hide();
    RzPanelKh->hide();
    savedId_ = 0;
    fillCompanies();
    // fillCompanies lowers the flag when it is done, so it is raised again for the selections that
    // follow.
    filling_ = true;
    // There are three ways to start. With kdddy_modi the row named by SelectedKey is loaded.
    // Otherwise a new waybill is set up with the own company as sender, and a sale number in
    // FormParam6 adds what is known from that sale.
    if (DialogMode == QLatin1String("kdddy_modi")) {
        db::Query row(&Db());
        row.Open(
            QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn and a.id=%1")
                .arg(SelectedKey.toLongLong()));
        if (!row.IsEmpty()) fillFrom(row);
    } else {
        // fillCompanies has kept the company of the previous entry; a new waybill starts from the
        // first one instead.
        comKdgs->setCurrentIndex(comKdgs->count() > 1 ? 0 : -1);
        kd_dh->clear();
        kd_zl->SetValue(0);
        kd_je->SetValue(0);
        kd_rq->setDate(Today());
        // The sender's unit, address and phones come from the company data. kd_jjr, kd_src and
        // kd_zip are not touched and keep what they held.
        kd_dwmc->setText(CompanyName);
        kd_address->setPlainText(CompanyAddress);
        kd_tele->setText(CompanyTele);
        kd_mobile->setText(CompanyTele);
        for (QLineEdit* e : {kd_sjr, kd_dest, kd_dwmc2, kd_tele2, kd_mobile2, kd_zip2}) e->clear();
        kd_address2->clear();
        kd_note->clear();
        if (!FormParam6.isEmpty()) {
            db::Query row(&Db());
            row.Open(
                QStringLiteral("select a.*,b.kg_name from jxc_kdd a,jxc_kdgs b where a.kg_sn=b.kg_sn and "
                               "a.gl_djh=%1 order by a.id")
                    .arg(SqlQuote(FormParam6)));
            if (!row.IsEmpty()) {
                // The sale has its waybill already: this changes it.
                SelectedKey = row.FieldByName(QStringLiteral("id")).AsString();
                // Mode and key have to change together, because btnSaveClick chooses the update by
                // the one and finds the row by the other. If the sale has several waybills, the
                // one with the lowest id is taken.
                DialogMode = QStringLiteral("kdddy_modi");
                fillFrom(row);
            } else {
                // A first waybill takes its proposal from the sale: with ls_yf 15 the freight box
                // starts at 15.00, and the customer's contact becomes the receiver. The single
                // kh_tele fills both phone and mobile. If the sale is not found, the receiver
                // boxes stay empty.
                row.Open(
                    QStringLiteral("select a.ls_yf,b.kh_name,b.kh_address,b.kh_tele,b.kh_lxr,b.z_name from "
                                   "jxc_lsxsd a,jxc_khxx b where a.kh_sn=b.kh_sn and a.gl_djh=%1")
                        .arg(SqlQuote(FormParam6)));
                if (!row.IsEmpty()) {
                    kd_je->SetValue(row.FieldByName(QStringLiteral("ls_yf")).AsFloat());
                    kd_sjr->setText(row.FieldByName(QStringLiteral("kh_lxr")).AsString());
                    kd_dest->setText(row.FieldByName(QStringLiteral("z_name")).AsString());
                    kd_dwmc2->setText(row.FieldByName(QStringLiteral("kh_name")).AsString());
                    kd_address2->setPlainText(row.FieldByName(QStringLiteral("kh_address")).AsString());
                    kd_tele2->setText(row.FieldByName(QStringLiteral("kh_tele")).AsString());
                    kd_mobile2->setText(row.FieldByName(QStringLiteral("kh_tele")).AsString());
                }
            }
        }
    }
    filling_ = false;
}

// Needs a query that stands on a row; both calls in FormActivate test IsEmpty first.
void TF_Kdddy_Sele::fillFrom(db::Query& row) {
    auto text = [&row](const char* f) { return row.FieldByName(QLatin1String(f)).AsString(); };
    comKdgs->SelectCode(text("kg_sn"));
    kd_dh->setText(text("kd_dh"));
    // Only the first ten characters are kept. The format has to match the whole text, so a time
    // behind the date would make the result invalid.
    kd_rq->setDate(QDate::fromString(text("kd_rq").left(10), QStringLiteral("yyyy-MM-dd")));
    kd_zl->SetValue(row.FieldByName(QStringLiteral("kd_zl")).AsFloat());
    kd_je->SetValue(row.FieldByName(QStringLiteral("kd_je")).AsFloat());
    // The field is looked up by the box's object name. The temporary byte array lives until the
    // end of the full expression, so the pointer stays good during the lookup.
    for (QLineEdit* e : {kd_jjr, kd_src, kd_dwmc, kd_tele, kd_mobile, kd_zip, kd_sjr, kd_dest, kd_dwmc2,
                         kd_tele2, kd_mobile2, kd_zip2})
        e->setText(text(e->objectName().toLatin1().constData()));
    for (QPlainTextEdit* e : {kd_address, kd_address2, kd_note})
        e->setPlainText(text(e->objectName().toLatin1().constData()));
}

// The required check and the stored row both read the boxes this way, so they work on the same
// text, with blanks at the ends removed.
QString TF_Kdddy_Sele::field(QLineEdit* e) const {
    return SafeNoteText(e->text().trimmed());
}

QString TF_Kdddy_Sele::field(QPlainTextEdit* e) const {
    return SafeNoteText(e->toPlainText().trimmed());
}

// Returns true once the row is committed. The checks come before the transaction, so a missing
// entry returns false with nothing written. Only the first empty box is reported, in the order of
// this table.
bool TF_Kdddy_Sele::btnSaveClick() {
    const std::pair<QString, const char*> required[] = {{field(kd_jjr), "寄件人必须填写！"},
                                                        {field(kd_address), "寄件地址必须填写！"},
                                                        {field(kd_tele), "寄件人联系电话必须填写！"},
                                                        {field(kd_sjr), "收件人必须填写！"},
                                                        {field(kd_address2), "收件人联系地址必须填写！"},
                                                        {field(kd_tele2), "收件人联系电话必须填写！"}};
    for (const auto& [value, message] : required)
        if (value.isEmpty()) {
            MsgInfo(QString::fromUtf8(message));
            return false;
        }
    if (comKdgs->currentIndex() < 0 || comKdgs->CurrentCode() == QLatin1String("-1")) {
        MsgInfo(QStringLiteral("请选择快递公司！"));
        return false;
    }
    // Names and values are collected once for both the update and the insert. The names end up in
    // the SQL text, which is why they have to be real column names.
    RowValues v;
    for (QLineEdit* e : {kd_dh, kd_jjr, kd_src, kd_dwmc, kd_tele, kd_mobile, kd_zip, kd_sjr, kd_dest,
                         kd_dwmc2, kd_tele2, kd_mobile2, kd_zip2})
        v.push_back({e->objectName(), field(e)});
    for (QPlainTextEdit* e : {kd_address, kd_address2, kd_note}) v.push_back({e->objectName(), field(e)});
    v.push_back({QStringLiteral("kg_sn"), comKdgs->CurrentCode()});
    v.push_back({QStringLiteral("kd_rq"), kd_rq->date().toString(QStringLiteral("yyyy-MM-dd"))});
    v.push_back({QStringLiteral("kd_zl"), kd_zl->Value()});
    v.push_back({QStringLiteral("kd_je"), kd_je->Value()});
    v.push_back({QStringLiteral("a_name"), CurOperatorName});
    db::Transaction tx(Db());
    // DialogMode decides between changing the row of SelectedKey and adding a new one. Either way
    // savedId_ ends up holding the row's id, which btnPrintClick needs afterwards.
    if (DialogMode == QLatin1String("kdddy_modi")) {
        savedId_ = SelectedKey.toLongLong();
        QStringList sets;
        QVariantList params;
        // A value is added before its number is taken, so numbering starts at 1: kd_dh=?1,
        // kd_jjr=?2 and so on. The 21 values take ?1 to ?21, and the id added after the loop
        // becomes ?22.
        for (const auto& [name, value] : v) {
            params << value;
            sets << QStringLiteral("%1=?%2").arg(name).arg(params.size());
        }
        params << savedId_;
        Db().exec(QStringLiteral("update jxc_kdd set %1 where id=?%2")
                      .arg(sets.join(QLatin1Char(',')))
                      .arg(params.size()),
                  params);
    } else {
        // The sale number is written on insert only, so later changes leave the link to the sale
        // as it is.
        if (!FormParam6.isEmpty()) v.push_back({QStringLiteral("gl_djh"), FormParam6});
        savedId_ = InsertRow(QStringLiteral("jxc_kdd"), v);
        // Saved again from the same entry, the waybill is changed, not added twice.
        DialogMode = QStringLiteral("kdddy_modi");
        SelectedKey = QString::number(savedId_);
    }
    tx.commit();
    // While printing, the window stays open, because btnPrintClick still needs it as parent of the
    // printer dialog and closes it itself.
    if (!printing_) close();
    return true;
}

// Saves before it prints, so paper and table agree. The flag goes up ahead of the save because it
// keeps btnSaveClick from closing the window and FormActivate from refilling it.
void TF_Kdddy_Sele::btnPrintClick() {
    for (QString v : {field(kd_jjr), field(kd_address), field(kd_tele), field(kd_sjr), field(kd_address2),
                      field(kd_tele2)})
        if (v.isEmpty()) return;
    printing_ = true;
    // Lowers the flag on the early return after a refused save, and also when an exception leaves
    // the method. If it stayed up, FormActivate would return at once and the next entry would show
    // the old boxes.
    struct EndPrinting {
        bool& flag;
        ~EndPrinting() { flag = false; }
    } end{printing_};
    if (!btnSaveClick()) return;
    // The row just saved, whoever saved another since.
    PrintWaybill(savedId_, chkPrintSetup->isChecked(), this);
    // The window closes whether or not the print succeeded: the row is stored by now, and
    // PrintWaybill has reported a print error itself.
    printing_ = false;
    close();
}

// Copies the chosen receiver into the boxes, with the object names serving as the grid's field
// names. Without a current row the boxes keep their text and the panel is just closed.
void TF_Kdddy_Sele::btnReceiverOKClick() {
    const int row = cxGridKdView->CurrentRow();
    if (row >= 0 && cxGridKdView->RowCount() > 0) {
        for (QLineEdit* e : {kd_sjr, kd_dest, kd_dwmc2, kd_tele2, kd_mobile2, kd_zip2})
            e->setText(cxGridKdView->Text(row, e->objectName()));
        kd_address2->setPlainText(cxGridKdView->Text(row, QStringLiteral("kd_address2")));
    }
    RzPanelGhs->hide();
}

// The customer's contact goes to the receiver and the customer's name to the unit. Without a
// current row the panel stays open, unlike the receivers' panel.
void TF_Kdddy_Sele::btnCustomerOKClick() {
    const int row = cxGridKhView->CurrentRow();
    if (row < 0 || cxGridKhView->RowCount() == 0) return;
    kd_sjr->setText(cxGridKhView->Text(row, QStringLiteral("kh_lxr")));
    kd_dest->setText(cxGridKhView->Text(row, QStringLiteral("z_name")));
    kd_dwmc2->setText(cxGridKhView->Text(row, QStringLiteral("kh_name")));
    kd_address2->setPlainText(cxGridKhView->Text(row, QStringLiteral("kh_address")));
    kd_tele2->setText(cxGridKhView->Text(row, QStringLiteral("kh_tele")));
    kd_mobile2->setText(cxGridKhView->Text(row, QStringLiteral("kh_tele")));
    // No postcode is taken from the customer, so the one of an earlier receiver has to go or it
    // would be saved with the new address.
    kd_zip2->clear();
    RzPanelKh->hide();
}

// An open panel takes the key before the save does, so F5 confirms a choice there instead of
// storing a half-filled waybill. If both panels are open, the receivers come first.
void TF_Kdddy_Sele::KeyF5() {
    if (RzPanelGhs->isVisible()) return btnReceiverOKClick();
    if (RzPanelKh->isVisible()) return btnCustomerOKClick();
    btnSaveClick();
}

// Closes one panel for each press, in the same order as KeyF5. With both open, only the third
// press reaches the base class.
void TF_Kdddy_Sele::KeyEsc() {
    if (RzPanelGhs->isVisible()) return RzPanelGhs->hide();
    if (RzPanelKh->isVisible()) return RzPanelKh->hide();
    FormBase::KeyEsc();
}

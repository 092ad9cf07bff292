/*
 * Two till windows. TF_Posxs_Hb closes a shift: FormActivate sets the shift's times, btnCountClick
 * fills in the figures for them, and btnSaveClick computes them afresh, stores the handover record
 * and prints it on request; its second page lists former records for viewing and export.
 * TF_Posxs_Syymx lists and prints what the current cashier sold, per goods item, from the
 * statement of CashierGoodsSql. Both take the cashier from CurOperatorName. One column table feeds
 * both the figure labels and the history grid, with the field names of jxc_poshb as keys.
 */
#include "pos/shift_handover_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/schema.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"
#include "pos/till_main_form.h"
#include "pos/till_receipt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

TF_Posxs_Hb* F_Posxs_Hb = nullptr;
TF_Posxs_Syymx* F_Posxs_Syymx = nullptr;

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

QString figureText(double v) {
    return db::FormatReal(v);
}

// The handover record's columns, the captions of the first page and the second page's list.
struct HandoverColumn {
    // Serves three ends: the column of jxc_poshb, the object name of the label and the key in
    // figures.
    const char* field;
    const char* pageCaption;  // nullptr: not on the first page's figure boxes
    const char* listCaption;
    bool topUp;
};
// The order here is the order of the labels in each box and of the columns in the history grid. A
// field added here also needs its value in btnCountClick, else its label stays at 0.
const HandoverColumn kHandoverColumns[] = {
    {"jb_xsje", "销售金额：", "销售金额", false},  {"jb_xjje", "现金金额：", "现金", false},
    {"jb_czkje", "储值卡额：", "储值卡", false},   {"jb_yhkje", "信用卡额：", "银行卡", false},
    {"jb_djqje", "代金券额：", "代金券", false},   {"jb_wxje", "微信金额：", "微信金额", false},
    {"jb_zfbje", "支付宝：", "支付宝金额", false}, {"jb_mlje", "抹零金额：", "抹零金额", false},
    {"jb_zlje", "找零金额：", "找零金额", false},  {"jb_thje", "退货金额：", "退货金额", false},
    {"jb_rkje", "入款金额：", "入款金额", false},  {"jb_ckje", "已出款额：", "出款金额", false},
    {"jb_xfje", "充值金额：", "充值金额", true},   {"jb_xjje2", "现金金额：", "现金金额", true},
    {"jb_yhkje2", "信用卡额：", "银行卡", true},   {"jb_wxje2", "微信金额：", "微信", true},
    {"jb_zfbje2", "支付宝：", "支付宝", true},     {"jb_zlje2", "找零金额：", "找零金额", true},
};

}  // namespace

TF_Posxs_Hb::TF_Posxs_Hb()
    : FormBase(QStringLiteral("TF_Posxs_Hb"), QStringLiteral("交班小票")), Q_Poshb(&Db(), QStringLiteral("Q_Poshb")) {
    auto* root = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    root->addWidget(pages);

    auto* current = new QWidget(pages);
    current->setObjectName(QStringLiteral("tabCurrent"));
    auto* cl = new QVBoxLayout(current);
    auto* head = new QGridLayout;
    lblSyy = new QLabel(current);
    lblSyy->setObjectName(QStringLiteral("lblSyy"));
    head->addWidget(new QLabel(QStringLiteral("收  银  员："), current), 0, 0);
    head->addWidget(lblSyy, 0, 1);
    tdate1 = NewDateEdit(current, QStringLiteral("tdate1"));
    ttime1 = new QTimeEdit(current);
    ttime1->setObjectName(QStringLiteral("ttime1"));
    ttime1->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    tdate2 = NewDateEdit(current, QStringLiteral("tdate2"));
    ttime2 = new QTimeEdit(current);
    ttime2->setObjectName(QStringLiteral("ttime2"));
    ttime2->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto* period = new QHBoxLayout;
    period->addWidget(tdate1);
    period->addWidget(ttime1);
    period->addWidget(new QLabel(QStringLiteral("至"), current));
    period->addWidget(tdate2);
    period->addWidget(ttime2);
    period->addStretch(1);
    head->addWidget(new QLabel(QStringLiteral("当班时间："), current), 1, 0);
    head->addLayout(period, 1, 1);
    cl->addLayout(head);
    auto* salesBox = new QGroupBox(QStringLiteral("销售信息"), current);
    auto* sl = new QGridLayout(salesBox);
    auto* topBox = new QGroupBox(QStringLiteral("会员充值："), current);
    auto* tl = new QGridLayout(topBox);
    // Each box counts its own labels, so the two grids fill independently of how the table mixes
    // them.
    int salesAt = 0, topAt = 0;
    // Three figures to a row, each taking two grid columns, caption and value. With at = 4 the
    // caption goes to row 1, column 2, and the value to row 1, column 3.
    for (const HandoverColumn& c : kHandoverColumns) {
        QGroupBox* box = c.topUp ? topBox : salesBox;
        QGridLayout* gl = c.topUp ? tl : sl;
        int& at = c.topUp ? topAt : salesAt;
        auto* value = new QLabel(QStringLiteral("0"), box);
        value->setObjectName(QString::fromLatin1(c.field));
        value->setMinimumWidth(90);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gl->addWidget(new QLabel(QString::fromUtf8(c.pageCaption), box), at / 3, (at % 3) * 2);
        gl->addWidget(value, at / 3, (at % 3) * 2 + 1);
        // btnCountClick looks the labels up by these keys and uses the result directly, so a field
        // it shows must be entered here or, like jb_yjje, on its own.
        figures.insert(QString::fromLatin1(c.field), value);
        ++at;
    }
    cl->addWidget(salesBox);
    cl->addWidget(topBox);
    cl->addStretch(1);
    auto* pay = new QGridLayout;
    auto* yjje = new QLabel(QStringLiteral("0"), current);
    yjje->setObjectName(QStringLiteral("jb_yjje"));
    // The amount due is not in kHandoverColumns because it stands below the boxes; entering it in
    // figures lets btnCountClick fill it with the rest.
    figures.insert(QStringLiteral("jb_yjje"), yjje);
    QFont big = yjje->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    yjje->setFont(big);
    tsjje = new NumberEdit(current);
    tsjje->setObjectName(QStringLiteral("tsjje"));
    tsjje->SetDecimals(2);
    tsjje->setMaxLength(10);
    tnote = new QLineEdit(current);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(64);
    pay->addWidget(new QLabel(QStringLiteral("应交款额："), current), 0, 0);
    pay->addWidget(yjje, 0, 1);
    pay->addWidget(new QLabel(QStringLiteral("实交款额："), current), 0, 2);
    pay->addWidget(tsjje, 0, 3);
    pay->addWidget(new QLabel(QStringLiteral("单位：（元）"), current), 0, 4);
    pay->addWidget(new QLabel(QStringLiteral("备注："), current), 1, 0);
    pay->addWidget(tnote, 1, 1, 1, 4);
    cl->addLayout(pay);
    auto* buttons = new QHBoxLayout;
    chkPrint = new QCheckBox(QStringLiteral("打印交班小票(F4)"), current);
    chkPrint->setObjectName(QStringLiteral("chkPrint"));
    btnCount = NewButton(current, QStringLiteral("btnCount"), QStringLiteral("重新统计(F3)"));
    btnSave = NewButton(current, QStringLiteral("btnSave"), QStringLiteral("确定交班(F5)"));
    btnExit = NewButton(current, QStringLiteral("btnExit"), QStringLiteral("取消交班(Esc)"));
    buttons->addWidget(chkPrint);
    buttons->addStretch(1);
    buttons->addWidget(btnCount);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    cl->addLayout(buttons);
    pages->addTab(current, QStringLiteral("当前交班信息"));

    auto* history = new QWidget(pages);
    history->setObjectName(QStringLiteral("tabHistory"));
    auto* hl = new QVBoxLayout(history);
    auto* filters = new QHBoxLayout;
    hdate1 = NewDateEdit(history, QStringLiteral("hdate1"));
    hdate2 = NewDateEdit(history, QStringLiteral("hdate2"));
    comUser = new QComboBox(history);
    comUser->setObjectName(QStringLiteral("comUser"));
    btnSearch = NewButton(history, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    filters->addWidget(new QLabel(QStringLiteral("交班时间："), history));
    filters->addWidget(hdate1);
    filters->addWidget(new QLabel(QStringLiteral("至"), history));
    filters->addWidget(hdate2);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), history));
    filters->addWidget(comUser);
    filters->addWidget(btnSearch);
    filters->addStretch(1);
    hl->addLayout(filters);
    cxGrid = new DataGrid(history);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_Poshb);
    cxGrid->AddColumn(QStringLiteral("jb_begintime"), QStringLiteral("开始时间"), 140);
    cxGrid->AddColumn(QStringLiteral("jb_endtime"), QStringLiteral("结束时间"), 140);
    cxGrid->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 80);
    for (const HandoverColumn& c : kHandoverColumns)
        cxGrid->AddColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.listCaption), 80);
    cxGrid->AddColumn(QStringLiteral("jb_yjje"), QStringLiteral("应交金额"), 80);
    cxGrid->AddColumn(QStringLiteral("jb_sjje"), QStringLiteral("实交金额"), 80);
    cxGrid->AddColumn(QStringLiteral("jb_note"), QStringLiteral("备注"), 120);
    cxGrid->SetFooterCount(QStringLiteral("jb_begintime"), QStringLiteral("记录数："));
    hl->addWidget(cxGrid, 1);
    btnView = NewButton(history, QStringLiteral("btnView"), QStringLiteral("查看单据"));
    btnExport = NewButton(history, QStringLiteral("btnExport"), QStringLiteral("导出"));
    btnExit2 = NewButton(history, QStringLiteral("btnExit2"), QStringLiteral("退出"));
    AddButtonRow(hl, {btnView, btnExport, btnExit2});
    pages->addTab(history, QStringLiteral("历次交班记录"));

    connect(btnCount, &QPushButton::clicked, this, &TF_Posxs_Hb::btnCountClick);
    connect(btnSave, &QPushButton::clicked, this, &TF_Posxs_Hb::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSearch, &QPushButton::clicked, this, &TF_Posxs_Hb::btnSearchClick);
    connect(btnView, &QPushButton::clicked, this, &TF_Posxs_Hb::btnViewClick);
    connect(btnExport, &QPushButton::clicked, this, &TF_Posxs_Hb::btnExportClick);
    connect(btnExit2, &QPushButton::clicked, this, &QDialog::reject);
    // Page 1 is the history, being added second. It is searched on every switch to it, so a record
    // added since shows up. The connection is made after addTab, so adding the pages runs no
    // search.
    connect(pages, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 1) btnSearchClick();
    });
    BindKey(Qt::Key_F5, btnSave);
    // Shortcuts of the whole window, so F3 and F4 act on the history page as well.
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, &TF_Posxs_Hb::btnCountClick);
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, chkPrint, [this] { chkPrint->setChecked(!chkPrint->isChecked()); });
    SetEnterMovesFocus(true);
    const QSize hint = sizeHint();
    resize(std::max(760, hint.width()), hint.height());
}

// Gives the text form that ComputeShiftFigures compares with the records' times and that is stored
// as jb_begintime.
QString TF_Posxs_Hb::startText() const {
    return tdate1->date().toString(kDateFormat) + QLatin1Char(' ') + ttime1->time().toString(QStringLiteral("HH:mm:ss"));
}

QString TF_Posxs_Hb::endText() const {
    return tdate2->date().toString(kDateFormat) + QLatin1Char(' ') + ttime2->time().toString(QStringLiteral("HH:mm:ss"));
}

// Prepares the window at each opening, with the pickers set before the count because btnCountClick
// reads the period from them.
void TF_Posxs_Hb::FormActivate() {
    // A window last left on the history page comes back on the current shift; the switch to page 0
    // starts no search.
    pages->setCurrentIndex(0);
    lblSyy->setText(CurOperatorName);
    // The shift began where the till says; a window opened on its own starts at the day's start.
    const QString shiftStart = F_PosMainForm && !F_PosMainForm->ShiftStart.isEmpty()
                                   ? F_PosMainForm->ShiftStart
                                   : TodayText() + QStringLiteral(" 00:00:00");
    const QDateTime begin = QDateTime::fromString(shiftStart, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    tdate1->setDate(begin.date());
    ttime1->setTime(begin.time());
    // Read once, so that date and time belong to the same moment even around midnight.
    const QDateTime now = Now();
    tdate2->setDate(now.date());
    ttime2->setTime(now.time());
    const QDate today = now.date();
    // The history starts with the month so far: on 17 May it covers 1 May to 17 May.
    hdate1->setDate(QDate(today.year(), today.month(), 1));
    hdate2->setDate(today);
    // Emptied first, as the list is filled again at each opening and names would otherwise appear
    // twice.
    comUser->clear();
    // This role can choose among all operators; anyone else finds just their own name in the list,
    // and btnSearchClick filters by the name chosen.
    if (CurRoleSn == QLatin1String("100001")) {
        comUser->addItem(QStringLiteral("所有操作员"));
        db::Statement st(Db(), QStringLiteral("select a_name from jxc_admin order by id"));
        while (st.step()) comUser->addItem(st.value(0).toString());
    } else {
        comUser->addItem(CurOperatorName);
    }
    // findText gives -1 for a name not in the list, and the first entry is taken then.
    comUser->setCurrentIndex(std::max(0, comUser->findText(CurOperatorName)));
    btnCountClick();
}

void TF_Posxs_Hb::FormClose() {
    Q_Poshb.Close();
}

// Works out the figures for the period in the pickers, for the logged-in operator. It runs at
// opening, from the button and on F3.
void TF_Posxs_Hb::btnCountClick() {
    figures_ = ComputeShiftFigures(CurOperatorName, startText(), endText());
    const ShiftFigures& f = figures_;
    // The pairs tie the fields of jxc_poshb to the members of ShiftFigures and must agree with
    // SaveShiftHandover, or the page would show other figures than the record.
    const std::pair<const char*, double> shown[] = {
        {"jb_xsje", f.sales},          {"jb_xjje", f.cash},          {"jb_czkje", f.storedValue},
        {"jb_yhkje", f.bankCard},      {"jb_djqje", f.voucher},      {"jb_wxje", f.wechat},
        {"jb_zfbje", f.alipay},        {"jb_mlje", f.rounding},      {"jb_zlje", f.change},
        {"jb_thje", f.returns},        {"jb_rkje", f.cashIn},        {"jb_ckje", f.cashOut},
        {"jb_xfje", f.topUps},         {"jb_xjje2", f.topUpCash},    {"jb_yhkje2", f.topUpBankCard},
        {"jb_wxje2", f.topUpWechat},   {"jb_zfbje2", f.topUpAlipay}, {"jb_zlje2", f.topUpChange},
        {"jb_yjje", f.toHandIn()}};
    for (const auto& [field, value] : shown) figures.value(QString::fromLatin1(field))->setText(figureText(value));
    // The amount handed in is proposed as the amount due, rounded to two decimals like the field;
    // counting again replaces what was typed. The text is selected so that typing overwrites it.
    tsjje->SetValue(RoundHalfUp(f.toHandIn(), 2));
    tsjje->setFocus();
    tsjje->selectAll();
}

void TF_Posxs_Hb::btnSaveClick() {
    if (!MsgAsk(QStringLiteral("您确认要换班吗？"))) return;
    // The record holds the figures of the times it names, whatever was edited since.
    const QString start = startText(), end = endText();
    figures_ = ComputeShiftFigures(CurOperatorName, start, end);
    // The amount handed in is stored as entered, also when the fresh figures give another amount
    // due, so the record can show a difference between the two.
    const qint64 id = SaveShiftHandover(CurOperatorName, start, end, figures_, tsjje->Value(), tnote->text().trimmed());
    // The receipt is read back from the record, so it can be printed only once there is an id.
    if (chkPrint->isChecked()) PrintHandover(id);
    // Set on this path alone: cancelling or declining the question leaves RunMode as it was.
    RunMode = QStringLiteral("1");
    accept();
}

// Prints one stored handover. It serves both the record just saved and those picked in the
// history, so a later printout draws on the same data.
void TF_Posxs_Hb::PrintHandover(qint64 id) {
    QString kd, preview;
    {
        db::Statement st(Db(), QStringLiteral("select pp_kd,pp_bzxx from jxc_posprint order by id limit 1"));
        if (st.step()) {
            kd = db::ValueToText(st.value(0));
            preview = db::ValueToText(st.value(1), true);
        }
    }
    report::Report r;
    // Only the text 0 picks jbxp58.fr3; any other value takes jbxp.fr3, also the empty one left
    // when jxc_posprint has no row.
    r.Load(report::TemplatePath(kd == QLatin1String("0") ? QStringLiteral("jbxp58.fr3") : QStringLiteral("jbxp.fr3")));
    db::Query q(&Db());
    q.Open(QStringLiteral("select * from jxc_poshb where id=%1").arg(id));
    // First the variable's name in the template, then the column. The two do not always resemble
    // each other: xsje2 is the top-up amount jb_xfje, and the other variables ending in 2 are
    // top-up figures too.
    const std::pair<const char*, const char*> vars[] = {
        {"aname", "a_name"},   {"czk", "jb_czkje"},   {"xj", "jb_xjje"},     {"thje", "jb_thje"},
        {"yhk", "jb_yhkje"},   {"rkje", "jb_rkje"},   {"djq", "jb_djqje"},   {"ckje", "jb_ckje"},
        {"wx", "jb_wxje"},     {"zfb", "jb_zfbje"},   {"xsje", "jb_xsje"},   {"mlje", "jb_mlje"},
        {"zlje", "jb_zlje"},   {"xj2", "jb_xjje2"},   {"yhk2", "jb_yhkje2"}, {"wx2", "jb_wxje2"},
        {"zfb2", "jb_zfbje2"}, {"xsje2", "jb_xfje"},  {"zlje2", "jb_zlje2"}, {"yjje", "jb_yjje"},
        {"sjje", "jb_sjje"},   {"stime", "jb_begintime"}, {"etime", "jb_endtime"}, {"note", "jb_note"}};
    // When the record is not found each variable is still set, to an empty text, so none of them
    // is left without a value.
    for (const auto& [var, field] : vars)
        r.SetVariable(QString::fromLatin1(var),
                      db::SqlQuote(q.RecordCount() > 0 ? q.FieldByName(QString::fromLatin1(field)).AsString() : QString()));
    OutputTillReport(r, 1, StrIsTrue(preview));
}

void TF_Posxs_Hb::btnSearchClick() {
    // A handover belongs to the day its shift began: one from 22:00 on 31 May to 06:00 on 1 June
    // is listed for 31 May. The upper bound carries 23:59:59 so that the last day counts in full.
    QString sql = QStringLiteral("select * from jxc_poshb where jb_begintime>=%1 and jb_begintime<=%2")
                      .arg(db::SqlQuote(hdate1->date().toString(kDateFormat)),
                           db::SqlQuote(hdate2->date().toString(kDateFormat) + QStringLiteral(" 23:59:59")));
    // The text must stay the same as the entry added in FormActivate; with it no name filter is
    // set.
    if (comUser->currentText() != QStringLiteral("所有操作员"))
        sql += QStringLiteral(" and a_name=") + db::SqlQuote(comUser->currentText());
    OpenQuery(Q_Poshb, sql + QStringLiteral(" order by id"));
}

void TF_Posxs_Hb::btnViewClick() {
    if (!Q_Poshb.Active() || cxGrid->RowCount() == 0 || cxGrid->CurrentRow() < 0) return;
    // The id is not among the columns added to the grid; select * brings it along for this.
    PrintHandover(cxGrid->CurrentText(QStringLiteral("id")).toLongLong());
}

void TF_Posxs_Hb::btnExportClick() {
    if (!Q_Poshb.Active() || cxGrid->RowCount() == 0) return;
    cxGrid->ExportToExcel();
}

TF_Posxs_Syymx::TF_Posxs_Syymx()
    : FormBase(QStringLiteral("TF_Posxs_Syymx"), QStringLiteral("打印当前收银员明细")),
      Q_Syymx(&Db(), QStringLiteral("Q_Syymx")) {
    auto* root = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    tdate1 = NewDateEdit(this, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(this, QStringLiteral("tdate2"));
    btnSearch = NewButton(this, QStringLiteral("btnSearch"), QStringLiteral("查询(F2)"));
    filters->addWidget(new QLabel(QStringLiteral("开始时间："), this));
    filters->addWidget(tdate1);
    filters->addWidget(new QLabel(QStringLiteral("截止时间："), this));
    filters->addWidget(tdate2);
    filters->addWidget(btnSearch);
    filters->addStretch(1);
    root->addLayout(filters);
    cxGrid = new DataGrid(this);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_Syymx);
    cxGrid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 110);
    cxGrid->AddColumn(QStringLiteral("gname"), QStringLiteral("商品名称"), 180);
    cxGrid->AddColumn(QStringLiteral("sl"), QStringLiteral("商品数量"), 90);
    cxGrid->AddColumn(QStringLiteral("zje"), QStringLiteral("商品金额"), 90);
    // The rows are grouped by goods code, so their count is the number of different items.
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("品种："));
    cxGrid->SetFooterSum(QStringLiteral("sl"));
    cxGrid->SetFooterSum(QStringLiteral("zje"));
    root->addWidget(cxGrid, 1);
    root->addWidget(new QLabel(QStringLiteral("说明：查询的商品总金额不包括抹零金额"), this));
    btnPrint = NewButton(this, QStringLiteral("btnPrint"), QStringLiteral("打印明细(F3)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    AddButtonRow(root, {btnPrint, btnExit});
    connect(btnSearch, &QPushButton::clicked, this, &TF_Posxs_Syymx::btnSearchClick);
    connect(btnPrint, &QPushButton::clicked, this, &TF_Posxs_Syymx::btnPrintClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    BindKey(Qt::Key_F3, btnPrint);
    resize(620, 480);
}

// The operator's name is put in the title here and not in the constructor, since another operator
// may be logged in at a later opening.
void TF_Posxs_Syymx::FormActivate() {
    setWindowTitle(QStringLiteral("打印当前收银员“") + CurOperatorName + QStringLiteral("”明细"));
    tdate1->setDate(Today());
    tdate2->setDate(Today());
    btnSearchClick();
}

void TF_Posxs_Syymx::FormClose() {
    Q_Syymx.Close();
}

// Sums quantity and amount per goods code over one cashier's lines, both days included. Two
// statements give the same four columns: the second serves only a wide period on the server and
// groups by keys, where min() picks one spelling of the code for the list. Goods not in jxc_goods
// are left out by the join. The values go into one arg call, which replaces in a single pass, so a
// percent sign in a name is not taken for a place marker.
QString CashierGoodsSql(const QString& cashier, const QDate& from, const QDate& to) {
    // The period's documents first, so that a day reads its own lines through their number,
    // and the goods' names only for the summed rows.
    const QString first = from.toString(kDateFormat), last = to.toString(kDateFormat) + QStringLiteral(" 23:59:59");
    // Held sales are kept out; a null note has to be admitted by itself, as the comparison with
    // 'gd' is not true for it.
    QString documents = QStringLiteral("b.pos_xsrq>=%1 and b.pos_xsrq<=%2 and (b.pos_note<>'gd' or b.pos_note is null)")
                            .arg(db::SqlQuote(first), db::SqlQuote(last));
    // Over most of the days every document is read anyway: then as a filter of each, which the
    // server compares as plain texts rather than case-blind.
    const bool wide = db::WideRange(Db(), QStringLiteral("jxc_posxsd"), QStringLiteral("pos_xsrq"), first, last);
    // Off the server a wide period still uses the first statement below, but with this form of the
    // condition.
    if (wide) documents = db::FilterOnly(documents);
    // The codes in the case-blind order, each row's key taken once.
    if (!Db().isServer() || !wide)
        return QStringLiteral("select x.g_sn,x.sl,x.zje,c.g_name as gname from (select a.g_sn,sum(a.pos_sl) as sl,"
                              "sum(a.pos_zje) as zje from jxc_posxssp a where a.a_name=%1 and a.gl_djh in (select "
                              "b.gl_djh from jxc_posxsd b where %2) group by a.g_sn) x,jxc_goods c where "
                              "x.g_sn=c.g_sn order by x.g_sn collate nocase desc")
            .arg(db::SqlQuote(cashier), documents);
    // Every line read on the server: their cashier, document and goods item are matched and
    // grouped by their keys; compared as case-blind texts every line lowered each of them, most
    // of the time. A few days' lines are found through their documents' numbers instead.
    return QStringLiteral("select x.g_sn,x.sl,x.zje,c.g_name as gname from (select %2 as k,min(a.g_sn::text) as g_sn,"
                          "sum(a.pos_sl) as sl,sum(a.pos_zje) as zje from jxc_posxssp a where %3=%4 and %5 in "
                          "(select %6 from jxc_posxsd b where %1) group by %2) x,jxc_goods c where x.k=%7 "
                          "order by x.k desc")
        .arg(documents, CaseKey(QStringLiteral("a.g_sn")), CaseKey(QStringLiteral("a.a_name")),
             CaseKey(db::SqlQuote(cashier)), CaseKey(QStringLiteral("a.gl_djh")), CaseKey(QStringLiteral("b.gl_djh")),
             CaseKey(QStringLiteral("c.g_sn")));
}

void TF_Posxs_Syymx::btnSearchClick() {
    OpenQuery(Q_Syymx, CashierGoodsSql(CurOperatorName, tdate1->date(), tdate2->date()));
}

void TF_Posxs_Syymx::btnPrintClick() {
    report::Report r;
    r.Load(report::TemplatePath(QStringLiteral("syymx.fr3")));
    r.SetVariable(QStringLiteral("title"),
                  db::SqlQuote(QStringLiteral("当前收银员“") + CurOperatorName + QStringLiteral("”明细")));
    r.SetVariable(QStringLiteral("date1"), db::SqlQuote(tdate1->date().toString(kDateFormat)));
    r.SetVariable(QStringLiteral("date2"),
                  db::SqlQuote(tdate2->date().toString(kDateFormat) + QStringLiteral(" 23:59:59")));
    // The template refers to its rows by this name, so the two must agree.
    r.AddDataSet(QStringLiteral("frxDBDataset1"), &Q_Syymx);
    OutputTillReport(r, 1, true);
    // Closed only after the output, which takes its rows from this query. The window then closes
    // too, so a further print starts with the new search of the next opening.
    Q_Syymx.Close();
    accept();
}

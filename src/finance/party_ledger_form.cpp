/*
 * Shows what customers owe, or what is owed to suppliers, over a period, either as a detail list
 * of documents or as a summary per party. One form serves both sides: a LedgerKind supplies the
 * captions, window classes, print names and document prefixes, and its PartySide tells customer
 * from supplier. Activation resets the filters and ends in a search, which reads the controls into
 * a LedgerFilter and opens the query of the view chosen; in the detail list the focused row then
 * drives the goods lines below. Settling and recalculating run in modal windows that exchange data
 * with the form through global strings, cleared before the call and read after it to decide
 * whether to search again.
 */
#include "finance/party_ledger_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_fields.h"
#include "common/ui/grid_layout.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "finance/party_ledger_sql.h"
#include "finance/party_picker.h"
#include "finance/registration_kinds.h"
#include "platform/db/parted_list.h"
#include "platform/report/report.h"
#include "posting/balances.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"

#include <QAction>
#include <cmath>
#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

TF_Yskgl* F_Yskgl = nullptr;
TF_Yfkgl* F_Yfkgl = nullptr;
TF_Yskgl_Js* F_Yskgl_Js = nullptr;
TF_Yfkgl_Js* F_Yfkgl_Js = nullptr;

// The static is built on the first call and lives until the program ends, so references to it stay
// valid. Its values are positional: their order must follow the fields of LedgerKind, and swapping
// two strings would still compile.
const LedgerKind& ReceivableLedgerKind() {
    static const LedgerKind k{&CustomerSide(),
                              "TF_Yskgl",
                              "应收款管理",
                              "TF_Yskgl_Js",
                              "TF_Yskgl_Sk",
                              "期初应收",
                              "本期应收",
                              "本期已收",
                              "期末应收",
                              "期末应收为零的客户不显示",
                              "所有客户",
                              "销售收款",
                              "单据收款(&Z)",
                              "收款只能在“明细表”进行！",
                              "只能对销售单或退货单进行收款！",
                              "该单据不欠款，不需要收款！",
                              "yskgl",
                              "yskmxb.fr3",
                              "yskmxb",
                              "yskglhzb.fr3",
                              "yskglhzb",
                              "说明：期末应收为负数表示该客户在我方存有货品的预付款。",
                              {"XS", "XT", "XH"},
                              {"XS", "XT"}};
    return k;
}

// Both prefix lists are the same on this side, so a document whose goods lines can be shown also
// passes the prefix test for settling.
const LedgerKind& PayableLedgerKind() {
    static const LedgerKind k{&SupplierSide(),
                              "TF_Yfkgl",
                              "应付款管理",
                              "TF_Yfkgl_Js",
                              "TF_Yfkgl_Fk",
                              "期初应付",
                              "本期应付",
                              "本期已付",
                              "期末应付",
                              "期末应付为零的供货商不显示",
                              "所有供货商",
                              "采购付款",
                              "单据付款(&Z)",
                              "付款只能在“明细表”进行！",
                              "只能对采购单或采购退货单进行付款！",
                              "该单据不欠款，不需要付款！",
                              "yfkgl",
                              "yfkmxb.fr3",
                              "yfkmxb",
                              "yfkglhzb.fr3",
                              "yfkglhzb",
                              "说明：期末应付为负数表示我方在该供货商那里有预存款。",
                              {"CJ", "CT"},
                              {"CJ", "CT"}};
    return k;
}

TF_Yskgl::TF_Yskgl() : PartyLedgerForm(ReceivableLedgerKind()) {}
TF_Yfkgl::TF_Yfkgl() : PartyLedgerForm(PayableLedgerKind()) {}

namespace {

// Compares the first two characters in upper case, so "xs0012" matches "XS". The entries of the
// list must be upper case themselves. An empty number matches none of the two-letter prefixes.
bool hasPrefix(const QString& number, const QStringList& prefixes) {
    return prefixes.contains(number.left(2).toUpper());
}

}  // namespace

// Builds the widgets and connections once, while whatever depends on parameters or on today's date
// is left to FormActivate. The three queries are members on the shared connection and the grids
// hold pointers to them, so the grids must not outlive the form.
PartyLedgerForm::PartyLedgerForm(const LedgerKind& kind)
    : PartyPickerForm(kind.name, kind.caption), Q_Ysk(&F_DataModule->ADOConn, QStringLiteral("Q_Ysk")),
      Q_Yskhz(&F_DataModule->ADOConn, QStringLiteral("Q_Yskhz")),
      Q_Jhsp2(&F_DataModule->ADOConn, QStringLiteral("Q_Jhsp2")), kind_(kind) {
    const PartySide& s = *kind.side;
    auto* lay = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    addPeriodAndRole(top, QStringLiteral("日期："), s.role);
    picker = new PartyPicker(s, this, s.customer ? QStringLiteral("RzPanel_Kh") : QStringLiteral("RzPanel_Ghs1"),
                             s.customer ? QStringLiteral("cxGridKhView") : QStringLiteral("cxGridGhsView"),
                             s.customer ? QStringLiteral("tKhName1") : QStringLiteral("tkey"),
                             s.customer ? QStringLiteral("btnKhOK") : QStringLiteral("btnGhs1OK"),
                             s.customer ? QStringLiteral("btnKhExit") : QStringLiteral("btnGhs1Exit"));
    top->addWidget(picker->Box(), 1);
    top->addWidget(picker->Button());
    top->addWidget(new QLabel(QStringLiteral("关键字："), this));
    keyBox = new QLineEdit(this);
    // On the supplier side the picker is already given the name "tkey", so this box is called
    // "tkey2" there to keep the two apart.
    keyBox->setObjectName(s.customer ? QStringLiteral("tkey") : QStringLiteral("tkey2"));
    SetNameFieldFilter(keyBox);
    top->addWidget(keyBox, 1);
    top->addWidget(new QLabel(QStringLiteral("经办人："), this));
    comUser = new CodedCombo(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    top->addWidget(comUser);
    btnSearch1 = NewButton(this, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch1);
    lay->addLayout(top);

    auto* views = new QHBoxLayout;
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rHzb->setObjectName(QStringLiteral("rHzb"));
    chkZero = new QCheckBox(kind.zeroCaption, this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    chkAll = new QCheckBox(kind.allCaption, this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    views->addWidget(rMxb);
    views->addWidget(rHzb);
    views->addWidget(chkZero);
    views->addWidget(chkAll);
    views->addStretch(1);
    auto* note = new QLabel(kind.note, this);
    note->setStyleSheet(QStringLiteral("color:#1f4e9c"));
    views->addWidget(note);
    lay->addLayout(views);
    // The picker's panel has its own row under the view options, although its box and button were
    // placed in the top row.
    lay->addWidget(picker);

    detailPanel = new QWidget(this);
    auto* dl = new QVBoxLayout(detailPanel);
    dl->setContentsMargins(0, 0, 0, 0);
    cxGrid1View = new DataGrid(detailPanel);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->SetQuery(&Q_Ysk);
    const QString role = s.role;
    cxGrid1View->AddColumn(QStringLiteral("k_ghskh"), role + QStringLiteral("编号"), 70);
    cxGrid1View->AddColumn(QStringLiteral("dwname"), role + QStringLiteral("名称"), 150);
    cxGrid1View->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    cxGrid1View->AddColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 85);
    cxGrid1View->AddColumn(QStringLiteral("k_fkfs"), s.customer ? QStringLiteral("收款方式") : QStringLiteral("付款方式"), 80);
    cxGrid1View->AddColumn(QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 80);
    cxGrid1View->AddColumn(QStringLiteral("k_qcje"), kind.opening, 90);
    cxGrid1View->AddColumn(QStringLiteral("k_yfje"), kind.due, 90);
    cxGrid1View->AddColumn(QStringLiteral("k_sfje"), kind.settled, 90);
    cxGrid1View->AddColumn(QStringLiteral("k_ljje"), kind.closing, 90);
    cxGrid1View->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 70);
    cxGrid1View->AddColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 200);
    cxGrid1View->SetFooterCount(QStringLiteral("k_ghskh"), QStringLiteral("记录数："));
    // Qt emits customContextMenuRequested only under this policy; without it the pop-up menu
    // connected below would not open.
    cxGrid1View->setContextMenuPolicy(Qt::CustomContextMenu);
    dl->addWidget(cxGrid1View, 3);
    djxx = new QLabel(detailPanel);
    djxx->setObjectName(QStringLiteral("djxx"));
    dl->addWidget(djxx);
    cxGrid3View = new DataGrid(detailPanel);
    cxGrid3View->setObjectName(QStringLiteral("cxGrid3View"));
    cxGrid3View->SetQuery(&Q_Jhsp2);
    cxGrid3View->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
    cxGrid3View->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 150);
    cxGrid3View->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 70);
    cxGrid3View->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 50);
    cxGrid3View->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 45);
    cxGrid3View->AddColumn(QStringLiteral("gl_dj"), QStringLiteral("单价"), 70);
    cxGrid3View->AddColumn(QStringLiteral("gl_dzl"), QStringLiteral("打折率"), 55);
    cxGrid3View->AddColumn(QStringLiteral("gl_sl"), QStringLiteral("数量"), 65);
    cxGrid3View->AddColumn(QStringLiteral("gl_je"), QStringLiteral("金额"), 80);
    cxGrid3View->AddColumn(QStringLiteral("gl_tax"), QStringLiteral("税率"), 50);
    cxGrid3View->AddColumn(QStringLiteral("gl_taxdj"), QStringLiteral("含税单价"), 70);
    cxGrid3View->AddColumn(QStringLiteral("gl_taxje"), QStringLiteral("税额"), 70);
    cxGrid3View->AddColumn(QStringLiteral("gl_zje"), QStringLiteral("总金额"), 80);
    cxGrid3View->AddColumn(QStringLiteral("a_name"), QStringLiteral("操作员"), 60);
    dl->addWidget(cxGrid3View, 2);
    lay->addWidget(detailPanel, 1);

    summaryPanel = new QWidget(this);
    auto* sl = new QVBoxLayout(summaryPanel);
    sl->setContentsMargins(0, 0, 0, 0);
    cxGrid2View = new DataGrid(summaryPanel);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    cxGrid2View->SetQuery(&Q_Yskhz);
    cxGrid2View->AddColumn(QStringLiteral("k_ghskh"), role + QStringLiteral("编号"), 70);
    cxGrid2View->AddColumn(QStringLiteral("dwname"), role + QStringLiteral("名称"), 160);
    cxGrid2View->AddColumn(QStringLiteral("tele"), QStringLiteral("联系电话"), 100);
    cxGrid2View->AddColumn(QStringLiteral("address"), QStringLiteral("联系地址"), 160);
    cxGrid2View->AddColumn(QStringLiteral("qcje"), kind.opening, 90);
    cxGrid2View->AddColumn(QStringLiteral("yfje"), kind.due, 90);
    cxGrid2View->AddColumn(QStringLiteral("sfje"), kind.settled, 90);
    cxGrid2View->AddColumn(QStringLiteral("wfje"), kind.closing, 90);
    cxGrid2View->SetFooterCount(QStringLiteral("k_ghskh"), QStringLiteral("记录数："));
    sl->addWidget(cxGrid2View);
    lay->addWidget(summaryPanel, 1);
    // The two panels take the same place in the layout and one of them is shown at a time. The
    // detail panel comes first, in line with DetailView() being true while rHzb is unchecked.
    summaryPanel->hide();

    auto* buttons = new QHBoxLayout;
    btn_ChaKan = NewButton(this, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btn_Fukuan = NewButton(this, QStringLiteral("btn_Fukuan"), kind.settleButton);
    btn_Cxjs = NewButton(this, QStringLiteral("btn_Cxjs"), QStringLiteral("重新计算"));
    btn_Prin = NewButton(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Export = NewButton(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Exit = NewButton(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    for (QPushButton* b : {btn_ChaKan, btn_Fukuan, btn_Cxjs, btn_Prin, btn_Export}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btn_Exit);
    lay->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    btnRSk = PopupMenu1->addAction(kind.settleMenu);
    btnRSk->setObjectName(QStringLiteral("btnRSk"));
    btnRDybj = PopupMenu1->addAction(QStringLiteral("定义列表布局(&B)"));
    btnRDybj->setObjectName(QStringLiteral("btnRDybj"));

    // Closing balances that are not 0 stand out, negative ones too.
    auto red = [](DataGrid* g, const QString& field) {
        // The grid and the field name are captured by value because the callback outlives this
        // lambda's parameters. The tolerance keeps floating-point residue uncolored: -50 turns
        // red, 0.00000001 does not.
        g->SetCellColor([g, field](int row, const QString& f) {
            if (f != field) return QColor();
            return std::abs(g->Cell(row, field).toDouble()) > 0.0000001 ? QColor(Qt::red) : QColor();
        });
    };
    red(cxGrid1View, QStringLiteral("k_ljje"));
    red(cxGrid2View, QStringLiteral("wfje"));

    AttachPeriodMenu(btnMenu1, tdate11, tdate12, [this] { btnSearch1Click(); });
    connect(btnSearch1, &QPushButton::clicked, this, &PartyLedgerForm::btnSearch1Click);
    connect(picker, &PartyPicker::Picked, this, &PartyLedgerForm::btnSearch1Click);
    // The view buttons and check boxes are connected to clicked, which setChecked() does not emit.
    // FormActivate can therefore reset them without starting a search for each one.
    connect(rMxb, &QRadioButton::clicked, this, &PartyLedgerForm::rMxbClick);
    connect(rHzb, &QRadioButton::clicked, this, &PartyLedgerForm::rHzbClick);
    connect(chkZero, &QCheckBox::clicked, this, &PartyLedgerForm::btnSearch1Click);
    connect(chkAll, &QCheckBox::clicked, this, &PartyLedgerForm::btnSearch1Click);
    // While activation resets the form, row changes must not query goods lines for a state that is
    // about to be replaced.
    connect(cxGrid1View, &DataGrid::CurrentRowChanged, this, [this] {
        if (!activating_) setDjxxList();
    });
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &PartyLedgerForm::btn_ChaKanClick);
    connect(btn_ChaKan, &QPushButton::clicked, this, &PartyLedgerForm::btn_ChaKanClick);
    connect(btn_Fukuan, &QPushButton::clicked, this, &PartyLedgerForm::btn_FukuanClick);
    connect(btn_Cxjs, &QPushButton::clicked, this, &PartyLedgerForm::btn_CxjsClick);
    connect(btn_Prin, &QPushButton::clicked, this, &PartyLedgerForm::btn_PrinClick);
    connect(btn_Export, &QPushButton::clicked, this, &PartyLedgerForm::btn_ExportClick);
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRSk, &QAction::triggered, this, &PartyLedgerForm::btn_FukuanClick);
    // One menu item has two roles, chosen by the global GridMsgConfirmed: at "1" it saves the
    // present layout under the kind's layout name, otherwise it shows the grid message.
    // PopupMenu() picks the item's caption by the same test, so the two must change together.
    connect(btnRDybj, &QAction::triggered, this, [this] {
        if (GridMsgConfirmed == QLatin1String("1"))
            SaveGridLayout(kind_.layoutName, cxGrid1View);
        else
            ShowGridMsg(cxGrid1View);
    });
    connect(cxGrid1View, &QWidget::customContextMenuRequested, this, [this] { PopupMenu()->popup(QCursor::pos()); });
    resize(1100, 640);
}

// Tests the summary button rather than the detail one, so the form counts as showing details even
// when neither button is checked.
bool PartyLedgerForm::DetailView() const {
    return !rHzb->isChecked();
}

// Brings the window back to its starting state on each activation: filters entered earlier are
// dropped, the detail view is chosen, and formats and column visibility are set again from the
// current parameters. A single search at the end fills the list.
void PartyLedgerForm::FormActivate() {
    activating_ = true;
    picker->Reset();
    FillUserCombo(comUser, QString(), QStringLiteral("所有经办人"));
    // Chooses the entry for all handlers, which is passed to FillUserCombo as the extra caption.
    // An empty box gets -1, a case btnSearch1Click handles.
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    const QDate today = Today();
    // The default period is the current month so far: on the 17th it runs from the 1st to the
    // 17th.
    tdate11->setDate(QDate(today.year(), today.month(), 1));
    tdate12->setDate(today);
    keyBox->clear();
    kind_.side->current().clear();
    LoadGridLayout(kind_.layoutName, cxGrid1View);
    // Settling needs both the side's parameter and a registered settlement window. The button is
    // hidden otherwise, and PopupMenu() later takes the button's visibility as the answer, so this
    // result must reach the button and not just the menu item.
    const bool settles = StrIsTrue(kind_.side->customer ? ParamZerocost : ParamBarunique) &&
                         IsWindowRegistered(kind_.settleClass);
    btn_Fukuan->setVisible(settles);
    btnRSk->setEnabled(settles);
    // Checking the button from code does not run rMxbClick, so the panels and chkAll have to be
    // put in step by hand below.
    rMxb->setChecked(true);
    detailPanel->show();
    summaryPanel->hide();
    chkZero->setChecked(false);
    chkAll->setChecked(false);
    chkAll->hide();
    for (const char* f : {"k_qcje", "k_yfje", "k_sfje", "k_ljje"})
        SetAmountColumnFormat(cxGrid1View, QLatin1String(f));
    // The closing balance k_ljje is formatted as an amount above but gets no footer total, unlike
    // wfje in the summary grid.
    for (const char* f : {"k_qcje", "k_yfje", "k_sfje"}) SetAmountSummaryFormat(cxGrid1View, QLatin1String(f));
    for (const char* f : {"qcje", "yfje", "sfje", "wfje"}) {
        SetAmountColumnFormat(cxGrid2View, QLatin1String(f));
        SetAmountSummaryFormat(cxGrid2View, QLatin1String(f));
    }
    for (const char* f : {"gl_dj", "gl_je", "gl_taxdj", "gl_taxje", "gl_zje"})
        SetAmountColumnFormat(cxGrid3View, QLatin1String(f));
    for (const char* f : {"gl_je", "gl_taxje", "gl_zje"}) SetAmountSummaryFormat(cxGrid3View, QLatin1String(f));
    SetQtyColumnFormat(cxGrid3View, QStringLiteral("gl_sl"));
    SetQtySummaryFormat(cxGrid3View, QStringLiteral("gl_sl"));
    // The same parameter is read in two ways: plainly for customers, and through StrIsTruePay with
    // "cj" for suppliers.
    const bool tax = kind_.side->customer ? StrIsTrue(ParamHs) : StrIsTruePay(ParamHs, QStringLiteral("cj"));
    // The amount gl_je is hidden together with the tax columns, so without tax each goods line
    // shows gl_zje as its only amount.
    for (const char* f : {"gl_taxdj", "gl_je", "gl_taxje", "gl_tax"})
        cxGrid3View->SetColumnVisible(QLatin1String(f), tax);
    cxGrid3View->SetColumnVisible(QStringLiteral("gl_dzl"), StrIsTrue(ParamJhzk));
    // Lowered before the search, so that row changes during and after it reach setDjxxList again.
    activating_ = false;
    btnSearch1Click();
}

// Closes the queries but leaves the controls as they are; the next FormActivate resets them.
void PartyLedgerForm::FormClose() {
    Q_Ysk.Close();
    Q_Yskhz.Close();
    Q_Jhsp2.Close();
}

// Runs the query of the view that is showing, with the filters as they stand now. The search
// button, the picker, the check boxes and the view switches come here, as do the two modal windows
// after a change, so a new filter needs to be read in this one place.
void PartyLedgerForm::btnSearch1Click() {
    LedgerFilter f;
    f.from = tdate11->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.to = tdate12->date().toString(QStringLiteral("yyyy-MM-dd"));
    // The text in the box decides whether a party is filtered. With the box emptied, f.party keeps
    // its default even if the picker still holds a code.
    if (!picker->Box()->text().trimmed().isEmpty()) f.party = picker->Code();
    // With no entry selected there is no current code to read, so "-1" is passed instead.
    f.handler = comUser->currentIndex() < 0 ? QStringLiteral("-1") : comUser->CurrentCode();
    f.key = SafeSqlText(keyBox->text().trimmed());
    f.hideZero = chkZero->isChecked();
    f.allParties = chkAll->isChecked();
    if (DetailView()) {
        Q_Ysk.Close();
        // Years of a busy shop's ledger: the list shows its first rows at once.
        const db::UnitedList l = LedgerDetailList(*kind_.side, f);
        // The statement and its reading plan come from the same UnitedList and must be set
        // together, before Open().
        Q_Ysk.SetSql(l.Sql(), l.Read());
        Q_Ysk.Open();
        // Called explicitly because reopening the list need not change the current row; the goods
        // lines of the previous result could otherwise remain, above all when the new list is
        // empty.
        setDjxxList();
        cxGrid1View->setFocus();
    } else {
        Q_Yskhz.Close();
        Q_Yskhz.Open(LedgerSummarySql(*kind_.side, f));
    }
}

// Checking the button again changes nothing after a click, but it lets the method also be called
// directly. The panels are switched before the search, which asks DetailView() which query to
// open.
void PartyLedgerForm::rMxbClick() {
    rMxb->setChecked(true);
    summaryPanel->hide();
    detailPanel->show();
    chkAll->hide();
    btnSearch1Click();
}

void PartyLedgerForm::rHzbClick() {
    rHzb->setChecked(true);
    detailPanel->hide();
    summaryPanel->show();
    // Cleared before the search reads it, so each switch to the summary starts without the parties
    // this box adds. Clicking the summary button again while it is already chosen clears it too.
    chkAll->setChecked(false);
    chkAll->show();
    btnSearch1Click();
}

// Gives an empty string when no row is focused. Callers rely on that: an empty number matches no
// prefix and so ends their work early.
QString PartyLedgerForm::currentNumber() const {
    const int row = cxGrid1View->CurrentRow();
    return row < 0 ? QString() : cxGrid1View->Text(row, QStringLiteral("gl_djh"));
}

// Shows the goods lines of the focused document. For a row without a number, or with a prefix
// outside lineKinds, the caption is emptied and the query closed, so lines of the row focused
// before do not stay on screen.
void PartyLedgerForm::setDjxxList() {
    djxx->clear();
    const QString number = currentNumber();
    if (number.isEmpty() || !hasPrefix(number, kind_.lineKinds)) {
        Q_Jhsp2.Close();
        return;
    }
    // The current row is valid here, because a non-empty number can only have come from a focused
    // row.
    djxx->setText(number + QStringLiteral("  ") + cxGrid1View->Text(cxGrid1View->CurrentRow(), QStringLiteral("dwname")));
    Q_Jhsp2.Close();
    Q_Jhsp2.Open(QStringLiteral("select * from jxc_goodslist where gl_djh=%1 order by id ").arg(SqlQuote(number)));
}

// Previews the focused document in the print kind that its prefix and the ledger's side give
// together: XS becomes "spxs" only on the customer side, CJ becomes "cgjh" only on the supplier
// side. Other prefixes, such as XH, end without a message.
void PartyLedgerForm::btn_ChaKanClick() {
    if (!DetailView()) return;
    const QString number = currentNumber();
    const QString prefix = number.left(2).toUpper();
    QString printKind;
    if (prefix == QLatin1String("XS") && kind_.side->customer)
        printKind = QStringLiteral("spxs");
    else if (prefix == QLatin1String("XT") && kind_.side->customer)
        printKind = QStringLiteral("xsth");
    else if (prefix == QLatin1String("CJ") && !kind_.side->customer)
        printKind = QStringLiteral("cgjh");
    else if (prefix == QLatin1String("CT") && !kind_.side->customer)
        printKind = QStringLiteral("cgth");
    else
        return;
    // The operator may first choose the print style of sales (purchase) documents.
    const bool chooses = printKind == QLatin1String("spxs")   ? StrIsTrue(ParamCs010)
                         : printKind == QLatin1String("cgjh") ? StrIsTrue(ParamCs011)
                                                              : false;
    // The style window learns the document kind through the global PrintStyleDocKind, which is
    // emptied once the window closes. Its result is not examined, so the preview follows however
    // it was closed.
    if (chooses && IsWindowRegistered(QStringLiteral("TF_PrinSele"))) {
        PrintStyleDocKind = printKind;
        ShowModalForm(WindowInstance(QStringLiteral("TF_PrinSele")));
        PrintStyleDocKind.clear();
    }
    report::Report r;
    // ClosePrintLines() must run after the preview whether it succeeds or throws. The exception is
    // passed on so that the caller still learns of the failure.
    try {
        PrepareDocumentPrint(r, number, printKind, QStringLiteral("2"));
        r.Preview(this);
    } catch (...) {
        ClosePrintLines();
        throw;
    }
    ClosePrintLines();
}

// Opens the settlement window for the focused document. The checks go from cheap to costly: view,
// row, prefix, the amounts in the list, and last the document's own record, since the list may be
// older than the database.
void PartyLedgerForm::btn_FukuanClick() {
    if (!DetailView()) {
        MsgInfo(kind_.detailOnly);
        return;
    }
    const int row = cxGrid1View->CurrentRow();
    if (Q_Ysk.IsEmpty() || row < 0) return;
    const QString number = currentNumber();
    if (!hasPrefix(number, kind_.settleKinds)) {
        MsgInfo(kind_.wrongKind);
        return;
    }
    const double due = cxGrid1View->Cell(row, QStringLiteral("k_yfje")).toDouble();
    const double settled = cxGrid1View->Cell(row, QStringLiteral("k_sfje")).toDouble();
    const QString prefix = number.left(2).toUpper();
    // Returns are stored negative: what is still owed on them is below 0.
    bool owes = false;
    // Reads the amount still open on the document from its own table. A number that is not found
    // gives 0, which the tests below treat as nothing owed.
    auto outstanding = [&number](const QString& sql) {
        db::Statement st(Db(), sql);
        st.bind(1, number);
        return st.step() ? st.value(0).toDouble() : 0.0;
    };
    // The list amounts are compared first, so a row already settled there costs no query. A sale
    // of 100 with 60 paid and a ls_yhje of 10 leaves 30, above 0, and is owed; with a ls_yhje of
    // 40 it leaves 0 and is not. A return of -100 with -60 settled leaves -40, below 0, and is
    // owed. Purchases are found by j_sn, the other three tables by gl_djh.
    if (prefix == QLatin1String("XS"))
        owes = settled < due &&
               RoundAmount(outstanding(QStringLiteral(
                   "select ls_yfje-ls_sfje-ifnull(ls_yhje,0)-ifnull(ls_hkje,0) from jxc_lsxsd where gl_djh=?1"))) > 0;
    else if (prefix == QLatin1String("XT"))
        owes = settled > due &&
               RoundAmount(outstanding(QStringLiteral(
                   "select th_yfje-th_sfje-ifnull(th_hkje,0) from jxc_xsthd where gl_djh=?1"))) < 0;
    else if (prefix == QLatin1String("CJ"))
        owes = settled < due &&
               RoundAmount(outstanding(QStringLiteral(
                   "select j_yfje-j_sfje-ifnull(j_yhje,0)-ifnull(j_hkje,0) from jxc_jhd where j_sn=?1"))) > 0;
    else if (prefix == QLatin1String("CT"))
        owes = settled > due &&
               RoundAmount(outstanding(QStringLiteral(
                   "select th_yfje-th_sfje-ifnull(th_hkje,0) from jxc_thd where gl_djh=?1"))) < 0;
    if (!owes) {
        MsgInfo(kind_.nothingOwed);
        return;
    }
    FormBase* dialog = WindowInstance(kind_.settleClass);
    if (!dialog) return;
    // SelectedKey hands the document number to the window and FormParam8 brings its answer back.
    // FormParam8 must be emptied first, or a value left by another window would look like an
    // answer and cause a needless search.
    SelectedKey = number;
    FormParam8.clear();
    ShowModalForm(dialog);
    SelectedKey.clear();
    if (!FormParam8.isEmpty()) btnSearch1Click();
}

// Brings the items up to date with the focused row each time before the menu is handed out, so the
// menu should be obtained through this method and not from PopupMenu1 directly.
QMenu* PartyLedgerForm::PopupMenu() {
    // isVisible() is also false while the window itself is hidden, so this answer holds only once
    // the form is on screen.
    const bool settles = btn_Fukuan->isVisible();
    btnRSk->setVisible(settles);
    btnRSk->setEnabled(settles && hasPrefix(currentNumber(), kind_.settleKinds));
    btnRDybj->setText(GridMsgConfirmed == QLatin1String("1") ? QStringLiteral("保存当前列表布局(&B)")
                                                             : QStringLiteral("定义列表布局(&B)"));
    return PopupMenu1;
}

// DialogMode carries the answer: LedgerRecalcForm sets it to "1" after a completed recalculation,
// and only then is the list read again. It is emptied at the end too, so that the value does not
// reach the next user of this global.
void PartyLedgerForm::btn_CxjsClick() {
    FormBase* dialog = WindowInstance(kind_.recalcClass);
    if (!dialog) return;
    DialogMode.clear();
    ShowModalForm(dialog);
    if (!DialogMode.isEmpty()) btnSearch1Click();
    DialogMode.clear();
}

// Prints the rows of the view showing as last queried, without a new search, and does nothing when
// there are none. The data set name must be the one the template refers to, such as "yskmxb" for
// "yskmxb.fr3".
void PartyLedgerForm::btn_PrinClick() {
    const bool detail = DetailView();
    db::Query& q = detail ? Q_Ysk : Q_Yskhz;
    if (q.IsEmpty()) return;
    report::Report r;
    r.Load(report::TemplatePath(detail ? kind_.detailTemplate : kind_.summaryTemplate));
    r.AddDataSet(detail ? kind_.detailDataSet : kind_.summaryDataSet, &q);
    r.SetTextVariable(QStringLiteral("date1"), tdate11->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.SetTextVariable(QStringLiteral("date2"), tdate12->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.Preview(this);
}

void PartyLedgerForm::btn_ExportClick() {
    (DetailView() ? cxGrid1View : cxGrid2View)->ExportToExcel();
}

// ---- recalculation

TF_Yskgl_Js::TF_Yskgl_Js() : LedgerRecalcForm(QStringLiteral("TF_Yskgl_Js"), true) {}
TF_Yfkgl_Js::TF_Yfkgl_Js() : LedgerRecalcForm(QStringLiteral("TF_Yfkgl_Js"), false) {}

// Only the fixed parts of the window are built here. The party and start date labels stay empty
// until FormActivate copies them from the ledger.
LedgerRecalcForm::LedgerRecalcForm(const QString& name, bool customer)
    : FormBase(name, customer ? QStringLiteral("重新计算应收款") : QStringLiteral("重新计算应付款")),
      customer_(customer) {
    auto* lay = new QVBoxLayout(this);
    auto* grid = new QHBoxLayout;
    grid->addWidget(new QLabel(customer ? QStringLiteral("客户：") : QStringLiteral("供货商："), this));
    ghsname = new QLabel(this);
    ghsname->setObjectName(QStringLiteral("ghsname"));
    grid->addWidget(ghsname, 1);
    grid->addWidget(new QLabel(QStringLiteral("开始日期："), this));
    ksrq = new QLabel(this);
    ksrq->setObjectName(QStringLiteral("ksrq"));
    grid->addWidget(ksrq);
    lay->addLayout(grid);
    auto* text = new QLabel(
        customer ? QStringLiteral("重新计算应收款说明：\n本功能仅用于期末应收与期初应收、本期应收、本期已收不相符时，"
                                  "从开始日期起重新计算所选客户（未选择时为所有客户）的应收款余额。")
                 : QStringLiteral("重新计算应付款说明：\n本功能仅用于期末应付与期初应付、本期应付、本期已付不相符时，"
                                  "从开始日期起重新计算所选供货商（未选择时为所有供货商）的应付款余额。"),
        this);
    text->setWordWrap(true);
    lay->addWidget(text);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnSave = NewButton(this, QStringLiteral("btnSave"), QStringLiteral("确定(F5)"));
    btnExit = NewButton(this, QStringLiteral("btnExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnSave);
    row->addWidget(btnExit);
    lay->addLayout(row);
    BindKey(Qt::Key_F5, btnSave);
    connect(btnSave, &QPushButton::clicked, this, &LedgerRecalcForm::btnSaveClick);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(440, 200);
}

// Finds the ledger window of the same side by its class name. The result is null when the instance
// is missing or of another type, so callers test it before use.
PartyLedgerForm* LedgerRecalcForm::ledger() const {
    return dynamic_cast<PartyLedgerForm*>(
        WindowInstance(customer_ ? QStringLiteral("TF_Yskgl") : QStringLiteral("TF_Yfkgl")));
}

// Takes over the scope chosen in the ledger. An empty party box there means all parties, the same
// reading as in the ledger's own search.
void LedgerRecalcForm::FormActivate() {
    PartyLedgerForm* l = ledger();
    const QString party = l ? l->picker->Box()->text().trimmed() : QString();
    ghsname->setText(party.isEmpty() ? (customer_ ? QStringLiteral("所有客户") : QStringLiteral("所有供货商")) : party);
    // This label is more than display: btnSaveClick passes its text to RecalcLedger as the start
    // date, so its yyyy-MM-dd format has to stay.
    ksrq->setText(l ? l->tdate11->date().toString(QStringLiteral("yyyy-MM-dd")) : QString());
}

void LedgerRecalcForm::btnSaveClick() {
    const QString question = customer_ ? QStringLiteral("重新计算可能会修改期末应收金额，\r\n\r\n并且不可恢复。现在是否重新计算？")
                                       : QStringLiteral("重新计算可能会修改期末应付金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
    if (MsgAsk(question)) {
        const PartySide& s = customer_ ? CustomerSide() : SupplierSide();
        PartyLedgerForm* l = ledger();
        // The box text decides between one party and all of them, while the code comes from the
        // picker. With a party K01 chosen, the statement gains a where clause on the side's code
        // column; otherwise each code in the table is recalculated in order of id.
        const bool one = l && !l->picker->Box()->text().trimmed().isEmpty();
        QString sql = QStringLiteral("select %1 from %2").arg(s.code, s.table);
        if (one) sql += QStringLiteral(" where %1=%2").arg(s.code, SqlQuote(l->picker->Code()));
        sql += QStringLiteral(" order by id");
        // The codes are gathered before the transaction begins, so reading the party table is
        // finished by the time the recalculation writes.
        QStringList parties;
        db::Statement st(Db(), sql);
        while (st.step()) parties << db::ValueToText(st.value(0));
        {
            // One transaction covers all the parties: commit comes after the last of them, so a
            // failure midway does not leave some balances committed and others not.
            db::Transaction tx(Db());
            for (const QString& p : parties) RecalcLedger(p, s.type, ksrq->text());
            tx.commit();
        }
        // Set only after the commit, so a refused question or an exception leaves it empty and the
        // ledger does not reload.
        DialogMode = QStringLiteral("1");
        MsgInfo(QStringLiteral("重新计算完成！"));
    }
    // The window closes as accepted even when the operator answers no. Acceptance therefore does
    // not mean that anything was recalculated, and callers must look at DialogMode.
    accept();
}

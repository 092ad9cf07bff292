// The document window's frame: the entry tab's controls and menus, the pending and query
// tabs beside it, and the hooks a kind's window adds its own controls through.
#include "documents/document_form.h"

#include "documents/pending_tab.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/number_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* newLabel(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

// The button takes no focus, so clicking one leaves the cursor in the field it serves. That field
// therefore gets no FocusOut from the click, and an aid that hides on FocusOut is still there to
// receive it.
QToolButton* newToolButton(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A text box whose text reaches names and SQL: the name-field characters are refused.
QLineEdit* newTextEdit(QWidget* parent, const QString& name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // A length of 0 leaves QLineEdit's own default limit in place; a positive value makes the box
    // refuse further characters.
    if (maxLength > 0) e->setMaxLength(maxLength);
    SetNameFieldFilter(e);
    return e;
}

NumberEdit* newAmountEdit(QWidget* parent, const QString& name) {
    auto* e = new NumberEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(110);
    return e;
}

// Relays key releases and focus changes of a few controls to the form.
class EventRelay : public QObject {
public:
    // Must be set before the relay is installed on a control: calling an empty std::function
    // throws, and events arrive as soon as the filter is in place.
    std::function<bool(QObject*, QEvent*)> fn;
    using QObject::QObject;
    // The handler's result goes straight back to Qt: true would swallow the event before the
    // control sees it, false lets it through.
    bool eventFilter(QObject* o, QEvent* e) override { return fn(o, e); }
};

}  // namespace

// The form keeps the address of the kind, not a copy, so the kind object must outlive the window.
// The entry tab is built first and so takes index 0, then the pending tab, then the query tab if
// the kind has one. cxPage must exist before any of them, since it is their parent.
DocumentForm::DocumentForm(const DocWindowKind& kind)
    : FormBase(kind.className, kind.caption),
      Q_Lines(&Db(), QStringLiteral("Q_Jhsp")),
      Q_Shdj(&Db(), QStringLiteral("Q_Shdj")),
      Q_Shsp(&Db(), QStringLiteral("Q_Shsp")),
      kind_(&kind) {
    resize(1180, 720);
    auto* lay = new QVBoxLayout(this);
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    lay->addWidget(cxPage);
    buildEntryTab();
    pendingTab_ = new PendingTab(*this, *kind_, cxPage);
    cxTab2 = pendingTab_;
    cxPage->addTab(pendingTab_, kind_->pendingTab);
    // queryTab is a factory the kind may leave null. In that case no third tab appears and cxTab3
    // is not assigned here.
    if (kind_->queryTab) {
        cxTab3 = kind_->queryTab(cxPage);
        cxPage->addTab(cxTab3, kind_->queryTabCaption);
    }
    SetEnterMovesFocus(false);
}

DocumentForm::~DocumentForm() = default;

// ------------------------------------------------------------------ building

void DocumentForm::buildEntryTab() {
    // Builds the entry tab from top to bottom: header row, command row, barcode panel, line grid,
    // amounts, account panel, and the save and exit buttons. The layouts show that order, so
    // moving an addLayout or addWidget call moves the row on screen. Signals are connected near
    // the end, once the controls they use exist.
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxPage->addTab(cxTab1, kind_->entryTab);
    auto* lay = new QVBoxLayout(cxTab1);

    // Number, partner, warehouse, date.
    auto* top = new QHBoxLayout;
    // Kept so that AddEntryHeaderControl can put a kind's own control into this row after it has
    // been built.
    entryTop_ = top;
    top->addWidget(newLabel(cxTab1, QStringLiteral("单据号：")));
    jsn = newLabel(cxTab1, QString(), QStringLiteral("jsn"));
    jsn->setMinimumWidth(130);
    jsn->setStyleSheet(QStringLiteral("font-weight:bold;"));
    top->addWidget(jsn);
    top->addSpacing(12);
    lParty_ = newLabel(cxTab1, kind_->party.caption + QStringLiteral("："));
    top->addWidget(lParty_);
    tghs = newTextEdit(cxTab1, QStringLiteral("tghs"));
    tghs->setMinimumWidth(220);
    // The partner box has stretch 2 and each warehouse box 1, so spare width goes to the partner
    // in twice the proportion.
    top->addWidget(tghs, 2);
    btnSeleGhs = newToolButton(cxTab1, QStringLiteral("btnSeleGhs"), QStringLiteral("…"));
    top->addWidget(btnSeleGhs);
    top->addSpacing(12);
    lWarehouse_ = newLabel(cxTab1, kind_->warehouseLabel);
    top->addWidget(lWarehouse_);
    comCk = new CodedCombo(cxTab1);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(140);
    top->addWidget(comCk, 1);
    // comCk2 is created only when the kind names a field for the receiving warehouse. For other
    // kinds it is not assigned here, so code that uses it has to test the kind or the pointer
    // first.
    if (!kind_->inWarehouse.isEmpty()) {
        top->addSpacing(12);
        top->addWidget(newLabel(cxTab1, kind_->inWarehouseLabel));
        comCk2 = new CodedCombo(cxTab1);
        comCk2->setObjectName(QStringLiteral("comCk2"));
        comCk2->setMinimumWidth(140);
        top->addWidget(comCk2, 1);
    }
    top->addSpacing(12);
    lDate_ = newLabel(cxTab1, kind_->dateLabel);
    top->addWidget(lDate_);
    dateCg = new QDateEdit(cxTab1);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    top->addWidget(dateCg);
    lay->addLayout(top);
    // The three partner controls are created for every kind and hidden where unused, not left out:
    // the click connection of btnSeleGhs and the event relay on tghs are set up further down
    // without a check on the kind.
    if (!kind_->hasParty()) {
        // Stock documents have no partner.
        for (QWidget* w :
             {static_cast<QWidget*>(lParty_), static_cast<QWidget*>(tghs), static_cast<QWidget*>(btnSeleGhs)})
            w->hide();
        // Takes over the stretch of 2 the hidden partner box had, so the warehouse and date fields
        // do not spread across the freed space.
        top->addStretch(2);
    }

    // Commands.
    auto* cmds = new QHBoxLayout;
    btnAddOld = NewButton(cxTab1, QStringLiteral("btnAddOld"), kind_->addGoodsCaption);
    btnAddNew = NewButton(cxTab1, QStringLiteral("btnAddNew"), QStringLiteral("新商品添加(F9)"));
    btnImport = NewButton(cxTab1, QStringLiteral("btnImport"), QStringLiteral("导入、导出"));
    btnImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
    // QPushButton::setMenu does not take ownership, so the button is given as the menu's parent to
    // have the menu deleted along with it. The print menu below follows the same rule.
    auto* importMenu = new QMenu(btnImport);
    mnuImportExcel = importMenu->addAction(QStringLiteral("从Excel导入%1(&E)").arg(kind_->title));
    mnuImportExcel->setObjectName(QStringLiteral("mnuImportExcel"));
    mnuExportExcel = importMenu->addAction(QStringLiteral("导出%1到Excel(&X)").arg(kind_->title));
    mnuExportExcel->setObjectName(QStringLiteral("mnuExportExcel"));
    btnImport->setMenu(importMenu);
    btnModi = NewButton(cxTab1, QStringLiteral("btnModi"), QStringLiteral("修改"));
    btnDel = NewButton(cxTab1, QStringLiteral("btnDel"), QStringLiteral("删除"));
    btnPrin = NewButton(cxTab1, QStringLiteral("btnPrin"), QStringLiteral("打印"));
    auto* prinMenu = new QMenu(btnPrin);
    btnPrin_W = prinMenu->addAction(QStringLiteral("打印单据(&W)"));
    btnPrin_W->setObjectName(QStringLiteral("btnPrin_W"));
    btnPrin_X = prinMenu->addAction(QStringLiteral("预览单据(&X)"));
    btnPrin_X->setObjectName(QStringLiteral("btnPrin_X"));
    btnPrin->setMenu(prinMenu);
    btnHt = NewButton(cxTab1, QStringLiteral("btnHt"), QStringLiteral("添加合同"));
    btnCgdImport = NewButton(cxTab1, QStringLiteral("btnCgdImport"), QStringLiteral("导入订单"));
    for (QPushButton* b : {btnAddOld, btnAddNew, btnImport, btnModi, btnDel, btnPrin, btnHt, btnCgdImport})
        cmds->addWidget(b);
    // Stored for AddEntryCommand, which counts back from the end of this row. It relies on exactly
    // two items following the buttons: the stretch and LHtMsg. Anything appended after them would
    // shift where a kind's buttons land.
    entryCommands_ = cmds;
    cmds->addStretch(1);
    LHtMsg = newLabel(cxTab1, QString(), QStringLiteral("LHtMsg"));
    cmds->addWidget(LHtMsg);
    lay->addLayout(cmds);

    // The panel has to be built before the grid menu below, whose toggle reads and changes
    // RzPanel_Tm.
    buildBarcodePanel(cxTab1);
    lay->addWidget(RzPanel_Tm);

    cxGrid = new DataGrid(cxTab1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_Lines);
    const DocLineMap& l = kind_->line;
    // Columns the kind has no field for are left out.
    auto column = [this](const QString& field, const QString& caption, int width) {
        // An empty field name means the kind has no such value. This test lets the calls below
        // list the columns of all kinds in one fixed order, with the ones that do not apply
        // dropping out.
        if (!field.isEmpty()) cxGrid->AddColumn(field, caption, width);
    };
    const bool priced = !l.price.isEmpty();
    column(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    column(QStringLiteral("g_name"), QStringLiteral("商品名称"), 170);
    // The unit is the one mapped column with a fallback: a kind that names no unit field shows
    // dw_name, so the column is present either way.
    column(l.unit.isEmpty() ? QStringLiteral("dw_name") : l.unit, QStringLiteral("单位"), 50);
    column(QStringLiteral("gg_name"), kind_->lineSizeCaption, 80);
    column(QStringLiteral("color_name"), kind_->lineColorCaption, 50);
    // The colour column is added and then hidden, so it still exists in the grid under its field
    // name.
    if (!kind_->lineColorShown) cxGrid->SetColumnVisible(QStringLiteral("color_name"), false);
    column(l.retail, QStringLiteral("零售价"), 70);
    column(l.price, QStringLiteral("单价"), 70);
    column(l.salePrice, QStringLiteral("售价"), 70);
    column(l.discount, QStringLiteral("折扣"), 50);
    // The discounted price needs both a discount and a price field. With a discount but no price,
    // an empty name is passed and the column helper skips it.
    if (!l.discount.isEmpty())
        column(priced ? QStringLiteral("dj") : QString(), QStringLiteral("折后价"), 70);
    column(l.qty, QStringLiteral("数量"), 70);
    column(l.amount, QStringLiteral("金额"), 80);
    column(l.taxRate, QStringLiteral("税率"), 50);
    column(l.taxPrice, QStringLiteral("含税单价"), 70);
    column(l.taxAmount, QStringLiteral("税额"), 70);
    // The total also depends on the price field: a kind that maps a total but no price gets no
    // total column.
    column(priced ? l.total : QString(), QStringLiteral("总金额"), 90);
    column(l.batchDate, QStringLiteral("生产日期"), 85);
    // The kind's extra columns sit after the production date and before the manufacturer, in the
    // order the kind lists them.
    for (const auto& [field, caption] : kind_->extraLineColumns) column(field, caption, 120);
    column(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100);
    column(l.remark, QStringLiteral("备注"), 100);
    // The count hangs on g_sn because that column is added for every kind.
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    // Without this policy Qt does not emit customContextMenuRequested, and the menu handler below
    // would not run.
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(cxGrid, 1);

    gridMenu = new QMenu(cxGrid);
    // Without the barcode panel's item the accelerators move up by one letter.
    const bool scan = kind_->barcodeEntry;
    // A caption given by the kind wins and carries its own accelerator. Otherwise the first four
    // entries use V, W, X, Y with barcode entry and W, X, Y, Z without it, so a new entry has to
    // fit both runs.
    QAction* aAdd = gridMenu->addAction(!kind_->gridAddCaption.isEmpty() ? kind_->gridAddCaption
                                        : scan                            ? QStringLiteral("新增商品(&V)")
                                                                          : QStringLiteral("增加商品(&W)"));
    QAction* aModi =
        gridMenu->addAction(scan ? QStringLiteral("修改商品(&W)") : QStringLiteral("修改商品(&X)"));
    QAction* aDel =
        gridMenu->addAction(scan ? QStringLiteral("删除商品(&X)") : QStringLiteral("删除商品(&Y)"));
    QMenu* printSub =
        gridMenu->addMenu(scan ? QStringLiteral("打印单据(&Y)") : QStringLiteral("打印单据(&Z)"));
    // A submenu is shown or hidden through its menu action, so that action is kept for the popup
    // handler to switch.
    mnuGridPrint = printSub->menuAction();
    QAction* aPrint = printSub->addAction(
        kind_->gridPrintCaption.isEmpty() ? QStringLiteral("打印单据(&Y)") : kind_->gridPrintCaption);
    QAction* aPreview = printSub->addAction(QStringLiteral("预览单据(&Z)"));
    // The key is inserted behind the ampersand: a barcodeSwitchKey of Z, for example, gives (&Z).
    // The popup handler sets the text again to match the panel's state.
    mnuTmPanel = gridMenu->addAction(QStringLiteral("隐藏条码输入面板(&%1)").arg(kind_->barcodeSwitchKey));
    mnuTmPanel->setObjectName(QStringLiteral("mnuTmPanel"));
    mnuTmPanel->setVisible(scan);
    // The menu entries call the same handlers as the command buttons, so a change to a handler
    // affects both.
    connect(aAdd, &QAction::triggered, this, &DocumentForm::btnAddOldClick);
    connect(aModi, &QAction::triggered, this, &DocumentForm::btnModiClick);
    connect(aDel, &QAction::triggered, this, &DocumentForm::btnDelClick);
    connect(aPrint, &QAction::triggered, this, &DocumentForm::btnPrin_WClick);
    connect(aPreview, &QAction::triggered, this, &DocumentForm::btnPrin_XClick);
    connect(mnuTmPanel, &QAction::triggered, this,
            [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); });
    // The entries are adjusted on each popup because the lines, the print parameter and the panel
    // can change between two openings. Editing and deleting need at least one line; printing needs
    // a line and also ParamBcqdy not being true.
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this, aModi, aDel](const QPoint& pos) {
        const bool lines = !Q_Lines.IsEmpty();
        aModi->setVisible(lines);
        aDel->setVisible(lines);
        mnuGridPrint->setVisible(lines && !StrIsTrue(ParamBcqdy));
        mnuTmPanel->setVisible(kind_->barcodeEntry);
        // isVisible is also false while a parent is hidden, but the menu opens from the visible
        // grid on the same tab, so here it reflects the panel's own state.
        mnuTmPanel->setText((RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&%1)")
                                                     : QStringLiteral("显示条码输入面板(&%1)"))
                                .arg(kind_->barcodeSwitchKey));
        // A scroll area reports this position in viewport coordinates, so it is mapped through the
        // viewport; mapping through the grid itself would shift the menu by the header's size.
        // popup returns at once, without waiting for a choice.
        gridMenu->popup(cxGrid->viewport()->mapToGlobal(pos));
    });
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });

    // Amounts, handler, remark, invoice, freight.
    auto* bottom = new QGridLayout;
    lyfje = newLabel(cxTab1, kind_->dueLabel, QStringLiteral("lyfje"));
    tyfje = newAmountEdit(cxTab1, QStringLiteral("tyfje"));
    // The due amount cannot be typed over by the operator, while the paid amount beside it stays
    // open for input.
    tyfje->setReadOnly(true);
    lsfje = newLabel(cxTab1, kind_->paidLabel, QStringLiteral("lsfje"));
    tsfje = newAmountEdit(cxTab1, QStringLiteral("tsfje"));
    comJsfs = new QComboBox(cxTab1);
    comJsfs->setObjectName(QStringLiteral("comJsfs"));
    comJsfs->setMinimumWidth(130);
    comUser = new CodedCombo(cxTab1);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(110);
    btnUser = newToolButton(cxTab1, QStringLiteral("btnUser"), QStringLiteral("…"));
    // Hidden until the event relay shows it on entry to comUser or comJsfs; btnDjbz works the same
    // way for tnote.
    btnUser->hide();
    lsn2 = newLabel(cxTab1, QStringLiteral("原始单号："), QStringLiteral("lsn2"));
    tsn2 = newTextEdit(cxTab1, QStringLiteral("tsn2"), 16);
    tnote = newTextEdit(cxTab1, QStringLiteral("tnote"), 200);
    btnDjbz = newToolButton(cxTab1, QStringLiteral("btnDjbz"), QStringLiteral("…"));
    btnDjbz->hide();
    lfpno = newLabel(cxTab1, QStringLiteral("发票号："), QStringLiteral("lfpno"));
    tfpno = newTextEdit(cxTab1, QStringLiteral("tfpno"), 32);
    tfpje = newAmountEdit(cxTab1, QStringLiteral("tfpje"));
    lyf = newLabel(cxTab1, QStringLiteral("运费："), QStringLiteral("lyf"));
    tyf = newAmountEdit(cxTab1, QStringLiteral("tyf"));
    lbzf = newLabel(cxTab1, QStringLiteral("包装费："), QStringLiteral("lbzf"));
    tbzf = newAmountEdit(cxTab1, QStringLiteral("tbzf"));
    chkYf = new QCheckBox(QStringLiteral("我方付费"), cxTab1);
    chkYf->setObjectName(QStringLiteral("chkYf"));
    chkZj = new QCheckBox(kind_->directCaption, cxTab1);
    chkZj->setObjectName(QStringLiteral("chkZj"));

    bottom->addWidget(lyfje, 0, 0);
    bottom->addWidget(tyfje, 0, 1);
    bottom->addWidget(lsfje, 0, 2);
    bottom->addWidget(tsfje, 0, 3);
    bottom->addWidget(comJsfs, 0, 4);
    bottom->addWidget(newLabel(cxTab1, QStringLiteral("经办人：")), 0, 5);
    // The box and its button share one grid cell, so showing or hiding the button resizes only the
    // box and leaves the other columns in place. The note and its button are nested for the same
    // reason.
    auto* userBox = new QHBoxLayout;
    userBox->addWidget(comUser, 1);
    userBox->addWidget(btnUser);
    bottom->addLayout(userBox, 0, 6);
    bottom->addWidget(lsn2, 0, 7);
    bottom->addWidget(tsn2, 0, 8);
    bottom->addWidget(newLabel(cxTab1, QStringLiteral("备注：")), 1, 0);
    auto* noteBox = new QHBoxLayout;
    noteBox->addWidget(tnote, 1);
    noteBox->addWidget(btnDjbz);
    // Row 0 fills columns 0 to 8. Here the note spans columns 1 to 4, the invoice label takes 5
    // and the invoice boxes span 6 to 8, so both rows end at the same edge. A column added to row
    // 0 means these spans need adjusting.
    bottom->addLayout(noteBox, 1, 1, 1, 4);
    bottom->addWidget(lfpno, 1, 5);
    auto* invoiceBox = new QHBoxLayout;
    invoiceBox->addWidget(tfpno, 1);
    invoiceBox->addWidget(tfpje, 1);
    bottom->addLayout(invoiceBox, 1, 6, 1, 3);
    bottom->addWidget(lyf, 2, 0);
    bottom->addWidget(tyf, 2, 1);
    bottom->addWidget(lbzf, 2, 2);
    bottom->addWidget(tbzf, 2, 3);
    bottom->addWidget(chkYf, 2, 4);
    bottom->addWidget(chkZj, 2, 5, 1, 2);
    lay->addLayout(bottom);
    if (!kind_->hasParty() || kind_->header.due.isEmpty()) {
        // Without the amounts the handler and the note share the row evenly.
        comUser->setMaximumWidth(240);
        tnote->setMinimumWidth(480);
    }

    // The payment account panel, shown while the paid amount is entered.
    RzPanel_Yhzh = new QFrame(cxTab1);
    RzPanel_Yhzh->setObjectName(QStringLiteral("RzPanel_Yhzh"));
    static_cast<QFrame*>(RzPanel_Yhzh)->setFrameShape(QFrame::StyledPanel);
    auto* yhzh = new QHBoxLayout(RzPanel_Yhzh);
    yhzh->addWidget(newLabel(RzPanel_Yhzh, kind_->accountLabel));
    comYhzh = new CodedCombo(RzPanel_Yhzh);
    comYhzh->setObjectName(QStringLiteral("comYhzh"));
    comYhzh->setMinimumWidth(150);
    yhzh->addWidget(comYhzh);
    auto* closeYhzh = newToolButton(RzPanel_Yhzh, QStringLiteral("btnYhzhClose"), QStringLiteral("X"));
    yhzh->addWidget(closeYhzh);
    yhzh->addStretch(1);
    // Starts hidden and takes no room in the layout until shown. The close button and the event
    // relay both put it away through hideAccountPanel.
    RzPanel_Yhzh->hide();
    lay->addWidget(RzPanel_Yhzh);
    connect(closeYhzh, &QToolButton::clicked, this, &DocumentForm::hideAccountPanel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = NewButton(cxTab1, QStringLiteral("btnOK"), QStringLiteral("保存(F5)"));
    btnCancel = NewButton(cxTab1, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);

    // Created last among the tab's children, so it is stacked above the controls it covers when it
    // opens.
    buildPartnerPanel(cxTab1);

    connect(btnAddOld, &QPushButton::clicked, this, &DocumentForm::btnAddOldClick);
    connect(btnAddNew, &QPushButton::clicked, this, &DocumentForm::btnAddNewClick);
    connect(btnModi, &QPushButton::clicked, this, &DocumentForm::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &DocumentForm::btnDelClick);
    connect(mnuImportExcel, &QAction::triggered, this, &DocumentForm::btnImportClick);
    connect(mnuExportExcel, &QAction::triggered, this, &DocumentForm::btnExportClick);
    connect(btnPrin_W, &QAction::triggered, this, &DocumentForm::btnPrin_WClick);
    connect(btnPrin_X, &QAction::triggered, this, &DocumentForm::btnPrin_XClick);
    connect(btnHt, &QPushButton::clicked, this, &DocumentForm::btnHtClick);
    connect(btnCgdImport, &QPushButton::clicked, this, &DocumentForm::btnCgdImportClick);
    connect(btnOK, &QPushButton::clicked, this, &DocumentForm::btnOKClick);
    // Goes through QWidget::close, so leaving by this button runs the same close event as the
    // window's own close box.
    connect(btnCancel, &QPushButton::clicked, this, &DocumentForm::close);
    connect(btnUser, &QToolButton::clicked, this, &DocumentForm::btnUserClick);
    connect(btnDjbz, &QToolButton::clicked, this, &DocumentForm::btnDjbzClick);
    connect(btnSeleGhs, &QToolButton::clicked, this, &DocumentForm::btnSeleGhsClick);
    // The lambda drops the new date, so dateCgChange has to read it from the field. The signal
    // also fires when code sets the date, which is why SetEntryKind blocks it.
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });

    // Entering a field shows or hides the aids beside it.
    auto* relay = new EventRelay(this);
    // Runs for the seven controls listed below and tells them apart by the object pointer. A
    // control added to a branch here must also be added to that list, or its events do not arrive.
    relay->fn = [this](QObject* o, QEvent* e) {
        if (e->type() == QEvent::FocusIn) {
            if (o == tsfje) tsfjeEnter();
            if (o == comUser || o == comJsfs) {
                // The handler box and the payment method box share this one button, so entering
                // either shows it.
                btnUser->show();
                hideAccountPanel();
            }
            if (o == tnote) {
                btnDjbz->show();
                hideAccountPanel();
            }
            // These fields have no aid of their own and only put the account panel away. tsfje is
            // absent on purpose, as the panel serves that field.
            if (o == comCk || o == tghs || o == cxGrid) hideAccountPanel();
        } else if (e->type() == QEvent::FocusOut) {
            // The aid stays while the operator moves onto it.
            QWidget* next = QApplication::focusWidget();
            // Qt updates the focus widget before it sends FocusOut, so next is already the control
            // being entered. Moving between comUser and comJsfs hides the button here, and the
            // FocusIn that follows shows it again.
            if ((o == comUser || o == comJsfs) && next != btnUser) btnUser->hide();
            if (o == tnote && next != btnDjbz) btnDjbz->hide();
        } else if (e->type() == QEvent::KeyRelease && o == tghs) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Handled on release, when tghs already holds the typed character. Escape, F5 and both
            // Enter keys are left out because they are commands, not search text; other keys,
            // arrows included, do reach tghsKeyUp.
            if (key != Qt::Key_Escape && key != Qt::Key_F5 && key != Qt::Key_Return && key != Qt::Key_Enter)
                tghsKeyUp();
        }
        // The relay only watches: returning true would keep focus changes and keys from the
        // controls themselves.
        return false;
    };
    for (QWidget* w :
         {static_cast<QWidget*>(tsfje), static_cast<QWidget*>(comUser), static_cast<QWidget*>(comJsfs),
          static_cast<QWidget*>(tnote), static_cast<QWidget*>(comCk), static_cast<QWidget*>(tghs),
          static_cast<QWidget*>(cxGrid)})
        w->installEventFilter(relay);
    btnUser->setFocusPolicy(Qt::NoFocus);
    btnDjbz->setFocusPolicy(Qt::NoFocus);
}

// Builds the partner search panel as a frame that belongs to the entry tab but to no layout. It
// therefore floats over the other controls, and whoever opens it has to give it its place and
// size. It is built for every kind, including those whose partner controls are hidden.
void DocumentForm::buildPartnerPanel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("RzPanelGhs"));
    frame->setFrameShape(QFrame::Box);
    frame->setAutoFillBackground(true);
    RzPanelGhs = frame;
    auto* lay = new QVBoxLayout(frame);
    auto* search = new QHBoxLayout;
    search->addWidget(newLabel(frame, QStringLiteral("查找%1(F2)：").arg(kind_->party.caption)));
    tkey = newTextEdit(frame, QStringLiteral("tkey"));
    search->addWidget(tkey, 1);
    lay->addLayout(search);
    ghsGrid = new DataGrid(frame);
    ghsGrid->setObjectName(QStringLiteral("ghsGrid"));
    // A kind without a partner list leaves listQuery null, and the grid then stays without a
    // query.
    if (kind_->party.listQuery) ghsGrid->SetQuery(&kind_->party.listQuery());
    ghsGrid->AddColumn(kind_->party.code, QStringLiteral("编号"), 70);
    ghsGrid->AddColumn(kind_->party.name, QStringLiteral("名称"), 180);
    ghsGrid->AddColumn(kind_->party.contact, QStringLiteral("联系人"), 70);
    ghsGrid->AddColumn(kind_->party.phone, QStringLiteral("电话"), 100);
    ghsGrid->AddColumn(kind_->party.address, QStringLiteral("地址"), 160);
    ghsGrid->AddColumn(kind_->party.balance, kind_->party.balanceCaption, 100);
    ghsGrid->SetFooterCount(kind_->party.code, QStringLiteral("记录数："));
    lay->addWidget(ghsGrid, 1);
    auto* row = new QHBoxLayout;
    btnGhsAdd =
        NewButton(frame, QStringLiteral("btnGhsAdd"), QStringLiteral("添加%1(F8)").arg(kind_->party.caption));
    btnGhsModi = NewButton(frame, QStringLiteral("btnGhsModi"), QStringLiteral("修改(F9)"));
    btnGhsOK = NewButton(frame, QStringLiteral("btnGhsOK"), QStringLiteral("确定(F5)"));
    btnGhsExit = NewButton(frame, QStringLiteral("btnGhsExit"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnGhsAdd);
    row->addWidget(btnGhsModi);
    row->addStretch(1);
    row->addWidget(btnGhsOK);
    row->addWidget(btnGhsExit);
    lay->addLayout(row);
    frame->hide();
    // textChanged fires for text set by code as well as for typing, so clearing or presetting tkey
    // also runs the search handler.
    connect(tkey, &QLineEdit::textChanged, this, [this] { tkeyChange(); });
    // A double click on a row acts like the OK button; the row number is not passed on.
    connect(ghsGrid, &DataGrid::RowDoubleClicked, this, [this](int) { btnGhsOKClick(); });
    connect(btnGhsOK, &QPushButton::clicked, this, &DocumentForm::btnGhsOKClick);
    connect(btnGhsAdd, &QPushButton::clicked, this, &DocumentForm::btnGhsAddClick);
    connect(btnGhsModi, &QPushButton::clicked, this, &DocumentForm::btnGhsModiClick);
    connect(btnGhsExit, &QPushButton::clicked, this, &DocumentForm::btnGhsExitClick);
    // F8 adds a partner while the panel is open.
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    // The shortcut belongs to the form and is active across the whole window, so the visibility
    // test is what keeps F8 from adding a partner while the panel is closed.
    connect(f8, &QShortcut::activated, this, [this] {
        if (RzPanelGhs->isVisible()) btnGhsAddClick();
    });
}

// Builds the barcode row: the input box, an options menu and a close button. Hiding it by the menu
// or the button only hides the frame, so the text and the option switches survive until the grid
// menu shows it again.
void DocumentForm::buildBarcodePanel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("RzPanel_Tm"));
    frame->setFrameShape(QFrame::StyledPanel);
    RzPanel_Tm = frame;
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(newLabel(frame, QStringLiteral("条码：")));
    tSptm = newTextEdit(frame, QStringLiteral("tSptm"), 64);
    tSptm->setMinimumWidth(260);
    row->addWidget(tSptm);
    auto* options = newToolButton(frame, QStringLiteral("btnTmMenu"), QStringLiteral("选项"));
    // A click opens the menu directly, since the button has no action of its own.
    options->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(options);
    mnuOneBarcode = menu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
    mnuOneBarcode->setObjectName(QStringLiteral("mnuOneBarcode"));
    // Both switches start unchecked here; the action itself holds the state.
    mnuOneBarcode->setCheckable(true);
    mnuOpenEditor = menu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    mnuOpenEditor->setObjectName(QStringLiteral("mnuOpenEditor"));
    mnuOpenEditor->setCheckable(true);
    // Tied lines are never taken twice: their panel has no duplicate switch.
    mnuOneBarcode->setVisible(!kind_->tiedLines());
    // With the duplicate switch visible, Y and Z are taken and hiding uses X. For tied lines that
    // switch is gone, so hiding moves to the free Y.
    QAction* hide = menu->addAction(kind_->tiedLines() ? QStringLiteral("隐藏条码输入面板(&Y)")
                                                       : QStringLiteral("隐藏条码输入面板(&X)"));
    hide->setObjectName(QStringLiteral("mnuHideTm"));
    options->setMenu(menu);
    row->addWidget(options);
    auto* close = newToolButton(frame, QStringLiteral("btnTmClose"), QStringLiteral("X"));
    row->addWidget(close);
    row->addStretch(1);
    connect(hide, &QAction::triggered, frame, &QWidget::hide);
    connect(close, &QToolButton::clicked, frame, &QWidget::hide);
    // Barcode scanners commonly end a code with Enter, so a scan and a typed code followed by
    // Enter arrive by the same path.
    connect(tSptm, &QLineEdit::returnPressed, this, &DocumentForm::tSptmKeyDown);
}

// Turns the open entry tab over to another kind without rebuilding it. Called with the current
// kind it keeps the number and the columns, but still sets the date to today and reloads the
// lines.
void DocumentForm::SetEntryKind(const DocWindowKind& kind) {
    // Kinds are compared by address, so each must exist as one shared object; an equal copy would
    // count as a change and give up the number.
    if (&kind != kind_) {
        // Must run while kind_ still points to the old kind, because the number on display was
        // drawn for that one. The label is cleared afterwards so that the old number does not
        // carry over.
        ReleaseUnusedEntryNumber(*kind_, jsn->text());
        jsn->clear();
    }
    // The lines' columns follow the kind's field names (报损 bs_sl, 报溢 by_sl …), with their
    // formats and footer sums.
    const DocLineMap& was = kind_->line;
    // Both references point into the kind objects, not through kind_, so they stay valid when
    // kind_ is switched below.
    const DocLineMap& now = kind.line;
    const std::pair<const QString*, const QString*> fields[] = {
        {&was.qty, &now.qty},           {&was.price, &now.price},         {&was.amount, &now.amount},
        {&was.taxRate, &now.taxRate},   {&was.taxPrice, &now.taxPrice},   {&was.taxAmount, &now.taxAmount},
        {&was.total, &now.total},       {&was.discount, &now.discount},   {&was.batchDate, &now.batchDate},
        {&was.remark, &now.remark},     {&was.retail, &now.retail},       {&was.salePrice, &now.salePrice}};
    bool renamed = false;
    // A column is renamed only if both kinds have the field under different names. For the
    // quantity, bs_sl becomes by_sl; if one side is empty or the names match, the column stays as
    // it is. Columns are not added or removed here.
    for (const auto& [from, to] : fields)
        if (!from->isEmpty() && !to->isEmpty() && *from != *to) {
            cxGrid->SetColumnField(*from, *to);
            renamed = true;
        }
    // Switched only after the old number is released and the names are compared. The helpers
    // called from here on receive no kind, so they have to find the new one in place.
    kind_ = &kind;
    // Skipped when no name changed, as the column setup then still fits.
    if (renamed) applyRightsAndColumns();
    lWarehouse_->setText(kind.warehouseLabel);
    lDate_->setText(kind.dateLabel);
    cxPage->setTabText(cxPage->indexOf(cxTab1), kind.entryTab);
    DocKind = kind.docKind;
    // Blocked so that setting today's date does not run dateCgChange in the middle of the switch;
    // the number and lastDate_ are brought up to date explicitly below.
    dateCg->blockSignals(true);
    dateCg->setDate(Today());
    dateCg->blockSignals(false);
    // Has to come before openGridViewData, which takes the number from jsn, and after the date and
    // DocKind are set for the new kind.
    drawHeldNumber();
    // Records the date just set, since the blocked signal gave dateCgChange no chance to react to
    // it.
    lastDate_ = DateText(dateCg->date());
    openGridViewData(jsn->text());
}

// Inserts at the front of the header row, left of the number caption. Each call goes before the
// previous one: adding A and then B shows B, A.
void DocumentForm::AddEntryHeaderControl(QWidget* widget) {
    widget->setParent(cxTab1);
    entryTop_->insertWidget(0, widget);
}

// As built, the row holds 8 buttons, the stretch and the note, 10 items, so the first extra button
// goes in at index 8. The next call counts 11 and uses index 9, so added buttons keep their order
// of calling from left to right.
void DocumentForm::AddEntryCommand(QPushButton* button) {
    // Before the stretch and the contract note that close the row.
    entryCommands_->insertWidget(entryCommands_->count() - 2, button);
}

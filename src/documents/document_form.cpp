#include "documents/document_form.h"

#include "documents/doc_check.h"
#include "documents/doc_print.h"
#include "documents/pending_tab.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/handler_picker_form.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/remark_form.h"
#include "common/ui/window_registry.h"
#include "platform/report/report.h"
#include "posting/guards.h"
#include "posting/print_lines.h"
#include "posting/print_variables.h"
#include "posting/stock.h"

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
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kDiscountGoodsCode = QStringLiteral("00000000");

// Flags compared with "0" and "False" only: an empty flag counts as on.
bool notOff(const QString& flag) {
    return flag != QLatin1String("0") && flag != QLatin1String("False");
}

QLabel* newLabel(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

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
    std::function<bool(QObject*, QEvent*)> fn;
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override { return fn(o, e); }
};

}  // namespace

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
    if (kind_->queryTab) {
        cxTab3 = kind_->queryTab(cxPage);
        cxPage->addTab(cxTab3, kind_->queryTabCaption);
    }
    SetEnterMovesFocus(false);
}

DocumentForm::~DocumentForm() = default;

// ------------------------------------------------------------------ building

void DocumentForm::buildEntryTab() {
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxPage->addTab(cxTab1, kind_->entryTab);
    auto* lay = new QVBoxLayout(cxTab1);

    // Number, partner, warehouse, date.
    auto* top = new QHBoxLayout;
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
    if (!kind_->hasParty()) {
        // Stock documents have no partner.
        for (QWidget* w :
             {static_cast<QWidget*>(lParty_), static_cast<QWidget*>(tghs), static_cast<QWidget*>(btnSeleGhs)})
            w->hide();
        top->addStretch(2);
    }

    // Commands.
    auto* cmds = new QHBoxLayout;
    btnAddOld = NewButton(cxTab1, QStringLiteral("btnAddOld"), kind_->addGoodsCaption);
    btnAddNew = NewButton(cxTab1, QStringLiteral("btnAddNew"), QStringLiteral("新商品添加(F9)"));
    btnImport = NewButton(cxTab1, QStringLiteral("btnImport"), QStringLiteral("导入、导出"));
    btnImport->setToolTip(QStringLiteral("模板中标题为红色的列,要求必须输入！"));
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
    entryCommands_ = cmds;
    cmds->addStretch(1);
    LHtMsg = newLabel(cxTab1, QString(), QStringLiteral("LHtMsg"));
    cmds->addWidget(LHtMsg);
    lay->addLayout(cmds);

    buildBarcodePanel(cxTab1);
    lay->addWidget(RzPanel_Tm);

    cxGrid = new DataGrid(cxTab1);
    cxGrid->setObjectName(QStringLiteral("cxGrid"));
    cxGrid->SetQuery(&Q_Lines);
    const DocLineMap& l = kind_->line;
    // Columns the kind has no field for are left out.
    auto column = [this](const QString& field, const QString& caption, int width) {
        if (!field.isEmpty()) cxGrid->AddColumn(field, caption, width);
    };
    const bool priced = !l.price.isEmpty();
    column(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    column(QStringLiteral("g_name"), QStringLiteral("商品名称"), 170);
    column(l.unit.isEmpty() ? QStringLiteral("dw_name") : l.unit, QStringLiteral("单位"), 50);
    column(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    column(QStringLiteral("color_name"), QStringLiteral("颜色"), 50);
    column(l.retail, QStringLiteral("零售价"), 70);
    column(l.price, QStringLiteral("单价"), 70);
    column(l.salePrice, QStringLiteral("售价"), 70);
    column(l.discount, QStringLiteral("折扣"), 50);
    if (!l.discount.isEmpty())
        column(priced ? QStringLiteral("dj") : QString(), QStringLiteral("折后价"), 70);
    column(l.qty, QStringLiteral("数量"), 70);
    column(l.amount, QStringLiteral("金额"), 80);
    column(l.taxRate, QStringLiteral("税率"), 50);
    column(l.taxPrice, QStringLiteral("含税单价"), 70);
    column(l.taxAmount, QStringLiteral("税额"), 70);
    column(priced ? l.total : QString(), QStringLiteral("总金额"), 90);
    column(l.batchDate, QStringLiteral("生产日期"), 85);
    for (const auto& [field, caption] : kind_->extraLineColumns) column(field, caption, 120);
    column(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100);
    column(l.remark, QStringLiteral("备注"), 100);
    cxGrid->SetFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    cxGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(cxGrid, 1);

    gridMenu = new QMenu(cxGrid);
    // Without the barcode panel's item the accelerators move up by one letter.
    const bool scan = kind_->barcodeEntry;
    QAction* aAdd =
        gridMenu->addAction(scan ? QStringLiteral("新增商品(&V)") : QStringLiteral("增加商品(&W)"));
    QAction* aModi =
        gridMenu->addAction(scan ? QStringLiteral("修改商品(&W)") : QStringLiteral("修改商品(&X)"));
    QAction* aDel =
        gridMenu->addAction(scan ? QStringLiteral("删除商品(&X)") : QStringLiteral("删除商品(&Y)"));
    QMenu* printSub =
        gridMenu->addMenu(scan ? QStringLiteral("打印单据(&Y)") : QStringLiteral("打印单据(&Z)"));
    mnuGridPrint = printSub->menuAction();
    QAction* aPrint = printSub->addAction(QStringLiteral("打印单据(&Y)"));
    QAction* aPreview = printSub->addAction(QStringLiteral("预览单据(&Z)"));
    mnuTmPanel = gridMenu->addAction(QStringLiteral("隐藏条码输入面板(&%1)").arg(kind_->barcodeSwitchKey));
    mnuTmPanel->setObjectName(QStringLiteral("mnuTmPanel"));
    mnuTmPanel->setVisible(scan);
    connect(aAdd, &QAction::triggered, this, &DocumentForm::btnAddOldClick);
    connect(aModi, &QAction::triggered, this, &DocumentForm::btnModiClick);
    connect(aDel, &QAction::triggered, this, &DocumentForm::btnDelClick);
    connect(aPrint, &QAction::triggered, this, &DocumentForm::btnPrin_WClick);
    connect(aPreview, &QAction::triggered, this, &DocumentForm::btnPrin_XClick);
    connect(mnuTmPanel, &QAction::triggered, this,
            [this] { RzPanel_Tm->setVisible(!RzPanel_Tm->isVisible()); });
    connect(cxGrid, &QWidget::customContextMenuRequested, this, [this, aModi, aDel](const QPoint& pos) {
        const bool lines = !Q_Lines.IsEmpty();
        aModi->setVisible(lines);
        aDel->setVisible(lines);
        mnuGridPrint->setVisible(lines && !StrIsTrue(ParamBcqdy));
        mnuTmPanel->setVisible(kind_->barcodeEntry);
        mnuTmPanel->setText((RzPanel_Tm->isVisible() ? QStringLiteral("隐藏条码输入面板(&%1)")
                                                     : QStringLiteral("显示条码输入面板(&%1)"))
                                .arg(kind_->barcodeSwitchKey));
        gridMenu->popup(cxGrid->viewport()->mapToGlobal(pos));
    });
    connect(cxGrid, &DataGrid::RowDoubleClicked, this, [this](int) { btnModiClick(); });

    // Amounts, handler, remark, invoice, freight.
    auto* bottom = new QGridLayout;
    lyfje = newLabel(cxTab1, kind_->dueLabel, QStringLiteral("lyfje"));
    tyfje = newAmountEdit(cxTab1, QStringLiteral("tyfje"));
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
    connect(btnCancel, &QPushButton::clicked, this, &DocumentForm::close);
    connect(btnUser, &QToolButton::clicked, this, &DocumentForm::btnUserClick);
    connect(btnDjbz, &QToolButton::clicked, this, &DocumentForm::btnDjbzClick);
    connect(btnSeleGhs, &QToolButton::clicked, this, &DocumentForm::btnSeleGhsClick);
    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });

    // Entering a field shows or hides the aids beside it.
    auto* relay = new EventRelay(this);
    relay->fn = [this](QObject* o, QEvent* e) {
        if (e->type() == QEvent::FocusIn) {
            if (o == tsfje) tsfjeEnter();
            if (o == comUser || o == comJsfs) {
                btnUser->show();
                hideAccountPanel();
            }
            if (o == tnote) {
                btnDjbz->show();
                hideAccountPanel();
            }
            if (o == comCk || o == tghs || o == cxGrid) hideAccountPanel();
        } else if (e->type() == QEvent::FocusOut) {
            // The aid stays while the operator moves onto it.
            QWidget* next = QApplication::focusWidget();
            if ((o == comUser || o == comJsfs) && next != btnUser) btnUser->hide();
            if (o == tnote && next != btnDjbz) btnDjbz->hide();
        } else if (e->type() == QEvent::KeyRelease && o == tghs) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key != Qt::Key_Escape && key != Qt::Key_F5 && key != Qt::Key_Return && key != Qt::Key_Enter)
                tghsKeyUp();
        }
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
    connect(tkey, &QLineEdit::textChanged, this, [this] { tkeyChange(); });
    connect(ghsGrid, &DataGrid::RowDoubleClicked, this, [this](int) { btnGhsOKClick(); });
    connect(btnGhsOK, &QPushButton::clicked, this, &DocumentForm::btnGhsOKClick);
    connect(btnGhsAdd, &QPushButton::clicked, this, &DocumentForm::btnGhsAddClick);
    connect(btnGhsModi, &QPushButton::clicked, this, &DocumentForm::btnGhsModiClick);
    connect(btnGhsExit, &QPushButton::clicked, this, &DocumentForm::btnGhsExitClick);
    // F8 adds a partner while the panel is open.
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, [this] {
        if (RzPanelGhs->isVisible()) btnGhsAddClick();
    });
}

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
    options->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(options);
    mnuOneBarcode = menu->addAction(QStringLiteral("同一条码不能重复添加商品(&Y)"));
    mnuOneBarcode->setObjectName(QStringLiteral("mnuOneBarcode"));
    mnuOneBarcode->setCheckable(true);
    mnuOpenEditor = menu->addAction(QStringLiteral("添加完商品后打开修改窗口(&Z)"));
    mnuOpenEditor->setObjectName(QStringLiteral("mnuOpenEditor"));
    mnuOpenEditor->setCheckable(true);
    // Tied lines are never taken twice: their panel has no duplicate switch.
    mnuOneBarcode->setVisible(!kind_->tiedLines());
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
    connect(tSptm, &QLineEdit::returnPressed, this, &DocumentForm::tSptmKeyDown);
}

// ------------------------------------------------------------------ activation

void DocumentForm::FormActivate() {
    btnOK->setEnabled(true);
    if (skipNext_ == QLatin1String("1")) {
        skipNext_ = QStringLiteral("0");
        return;
    }
    SetActiveDocHost(this);
    DocKind = kind_->docKind;
    LoginMode.clear();
    resetEntryDate();
    lastDate_ = DateText(Today());
    // Salesmen follow the customer: the default customer's come first.
    if (handlersFollowParty()) *kind_->party.current = kind_->party.defaultCode();
    fillHandlers();
    FillSettleCombo(comJsfs, kind_->settleSide);
    FillWarehouseCombo(comCk, KindWarehouseBound(*kind_), QString());
    if (comCk2) {
        FillWarehouseCombo(comCk2, KindWarehouseBound(*kind_), QString());
        comCk2->setCurrentIndex(comCk2->count() > 1 ? 1 : comCk2->count() - 1);
    }
    FillCodedCombo(comYhzh, QStringLiteral("jxc_yhzh"), QStringLiteral("yh_name"), QString(),
                   QStringLiteral("id"), QStringLiteral("yh_sn"));
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    if (kind_->party.openList) kind_->party.openList();
    chkZj->setVisible(kind_->hasSecondStage && !kind_->header.direct.isEmpty() &&
                      !kind_->linesReceivedAtOnce());
    initTab();
    applyRightsAndColumns();
    pendingTab_->applyRightsAndColumns();
}

void DocumentForm::applyRightsAndColumns() {
    btnAddNew->setVisible(kind_->newGoodsEntry && HasRight(QStringLiteral("qtcz"), 1));
    btnImport->setVisible(!kind_->lineImportClass.isEmpty());
    comJsfs->setVisible(kind_->fixedSettleMode < 0);
    const bool partnerRight = HasRight(QStringLiteral("qtcz"), kind_->party.editRight);
    btnGhsAdd->setVisible(partnerRight && !kind_->party.addWindow.isEmpty());
    btnGhsModi->setVisible(partnerRight && !kind_->party.modifyWindow.isEmpty());

    const DocLineMap& l = kind_->line;
    // A kind without a paid amount totals quantities: its total shows whatever the cost right.
    const bool money = !kind_->header.paid.isEmpty();
    cxGrid->SetColumnAllowed(l.price, kind_->PricesShown());
    if (money) cxGrid->SetColumnAllowed(l.total, kind_->PricesShown());
    const bool tax = StrIsTruePay(ParamHs, kind_->priceScope);
    for (const QString& f : {l.amount, l.taxRate, l.taxPrice, l.taxAmount}) cxGrid->SetColumnAllowed(f, tax);
    const bool discount = StrIsTrue(ParamJhzk) && kind_->PricesShown();
    cxGrid->SetColumnAllowed(l.discount, discount);
    cxGrid->SetColumnAllowed(QStringLiteral("dj"), discount);
    for (QWidget* w : {static_cast<QWidget*>(lyfje), static_cast<QWidget*>(tyfje)})
        w->setVisible((kind_->PricesShown() || !money) && !kind_->header.due.isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(lsfje), static_cast<QWidget*>(tsfje)})
        w->setVisible(kind_->PricesShown() && money);
    cxGrid->SetColumnAllowed(l.salePrice, RightShowSalePrice || RightShowCost);
    if (kind_->amountBySalePrice) {
        // Amounts by the sale price: the price column gives way to the sale price.
        const bool bySale = kind_->amountBySalePrice();
        cxGrid->SetColumnVisible(l.price, !bySale);
        cxGrid->SetColumnVisible(l.salePrice, bySale);
    }
    const bool freight = StrIsTrue(ParamKddy) && !kind_->header.freight.isEmpty();
    for (QWidget* w : {static_cast<QWidget*>(lyf), static_cast<QWidget*>(tyf), static_cast<QWidget*>(lbzf),
                       static_cast<QWidget*>(tbzf), static_cast<QWidget*>(chkYf)})
        w->setVisible(freight);
    chkYf->setChecked(ParamDjsh == QLatin1String("0"));
    const bool invoice = StrIsTrue(ParamKp) && !kind_->header.invoiceNo.isEmpty();
    for (QWidget* w :
         {static_cast<QWidget*>(lfpno), static_cast<QWidget*>(tfpno), static_cast<QWidget*>(tfpje)})
        w->setVisible(invoice);
    const bool contracts = StrIsTrue(ParamHt) && !kind_->header.contract.isEmpty();
    btnHt->setVisible(contracts);
    // The contract dialogs belong to the customer folder: without them the button stays off.
    btnHt->setEnabled(IsWindowRegistered(QStringLiteral("TF_Htgl_Sele")));
    LHtMsg->setVisible(contracts);

    for (NumberEdit* e : {tyfje, tsfje, tfpje, tyf, tbzf}) SetAmountEditFormat(e);
    if (!money) SetQtyEditFormat(tyfje);
    for (const QString& f : {l.price, QStringLiteral("dj"), l.amount, l.taxPrice, l.taxAmount, l.total})
        SetAmountColumnFormat(cxGrid, f);
    SetQtyColumnFormat(cxGrid, l.qty);
    SetQtySummaryFormat(cxGrid, l.qty);
    if (!l.retail.isEmpty()) {
        cxGrid->SetColumnVisible(l.retail, StrIsTrue(ParamLsj));
        SetAmountColumnFormat(cxGrid, l.retail);
    }
    if (money) SetAmountSummaryFormat(cxGrid, l.total);
    SetAmountSummaryFormat(cxGrid, l.amount);
    SetAmountColumnFormat(ghsGrid, kind_->party.balance);
}

void DocumentForm::initTab() {
    btnOK->setEnabled(true);
    if (skipNext_ == QLatin1String("1")) {
        skipNext_ = QStringLiteral("0");
        return;
    }
    SetActiveDocHost(this);
    const bool external = notOff(ParamYsdh) && !kind_->header.external.isEmpty();
    tsn2->clear();
    tsn2->setVisible(external);
    lsn2->setVisible(external);
    btnCgdImport->setVisible(StrIsTrue(kind_->orderImportParam ? *kind_->orderImportParam : ParamCs007) &&
                             !kind_->orderImportClass.isEmpty());
    DocKind = kind_->docKind;
    RzPanel_Tm->setVisible(kind_->barcodeEntry);
    tsfje->SetValue(0);
    // Opened from the business analysis the window starts on its pending documents.
    if (CallerTag == QLatin1String("yyfx")) {
        cxPage->setCurrentWidget(cxTab2);
        CallerTag.clear();
    } else {
        cxPage->setCurrentWidget(cxTab1);
    }
    RzPanelGhs->hide();
    btnModi->hide();
    btnDel->hide();
    btnPrin->hide();

    partyCode_ = kind_->party.defaultCode ? kind_->party.defaultCode() : QString();
    if (kind_->party.current) *kind_->party.current = partyCode_;
    tghs->blockSignals(true);
    tghs->setText(kind_->party.defaultName ? kind_->party.defaultName() : QString());
    tghs->blockSignals(false);
    tyfje->Clear();
    tnote->clear();
    tfpno->clear();
    tfpje->Clear();
    tyf->Clear();
    tbzf->Clear();
    if (ParamDjrq == QLatin1String("0") || kind_->dateAlwaysToday) resetEntryDate();
    jsn->setText(GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, DateText(dateCg->date())));
    RunMode.clear();
    FormParam6.clear();
    contract_.clear();
    LHtMsg->clear();
    DialogMode.clear();
    lastDate_ = DateText(dateCg->date());
    openGridViewData(jsn->text());
    if (!Q_Lines.IsEmpty()) {
        showLineButtons();
        updateBottomJe();
    }
    const int mode = ParamActivatets.toInt();
    comJsfs->setCurrentIndex(mode >= 0 && mode < comJsfs->count() ? mode : (comJsfs->count() > 0 ? 0 : -1));
    const int ck = comCk->findText(GetDefaultCkName());
    comCk->setCurrentIndex(ck >= 0 ? ck : (comCk->count() > 0 ? 0 : -1));
    comCk->setEnabled(true);
    if (comCk2) comCk2->setEnabled(true);
    comYhzh->setCurrentIndex(comYhzh->count() > 0 ? 0 : -1);
    skipNext_ = QStringLiteral("0");
    if (kind_->barcodeEntry) tSptm->setFocus();
    chkZj->setChecked(false);
}

// ------------------------------------------------------------------ DocHost

QString DocumentForm::EntryNumber() const {
    return jsn->text();
}

QString DocumentForm::ClaimEntryNumber() {
    if (IsDjhUsed(kind_->lineTable, kind_->key, jsn->text()))
        jsn->setText(GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, DateText(dateCg->date())));
    return jsn->text();
}

QDate DocumentForm::EntryDate() const {
    return dateCg->date();
}

// The date edit shows the time of day where the kind stores it, and starts at now.
void DocumentForm::resetEntryDate() {
    const bool timed = kind_->DateWithTime();
    dateCg->blockSignals(true);
    dateCg->setDisplayFormat(timed ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"));
    dateCg->setDateTime(timed ? Now() : QDateTime(Today(), QTime(0, 0)));
    dateCg->blockSignals(false);
}

QString DocumentForm::entryDateText() const {
    if (kind_->DateWithTime()) return dateCg->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return DateText(dateCg->date());
}

QString DocumentForm::EntryWarehouse() const {
    return GetComboCode(comCk, comCk->currentIndex());
}

void DocumentForm::EntryLinesChanged() {
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
    comUser->setFocus();
}

void DocumentForm::SetEntryHeader(const EntryHeaderValues& v) {
    partyCode_ = v.partyCode;
    if (kind_->party.current) *kind_->party.current = v.partyCode;
    tghs->blockSignals(true);
    tghs->setText(v.partyName);
    tghs->blockSignals(false);
    tyfje->SetValue(v.due);
    tsfje->SetValue(v.paid);
    tnote->setText(v.note);
    if (v.settleMode >= 0 && v.settleMode < comJsfs->count()) comJsfs->setCurrentIndex(v.settleMode);
    tsn2->setText(v.external);
    tfpno->clear();
    tfpje->Clear();
    tyf->Clear();
    tbzf->Clear();
    selectByText(comCk, v.warehouseName);
    selectByText(comUser, v.handlerName);
    selectByText(comYhzh, v.accountName);
    showLineButtons();
}

db::Query& DocumentForm::PendingHeaders() {
    return Q_Shdj;
}

db::Query& DocumentForm::PendingLines() {
    return Q_Shsp;
}

void DocumentForm::UpdatePendingAmounts() {
    updateCheckShdjYfje(*kind_, PendingHeaders());
}

// ------------------------------------------------------------------ lines and totals

void DocumentForm::openGridViewData(const QString& number) {
    const DocLineMap& l = kind_->line;
    // Lines without a unit of their own are in the goods' main unit; lines without a price total nothing.
    const QString dj = l.price.isEmpty()      ? QStringLiteral("0")
                       : l.discount.isEmpty() ? QStringLiteral("b.%1").arg(l.price)
                                              : QStringLiteral("b.%1*b.%2").arg(l.price, l.discount);
    const QString unit = l.unit.isEmpty() ? QStringLiteral(",a.dw_name") : QString();
    // A gift shows its mark after the name.
    const QString name = kind_->giftMark.isEmpty() ? QStringLiteral("a.g_name")
                                                   : QStringLiteral("a.g_name||coalesce(b.t_zp,'') as g_name");
    OpenQuery(Q_Lines,
              QStringLiteral("select b.*,%1 as dj,%7,a.g_jm,a.gg_name,a.color_name,a.g_sccs,"
                             "a.g_kc,a.g_bz%2 from jxc_goods a,%3 b where a.g_sn=b.g_sn and b.%4=%5 and "
                             "b.a_name=%6 order by b.id")
                  .arg(dj, unit, kind_->lineTable, kind_->key, SqlQuote(number), SqlQuote(CurOperatorName), name));
    if (kind_->takesStock || kind_->linesFixPartyAndWarehouse) {
        // The lines' batches belong to the warehouse and the goods to the partner.
        const bool free = Q_Lines.IsEmpty();
        comCk->setEnabled(free);
        emit entryKindFixed(!free);
        tghs->setEnabled(free);
        btnSeleGhs->setVisible(free);
    }
}

void DocumentForm::updateBottomJe() {
    // The discount line stays out of the due only where the header keeps the discount.
    // Only the operator's own lines: another operator may hold lines under the same number.
    const QVariant sum =
        kind_->header.discount.isEmpty()
            ? Db().scalar(QStringLiteral("select sum(%1) from %2 where %3=?1 and a_name=?2")
                              .arg(kind_->line.total, kind_->lineTable, kind_->key),
                          {jsn->text(), CurOperatorName})
            : Db().scalar(QStringLiteral("select sum(%1) from %2 where g_sn<>?1 and %3=?2 and a_name=?3")
                              .arg(kind_->line.total, kind_->lineTable, kind_->key),
                          {kDiscountGoodsCode, jsn->text(), CurOperatorName});
    tyfje->SetValue(sum.toDouble());
    if (kind_->paidFollowsDue && *kind_->paidFollowsDue == QLatin1String("0"))
        tsfje->SetValue(sum.toDouble());
}

void DocumentForm::showLineButtons() {
    btnModi->show();
    btnDel->show();
    btnPrin->setVisible(!StrIsTrue(ParamBcqdy));
}

QString DrawEntryNumber(const DocWindowKind& kind, const QDate& date) {
    const QString d = DateText(date);
    QString number = GetNewDjh(kind.headerTable, kind.key, kind.prefix, d);
    if (IsDjhUsed(kind.lineTable, kind.key, number)) number = GetNewDjh(kind.lineTable, kind.key, kind.prefix, d);
    return number;
}

bool AcceptEntryDate(QDateEdit* edit, const QString& lastDate, QString* answer) {
    if (edit->date() <= Today() || (answer && *answer == QLatin1String("2"))) return true;
    if (MsgAsk(QStringLiteral("您选择的日期：%1，\r\n\r\n大于计算机的当前日期：%2，\r\n\r\n确认继续吗？")
                   .arg(DateText(edit->date()), DateText(Today())))) {
        if (answer) *answer = QStringLiteral("2");
        return true;
    }
    if (answer) *answer = QStringLiteral("1");
    edit->blockSignals(true);
    edit->setDate(QDate::fromString(lastDate, QStringLiteral("yyyy-MM-dd")));
    edit->blockSignals(false);
    return false;
}

QString EntryLinesHeldRefusal(const DocWindowKind& kind, const QString& number) {
    const QString status = kind.status.isEmpty() ? QStringLiteral("0") : kind.status;
    const bool held =
        !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and (a_name=?2 or %3<>0) limit 1")
                         .arg(kind.headerTable, kind.key, status),
                     {number, CurOperatorName})
             .isNull();
    return held ? QStringLiteral("单据%1已经保存，不能重复保存！").arg(number) : QString();
}

bool RenumberEntryLines(const DocWindowKind& kind, const QString& old, const QDate& date, QString* number) {
    try {
        db::Transaction tx(Db());
        const QString refusal = EntryLinesHeldRefusal(kind, old);
        if (!refusal.isEmpty()) {
            tx.rollback();
            MsgInfo(refusal);
            return false;
        }
        const QString fresh = DrawEntryNumber(kind, date);
        Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3").arg(kind.lineTable, kind.key),
                  {fresh, old, CurOperatorName});
        tx.commit();
        *number = fresh;
        return true;
    } catch (const db::DbError& e) {
        MsgError(QString::fromUtf8(e.what()));
        return false;
    }
}

QString DocumentForm::DrawNumber(const QDate& date) const {
    return DrawEntryNumber(*kind_, date);
}

void DocumentForm::dateCgChange() {
    if (!AcceptEntryDate(dateCg, lastDate_)) return;
    const QString d = DateText(dateCg->date());
    if (d == lastDate_) return;
    lastDate_ = d;
    QString number;
    if (!RenumberEntryLines(*kind_, jsn->text(), dateCg->date(), &number)) return;
    jsn->setText(number);
    openGridViewData(number);
}

// ------------------------------------------------------------------ partner box and panel

void DocumentForm::showPartnerPanel(bool show) {
    if (show) {
        const QPoint at = tghs->mapTo(cxTab1, QPoint(0, tghs->height()));
        RzPanelGhs->setGeometry(at.x(), at.y() + 2, 720, 340);
        RzPanelGhs->raise();
    }
    RzPanelGhs->setVisible(show);
}

void DocumentForm::tghsKeyUp() {
    showPartnerPanel(true);
    ghsFilter(tghs->text().trimmed());
}

void DocumentForm::ghsFilter(const QString& text) {
    const DocParty& p = kind_->party;
    if (p.filterByContact)
        ghsGrid->SetQuickFilter(text, {p.name, p.pinyin, p.code, p.phone, p.contact, p.address});
    else
        ghsGrid->SetQuickFilter(text, {p.name, p.pinyin, p.code, p.phone, p.address});
}

void DocumentForm::tkeyChange() {
    ghsFilter(tkey->text().trimmed());
}

void DocumentForm::btnSeleGhsClick() {
    hideAccountPanel();
    ghsGrid->ClearFilter();
    tkey->clear();
    showPartnerPanel(true);
    tkey->setFocus();
}

void DocumentForm::btnGhsOKClick() {
    const int row = ghsGrid->CurrentRow();
    if (row < 0) return;
    partyCode_ = ghsGrid->Text(row, kind_->party.code);
    *kind_->party.current = partyCode_;
    tghs->blockSignals(true);
    tghs->setText(ghsGrid->Text(row, kind_->party.name));
    tghs->blockSignals(false);
    showPartnerPanel(false);
    if (handlersFollowParty()) fillHandlers();
}

bool DocumentForm::handlersFollowParty() const {
    return kind_->handlerByParty && *kind_->handlerByParty == QLatin1String("1");
}

void DocumentForm::fillHandlers() {
    if (handlersFollowParty()) {
        FillSalesmanCombo(comUser, QStringLiteral("u_name"), QStringLiteral("u_sn"), QString());
    } else {
        FillUserCombo(comUser, kind_->handlerFlag, QString());
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    }
}

void DocumentForm::btnGhsAddClick() {
    if (btnGhsAdd->isHidden()) return;
    RunMode = kind_->party.addRunMode;
    if (FormBase* f = WindowInstance(kind_->party.addWindow)) ShowModalForm(f);
    RunMode.clear();
    if (kind_->party.openList) kind_->party.openList();
}

void DocumentForm::btnGhsModiClick() {
    if (btnGhsModi->isHidden() || ghsGrid->CurrentRow() < 0) return;
    if (FormBase* f = WindowInstance(kind_->party.modifyWindow)) ShowModalForm(f);
    if (kind_->party.openList) kind_->party.openList();
}

void DocumentForm::btnGhsExitClick() {
    showPartnerPanel(false);
}

// ------------------------------------------------------------------ line operations

void DocumentForm::btnAddOldClick() {
    if (kind_->salePricing && comCk->count() == 0) {
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    if (kind_->partyBeforeGoods && tghs->text().trimmed().isEmpty()) {
        MsgInfo(QStringLiteral("请选择%1！").arg(kind_->party.caption));
        return;
    }
    DocKind = kind_->docKind;
    SetActiveDocHost(this);
    if (FormBase* picker = WindowInstance(kind_->pickerClass)) ShowModalForm(picker);
    updateBottomJe();
}

void DocumentForm::btnAddNewClick() {
    if (btnAddNew->isHidden()) return;  // without the goods right the key does nothing
    SelectedKey.clear();
    if (FormBase* add = WindowInstance(QStringLiteral("TF_Spxxgl_Add"))) ShowModalForm(add);
    if (!SelectedKey.isEmpty()) {
        DialogMode = kind_->newDialogMode();
        SetActiveDocHost(this);
        if (FormBase* editor = WindowInstance(kind_->editorClass)) ShowModalForm(editor);
        DialogMode.clear();
        SelectedKey.clear();
    }
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
}

void DocumentForm::btnModiClick() {
    if (Q_Lines.IsEmpty()) return;
    if (const int row = cxGrid->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    DialogMode = kind_->dialogMode;
    SelectedKey = Q_Lines.FieldByName(kind_->editorKeyColumn).AsString();
    SetActiveDocHost(this);
    // A gift line opens the gift editor.
    const bool gift = !kind_->giftEditorClass.isEmpty() && Q_Lines.HasField(QStringLiteral("t_zp")) &&
                      Q_Lines.FieldByName(QStringLiteral("t_zp")).AsString() == kind_->giftMark;
    if (FormBase* editor = WindowInstance(gift ? kind_->giftEditorClass : kind_->editorClass)) ShowModalForm(editor);
    DialogMode.clear();
    SelectedKey.clear();
    updateBottomJe();
}

void DocumentForm::btnDelClick() {
    if (Q_Lines.IsEmpty()) return;
    if (const int row = cxGrid->CurrentRow(); row >= 0) Q_Lines.SetRecNo(row + 1);
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const qint64 id = Q_Lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString goods = Q_Lines.FieldByName(QStringLiteral("g_sn")).AsString();
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from %1 where id=?1").arg(kind_->lineTable), {id});
    if (kind_->deleteTakesGoodsLines)
        Db().exec(QStringLiteral("delete from %1 where %2=?1 and g_sn=?2").arg(kind_->lineTable, kind_->key),
                  {jsn->text(), goods});
    tx.commit();
    openGridViewData(jsn->text());
    if (Q_Lines.IsEmpty()) {
        btnModi->hide();
        btnDel->hide();
        btnPrin->hide();
    }
    updateBottomJe();
}

double DocumentForm::ScanPrice(const QString& goods, bool auxUnit, const QString& unit) {
    if (kind_->proposePrice) {
        const double factor =
            auxUnit
                ? Db().scalar(QStringLiteral("select g_zhxs from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                              {goods, unit})
                      .toDouble()
                : 1;
        return kind_->proposePrice(goods, EntryWarehouse(), dateCg->date(), auxUnit ? unit : QString(),
                                   factor);
    }
    const QString column = kind_->defaultPriceColumn();
    QVariant v =
        auxUnit ? Db().scalar(
                      QStringLiteral("select %1 from jxc_goodsdw where g_sn=?1 and dw_name=?2").arg(column),
                      {goods, unit})
                : Db().scalar(QStringLiteral("select %1 from jxc_goods where g_sn=?1").arg(column), {goods});
    return v.toDouble();
}

void DocumentForm::tSptmKeyDown() {
    const QString code = tSptm->text().trimmed();
    if (code.isEmpty()) return;
    if (kind_->scanLine) {
        SetActiveDocHost(this);
        switch (kind_->scanLine(*this, code, mnuOneBarcode->isChecked())) {
            case ScanOutcome::Refused:
                return;
            case ScanOutcome::Duplicate:
                tSptm->clear();
                return;
            case ScanOutcome::Added:
                break;
        }
        openGridViewData(jsn->text());
        Q_Lines.SetRecNo(Q_Lines.RecordCount());
        if (!Q_Lines.IsEmpty()) showLineButtons();
        updateBottomJe();
        tSptm->clear();
        if (mnuOpenEditor->isChecked()) btnModiClick();
        return;
    }
    const bool aux = StrIsTrue(ParamFzdw);
    const QString warehouse = EntryWarehouse();
    QString sql = QStringLiteral("select g_sn from jxc_goods where g_sptm=?1");
    if (aux)
        sql += QStringLiteral(
            " union select g_sn from jxc_goodsdw where g_sptm=?1"
            " union select g_sn from jxc_goodstm where g_sptm=?1");
    QString goods;
    if (kind_->takesStock) {
        // Only goods the warehouse keeps; without negative stock only goods it has.
        const bool negative = StrIsTrue(ParamKc);
        goods = db::ValueToText(Db().scalar(
            QStringLiteral("select x.g_sn from (%1) x join jxc_kcsp k on k.g_sn=x.g_sn and k.ck_sn=?2%2 "
                           "order by x.g_sn limit 1")
                .arg(sql, negative ? QString() : QStringLiteral(" and k.kc_sl>0")),
            {code, warehouse}));
        if (goods.isEmpty()) {
            MsgInfo(QStringLiteral("当前仓库中没有找到与该条码匹配的商品，请检查！"));
            return;
        }
    } else {
        goods = db::ValueToText(Db().scalar(sql + QStringLiteral(" limit 1"), {code}));
        if (goods.isEmpty()) {
            MsgInfo(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
            return;
        }
    }
    if (mnuOneBarcode->isChecked() &&
        !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=?1 and %2=?2 limit 1")
                         .arg(kind_->lineTable, kind_->key),
                     {goods, jsn->text()})
             .isNull()) {
        MsgInfo(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
        tSptm->clear();
        return;
    }
    QString unit =
        db::ValueToText(Db().scalar(QStringLiteral("select dw_name from jxc_goods where g_sn=?1"), {goods}));
    double factor = 1;
    bool auxUnit = false;
    if (aux) {
        db::Statement u(
            Db(),
            QStringLiteral("select dw_name,g_zhxs from jxc_goodsdw where g_sn=?1 and g_sptm=?2 limit 1"));
        u.bindAll({goods, code});
        if (u.step()) {
            unit = db::ValueToText(u.value(0));
            factor = u.value(1).toDouble();
            auxUnit = true;
        }
    }
    QString batchDate = DateText(dateCg->date());
    if (kind_->takesStock) {
        if (kind_->holdsStock && GetStockQty(warehouse, goods).toDouble() < factor) {
            if (!StrIsTrue(ParamKc)) {
                MsgInfo(QStringLiteral("库存数量小于出库数量，不能出库！"));
                return;
            }
            if (!MsgAsk(kind_->scanStockQuestion.isEmpty() ? kind_->stockQuestion : kind_->scanStockQuestion))
                return;
        }
        // The oldest batch with stock; none: no production date.
        batchDate = db::ValueToText(Db().scalar(
            QStringLiteral(
                "select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 order by t_scrq limit 1"),
            {goods, warehouse}));
    }
    const double price = RoundAmount(ScanPrice(goods, auxUnit, unit));
    const DocLineMap& l = kind_->line;
    double salePrice = 0;
    if (!l.salePrice.isEmpty())
        salePrice =
            (auxUnit
                 ? Db().scalar(QStringLiteral("select g_sj from jxc_goodsdw where g_sn=?1 and dw_name=?2"),
                               {goods, unit})
                 : Db().scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?1"), {goods}))
                .toDouble();
    const bool bySale = kind_->amountBySalePrice && kind_->amountBySalePrice();
    const double amount = bySale ? salePrice : price;
    const double total = StrIsTrue(ParamZjews) ? RoundHalfUp(amount, ParamJews.toInt()) : amount;
    QStringList cols;
    QVariantList values;
    auto put = [&](const QString& col, const QVariant& v) {
        if (col.isEmpty()) return;
        cols << col;
        values << v;
    };
    put(kind_->key, QString());
    put(l.price, price);
    put(l.qty, 1);
    put(l.total, total);
    put(QStringLiteral("g_sn"), goods);
    put(QStringLiteral("a_name"), CurOperatorName);
    put(l.batchDate, batchDate);
    put(l.amount, total);
    put(l.taxRate, 0);
    put(l.taxPrice, price);
    put(l.taxAmount, 0);
    put(l.baseQty, factor);
    put(l.unit, unit);
    put(l.barcode, code);
    put(l.discount, 1);
    put(l.salePrice, salePrice);
    if (!l.received.isEmpty()) put(l.received, kind_->hasSecondStage && StrIsTrue(ParamSprk) ? 0 : 1);
    QStringList marks;
    for (int i = 1; i <= cols.size(); ++i) marks << QStringLiteral("?%1").arg(i);
    {
        db::Transaction tx(Db());
        const QString old = jsn->text();
        values[0] = ClaimEntryNumber();
        // A number taken by another operator's lines: the operator's own lines come along.
        if (values[0].toString() != old)
            Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3")
                          .arg(kind_->lineTable, kind_->key),
                      {values[0], old, CurOperatorName});
        Db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(kind_->lineTable, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
        tx.commit();
    }
    openGridViewData(jsn->text());
    // The new line becomes the current one for the grid too (a plain Last() moves only the cursor).
    Q_Lines.SetRecNo(Q_Lines.RecordCount());
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
    tSptm->clear();
    if (mnuOpenEditor->isChecked()) btnModiClick();
}

// ------------------------------------------------------------------ aids

void DocumentForm::hideAccountPanel() {
    RzPanel_Yhzh->hide();
}

void DocumentForm::btnUserClick() {
    ShowHandlerPicker(kind_->callerTag, comUser);
}

void DocumentForm::btnDjbzClick() {
    ShowRemarkDialog(kind_->callerTag, tnote);
}

void DocumentForm::tsfjeEnter() {
    if (notOff(ParamXjyh) && !kind_->header.account.isEmpty()) RzPanel_Yhzh->show();
}

void DocumentForm::btnHtClick() {
    if (!btnHt->isEnabled()) return;
    RunMode = kind_->contractRunMode;
    if (contract_.isEmpty()) {
        DialogMode = kind_->contractAddMode;
        FormParam6.clear();
        LHtMsg->clear();
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Htgl_Sele"))) ShowModalForm(f);
        contract_ = FormParam6;
        if (!contract_.isEmpty()) LHtMsg->setText(QStringLiteral("合同编号：") + contract_);
    } else {
        DialogMode = QStringLiteral("modi");
        FormParam6 = contract_;
        if (FormBase* f = WindowInstance(QStringLiteral("TF_Htgl_Sele"))) ShowModalForm(f);
    }
    // Another window's use of the hand-over cannot touch this document's contract.
    FormParam6.clear();
    DialogMode.clear();
}

void DocumentForm::btnImportClick() {
    SetActiveDocHost(this);
    if (FormBase* f = WindowInstance(kind_->lineImportClass)) ShowModalForm(f);
    if (!Q_Lines.IsEmpty()) showLineButtons();
    updateBottomJe();
}

void DocumentForm::btnExportClick() {
    cxGrid->ExportToExcel();
}

void DocumentForm::btnCgdImportClick() {
    ImportedOrderDjh.clear();
    SetActiveDocHost(this);
    if (FormBase* f = WindowInstance(kind_->orderImportClass)) ShowModalForm(f);
    openGridViewData(jsn->text());
    updateBottomJe();
}

void DocumentForm::selectByText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    if (i >= 0) box->setCurrentIndex(i);
}

// ------------------------------------------------------------------ printing

EntryPrintValues DocumentForm::EntryValues() const {
    EntryPrintValues v;
    v.partner = partyCode_;
    v.partnerName = tghs->text().trimmed();
    v.warehouse = comCk->currentText();
    if (comCk2) v.warehouseIn = comCk2->currentText();
    v.date = entryDateText();
    v.note = tnote->text();
    v.handler = comUser->currentText();
    v.account = comYhzh->currentText();
    v.sourceNumber = tsn2->text().trimmed();
    v.invoiceNo = tfpno->text().trimmed();
    v.freight = tyf->Value();
    v.packing = tbzf->Value();
    // Printed as stored: a return's amounts are negative.
    v.due = kind_->amountSign() * tyfje->Value();
    v.paid = kind_->amountSign() * tsfje->Value();
    return v;
}

void DocumentForm::printEntry(bool preview) {
    if (Q_Lines.IsEmpty()) return;
    if (comCk2 && comCk2->currentText() == comCk->currentText()) {
        MsgInfo(kind_->sameWarehouseRefusal);
        return;
    }
    const EntryPrintValues values = EntryValues();
    if (preview) {
        PreviewDocument(*kind_, jsn->text(), QStringLiteral("1"), &values, this);
        return;
    }
    skipNext_ = QStringLiteral("1");
    QPrinter printer;
    if (report::AskPrinter(printer, this))
        PrintDocument(*kind_, jsn->text(), QStringLiteral("1"), &values, &printer);
    // Printing here causes no activation of the window: the flag must not swallow the next one.
    skipNext_ = QStringLiteral("0");
    showLineButtons();
}

void DocumentForm::btnPrin_WClick() {
    printEntry(false);
}

void DocumentForm::btnPrin_XClick() {
    printEntry(true);
}

// ------------------------------------------------------------------ save

void DocumentForm::btnOKClick() {
    saveDocument();
}

bool DocumentForm::saveDocument() {
    if (Q_Lines.IsEmpty()) {
        MsgInfo(kind_->noLinesRefusal);
        return false;
    }
    if (kind_->hasParty() && (tghs->text().trimmed().isEmpty() || partyCode_.isEmpty())) {
        MsgInfo(QStringLiteral("请选择%1！").arg(kind_->party.caption));
        return false;
    }
    if (comUser->currentText().isEmpty() || comUser->currentIndex() < 0 ||
        comUser->findText(comUser->currentText(), Qt::MatchFixedString) < 0) {
        MsgInfo(QStringLiteral("请选择经办人！"));
        return false;
    }
    if (comCk->currentText().isEmpty() || comCk->currentIndex() < 0 ||
        comCk->findText(comCk->currentText(), Qt::MatchFixedString) < 0) {
        MsgInfo(kind_->warehouseRefusal);
        return false;
    }
    QString inWarehouse;
    if (comCk2) {
        if (comCk2->currentText().isEmpty() || comCk2->currentIndex() < 0) {
            MsgInfo(kind_->inWarehouseRefusal);
            return false;
        }
        if (comCk2->currentText() == comCk->currentText()) {
            MsgInfo(kind_->sameWarehouseRefusal);
            return false;
        }
        inWarehouse = GetComboCode(comCk2, comCk2->currentIndex());
    }
    const QString warehouse = GetComboCode(comCk, comCk->currentIndex());
    const QString handler = GetComboCode(comUser, comUser->currentIndex());
    const int chosenMode = kind_->fixedSettleMode >= 0   ? kind_->fixedSettleMode
                           : comJsfs->currentIndex() < 0 ? 0
                                                         : comJsfs->currentIndex();
    if (kind_->saveGuard) {
        if (!kind_->saveGuard(
                {jsn->text(), warehouse, partyCode_, chosenMode, tyfje->Value(), tsfje->Value()}))
            return false;
    } else if (kind_->takesStock && kind_->holdsStock &&
               !BatchStockAllows(jsn->text(), warehouse, kind_->prefix)) {
        return false;
    }
    const bool checkOnSave = notOff(ParamShdj);
    if (!MsgAsk(checkOnSave ? kind_->askSaveChecked : kind_->askSavePending)) return false;
    btnOK->setEnabled(false);

    double paid = tsfje->Value();
    if (StrIsTrue(ParamZjews)) {
        paid = RoundHalfUp(paid, ParamJews.toInt());
        tsfje->SetValue(paid);
    }
    const double due = tyfje->Value();
    const int mode = chosenMode;
    const double sign = kind_->amountSign();
    const int lineCount = Q_Lines.RecordCount();
    const DocHeaderMap& h = kind_->header;

    QString number;
    qint64 headerId = 0;
    // A failure rolls the save back whole; the operator may save again.
    struct EnableAgain {
        QPushButton* button;
        bool done = false;
        ~EnableAgain() {
            if (!done) button->setEnabled(true);
        }
    } enableAgain{btnOK};
    // Thrown out of the save's transaction, so that the message waits without the write lock.
    struct Refused {
        QString text;
    };
    try {
        db::Transaction tx(Db());
        number = jsn->text();
        // The operator's lines under a number he saved already, or that a check posted, belong
        // to that document: moving them would take them from it (and from its ledger rows).
        const QString held = EntryLinesHeldRefusal(*kind_, number);
        if (!held.isEmpty()) throw Refused{held};
        // Another operator's lines or a saved header under the number: the document takes a
        // fresh one, so that no two pending documents share a number.
        const auto headerHolds = [this](const QString& n) {
            return !Db().scalar(QStringLiteral("select id from %1 where %2=?1 limit 1")
                                    .arg(kind_->headerTable, kind_->key),
                                {n})
                        .isNull();
        };
        const bool othersHold =
            !Db().scalar(QStringLiteral("select id from %1 where %2=?1 and a_name<>?2 limit 1")
                             .arg(kind_->lineTable, kind_->key),
                         {number, CurOperatorName})
                 .isNull();
        if (othersHold || IsDjhUsed(kind_->lineTable, kind_->key, number) || headerHolds(number)) {
            QString fresh = GetNewDjh(kind_->lineTable, kind_->key, kind_->prefix, DateText(dateCg->date()));
            const QString byHeader =
                GetNewDjh(kind_->headerTable, kind_->key, kind_->prefix, DateText(dateCg->date()));
            if (byHeader > fresh) fresh = byHeader;
            Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3")
                          .arg(kind_->lineTable, kind_->key),
                      {fresh, number, CurOperatorName});
            number = fresh;
        }
        QStringList cols;
        QVariantList values;
        auto put = [&](const QString& col, const QVariant& v) {
            if (col.isEmpty()) return;
            cols << col;
            values << v;
        };
        put(kind_->key, number);
        put(h.party, partyCode_);
        put(h.warehouse, warehouse);
        put(kind_->inWarehouse, inWarehouse);
        put(h.date, entryDateText());
        // Settled by the amount paid and spread over the lines: the header owes what was paid.
        put(h.due, sign * (mode == 0 && ParamXsjgts == QLatin1String("0") ? paid : due));
        put(h.paid, sign * paid);
        put(h.handler, handler);
        put(h.note, kind_->hasParty() ? tnote->text().trimmed() : SafeNoteText(tnote->text().trimmed()));
        if (tsn2->isVisible() || !tsn2->text().trimmed().isEmpty()) put(h.external, tsn2->text().trimmed());
        put(h.operatorName, CurOperatorName);
        put(kind_->status, 0);
        put(kind_->checker, QString());
        put(kind_->checkDate, QString());
        put(h.discount, 0);
        put(h.invoiceNo, tfpno->text().trimmed());
        put(h.invoiceAmount, sign * tfpje->Value());
        put(h.freight, tyf->Value());
        put(h.packing, tbzf->Value());
        put(h.settleMode, mode);
        put(h.account, comYhzh->currentText());
        put(h.settledLater, 0);
        put(h.returned, 0);
        const bool direct = chkZj->isVisibleTo(this) && chkZj->isChecked();
        put(h.direct, direct ? 1 : 0);
        put(h.closed, 0);
        QString payer;
        if (tyf->Value() > 0 || tbzf->Value() > 0)
            payer = chkYf->isChecked() ? QStringLiteral("我方付运费") : QStringLiteral("对方付运费");
        put(h.payer, payer);
        put(h.contract, contract_);
        for (const QString& flag : h.zeroed) put(flag, 0);
        QStringList marks;
        for (int i = 1; i <= cols.size(); ++i) marks << QStringLiteral("?%1").arg(i);
        Db().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                      .arg(kind_->headerTable, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                  values);
        headerId = Db().lastInsertRowId();

        // Orders close by the lines actually saved: an abandoned import closes nothing.
        if (!kind_->ordersTable.isEmpty() && !kind_->line.orderLink.isEmpty())
            Db().exec(
                QStringLiteral("update %1 set %2=1 where %3 in (select distinct %4 from %5 where %6=?1 and "
                               "%4<>'' and %4 is not null)")
                    .arg(kind_->ordersTable, kind_->orderImportedColumn, kind_->ordersKey,
                         kind_->line.orderLink, kind_->lineTable, kind_->key),
                {number});
        if (!kind_->ordersLineTable.isEmpty() && !ImportedOrderDjh.isEmpty())
            Db().exec(QStringLiteral("update %1 set %2=1 where %3=?1 and exists (select 1 from %4 s,%5 o where "
                                     "s.%6=?2 and o.%3=?1 and s.%7=o.%8 and s.%7 is not null)")
                          .arg(kind_->ordersTable, kind_->orderImportedColumn, kind_->ordersKey, kind_->lineTable,
                               kind_->ordersLineTable, kind_->key, kind_->line.orderLineLink, kind_->ordersLineId),
                      {ImportedOrderDjh, number});
        ImportedOrderDjh.clear();
        if (direct && !kind_->line.received.isEmpty())
            Db().exec(QStringLiteral("update %1 set %2=%3 where %4=?1")
                          .arg(kind_->lineTable, kind_->line.received, kind_->line.qty, kind_->key),
                      {number});
        if (!contract_.isEmpty()) LinkContract(contract_, partyCode_, number);
        contract_.clear();
        FormParam6.clear();
        AfterHeaderAppended(number, headerId);
        if (mode == 0 && kind_->setDiscountLine && std::abs(due - paid) > 1e-9)
            kind_->setDiscountLine(number, paid, due);
        if (!checkOnSave)
            WriteLog(QStringLiteral("%1%2，共%3种商品").arg(kind_->savedLog, number).arg(lineCount));
        tx.commit();
    } catch (const Refused& r) {
        MsgInfo(r.text);
        return false;
    }
    enableAgain.done = true;
    jsn->setText(number);

    if (checkOnSave && KindStocktakeAllows(*kind_, number, DateText(dateCg->date())))
        checkDj(*kind_, headerId);
    if (kind_->printsOnSave && StrIsTrue(ParamDjzddy)) {
        skipNext_ = QStringLiteral("1");
        PrintDocument(*kind_, number, QStringLiteral("2"));
        skipNext_ = QStringLiteral("0");
    }
    initTab();
    return true;
}

void DocumentForm::AfterHeaderAppended(const QString&, qint64) {}

void DocumentForm::SetEntryKind(const DocWindowKind& kind) {
    kind_ = &kind;
    lWarehouse_->setText(kind.warehouseLabel);
    lDate_->setText(kind.dateLabel);
    cxPage->setTabText(cxPage->indexOf(cxTab1), kind.entryTab);
    DocKind = kind.docKind;
    dateCg->blockSignals(true);
    dateCg->setDate(Today());
    dateCg->blockSignals(false);
    jsn->setText(GetTodayDjh(kind.headerTable, kind.key, kind.prefix));
    lastDate_ = DateText(dateCg->date());
    openGridViewData(jsn->text());
}

void DocumentForm::AddEntryHeaderControl(QWidget* widget) {
    widget->setParent(cxTab1);
    entryTop_->insertWidget(0, widget);
}

void DocumentForm::AddEntryCommand(QPushButton* button) {
    // Before the stretch and the contract note that close the row.
    entryCommands_->insertWidget(entryCommands_->count() - 2, button);
}

// ------------------------------------------------------------------ keys and closing

template <class Panel, class Entry>
void DocumentForm::routeKey(int key, Panel onPanel, Entry onEntry) {
    if (cxPage->currentWidget() == cxTab2 && pendingTab_->handleKey(key)) return;
    if (cxTab3 && kind_->queryTabKey && cxPage->currentWidget() == cxTab3 && kind_->queryTabKey(cxTab3, key))
        return;
    if (RzPanelGhs->isVisible())
        onPanel();
    else
        onEntry();
}

void DocumentForm::KeyF5() {
    routeKey(
        Qt::Key_F5, [this] { btnGhsOKClick(); },
        [this] {
            if (cxPage->currentWidget() == cxTab1) btnOKClick();
        });
}

void DocumentForm::KeyF2() {
    // On the checked documents' query F2 searches.
    if (cxTab3 && cxPage->currentWidget() == cxTab3) {
        if (auto* search = cxTab3->findChild<QPushButton*>(QStringLiteral("btnSearch"))) search->click();
        return;
    }
    routeKey(
        Qt::Key_F2, [this] { tkey->setFocus(); },
        [this] {
            if (cxPage->currentWidget() == cxTab1) btnAddOldClick();
        });
}

void DocumentForm::KeyF9() {
    routeKey(
        Qt::Key_F9, [this] { btnGhsModiClick(); },
        [this] {
            if (cxPage->currentWidget() == cxTab1) btnAddNewClick();
        });
}

void DocumentForm::KeyEsc() {
    routeKey(
        Qt::Key_Escape, [this] { showPartnerPanel(false); }, [this] { close(); });
}

bool DocumentForm::FormCloseQuery() {
    if (Q_Lines.IsEmpty() || closingSave_) return true;
    switch (MsgAskCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
        case AskResult::Yes:
            // A refused save closes the window all the same; the lines stay for next time.
            closingSave_ = true;
            {
                const bool saved = saveDocument();
                closingSave_ = false;
                // A refused save keeps the partner-less documents open, their lines on show.
                if (!saved && (!kind_->hasParty() || kind_->refusedSaveKeepsOpen)) {
                    CloseConfirmed = false;
                    return false;
                }
            }
            return true;
        case AskResult::No: {
            // An import left unsaved closes no order when another document is saved later.
            ImportedOrderDjh.clear();
            db::Transaction tx(Db());
            Db().exec(
                QStringLiteral("delete from %1 where %2=?1 and a_name=?2").arg(kind_->lineTable, kind_->key),
                {jsn->text(), CurOperatorName});
            tx.commit();
            return true;
        }
        case AskResult::Cancel:
            CloseConfirmed = false;
            return false;
    }
    return true;
}

void DocumentForm::FormClose() {
    if (kind_->party.listQuery) kind_->party.listQuery().Close();
    Q_Lines.Close();
    F_DataModule->Q_GoodsPrin.Close();
    PendingHeaders().Close();
    PendingLines().Close();
    if (!contract_.isEmpty()) {
        db::Transaction tx(Db());
        DeleteContract(contract_);
        tx.commit();
        contract_.clear();
        LHtMsg->clear();
    }
    if (ActiveDocHost() == this) SetActiveDocHost(nullptr);
}

/*
 * Builds the window that edits one document line and decides which of its fields the operator
 * sees. The constructor lays out the boxes for priced and for tied lines alike and hides what the
 * kind does not use, so later code can address nearly all of them without asking for the kind.
 * Edits reach the handlers through the signals connected at its end. The mode, derived from the
 * dialog mode text, selects the query whose row is being edited. Formats and visibility are
 * applied in separate steps, driven by the kind, the parameters and the user's rights.
 */
#include "documents/line_editor.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/line_editor_internal.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/dialog_buttons.h"
#include "common/ui/display_formats.h"
#include "common/ui/number_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace {

QLabel* caption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The object name lets the label be found by name, and its text can be marked and copied with the
// mouse.
QLabel* detail(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(150);
    return l;
}

}  // namespace

LineEditor::LineEditor(const DocWindowKind& kind, QWidget* parent)
    : FormBase(kind.editorClass, kind.editorCaption, parent),
      Q_JhLs(&Db(), QStringLiteral("Q_JhLs")),
      Q_Zjbj(&Db(), QStringLiteral("Q_Zjbj")),
      Q_Pc(&Db(), QStringLiteral("Q_Pc")),
      kind_(kind),
      calc_(CurrentLineSettings(kind.priceScope)) {
    SetEnterMovesFocus(true);
    auto* lay = new QVBoxLayout(this);

    // ---- goods details
    auto* info = new QFrame(this);
    info->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(info);
    gsn = detail(info, QStringLiteral("gsn"));
    gname = detail(info, QStringLiteral("gname"));
    ggname = detail(info, QStringLiteral("ggname"));
    dwname = detail(info, QStringLiteral("dwname"));
    gsccs = detail(info, QStringLiteral("gsccs"));
    gbzq = detail(info, QStringLiteral("gbzq"));
    gbz = detail(info, QStringLiteral("gbz"));
    gkc = detail(info, QStringLiteral("gkc"));
    gscjj = detail(info, QStringLiteral("gscjj"));
    g->addWidget(caption(info, QStringLiteral("商品编号：")), 0, 0);
    g->addWidget(gsn, 0, 1);
    g->addWidget(caption(info, QStringLiteral("商品名称：")), 0, 2);
    g->addWidget(gname, 0, 3);
    g->addWidget(caption(info, QStringLiteral("商品规格：")), 1, 0);
    g->addWidget(ggname, 1, 1);
    g->addWidget(caption(info, QStringLiteral("单        位：")), 1, 2);
    g->addWidget(dwname, 1, 3);
    g->addWidget(caption(info, QStringLiteral("生产厂商：")), 2, 0);
    g->addWidget(gsccs, 2, 1);
    QLabel* shelfCaption = caption(info, QStringLiteral("保  质  期："));
    g->addWidget(shelfCaption, 2, 2);
    auto* shelf = new QHBoxLayout;
    shelf->addWidget(gbzq);
    QLabel* days = new QLabel(QStringLiteral("天"), info);
    shelf->addWidget(days);
    shelf->addStretch();
    // Takes back the minimum width that detail() sets, so that the word for days stands directly
    // behind the number.
    gbzq->setMinimumWidth(0);
    g->addLayout(shelf, 2, 3);
    g->addWidget(caption(info, QStringLiteral("当前库存：")), 3, 0);
    g->addWidget(gkc, 3, 1);
    lblGscjj_ = caption(info, QStringLiteral("上次进价："));
    g->addWidget(lblGscjj_, 3, 2);
    g->addWidget(gscjj, 3, 3);
    g->addWidget(caption(info, QStringLiteral("备        注：")), 4, 0);
    g->addWidget(gbz, 4, 1, 1, 3);
    // Tied lines show the colour in place of the shelf life and the last purchase price.
    gcolor = detail(info, QStringLiteral("gcolor"));
    QLabel* colourCaption = caption(info, QStringLiteral("颜        色："));
    g->addWidget(colourCaption, 5, 0);
    g->addWidget(gcolor, 5, 1);
    // This one value decides which line panel shows, where the quantity box goes, whether the tabs
    // appear and how large the window opens.
    const bool tied = kind_.tiedLines();
    for (QWidget* w : std::initializer_list<QWidget*>{shelfCaption, gbzq, days, lblGscjj_, gscjj})
        w->setVisible(!tied);
    colourCaption->setVisible(tied);
    gcolor->setVisible(tied);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    lay->addWidget(info);

    // ---- the line
    auto number = [this](const QString& name) {
        // The box starts as a child of the window and moves to whichever panel's layout it is
        // added to later.
        auto* e = new NumberEdit(this);
        e->setObjectName(name);
        e->setMinimumWidth(110);
        return e;
    };
    // The priced line's boxes sit on their own panel, which tied lines do without.
    auto* linePanel = new QWidget(this);
    auto* e = new QGridLayout(linePanel);
    // Without margins of its own the panel's rows line up with the other blocks of the window.
    e->setContentsMargins(0, 0, 0, 0);
    // The price box takes its object name from the kind, so a search by a fixed name would not
    // find it for every kind.
    tgpjjj = number(kind_.editorPriceName);
    tsl = number(QStringLiteral("tsl"));
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    comDw->setEditable(false);
    comDw->setMinimumWidth(110);
    ttax = number(QStringLiteral("ttax"));
    // Tax rate and discount rate have a fixed 4 decimals. The price, total and quantity boxes get
    // their formats in applyFormats instead.
    ttax->SetDecimals(4);
    ttaxdj = number(QStringLiteral("ttaxdj"));
    tdzl = number(QStringLiteral("tdzl"));
    tdzl->SetDecimals(4);
    tzje = number(QStringLiteral("tzje"));
    tscrq = new QDateEdit(this);
    tscrq->setObjectName(QStringLiteral("tscrq"));
    tscrq->setDisplayFormat(lineedit::kDateFormat);
    tscrq->setCalendarPopup(true);
    // The expiry date is a label and not an entry box, so the operator cannot type one.
    lgqrq = new QLabel(this);
    lgqrq->setObjectName(QStringLiteral("lgqrq"));
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(60);

    lblPrice_ = caption(this, kind_.editorPriceLabel);
    lblDw_ = caption(this, QStringLiteral("单位："));
    lblTax_ = caption(this, QStringLiteral("税率："));
    lblPercent_ = new QLabel(QStringLiteral("%"), this);
    lblTaxdj_ = caption(this, QStringLiteral("含税单价："));
    lblDzl_ = caption(this, QStringLiteral("打折率："));
    lblDzlHint_ = new QLabel(QStringLiteral("1为不打折,0.8为打8折"), this);
    lblZje_ = caption(this, QStringLiteral("总计："));

    btnSpsj = new QToolButton(this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setText(QStringLiteral("…"));
    // Clicking the button leaves the focus in the box being edited, and Tab passes over it.
    btnSpsj->setFocusPolicy(Qt::NoFocus);
    e->addWidget(lblPrice_, 0, 0);
    auto* price = new QHBoxLayout;
    price->addWidget(tgpjjj, 1);
    price->addWidget(btnSpsj);
    e->addLayout(price, 0, 1);
    // There is only one quantity box for both panels, and a widget can sit in only one layout. A
    // tied kind adds it to the tied panel further down, so handlers and formats use tsl in either
    // case.
    if (!tied) {
        e->addWidget(caption(this, QStringLiteral("数量：")), 0, 2);
        e->addWidget(tsl, 0, 3);
    }
    e->addWidget(lblDw_, 0, 4);
    e->addWidget(comDw, 0, 5);
    e->addWidget(lblTax_, 1, 0);
    auto* tax = new QHBoxLayout;
    tax->addWidget(ttax, 1);
    tax->addWidget(lblPercent_);
    e->addLayout(tax, 1, 1);
    e->addWidget(lblTaxdj_, 1, 2);
    e->addWidget(ttaxdj, 1, 3);
    e->addWidget(lblDzl_, 2, 0);
    e->addWidget(tdzl, 2, 1);
    e->addWidget(lblDzlHint_, 2, 2, 1, 2);
    e->addWidget(lblZje_, 2, 4);
    e->addWidget(tzje, 2, 5);
    e->addWidget(caption(this, QStringLiteral("生产日期：")), 3, 0);
    e->addWidget(tscrq, 3, 1);
    e->addWidget(caption(this, QStringLiteral("过期日期：")), 3, 2);
    e->addWidget(lgqrq, 3, 3);
    // The line's warehouse box exists only for kinds that give it a caption. Code that uses comCk
    // must allow for kinds without one.
    if (!kind_.lineWarehouseCaption.isEmpty()) {
        comCk = new CodedCombo(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        e->addWidget(caption(this, kind_.lineWarehouseCaption), 3, 4);
        e->addWidget(comCk, 3, 5);
        connect(comCk, &QComboBox::currentIndexChanged, this, &LineEditor::comCkPropertiesChange);
    }
    e->addWidget(caption(this, QStringLiteral("备注：")), 4, 0);
    e->addWidget(tnote, 4, 1, 1, 5);
    // Selling kinds.
    lzhj = new QLabel(this);
    lzhj->setObjectName(QStringLiteral("lzhj"));
    tlsj = number(QStringLiteral("tlsj"));
    tcbj = number(QStringLiteral("tcbj"));
    lblLsj_ = caption(this, QStringLiteral("零售价："));
    lblCbj_ = caption(this, QStringLiteral("基本单位成本价："));
    lblZhj_ = caption(this, QStringLiteral("折后价："));
    e->addWidget(lblZhj_, 2, 6);
    e->addWidget(lzhj, 2, 7);
    e->addWidget(lblLsj_, 5, 0);
    e->addWidget(tlsj, 5, 1);
    e->addWidget(lblCbj_, 5, 2);
    e->addWidget(tcbj, 5, 3);
    // Kinds without sale pricing keep these hidden for good, since applyPriceVisibility shows them
    // again only inside its sale pricing branch.
    for (QWidget* w : std::initializer_list<QWidget*>{btnSpsj, lzhj, tlsj, tcbj, lblLsj_, lblCbj_, lblZhj_})
        w->setVisible(kind_.salePricing);
    // The kind's own line fields, two a row under the others.
    for (size_t i = 0; i < kind_.lineExtras.size(); ++i) {
        const DocLineExtra& x = kind_.lineExtras[i];
        QWidget* box = nullptr;
        // An account field is a combo box and any other a number box, so code reading extras_ has
        // to check the descriptor's account mark before casting.
        if (x.account) {
            auto* combo = new QComboBox(this);
            combo->setObjectName(x.boxName);
            box = combo;
        } else {
            box = number(x.boxName);
        }
        extras_.push_back(box);
        // Rows 0 to 5 are taken by the fixed fields. The fourth extra, i = 3, lands in row 7 with
        // its caption in column 2 and its box in column 3.
        const int row = 6 + int(i) / 2;
        const int col = (int(i) % 2) * 2;
        e->addWidget(caption(this, x.caption), row, col);
        e->addWidget(box, row, col + 1);
    }
    for (int c : {1, 3, 5}) e->setColumnStretch(c, 1);
    lay->addWidget(linePanel);
    linePanel->setVisible(!tied);

    // ---- a tied line: the quantity beside the source line's
    auto* tiedPanel = new QFrame(this);
    tiedPanel->setFrameShape(QFrame::StyledPanel);
    auto* t = new QGridLayout(tiedPanel);
    tjhsl = number(QStringLiteral("tjhsl"));
    // The source line's quantities are for comparison only; what the operator enters is the
    // quantity in tsl.
    tjhsl->setReadOnly(true);
    trksl = number(QStringLiteral("trksl"));
    trksl->setReadOnly(true);
    tjsn = detail(tiedPanel, QStringLiteral("tjsn"));
    // For a tied line the production date is only displayed, unlike tscrq on the priced panel,
    // which can be edited.
    lscrq = detail(tiedPanel, QStringLiteral("lscrq"));
    tjhrq = new QDateEdit(tiedPanel);
    tjhrq->setObjectName(QStringLiteral("tjhrq"));
    tjhrq->setDisplayFormat(lineedit::kDateFormat);
    tjhrq->setCalendarPopup(true);
    const TiedLineSource& src = kind_.tied;
    t->addWidget(caption(tiedPanel, src.qtyLabel), 0, 0);
    if (tied) t->addWidget(tsl, 0, 1);
    t->addWidget(caption(tiedPanel, src.orderedCaption + QStringLiteral("：")), 0, 2);
    t->addWidget(tjhsl, 0, 3);
    t->addWidget(caption(tiedPanel, src.doneLabel), 1, 0);
    t->addWidget(trksl, 1, 1);
    t->addWidget(caption(tiedPanel, QStringLiteral("生产日期：")), 1, 2);
    t->addWidget(lscrq, 1, 3);
    t->addWidget(caption(tiedPanel, src.numberCaption + QStringLiteral("：")), 2, 0);
    t->addWidget(tjsn, 2, 1);
    QLabel* deliveryCaption = caption(tiedPanel, QStringLiteral("交货日期："));
    t->addWidget(deliveryCaption, 2, 2);
    t->addWidget(tjhrq, 2, 3);
    // Without a delivery column in the source there is nowhere to take the date from, so caption
    // and box are hidden together.
    deliveryCaption->setVisible(!src.deliveryColumn.isEmpty());
    tjhrq->setVisible(!src.deliveryColumn.isEmpty());
    t->setColumnStretch(1, 1);
    t->setColumnStretch(3, 1);
    lay->addWidget(tiedPanel);
    tiedPanel->setVisible(tied);

    // ---- history and quotes
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget(cxPage);
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    cxGridView = new DataGrid(cxTab1);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    (new QVBoxLayout(cxTab1))->addWidget(cxGridView);
    cxTab2 = new QWidget(cxPage);
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    cxGrid1View = new DataGrid(cxTab2);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    (new QVBoxLayout(cxTab2))->addWidget(cxGrid1View);
    cxPage->addTab(cxTab1, kind_.historyTab);
    cxPage->addTab(cxTab2, QStringLiteral("报价记录"));
    // The grids are only bound to their queries here and no query is opened, so the tabs have
    // nothing to show until one is.
    cxGridView->SetQuery(&Q_JhLs);
    cxGridView->AddColumn(QStringLiteral("j_jhrq"), kind_.historyDateCaption, 90);
    cxGridView->AddColumn(kind_.historyNumberColumn, QStringLiteral("单据号"), 130);
    // Price, quantity and total columns carry the kind's own column names. applyFormats and
    // applyPriceVisibility address the columns by the same names, so a change here has to be made
    // there too.
    cxGridView->AddColumn(kind_.line.price, kind_.historyPriceCaption, 90);
    cxGridView->AddColumn(kind_.line.qty, QStringLiteral("数量"), 80);
    cxGridView->AddColumn(kind_.line.total, QStringLiteral("总金额"), 100);
    cxGridView->SetAutoColumnWidth(true);
    cxGrid1View->SetQuery(&Q_Zjbj);
    cxGrid1View->AddColumn(QStringLiteral("gb_bjrq"), QStringLiteral("报价日期"), 90);
    cxGrid1View->AddColumn(QStringLiteral("gb_bj"), QStringLiteral("报价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("g_jj"), QStringLiteral("预设进价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("g_sj"), QStringLiteral("预设售价"), 80);
    cxGrid1View->AddColumn(QStringLiteral("u_name"), QStringLiteral("报价人"), 80);
    cxGrid1View->AddColumn(QStringLiteral("gb_note"), QStringLiteral("备注"), 120);
    cxGrid1View->SetAutoColumnWidth(true);
    // The batches the goods can be taken from (kinds that take stock out).
    cxTab3 = new QWidget(cxPage);
    cxTab3->setObjectName(QStringLiteral("cxTab3"));
    auto* batches = new QVBoxLayout(cxTab3);
    cxGridPc = new DataGrid(cxTab3);
    cxGridPc->setObjectName(QStringLiteral("cxGridPc"));
    cxGridPc->SetQuery(&Q_Pc);
    cxGridPc->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    cxGridPc->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180);
    cxGridPc->AddColumn(QStringLiteral("t_sl"), QStringLiteral("数量"), 90);
    cxGridPc->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 100);
    cxGridPc->SetAutoColumnWidth(true);
    batches->addWidget(cxGridPc, 1);
    batches->addWidget(new QLabel(QStringLiteral("通过点击列表可以选择不同的批次"), cxTab3));
    cxPage->addTab(cxTab3, kind_.batchTab);
    // The index 2 relies on the order of the addTab calls: history 0, quotes 1, batches 2. A tab
    // inserted before the batches would make this line hide the wrong page.
    cxPage->setTabVisible(2, kind_.takesStock);
    cxPage->setMinimumHeight(190);
    lay->addWidget(cxPage, 1);
    // A tied line has no prices, history or batches to show.
    cxPage->setVisible(!tied);

    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("退出(Esc)"));
    AddButtonRow(lay, {btnOK, btnCancel});
    BindKey(Qt::Key_F5, btnOK);

    // Apart from the warehouse box, which is still empty when connected, the signals are connected
    // only now, when the widgets all exist. No handler can therefore run during the construction
    // and meet a box that is not there yet.
    connect(btnOK, &QPushButton::clicked, this, &LineEditor::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &LineEditor::btnCancelClick);
    // A single click already takes a batch, whereas history and quote rows are taken over by a
    // double click.
    connect(cxGridPc, &QAbstractItemView::clicked, this, [this] { setSppc(); });
    connect(btnSpsj, &QToolButton::clicked, this, &LineEditor::btnSpsjClick);
    // textChanged also fires when code puts a new text into a box, so filling these four runs
    // their handlers just as typing does. The skip and writing marks of LineArithmetic are there
    // to hold back a recalculation in such cases.
    connect(tsl, &QLineEdit::textChanged, this, &LineEditor::tslPropertiesChange);
    connect(tgpjjj, &QLineEdit::textChanged, this, &LineEditor::tgpjjjPropertiesChange);
    connect(ttax, &QLineEdit::textChanged, this, &LineEditor::ttaxPropertiesChange);
    connect(tdzl, &QLineEdit::textChanged, this, &LineEditor::tdzlPropertiesChange);
    // The tax price and total boxes react to the operator's own typing only. textEdited
    // comes before the box has taken the new number, so the reaction waits for textChanged.
    auto typed = [this](NumberEdit* box, void (LineEditor::*handler)()) {
        auto pending = std::make_shared<bool>(false);
        connect(box, &QLineEdit::textEdited, this, [pending] { *pending = true; });
        connect(box, &QLineEdit::textChanged, this, [this, pending, handler] {
            if (!std::exchange(*pending, false)) return;
            (this->*handler)();
        });
    };
    typed(ttaxdj, &LineEditor::ttaxdjKeyUp);
    typed(tzje, &LineEditor::tzjeKeyUp);
    // Filling an empty, non-editable combo box selects its first item and so fires this signal;
    // comDwChange therefore runs on loading units as well as on the operator's choice.
    connect(comDw, &QComboBox::currentIndexChanged, this, &LineEditor::comDwChange);
    connect(tscrq, &QDateEdit::dateChanged, this, &LineEditor::tscrqChange);
    connect(cxGridView, &DataGrid::RowDoubleClicked, this, &LineEditor::cxGridViewCellDblClick);
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &LineEditor::cxGrid1ViewCellDblClick);
    // The window sees the events of the quantity and discount boxes before the boxes themselves
    // do.
    tsl->installEventFilter(this);
    tdzl->installEventFilter(this);
    // A tied line shows neither the price panel nor the tabs and needs less height.
    if (tied)
        resize(620, 300);
    else
        resize(720, 560);
}

// The texts are compared in this order and the first match wins, so a kind's five mode names must
// differ from one another. An unknown text gives Other, for which editedRows has no query.
LineEditor::Mode LineEditor::modeOf(const QString& dialogMode) const {
    if (dialogMode == kind_.newDialogMode()) return Mode::New;
    if (dialogMode == kind_.dialogMode) return Mode::Entry;
    if (dialogMode == kind_.addDialogMode()) return Mode::Add;
    if (dialogMode == kind_.modiDialogMode()) return Mode::Staged;
    if (dialogMode == kind_.pendingDialogMode()) return Mode::Pending;
    return Mode::Other;
}

// Staged lines come from the data module's shared query and do not use the host; entry and pending
// lines belong to the host, which must not be null for them. The other modes edit no existing row
// and return null, so the caller has to test the result. The query remains the property of its
// owner.
db::Query* LineEditor::editedRows(DocHost* host) const {
    switch (mode_) {
        case Mode::Entry:
            return &host->EntryLines();
        case Mode::Staged:
            return &F_DataModule->Q_Tempspxf;
        case Mode::Pending:
            return &host->PendingLines();
        default:
            return nullptr;
    }
}

// Columns are addressed by field name and have to match those added in the constructor. The
// quantity gets its format twice, once for the cells and once for the summary.
void LineEditor::applyFormats() {
    for (NumberEdit* box : {tgpjjj, ttaxdj, tzje}) SetAmountEditFormat(box);
    SetQtyEditFormat(tsl);
    SetAmountColumnFormat(cxGridView, kind_.line.price);
    SetAmountColumnFormat(cxGridView, kind_.line.total);
    SetQtyColumnFormat(cxGridView, kind_.line.qty);
    SetQtySummaryFormat(cxGridView, kind_.line.qty);
    for (const char* f : {"gb_bj", "g_jj", "g_sj"})
        SetAmountColumnFormat(cxGrid1View, QString::fromLatin1(f));
}

// The general rules run first and the gift rule last, because applyPriceVisibility would show
// again what the gift rule hides. The result depends only on the kind, the parameters and the
// rights, so it can be applied repeatedly.
void LineEditor::applyVisibility() {
    applyPriceVisibility();
    if (!kind_.giftLines) return;
    // A gift has a quantity, a batch and a note: nothing to price.
    for (QWidget* w : std::initializer_list<QWidget*>{lblGscjj_, gscjj, lblPrice_, tgpjjj, btnSpsj, lblZhj_, lzhj,
                                                      lblDw_, comDw, lblTax_, ttax, lblPercent_, lblTaxdj_, ttaxdj,
                                                      lblDzl_, tdzl, lblDzlHint_, lblZje_, tzje, lblLsj_, tlsj,
                                                      lblCbj_, tcbj})
        w->setVisible(false);
}

// Works from the general to the special: the right to see prices sets a first state, and later
// blocks override it for single widgets. Moving a block up would let an earlier rule undo it; the
// last purchase price, for one, is shown by the first loop and hidden again for selling kinds.
void LineEditor::applyPriceVisibility() {
    const bool cost = kind_.PricesShown();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblGscjj_, gscjj, lblPrice_, tgpjjj, cxPage, lblZje_, tzje})
        w->setVisible(cost);
    // For these kinds the total box stays hidden even from a user who may see prices.
    if (kind_.totalByRoundedTaxPrice) {
        lblZje_->setVisible(false);
        tzje->setVisible(false);
    }
    // Hiding the boxes is not enough, since the history and quote grids carry the same prices in
    // their columns.
    cxGridView->SetColumnAllowed(kind_.line.price, cost);
    cxGridView->SetColumnAllowed(kind_.line.total, cost);
    for (const char* f : {"gb_bj", "g_jj", "g_sj"})
        cxGrid1View->SetColumnAllowed(QString::fromLatin1(f), cost);
    // Kinds whose lines keep no tax or discount never show them.
    const bool tax = StrIsTruePay(ParamHs, kind_.priceScope) && !kind_.line.taxRate.isEmpty();
    // Tax fields need both the parameter switched on for the kind's price scope and a tax rate
    // column in its lines. With the parameter on but an empty column name they stay hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{lblTax_, ttax, lblPercent_, lblTaxdj_, ttaxdj})
        w->setVisible(tax);
    const bool discount = StrIsTruePay(ParamJhzk, kind_.priceScope) && !kind_.line.discount.isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{lblDzl_, tdzl, lblDzlHint_}) w->setVisible(discount);
    // Lines in the main unit only (losses, overflows) offer no other unit.
    const bool units = StrIsTrue(ParamFzdw) && !kind_.line.unit.isEmpty();
    // The unit box follows the same pattern, except that its parameter applies to all price scopes
    // alike.
    lblDw_->setVisible(units);
    comDw->setVisible(units);
    if (kind_.salePricing) {
        // The purchase price is not shown to the seller.
        lblGscjj_->setVisible(false);
        gscjj->setVisible(false);
        btnSpsj->setVisible(cost);
        // The retail price follows its own parameter and not the right to see prices.
        const bool retail = StrIsTrue(ParamLsj);
        lblLsj_->setVisible(retail);
        tlsj->setVisible(retail);
        // Editing the cost takes both the parameter and the user's right; either one missing hides
        // the box with its caption.
        const bool editCost = StrIsTrue(ParamCs002) && RightEditSaleCost;
        lblCbj_->setVisible(editCost);
        tcbj->setVisible(editCost);
        lblZhj_->setVisible(discount);
        lzhj->setVisible(discount);
        // Sale prices change only where the switch allows it.
        const bool priceFixed = cost && !StrIsTrue(ParamXgdj);
        // When prices are shown and ParamXgdj is off, priceFixed is true and the price can be read
        // but not changed, neither by typing nor through the button. When prices are hidden the
        // two stay enabled, which has no effect as they are not visible. Kinds without sale
        // pricing do not come through here and keep their price box as it was.
        tgpjjj->setEnabled(!priceFixed);
        btnSpsj->setEnabled(!priceFixed);
    }
}

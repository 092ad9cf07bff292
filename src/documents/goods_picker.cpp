/*
 * Builds the window in which goods are picked for a document, and prepares and ends each session
 * of it. The constructor lays out widgets from a DocWindowKind and wires them once. FormActivate()
 * then reads the warehouse and partner from the active document host, loads the goods and empties
 * the staged lines. Picked lines wait in a query shared through F_DataModule until they are copied
 * to the document or dropped in FormCloseQuery(). FormClose() closes the queries, so the next
 * activation has to open them again.
 */
#include "documents/goods_picker.h"

#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/tied_lines.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Used when the kind brings no pickerCloseQuestion of its own.
const QString kCloseQuestion = QStringLiteral("当前单据还未保存，是否保存？");

// Serves both goods lists, whose size and total captions differ. Price column and caption come
// from the kind, and FormActivate() later addresses that column by the same name to apply rights
// and formats.
void setupGoodsGrid(DataGrid* grid, const DocWindowKind& kind, const QString& sizeCaption,
                    const QString& totalCaption) {
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 170);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    // The kind's own caption wins over the one the list passes in.
    grid->AddColumn(QStringLiteral("gg_name"), kind.pickerSizeCaption.isEmpty() ? sizeCaption : kind.pickerSizeCaption,
                    80);
    if (kind.pickerListsColor) grid->AddColumn(QStringLiteral("color_name"), QStringLiteral("颜色"), 60);
    grid->AddColumn(kind.pickerPriceColumn, kind.pickerPriceCaption, 80);
    grid->AddColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), 70);
    if (kind.pickerListsMaker) grid->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110);
    grid->SetFooterText(QStringLiteral("g_sn"), totalCaption);
    grid->SetFooterCount(QStringLiteral("g_name"));
    // Ordering is left to the query: the constructor answers SortChanged by loading the list
    // again.
    grid->SetQueryOrder(true);
    // Needed for the pop-up menu's signal; the constructor switches it off again for a kind
    // without pickerMenus.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

// A list of a tied kind's source lines: what was ordered, what is done and the source number.
void setupTiedGrid(DataGrid* grid, const DocWindowKind& kind, const QString& totalCaption) {
    // The ordered, done and key fields are named by the kind, since each tied kind reads its own
    // source. No price column is added, which is why FormActivate() skips the price setup for
    // these kinds.
    const TiedLineSource& t = kind.tied;
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 170);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 80);
    grid->AddColumn(t.ordered, t.orderedCaption, 70);
    grid->AddColumn(t.done, t.doneCaption, 70);
    grid->AddColumn(t.key, QStringLiteral("单据号"), 120);
    grid->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110);
    grid->SetFooterText(QStringLiteral("g_sn"), totalCaption);
    grid->SetFooterCount(QStringLiteral("g_name"));
    grid->SetQueryOrder(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

}  // namespace

// The query belongs to the data module, not to the picker, so the staged lines are not tied to the
// life of this window.
db::Query& GoodsPicker::staged() {
    return F_DataModule->Q_Tempspxf;
}

// Runs once and sets up what the kind alone decides. Rights, parameters and document values are
// applied in FormActivate(). F_DataModule must exist already, as the queries and grids are bound
// to it here.
GoodsPicker::GoodsPicker(const DocWindowKind& kind)
    : FormBase(kind.pickerClass, kind.pickerCaption),
      Q_GoodsJh(&F_DataModule->ADOConn, QStringLiteral("Q_GoodsJh")),
      kind_(kind) {
    auto* root = new QVBoxLayout(this);

    // ---- search and filters
    const bool grouped = !kind_.pickerListGroup.isEmpty();
    auto* top = new QHBoxLayout;
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    top->addWidget(Label5);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    tkey->setMinimumWidth(grouped ? 180 : 260);
    SetNameFieldFilter(tkey);
    top->addWidget(tkey, 1);
    // The filter boxes follow the search; in the narrower group they take a row of their own.
    auto* boxes = new QHBoxLayout;
    chkGhs = new QCheckBox(QStringLiteral("只显示当前%1的商品信息").arg(kind_.party.caption), this);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    boxes->addWidget(chkGhs);
    chkCk = new QCheckBox(kind_.pickerWarehouseCaption, this);
    chkCk->setObjectName(QStringLiteral("chkCk"));
    // Where the box shows only with negative stock allowed it starts ticked and keeps its state.
    chkCk->setChecked(kind_.pickerWarehouseBoxByKc);
    boxes->addWidget(chkCk);
    // Without a caption no warehouse box is created, so code that uses comCk has to test it first,
    // as the wiring and FormActivate() do.
    if (!kind_.pickerWarehouseBoxCaption.isEmpty()) {
        boxes->addWidget(new QLabel(kind_.pickerWarehouseBoxCaption, this));
        comCk = new CodedCombo(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(130);
        boxes->addWidget(comCk);
    }
    // The hook receives the picker half built: the search row and filter boxes exist, but the
    // lists, staged grid and buttons do not yet. It may return null, and then no panel is placed.
    QWidget* panel = kind_.pickerPanel ? kind_.pickerPanel(*this) : nullptr;

    // ---- the goods lists and the staged lines
    auto* middle = new QHBoxLayout;
    QVBoxLayout* listBox = nullptr;  // the group's, when the kind has one
    // A grouped kind puts search, boxes, panel and lists into one framed column beside the staged
    // lines. Otherwise search and boxes share one row across the whole window.
    if (grouped) {
        auto* group = new QGroupBox(kind_.pickerListGroup, this);
        group->setObjectName(QStringLiteral("pnlGoods"));
        listBox = new QVBoxLayout(group);
        listBox->setContentsMargins(4, 4, 4, 4);
        listBox->addLayout(top);
        boxes->addStretch(1);
        listBox->addLayout(boxes);
        if (panel) listBox->addWidget(panel);
        middle->addWidget(group, 1);
    } else {
        top->addLayout(boxes);
        root->addLayout(top);
        if (panel) root->addWidget(panel);
    }
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget;
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    auto* l1 = new QVBoxLayout(cxTab1);
    l1->setContentsMargins(2, 2, 2, 2);
    cxGridView = new DataGrid(cxTab1);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
    // The first list has a query of its own, while the class page below uses the data module's
    // Q_Goods2. The two can therefore hold different rows at once.
    cxGridView->SetQuery(&Q_GoodsJh);
    if (kind_.tiedLines())
        setupTiedGrid(cxGridView, kind_, QStringLiteral("合计："));
    else
        setupGoodsGrid(
            cxGridView, kind_, QStringLiteral("规格"),
            kind_.pickerCountCaption.isEmpty() ? QStringLiteral("合计：") : kind_.pickerCountCaption);
    l1->addWidget(cxGridView);
    cxPage->addTab(cxTab1, QStringLiteral("商品清单"));

    cxTab2 = new QWidget;
    cxTab2->setObjectName(QStringLiteral("cxTab2"));
    auto* l2 = new QHBoxLayout(cxTab2);
    l2->setContentsMargins(2, 2, 2, 2);
    auto* split = new QSplitter(Qt::Horizontal, cxTab2);
    DBTreeView = new GoodsClassTree(split);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->SetQuery(&F_DataModule->ADOQueryGoodsClass2);
    cxGridGoods2View = new DataGrid(split);
    cxGridGoods2View->setObjectName(QStringLiteral("cxGridGoods2View"));
    cxGridGoods2View->SetQuery(&F_DataModule->Q_Goods2);
    if (kind_.tiedLines())
        setupTiedGrid(cxGridGoods2View, kind_, QStringLiteral("合计数量"));
    else
        setupGoodsGrid(
            cxGridGoods2View, kind_, QStringLiteral("规格型号"),
            kind_.pickerCountCaption.isEmpty() ? QStringLiteral("合计数量") : kind_.pickerCountCaption);
    // Both widgets are already children of the splitter; adding them again fixes the order, with
    // the tree on the left.
    split->addWidget(DBTreeView);
    split->addWidget(cxGridGoods2View);
    // Extra width goes to the goods list, and the tree keeps its size when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({170, 480});
    l2->addWidget(split);
    cxPage->addTab(cxTab2, QStringLiteral("商品列表"));
    // The group exists only for a grouped kind, so a null listBox means the tabs go directly
    // beside the staged lines.
    if (listBox)
        listBox->addWidget(cxPage, 1);
    else
        middle->addWidget(cxPage, 1);

    pnlSele = new QGroupBox(QStringLiteral("所选商品"), this);
    pnlSele->setObjectName(QStringLiteral("pnlSele"));
    auto* ls = new QVBoxLayout(pnlSele);
    ls->setContentsMargins(2, 2, 2, 2);
    cxGrid1View = new DataGrid(pnlSele);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->SetQuery(&staged());
    // The two branches differ in their fields, so later code may address price columns only when
    // the kind has no tied lines.
    if (kind_.tiedLines()) {
        // Tied lines carry no prices: the source line's goods, the quantity and the source.
        cxGrid1View->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 80);
        cxGrid1View->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 110);
        cxGrid1View->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40);
        cxGrid1View->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 55);
        cxGrid1View->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
        cxGrid1View->AddColumn(QStringLiteral("t_zp"), kind_.tied.numberCaption, 110);
    } else {
        cxGrid1View->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 110);
        cxGrid1View->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 40);
        // Sale and gift kinds label the same ts_dj field as a unit price, the others as a purchase
        // price.
        cxGrid1View->AddColumn(QStringLiteral("ts_dj"),
                               kind_.salePricing || kind_.giftLines ? QStringLiteral("单价") : QStringLiteral("进价"), 60);
        cxGrid1View->AddColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), 50);
        cxGrid1View->AddColumn(QStringLiteral("g_sj"), QStringLiteral("折后价"), 60);
        if (kind_.pickerShowsTaxRate)
            cxGrid1View->AddColumn(QStringLiteral("ts_tax"), QStringLiteral("税率"), 45);
        if (kind_.pickerStagedTaxPrice)
            cxGrid1View->AddColumn(QStringLiteral("ts_taxdj"), QStringLiteral("含税单价"), 65);
        cxGrid1View->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 55);
        cxGrid1View->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 70);
        if (kind_.pickerStagedDate)
            cxGrid1View->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
    }
    cxGrid1View->SetFooterCount(QStringLiteral("g_name"), kind_.pickerStagedCountCaption);
    cxGrid1View->SetFooterSum(QStringLiteral("ts_sl"));
    // Tied lines have no ts_zje column, so there is nothing to sum.
    if (!kind_.tiedLines()) cxGrid1View->SetFooterSum(QStringLiteral("ts_zje"));
    cxGrid1View->setContextMenuPolicy(Qt::CustomContextMenu);
    // The panel's width is set by the window's: the columns share it, amounts stay in view.
    cxGrid1View->SetAutoColumnWidth(true);
    ls->addWidget(cxGrid1View);
    middle->addWidget(pnlSele);
    root->addLayout(middle, 1);

    // ---- commands
    auto* bar = new QHBoxLayout;
    btnSele = NewButton(this, QStringLiteral("btnSele"), QStringLiteral("加入所选商品"));
    btnZdrk = NewButton(this, QStringLiteral("btnZdrk"), kind_.tied.wholeCaption);
    // The button is created for every kind, so its wiring needs no test; it is merely hidden where
    // there are no tied lines.
    btnZdrk->setVisible(kind_.tiedLines());
    btnAdd = NewButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加新商品"));
    btnModi = NewButton(this, QStringLiteral("btnModi"), QStringLiteral("修改(F9)"));
    btnDel = NewButton(this, QStringLiteral("btnDel"), QStringLiteral("删除(Del)"));
    btnOK = NewButton(this, QStringLiteral("btnOK"), QStringLiteral("确定(F5)"));
    btnCancel = NewButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    bar->addWidget(btnSele);
    bar->addWidget(btnZdrk);
    bar->addWidget(btnAdd);
    bar->addStretch();
    bar->addWidget(btnModi);
    bar->addWidget(btnDel);
    bar->addSpacing(24);
    bar->addWidget(btnOK);
    bar->addWidget(btnCancel);
    root->addLayout(bar);

    // ---- pop-up menus
    PopupGoods = new QMenu(this);
    PopupGoods->setObjectName(QStringLiteral("PopupGoods"));
    btnRSele = PopupGoods->addAction(QStringLiteral("加入选中商品(&Z)"));
    btnRSele->setObjectName(QStringLiteral("btnRSele"));
    PopupSele = new QMenu(this);
    PopupSele->setObjectName(QStringLiteral("PopupSele"));
    btnRModi = PopupSele->addAction(QStringLiteral("修改(&X)"));
    btnRModi->setObjectName(QStringLiteral("btnRModi"));
    btnRDel = PopupSele->addAction(QStringLiteral("删除(&Y)"));
    btnRDel->setObjectName(QStringLiteral("btnRDel"));
    btnRDelAll = PopupSele->addAction(QStringLiteral("删除全部(&Z)"));
    btnRDelAll->setObjectName(QStringLiteral("btnRDelAll"));

    // ---- wiring
    connect(tkey, &QLineEdit::textChanged, this, &GoodsPicker::tkeyChange);
    // clicked, unlike toggled, stays silent on setChecked(), so resetting the boxes in
    // FormActivate() triggers no reload.
    connect(chkGhs, &QCheckBox::clicked, this, &GoodsPicker::chkGhsClick);
    connect(chkCk, &QCheckBox::clicked, this, &GoodsPicker::chkCkClick);
    // This fires on changes made by code as well; FormActivate() blocks it while it fills the box.
    if (comCk) connect(comCk, &QComboBox::currentIndexChanged, this, &GoodsPicker::comCkPropertiesChange);
    connect(cxPage, &QTabWidget::currentChanged, this, &GoodsPicker::cxPageChange);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &GoodsPicker::DBTreeViewClick);
    for (DataGrid* list : {cxGridView, cxGridGoods2View}) {
        connect(list, &DataGrid::RowDoubleClicked, this, &GoodsPicker::goodsDblClick);
        // A header click reads the list again in that order.
        connect(list, &DataGrid::SortChanged, this, [this, list] {
            // A sort change in the list that is not on show is ignored.
            if (list == VisibleList()) LoadGoods();
        });
        if (kind_.pickerMenus)
            connect(list, &QWidget::customContextMenuRequested, this,
                    [this, list](const QPoint& at) { PopupGoods->popup(list->viewport()->mapToGlobal(at)); });
        else
            list->setContextMenuPolicy(Qt::NoContextMenu);
        // Key presses in the lists pass through the picker's eventFilter() before the grid handles
        // them.
        list->installEventFilter(this);
    }
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &GoodsPicker::btnModiClick);
    if (kind_.pickerMenus)
        connect(cxGrid1View, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupSele->popup(cxGrid1View->viewport()->mapToGlobal(at)); });
    else
        cxGrid1View->setContextMenuPolicy(Qt::NoContextMenu);
    tkey->installEventFilter(this);
    connect(btnSele, &QPushButton::clicked, this, &GoodsPicker::btnSeleClick);
    connect(btnZdrk, &QPushButton::clicked, this, &GoodsPicker::btnZdrkClick);
    connect(btnAdd, &QPushButton::clicked, this, &GoodsPicker::btnAddClick);
    connect(btnModi, &QPushButton::clicked, this, &GoodsPicker::btnModiClick);
    connect(btnDel, &QPushButton::clicked, this, &GoodsPicker::btnDelClick);
    connect(btnOK, &QPushButton::clicked, this, &GoodsPicker::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(btnRSele, &QAction::triggered, this, &GoodsPicker::btnSeleClick);
    connect(btnRModi, &QAction::triggered, this, &GoodsPicker::btnModiClick);
    connect(btnRDel, &QAction::triggered, this, &GoodsPicker::btnDelClick);
    connect(btnRDelAll, &QAction::triggered, this, &GoodsPicker::btnRDelAllClick);
    // A shortcut works anywhere in the window, so F8 adds the chosen goods even while the search
    // box has the focus.
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, &GoodsPicker::btnSeleClick);
    // The window sees Del first, wherever the focus is (the search box: see eventFilter).
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, &GoodsPicker::btnDelClick);

    // No larger than the screen: a shop's laptop may be narrower than the picker's usual size.
    const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1400, 680);
    // On a screen with 1366 by 728 available the window becomes 1366 by 680. If no screen is
    // known, the fallback size gives the full 1400 by 680.
    resize(qMin(1400, area.width()), qMin(680, area.height()));
    // A hidden window gets its resize event only when it is shown, so the panel's width is set
    // here for the first layout.
    placeStagedPanel();
}

GoodsPicker::~GoodsPicker() = default;

// ---------------------------------------------------------------- opening and closing

void GoodsPicker::FormActivate() {
    // May be null, so the code below and targetNumber() test it before use.
    host_ = ActiveDocHost();
    chkGhs->setChecked(false);
    if (!kind_.pickerWarehouseBoxByKc) chkCk->setChecked(false);
    // Without the block, clearing the text would start a search before the warehouse and partner
    // are known.
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    cxGridView->ClearFilter();
    cxGridGoods2View->ClearFilter();
    // Taken at opening, because SelectedKey is a global that other windows overwrite.
    handedKey_ = SelectedKey;
    enterMark_ = false;
    // The kind's own label comes first; otherwise the text tells whether the search waits for
    // Enter or follows the typing.
    Label5->setText(!kind_.pickerSearchLabel.isEmpty() ? kind_.pickerSearchLabel
                    : searchesOnEnter()                 ? QStringLiteral("输入商品编号或名称,回车查询：")
                                                        : QStringLiteral("输入商品编号或名称查询商品："));
    // Stays "1" while the picker is open; FormClose() clears it.
    LoginMode = QStringLiteral("1");

    // Emptied first, so nothing of the previous document remains when there is no host or no
    // pending row.
    warehouse_.clear();
    party_.clear();
    if (host_ && onPendingTab()) {
        db::Query& pending = host_->PendingHeaders();
        // On the pending tab the values come from the current header row; with a closed or empty
        // list both stay empty.
        if (pending.Active() && !pending.IsEmpty()) {
            warehouse_ = pending.FieldByName(kind_.header.warehouse).AsString();
            // A kind without a partner field has an empty name here, which must not be looked up.
            if (!kind_.header.party.isEmpty()) party_ = pending.FieldByName(kind_.header.party).AsString();
        }
    } else if (host_) {
        warehouse_ = host_->EntryWarehouse();
        party_ = host_->EntryParty();
    }
    // The box overrides the document's warehouse. Signals are blocked because filling it and
    // setting the index would each report a change.
    if (comCk) {
        // The kind's own box starts at the default warehouse.
        comCk->blockSignals(true);
        FillWarehouseCombo(comCk, KindWarehouseBound(kind_), QString());
        const int at = comCk->findText(GetDefaultCkName());
        // Falls back in steps: the default warehouse, else the first entry, else -1 for an empty
        // box. In that last case warehouse_ keeps the document's value.
        comCk->setCurrentIndex(at >= 0 ? at : (comCk->count() > 0 ? 0 : -1));
        comCk->blockSignals(false);
        if (comCk->currentIndex() >= 0) warehouse_ = GetComboCode(comCk, comCk->currentIndex());
    }

    // Rows with gc_pid 0 are left out. The query has to be open before the tree is rebuilt from
    // it.
    OpenQuery(F_DataModule->ADOQueryGoodsClass2,
              QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by gc_key"));
    DBTreeView->Rebuild();
    DBTreeView->SelectFirstLeaf();

    // The tab is changed quietly, since LoadGoods() follows at once and cxPageChange() would
    // otherwise run as well.
    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    // Comes after the warehouse, partner, filters and tab are set.
    LoadGoods();

    // Lines left from an earlier session are removed before the staged query is opened, so the
    // grid starts empty.
    ClearTempLines();
    openStaged();

    // Both must hold: the kind allows entering new goods and the operator has the right.
    btnAdd->setVisible(kind_.newGoodsEntry && HasRight(QStringLiteral("qtcz"), 1));
    // A kind that decides its own list offers no filter boxes.
    const bool ownList = kind_.pickerGoodsSql || kind_.tiedLines();
    chkGhs->setVisible(!ownList);
    // A box tied to the stock setting appears only when ParamKc is true; for the other kinds it
    // appears unless they bring their own list.
    chkCk->setVisible(!ownList && (!kind_.pickerWarehouseBoxByKc || StrIsTrue(ParamKc)));
    // Tied kinds finish here: the price, tax and discount columns below do not exist for them, and
    // pickerActivated is not called on this path.
    if (kind_.tiedLines()) {
        for (DataGrid* list : {cxGridView, cxGridGoods2View}) {
            SetQtyColumnFormat(list, kind_.tied.ordered);
            SetQtyColumnFormat(list, kind_.tied.done);
        }
        SetQtyColumnFormat(cxGrid1View, QStringLiteral("ts_sl"));
        SetQtySummaryFormat(cxGrid1View, QStringLiteral("ts_sl"));
        setZdrk();
        tkey->setFocus();
        return;
    }
    for (DataGrid* list : {cxGridView, cxGridGoods2View}) {
        // The price column follows PricesShown(), applied again at each activation because the
        // grids outlive a session.
        list->SetColumnAllowed(kind_.pickerPriceColumn, kind_.PricesShown());
        SetAmountColumnFormat(list, kind_.pickerPriceColumn);
        SetQtyColumnFormat(list, QStringLiteral("kc_sl"));
    }
    cxGrid1View->SetColumnAllowed(QStringLiteral("ts_dj"), kind_.PricesShown());
    cxGrid1View->SetColumnAllowed(QStringLiteral("ts_zje"), kind_.PricesShown());
    // Tax and discount columns follow two separate settings, each looked up for the kind's own
    // price scope.
    const bool tax = StrIsTruePay(ParamHs, kind_.priceScope);
    const bool discount = StrIsTruePay(ParamJhzk, kind_.priceScope);
    cxGrid1View->SetColumnVisible(QStringLiteral("ts_taxdj"), tax);
    if (kind_.pickerShowsTaxRate) cxGrid1View->SetColumnVisible(QStringLiteral("ts_tax"), tax);
    cxGrid1View->SetColumnVisible(QStringLiteral("ts_dzl"), discount);
    cxGrid1View->SetColumnVisible(QStringLiteral("g_sj"), discount);
    for (const QString& f : {QStringLiteral("ts_dj"), QStringLiteral("g_sj"), QStringLiteral("ts_taxdj"),
                             QStringLiteral("ts_zje")})
        SetAmountColumnFormat(cxGrid1View, f);
    SetAmountSummaryFormat(cxGrid1View, QStringLiteral("ts_zje"));
    SetQtyColumnFormat(cxGrid1View, QStringLiteral("ts_sl"));
    SetQtySummaryFormat(cxGrid1View, QStringLiteral("ts_sl"));
    // Called after the columns and formats are set, so what the hook changes is not overwritten
    // here.
    if (kind_.pickerActivated) kind_.pickerActivated(*this);

    tkey->setFocus();
}

// True lets the window close. With nothing staged there is no question.
bool GoodsPicker::FormCloseQuery() {
    if (!hasStaged()) return true;
    switch (MsgAskCancel(kind_.pickerCloseQuestion.isEmpty() ? kCloseQuestion : kind_.pickerCloseQuestion)) {
        case AskResult::Yes:
            // The copy's result decides, so when it returns false the window stays open with its
            // lines.
            return copyStaged();
        case AskResult::No:
            ClearTempLines();
            // Opened again after the clearing so that the grid no longer shows the dropped lines.
            openStaged();
            return true;
        case AskResult::Cancel:
            break;
    }
    return false;
}

void GoodsPicker::FormClose() {
    // The grids stay bound to these queries while they are closed; FormActivate() fills them anew.
    Q_GoodsJh.Close();
    staged().Close();
    F_DataModule->ADOQueryGoodsClass2.Close();
    F_DataModule->Q_Goods2.Close();
    LoginMode.clear();
}

void GoodsPicker::resizeEvent(QResizeEvent* event) {
    FormBase::resizeEvent(event);
    placeStagedPanel();
}

void GoodsPicker::placeStagedPanel() {
    // Up to 1300 wide the panel has the kind's fixed width, above that half the window less 100.
    // At 1400 it is 600 wide, and the lists take the rest.
    pnlSele->setFixedWidth(width() <= 1300 ? kind_.pickerStagedWidth : width() / 2 - 100);
}

// ---------------------------------------------------------------- the document

bool GoodsPicker::onPendingTab() const {
    // Reads the global DocKind at the time of the call, so the answer follows the document
    // window's current tab.
    return DocKind == kind_.pendingDocKind;
}

// Gives the number of the document that takes the lines: the entry form's, or the current pending
// header's. An empty string means there is no host or no pending row.
QString GoodsPicker::targetNumber() const {
    if (!host_) return {};
    if (!onPendingTab()) return host_->EntryNumber();
    db::Query& pending = host_->PendingHeaders();
    // Reading a field needs an open query with a current row, so both are tested first.
    if (!pending.Active() || pending.IsEmpty()) return {};
    return pending.FieldByName(kind_.key).AsString();
}

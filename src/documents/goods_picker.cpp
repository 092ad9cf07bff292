#include "documents/goods_picker.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/goods_units.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/goods_class_tree.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "documents/line_arithmetic.h"
#include "documents/tied_lines.h"
#include "posting/goods_ledger.h"
#include "posting/price_suggestion.h"
#include "posting/stock.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

const QStringList kSearchFields = {QStringLiteral("g_name"), QStringLiteral("g_jm"),
                                   QStringLiteral("g_sn"),   QStringLiteral("g_sptm"),
                                   QStringLiteral("gg_name"), QStringLiteral("color_name")};

// What the goods lists show, search and sort by: only these columns are read, so that a
// list of every goods item in use opens quickly.
const QStringList kGoodsColumns = {QStringLiteral("g_sn"),    QStringLiteral("g_name"),
                                   QStringLiteral("g_jm"),    QStringLiteral("g_sptm"),
                                   QStringLiteral("dw_name"), QStringLiteral("gg_name"),
                                   QStringLiteral("color_name"), QStringLiteral("g_jj"),
                                   QStringLiteral("g_sccs"),  QStringLiteral("g_cgpl")};

const QString kCloseQuestion = QStringLiteral("当前单据还未保存，是否保存？");

db::Query& staged() {
    return F_DataModule->Q_Tempspxf;
}

QString goodsColumns(const QString& alias) {
    QStringList cols;
    for (const QString& c : kGoodsColumns) cols << alias + c;
    return cols.join(QLatin1Char(','));
}

bool off(const QString& flag) {
    return flag == QLatin1String("0") || flag == QLatin1String("False");
}

void setupGoodsGrid(DataGrid* grid, const DocWindowKind& kind, const QString& sizeCaption,
                    const QString& totalCaption) {
    grid->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 90);
    grid->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 170);
    grid->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid->AddColumn(QStringLiteral("gg_name"), sizeCaption, 80);
    grid->AddColumn(kind.pickerPriceColumn, kind.pickerPriceCaption, 80);
    grid->AddColumn(QStringLiteral("kc_sl"), QStringLiteral("库存数"), 70);
    grid->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 110);
    grid->SetFooterText(QStringLiteral("g_sn"), totalCaption);
    grid->SetFooterCount(QStringLiteral("g_name"));
    grid->SetQueryOrder(true);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
}

// A list of a tied kind's source lines: what was ordered, what is done and the source number.
void setupTiedGrid(DataGrid* grid, const DocWindowKind& kind, const QString& totalCaption) {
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

GoodsPicker::GoodsPicker(const DocWindowKind& kind)
    : FormBase(kind.pickerClass, kind.pickerCaption),
      Q_GoodsJh(&F_DataModule->ADOConn, QStringLiteral("Q_GoodsJh")),
      kind_(kind) {
    auto* root = new QVBoxLayout(this);

    // ---- search and filters
    auto* top = new QHBoxLayout;
    Label5 = new QLabel(this);
    Label5->setObjectName(QStringLiteral("Label5"));
    top->addWidget(Label5);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setPlaceholderText(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    tkey->setToolTip(tkey->placeholderText());
    tkey->setMinimumWidth(260);
    SetNameFieldFilter(tkey);
    top->addWidget(tkey, 1);
    chkGhs = new QCheckBox(QStringLiteral("只显示当前%1的商品信息").arg(kind_.party.caption), this);
    chkGhs->setObjectName(QStringLiteral("chkGhs"));
    top->addWidget(chkGhs);
    chkCk = new QCheckBox(kind_.pickerWarehouseCaption, this);
    chkCk->setObjectName(QStringLiteral("chkCk"));
    // Where the box shows only with negative stock allowed it starts ticked and keeps its state.
    chkCk->setChecked(kind_.pickerWarehouseBoxByKc);
    top->addWidget(chkCk);
    if (!kind_.pickerWarehouseBoxCaption.isEmpty()) {
        top->addWidget(new QLabel(kind_.pickerWarehouseBoxCaption, this));
        comCk = new CodedCombo(this);
        comCk->setObjectName(QStringLiteral("comCk"));
        comCk->setMinimumWidth(130);
        top->addWidget(comCk);
    }
    root->addLayout(top);
    if (kind_.pickerPanel) root->addWidget(kind_.pickerPanel(*this));

    // ---- the goods lists and the staged lines
    auto* middle = new QHBoxLayout;
    cxPage = new QTabWidget(this);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    cxTab1 = new QWidget;
    cxTab1->setObjectName(QStringLiteral("cxTab1"));
    auto* l1 = new QVBoxLayout(cxTab1);
    l1->setContentsMargins(2, 2, 2, 2);
    cxGridView = new DataGrid(cxTab1);
    cxGridView->setObjectName(QStringLiteral("cxGridView"));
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
    split->addWidget(DBTreeView);
    split->addWidget(cxGridGoods2View);
    split->setStretchFactor(1, 1);
    split->setSizes({170, 480});
    l2->addWidget(split);
    cxPage->addTab(cxTab2, QStringLiteral("商品列表"));
    middle->addWidget(cxPage, 1);

    pnlSele = new QGroupBox(QStringLiteral("所选商品"), this);
    pnlSele->setObjectName(QStringLiteral("pnlSele"));
    auto* ls = new QVBoxLayout(pnlSele);
    ls->setContentsMargins(2, 2, 2, 2);
    cxGrid1View = new DataGrid(pnlSele);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->SetQuery(&staged());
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
        cxGrid1View->AddColumn(QStringLiteral("ts_dj"),
                               kind_.salePricing || kind_.giftLines ? QStringLiteral("单价") : QStringLiteral("进价"), 60);
        cxGrid1View->AddColumn(QStringLiteral("ts_dzl"), QStringLiteral("打折率"), 50);
        cxGrid1View->AddColumn(QStringLiteral("g_sj"), QStringLiteral("折后价"), 60);
        if (kind_.pickerShowsTaxRate)
            cxGrid1View->AddColumn(QStringLiteral("ts_tax"), QStringLiteral("税率"), 45);
        cxGrid1View->AddColumn(QStringLiteral("ts_taxdj"), QStringLiteral("含税单价"), 65);
        cxGrid1View->AddColumn(QStringLiteral("ts_sl"), QStringLiteral("数量"), 55);
        cxGrid1View->AddColumn(QStringLiteral("ts_zje"), QStringLiteral("总金额"), 70);
        cxGrid1View->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 80);
    }
    cxGrid1View->SetFooterCount(QStringLiteral("g_name"), kind_.pickerStagedCountCaption);
    cxGrid1View->SetFooterSum(QStringLiteral("ts_sl"));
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
    connect(chkGhs, &QCheckBox::clicked, this, &GoodsPicker::chkGhsClick);
    connect(chkCk, &QCheckBox::clicked, this, &GoodsPicker::chkCkClick);
    if (comCk) connect(comCk, &QComboBox::currentIndexChanged, this, &GoodsPicker::comCkPropertiesChange);
    connect(cxPage, &QTabWidget::currentChanged, this, &GoodsPicker::cxPageChange);
    connect(DBTreeView, &GoodsClassTree::NodeClicked, this, &GoodsPicker::DBTreeViewClick);
    for (DataGrid* list : {cxGridView, cxGridGoods2View}) {
        connect(list, &DataGrid::RowDoubleClicked, this, &GoodsPicker::goodsDblClick);
        // A header click reads the list again in that order.
        connect(list, &DataGrid::SortChanged, this, [this, list] {
            if (list == VisibleList()) LoadGoods();
        });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& at) { PopupGoods->popup(list->viewport()->mapToGlobal(at)); });
        list->installEventFilter(this);
    }
    connect(cxGrid1View, &DataGrid::RowDoubleClicked, this, &GoodsPicker::btnModiClick);
    connect(cxGrid1View, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupSele->popup(cxGrid1View->viewport()->mapToGlobal(at)); });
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
    auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(f8, &QShortcut::activated, this, &GoodsPicker::btnSeleClick);
    // The window sees Del first, wherever the focus is (the search box: see eventFilter).
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), this);
    connect(del, &QShortcut::activated, this, &GoodsPicker::btnDelClick);

    // No larger than the screen: a shop's laptop may be narrower than the picker's usual size.
    const QSize area = screen() ? screen()->availableGeometry().size() : QSize(1400, 680);
    resize(qMin(1400, area.width()), qMin(680, area.height()));
    placeStagedPanel();
}

GoodsPicker::~GoodsPicker() = default;

// ---------------------------------------------------------------- opening and closing

void GoodsPicker::FormActivate() {
    host_ = ActiveDocHost();
    chkGhs->setChecked(false);
    if (!kind_.pickerWarehouseBoxByKc) chkCk->setChecked(false);
    tkey->blockSignals(true);
    tkey->clear();
    tkey->blockSignals(false);
    cxGridView->ClearFilter();
    cxGridGoods2View->ClearFilter();
    enterMark_ = false;
    Label5->setText(StrIsTrue(ParamHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                        : QStringLiteral("输入商品编号或名称查询商品："));
    LoginMode = QStringLiteral("1");

    warehouse_.clear();
    party_.clear();
    if (host_ && onPendingTab()) {
        db::Query& pending = host_->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty()) {
            warehouse_ = pending.FieldByName(kind_.header.warehouse).AsString();
            if (!kind_.header.party.isEmpty()) party_ = pending.FieldByName(kind_.header.party).AsString();
        }
    } else if (host_) {
        warehouse_ = host_->EntryWarehouse();
        party_ = host_->EntryParty();
    }
    if (comCk) {
        // The kind's own box starts at the default warehouse.
        comCk->blockSignals(true);
        FillWarehouseCombo(comCk, KindWarehouseBound(kind_), QString());
        const int at = comCk->findText(GetDefaultCkName());
        comCk->setCurrentIndex(at >= 0 ? at : (comCk->count() > 0 ? 0 : -1));
        comCk->blockSignals(false);
        if (comCk->currentIndex() >= 0) warehouse_ = GetComboCode(comCk, comCk->currentIndex());
    }

    OpenQuery(F_DataModule->ADOQueryGoodsClass2,
              QStringLiteral("select * from jxc_goodsclass where gc_pid<>0 order by gc_key"));
    DBTreeView->Rebuild();
    DBTreeView->SelectFirstLeaf();

    cxPage->blockSignals(true);
    cxPage->setCurrentWidget(cxTab1);
    cxPage->blockSignals(false);
    LoadGoods();

    ClearTempLines();
    openStaged();

    btnAdd->setVisible(kind_.newGoodsEntry && HasRight(QStringLiteral("qtcz"), 1));
    // A kind that decides its own list offers no filter boxes.
    const bool ownList = kind_.pickerGoodsSql || kind_.tiedLines();
    chkGhs->setVisible(!ownList);
    chkCk->setVisible(!ownList && (!kind_.pickerWarehouseBoxByKc || StrIsTrue(ParamKc)));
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
        list->SetColumnAllowed(kind_.pickerPriceColumn, kind_.PricesShown());
        SetAmountColumnFormat(list, kind_.pickerPriceColumn);
        SetQtyColumnFormat(list, QStringLiteral("kc_sl"));
    }
    cxGrid1View->SetColumnAllowed(QStringLiteral("ts_dj"), kind_.PricesShown());
    cxGrid1View->SetColumnAllowed(QStringLiteral("ts_zje"), kind_.PricesShown());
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
    if (kind_.pickerActivated) kind_.pickerActivated(*this);

    tkey->setFocus();
}

bool GoodsPicker::FormCloseQuery() {
    if (!hasStaged()) return true;
    switch (MsgAskCancel(kind_.pickerCloseQuestion.isEmpty() ? kCloseQuestion : kind_.pickerCloseQuestion)) {
        case AskResult::Yes:
            return copyStaged();
        case AskResult::No:
            ClearTempLines();
            openStaged();
            return true;
        case AskResult::Cancel:
            break;
    }
    return false;
}

void GoodsPicker::FormClose() {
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
    pnlSele->setFixedWidth(width() <= 1300 ? 457 : width() / 2 - 100);
}

// ---------------------------------------------------------------- the document

bool GoodsPicker::onPendingTab() const {
    return DocKind == kind_.pendingDocKind;
}

QString GoodsPicker::targetNumber() const {
    if (!host_) return {};
    if (!onPendingTab()) return host_->EntryNumber();
    db::Query& pending = host_->PendingHeaders();
    if (!pending.Active() || pending.IsEmpty()) return {};
    return pending.FieldByName(kind_.key).AsString();
}

// ---------------------------------------------------------------- the goods lists

DataGrid* GoodsPicker::VisibleList() const {
    return cxPage->currentWidget() == cxTab2 ? cxGridGoods2View : cxGridView;
}

// The rows by the filters: "1" every goods item in use with its total stock, "2" those
// with a stock row in the document's warehouse (and, with the partner filter, received
// from the partner into that warehouse), "3" those on the partner's checked documents.
QString GoodsPicker::listMode() const {
    return chkCk->isChecked() ? QStringLiteral("2") : chkGhs->isChecked() ? QStringLiteral("3") : QStringLiteral("1");
}

QString GoodsPicker::goodsSql(DataGrid* list) const {
    if (kind_.tiedLines()) {
        // The class list narrows to the class chosen.
        const bool byClass = list == cxGridGoods2View;
        const QString sql = QStringLiteral("select * from (%1) g")
                                .arg(TiedOpenLinesSql(
                                    kind_, warehouse_, party_, byClass,
                                    byClass ? GoodsClassTree::CodeOf(DBTreeView->currentItem()) : QString()));
        QString order = QStringLiteral("g.%1,g.g_sn").arg(kind_.tied.key);
        if (const QString field = list->SortField(); !field.isEmpty())
            order = QStringLiteral("g.") + field +
                    (list->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
        return sql + QStringLiteral(" order by ") + order;
    }
    if (kind_.pickerGoodsSql || kind_.pickerListSql) {
        const OwnList own = ownList(list);
        return QStringLiteral("select * from (%1) g").arg(own.statement) + own.tail;
    }
    const bool byWarehouse = chkCk->isChecked();
    const bool byParty = chkGhs->isChecked();
    const QString mode = listMode();
    const QString a = mode == QLatin1String("1") ? QString() : QStringLiteral("a.");
    const QString d = QStringLiteral("d.");

    QString sql;
    if (!byWarehouse && !byParty) {
        sql = QStringLiteral("select %1,g_kc as kc_sl from jxc_goods where g_jy=0 and g_sn<>'00000000'")
                  .arg(goodsColumns(QString()));
    } else if (byWarehouse && !byParty) {
        sql = QStringLiteral(
                  "select %1,b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                  "a.g_sn<>'00000000' and b.ck_sn=%2")
                  .arg(goodsColumns(a), SqlQuote(warehouse_));
    } else if (!byWarehouse) {
        sql = QStringLiteral(
                  "select distinct %1,a.g_kc as kc_sl from jxc_goods a,%2 where a.g_jy=0 and "
                  "a.g_sn<>'00000000' and a.g_sn=c.g_sn and %3 and %4=1 and %5=%6")
                  .arg(goodsColumns(a), kind_.pickerPartyJoin, kind_.pickerPartyLink, d + kind_.status,
                       d + kind_.header.party, SqlQuote(party_));
    } else {
        sql = QStringLiteral(
                  "select distinct %1,b.kc_sl from jxc_goods a,jxc_kcsp b,%2 where a.g_sn=b.g_sn and "
                  "a.g_jy=0 and a.g_sn<>'00000000' and a.g_sn=c.g_sn and %3 and b.ck_sn=%4 and %5=1 and "
                  "b.ck_sn=%6 and %7=%8")
                  .arg(goodsColumns(a), kind_.pickerPartyJoin, kind_.pickerPartyLink, d + kind_.header.warehouse,
                       d + kind_.status, SqlQuote(warehouse_), d + kind_.header.party, SqlQuote(party_));
    }
    if (list == cxGridGoods2View)
        sql += QStringLiteral(" and %1gc_sn=%2").arg(a, SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())));

    // The order of the list's sorted column (only the list's own columns can be sorted).
    QString order = a + QStringLiteral("g_cgpl desc");
    const QString field = list->SortField();
    if (!field.isEmpty()) {
        if (field == QLatin1String("kc_sl"))
            order = mode == QLatin1String("2") ? QStringLiteral("b.kc_sl")
                    : mode == QLatin1String("3") ? QStringLiteral("a.g_kc")
                                                 : QStringLiteral("g_kc");
        else
            order = a + field;
        if (list->SortOrder() == Qt::DescendingOrder) order += QStringLiteral(" desc");
    }
    return sql + QStringLiteral(" order by ") + order;
}

void GoodsPicker::LoadGoods() {
    loadList(VisibleList());
}

GoodsPicker::OwnList GoodsPicker::ownList(DataGrid* list) const {
    OwnList own;
    own.statement = kind_.pickerListSql
                        ? kind_.pickerListSql(warehouse_, party_, chkCk->isChecked(), chkGhs->isChecked())
                        : kind_.pickerGoodsSql(warehouse_, party_);
    {
        db::Statement probe(Db(), QStringLiteral("select * from (%1) g where 1=0").arg(own.statement));
        probe.step();
        for (int i = 0; i < probe.columnCount(); ++i) own.columns << probe.columnName(i);
    }
    if (list == cxGridGoods2View)
        own.tail = QStringLiteral(" where g.gc_sn=%1").arg(SqlQuote(GoodsClassTree::CodeOf(DBTreeView->currentItem())));
    const QString field = list->SortField();
    QString order = QStringLiteral("g.%1 desc").arg(kind_.pickerRankColumn);
    if (!field.isEmpty())
        order = QStringLiteral("g.") + field +
                (list->SortOrder() == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
    own.tail += QStringLiteral(" order by ") + order;
    // Goods of equal rank keep one order, however the list is read.
    if (own.hasId()) own.tail += QStringLiteral(",g.id");
    return own;
}

// A kind's own list of whole goods records (its first column the goods id) opens with the
// columns the list searches and sorts by; the rest of each record is read as it shows.
std::optional<db::DeferredRead> GoodsPicker::deferredList(DataGrid* list) const {
    if (kind_.tiedLines() || !(kind_.pickerGoodsSql || kind_.pickerListSql)) return std::nullopt;
    const OwnList own = ownList(list);
    QStringList key{QStringLiteral("id"), QStringLiteral("kc_sl"), kind_.pickerRankColumn};
    key << kSearchFields;
    if (!own.hasId()) return std::nullopt;
    for (const QString& c : key)
        if (!own.columns.contains(c, Qt::CaseInsensitive)) return std::nullopt;
    key.removeDuplicates();
    const QString from = QStringLiteral(" from (%1) g").arg(own.statement);
    db::DeferredRead parts;
    parts.keySql = QStringLiteral("select g.") + key.join(QStringLiteral(",g.")) + from + own.tail;
    parts.parts = {QStringLiteral("select g.*") + from + QStringLiteral(" where ")};
    parts.idColumn = QStringLiteral("g.id");
    parts.columns = own.columns;
    return parts;
}

void GoodsPicker::loadList(DataGrid* list) {
    LoginMode = listMode();
    db::Query& q = *list->Query();
    if (const std::optional<db::DeferredRead> parts = deferredList(list)) {
        q.Close();
        q.SetSql(goodsSql(list), *parts);
        q.Open();
    } else {
        OpenQuery(q, goodsSql(list));
    }
}

void GoodsPicker::chkGhsClick() {
    LoadGoods();
}

void GoodsPicker::comCkPropertiesChange() {
    if (!comCk || comCk->currentIndex() < 0) return;
    warehouse_ = GetComboCode(comCk, comCk->currentIndex());
    LoadGoods();
}

void GoodsPicker::chkCkClick() {
    LoadGoods();
}

void GoodsPicker::cxPageChange() {
    LoadGoods();
}

void GoodsPicker::DBTreeViewClick() {
    if (VisibleList() == cxGridGoods2View) LoadGoods();
}

void GoodsPicker::hcjSx() {
    // Matched against the loaded rows only; nothing reaches SQL. Older goods dialogs stored
    // some texts sanitised, so those forms match too.
    VisibleList()->SetQuickFilter(SearchTextForms(tkey->text().trimmed().toUpper()), kSearchFields);
}

void GoodsPicker::tkeyChange() {
    if (!StrIsTrue(ParamHcj)) hcjSx();
}

void GoodsPicker::tkeyEnter() {
    if (StrIsTrue(ParamHcj)) hcjSx();
    // The release of this Enter reaches the list: it must not choose as well.
    enterMark_ = true;
    VisibleList()->setFocus();
}

void GoodsPicker::goodsDblClick() {
    if (kind_.pickerAutoPick && StrIsTrue(ParamTmzdsc))
        AutoSelect();
    else
        btnSeleClick();
}

bool GoodsPicker::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const bool release = event->type() == QEvent::KeyRelease;
    if (press || release) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == tkey && press) {
            if (enter) {
                tkeyEnter();
                return true;
            }
            // The search box takes Del for itself; the window still deletes the staged line.
            if (key == Qt::Key_Delete) btnDelClick();
        } else if (watched == cxGridView || watched == cxGridGoods2View) {
            if (enter && release) {
                enterMark_ = false;
                return true;
            }
            if (enter && press) {
                if (!enterMark_) btnSeleClick();
                return true;
            }
        }
    }
    return FormBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------- staged lines

void GoodsPicker::openStaged() {
    if (kind_.tiedLines()) {
        OpenQuery(staged(), QStringLiteral(
                                "select b.g_name,b.gg_name,b.color_name,a.* from jxc_tempspxf2 a,jxc_goods b "
                                "where a.g_sn=b.g_sn and a.a_name=%1 order by a.id")
                                .arg(SqlQuote(CurOperatorName)));
        return;
    }
    // A kind carrying the sale price stages it in ts_dzl, where 0 is a price like any other; the
    // others' ts_dzl is a discount rate.
    OpenQuery(staged(),
              QStringLiteral("select b.g_name,b.gg_name,b.color_name,a.*,a.ts_dj*a.ts_dzl as g_sj from "
                             "jxc_tempspxf2 a,jxc_goods b where a.g_sn=b.g_sn%1 and a.a_name=%2 "
                             "order by a.id desc")
                  .arg(kind_.line.salePrice.isEmpty() ? QStringLiteral(" and a.ts_dzl>0") : QString(),
                       SqlQuote(CurOperatorName)));
}

bool GoodsPicker::hasStaged() const {
    return staged().Active() && !staged().IsEmpty();
}

bool GoodsPicker::confirmDuplicate(const QString& goods) {
    bool twice = !Db().scalar(QStringLiteral("select g_sn from jxc_tempspxf2 where g_sn=? and a_name=? limit 1"),
                              {goods, CurOperatorName})
                      .isNull();
    const QString number = targetNumber();
    if (!twice && !number.isEmpty())
        twice = !Db().scalar(QStringLiteral("select g_sn from %1 where g_sn=? and %2=? limit 1")
                                 .arg(kind_.lineTable, kind_.key),
                             {goods, number})
                     .isNull();
    return !twice || MsgAsk(QStringLiteral("该商品已添加，需要重复添加吗？"));
}

void GoodsPicker::openEditor(const QString& mode, const QString& goods) {
    FormBase* editor = WindowInstance(kind_.editorClass);
    if (editor) {
        DialogMode = mode;
        SelectedKey = goods;
        ShowModalForm(editor);
        openStaged();
    }
    tkey->setFocus();
    SelectedKey.clear();
    DialogMode.clear();
}

void GoodsPicker::btnSeleClick() {
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    if (kind_.tiedLines()) {
        if (tiedRefused(list, list->CurrentRow())) return;
        RunMode.clear();
        openEditor(kind_.addDialogMode(), list->CurrentText(QStringLiteral("id2")));
        RunMode.clear();
        setZdrk();
        return;
    }
    const QString goods = list->CurrentText(QStringLiteral("g_sn"));
    if ((!kind_.takesStock || kind_.stockPickAsksDuplicate) && !confirmDuplicate(goods)) return;
    if (!kind_.zeroStockRefusal.isEmpty() && off(ParamKc) &&
        list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble() <= 0) {
        MsgInfo(kind_.zeroStockRefusal);
        return;
    }
    openEditor(kind_.addDialogMode(), goods);
}

// A staged line of one unit at the goods' default price, without the line editor.
void GoodsPicker::AutoSelect() {
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    if (kind_.tiedLines()) return tiedAutoSelect();
    const QString goods = list->CurrentText(QStringLiteral("g_sn"));
    if (kind_.quickPick) {
        QString date = host_ ? host_->EntryDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        if (host_ && onPendingTab()) {
            db::Query& pending = host_->PendingHeaders();
            if (pending.Active() && !pending.IsEmpty())
                date = pending.FieldByName(kind_.header.date).AsString().left(10);
        }
        SelectedKey = goods;
        kind_.quickPick(goods, warehouse_, party_, date);
        openStaged();
        SelectedKey.clear();
        return;
    }
    if (kind_.salePricing) {
        saleAutoSelect(goods, list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble());
        return;
    }
    QString batchDate;
    if (kind_.takesStock) {
        if (kind_.holdsStock && list->Cell(list->CurrentRow(), QStringLiteral("kc_sl")).toDouble() < 1) {
            if (ParamKc == QLatin1String("0") || ParamKc == QLatin1String("False")) {
                MsgInfo(kind_.stockRefusal);
                return;
            }
            if (!MsgAsk(kind_.stockQuestion)) return;
        }
        // The oldest batch with stock in the warehouse; none: no production date.
        batchDate = db::ValueToText(
            Db().scalar(QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 "
                                       "order by t_scrq limit 1"),
                        {goods, warehouse_}));
    } else {
        if (!confirmDuplicate(goods)) return;
        batchDate =
            (host_ ? host_->EntryDate() : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
    }

    db::Query g(&Db());
    g.Open(QStringLiteral("select %1 as price,dw_name,g_sptm from jxc_goods where g_sn=%2")
               .arg(kind_.defaultPriceColumn(), SqlQuote(goods)));
    double price = g.IsEmpty() ? 0 : RoundHalfUp(g.FieldByName(QStringLiteral("price")).AsFloat(), AmountDecimals);
    const QDate date = host_ ? host_->EntryDate() : QDate::currentDate();
    if (kind_.proposePrice) price = RoundHalfUp(kind_.proposePrice(goods, warehouse_, date, QString(), 1), AmountDecimals);
    // Kinds carrying the sale price stage it where a discount would be.
    const double sale = kind_.line.salePrice.isEmpty()
                            ? 1
                            : Db().scalar(QStringLiteral("select g_sj from jxc_goods where g_sn=?1"), {goods}).toDouble();
    const QString unit = g.IsEmpty() ? QString() : g.FieldByName(QStringLiteral("dw_name")).AsString();
    const QString barcode = g.IsEmpty() ? QString() : g.FieldByName(QStringLiteral("g_sptm")).AsString();
    const bool bySale = kind_.amountBySalePrice && kind_.amountBySalePrice();
    const double total = kind_.fixedTotalDecimals >= 0 ? RoundHalfUp(price, kind_.fixedTotalDecimals)
                                                       : RoundTotal(bySale ? sale : price);

    // A kind whose quantity follows from the document (a split's products) stages that.
    const double qty = kind_.proposeQty ? kind_.proposeQty() : 1;
    const double lineTotal = qty == 1 ? total : RoundTotal(qty * (bySale ? sale : price));
    db::Transaction tx(Db());
    Db().exec(
        QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_taxdj,ts_sl,ts_zsl,ts_dzl,ts_zje,ts_je,"
                       "ts_tax,ts_taxje,a_name,t_ph,t_scrq,dw_name,g_sptm,ghs_sn) values "
                       "(?,?,?,?,?,?,?,?,0,0,?,'',?,?,?,?)"),
        {goods, price, price, qty, qty, sale, lineTotal, lineTotal, CurOperatorName, batchDate, unit, barcode,
         warehouse_});
    if (kind_.giftLines) {
        // A gift carries the warehouse's cost at the document's date and its mark.
        QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
        if (onPendingTab() && host_ && host_->PendingHeaders().Active() && !host_->PendingHeaders().IsEmpty())
            day = host_->PendingHeaders().FieldByName(kind_.header.date).AsString().left(10);
        const double cost = GetAvgCost(goods, warehouse_, day);
        Db().exec(QStringLiteral("update jxc_tempspxf2 set ts_cbj=?1,ts_zcb=?1,ts_cbj2=?1,ts_zhdj=1,ts_lsj=0,t_zp=?2 "
                                 "where id=?3"),
                  {cost, kind_.giftMark, Db().lastInsertRowId()});
    }
    tx.commit();
    openStaged();
    SelectedKey.clear();
}

// A sold line of one main unit at the customer's price, with the default tax rate, the
// oldest batch with stock and the average cost.
void GoodsPicker::saleAutoSelect(const QString& goods, double stock) {
    SelectedKey = goods;
    if (!confirmDuplicate(goods)) return;
    const bool negativeStock = !off(ParamKc);
    if (stock <= 0 && !negativeStock) {
        MsgInfo(kind_.zeroStockRefusal);
        return;
    }
    if (stock < 1) {
        if (!negativeStock) {
            MsgInfo(kind_.autoStockRefusal);
            return;
        }
        if (!MsgAsk(kind_.stockQuestion)) return;
    }
    const QString batchDate = db::ValueToText(
        Db().scalar(QStringLiteral("select t_scrq from jxc_tkc where t_sl>0 and g_sn=?1 and ck_sn=?2 "
                                   "order by t_scrq,id limit 1"),
                    {goods, warehouse_}));
    // Unit, barcode and retail price are the goods' own, batch or not.
    QString unit, barcode;
    double retail = 0;
    {
        db::Statement g(Db(), QStringLiteral("select dw_name,g_sptm,g_lsj from jxc_goods where g_sn=?1"));
        g.bind(1, goods);
        if (g.step()) {
            unit = db::ValueToText(g.value(0));
            barcode = db::ValueToText(g.value(1));
            retail = g.value(2).toDouble();
        }
    }
    const double price = GetSalePrice(party_, goods).toDouble();
    QString date = host_ ? host_->EntryDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
    if (host_ && onPendingTab()) {
        db::Query& pending = host_->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty()) date = pending.FieldByName(kind_.header.date).AsString().left(10);
    }
    const double cost = GetAvgCost(goods, warehouse_, date);
    const double rate = ParamTax.toDouble() / 100;
    const bool round = StrIsTrue(ParamZjews);
    auto total = [round](double v) { return LineArithmetic::Shown(round ? RoundHalfUp(v, ParamJews.toInt()) : v); };
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("insert into jxc_tempspxf2 (g_sn,ts_dj,ts_sl,ts_zsl,ts_zhdj,ts_dzl,ts_je,ts_tax,ts_taxdj,"
                             "ts_taxje,ts_zje,ts_cbj,ts_zcb,ts_cbj2,ts_lsj,dw_name,g_sptm,t_scrq,t_zp,a_name,ts_note) "
                             "values (?,?,1,1,1,1,?,?,?,?,?,?,?,?,?,?,?,?,'',?,'')"),
              {goods, RoundHalfUp(price, AmountDecimals), total(price), ParamTax.toDouble(),
               RoundHalfUp((1 + rate) * price, AmountDecimals), total(price * rate), total((1 + rate) * price), cost,
               total(cost), cost, retail, unit, barcode, batchDate, CurOperatorName});
    tx.commit();
    openStaged();
    SelectedKey.clear();
}

void GoodsPicker::btnModiClick() {
    if (!hasStaged()) return;
    const QVariant id = staged().FieldByName(QStringLiteral("id")).Value();
    // A tied line's editor is keyed by its source line.
    const QString key = kind_.tiedLines() ? QStringLiteral("ghs_sn") : QStringLiteral("g_sn");
    openEditor(kind_.modiDialogMode(), staged().FieldByName(key).AsString());
    cxGrid1View->Locate(QStringLiteral("id"), id);
}

void GoodsPicker::btnDelClick() {
    if (!hasStaged()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_tempspxf2 where id=? and a_name=?"),
              {staged().FieldByName(QStringLiteral("id")).Value(), CurOperatorName});
    tx.commit();
    openStaged();
    setZdrk();
}

void GoodsPicker::btnRDelAllClick() {
    if (!hasStaged()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前全部商品吗！"))) return;
    ClearTempLines();
    openStaged();
    setZdrk();
}

void GoodsPicker::btnAddClick() {
    if (!kind_.newGoodsEntry || !HasRight(QStringLiteral("qtcz"), 1)) return;
    SelectedKey.clear();
    if (FormBase* add = WindowInstance(QStringLiteral("TF_Spxxgl_Add"))) {
        ShowModalForm(add);
        // The dialog hands the new goods back only for the entry tab.
        const QString goods = SelectedKey;
        SelectedKey.clear();
        if (!goods.isEmpty()) openEditor(kind_.addDialogMode(), goods);
    }
    // The new goods (and any new class) are listed.
    DBTreeView->Reload();
    loadList(cxGridView);
    loadList(cxGridGoods2View);
}

// ---------------------------------------------------------------- OK

bool GoodsPicker::copyStaged() {
    if (kind_.pickerConfirm) {
        if (!kind_.pickerConfirm(*this)) return false;
        openStaged();
        return true;
    }
    if (!host_) return false;
    const bool pending = onPendingTab();
    const QString received = !kind_.pickerReceivedExpr.isEmpty() ? kind_.pickerReceivedExpr
                             : kind_.linesReceivedAtOnce()        ? QStringLiteral("ts_sl")
                                                                  : QStringLiteral("0");
    // The document may be of a sibling kind of the same window (loss or overflow).
    const DocWindowKind& target = pending ? kind_.kindOf(targetNumber()) : host_->Kind();
    const DocLineMap& l = target.line;
    QStringList cols{kind_.key, l.price, l.qty, l.total, QStringLiteral("g_sn"), QStringLiteral("a_name")};
    QStringList from{QStringLiteral("?1"),   QStringLiteral("ts_dj"), QStringLiteral("ts_sl"),
                     QStringLiteral("ts_zje"), QStringLiteral("g_sn"), QStringLiteral("a_name")};
    if (kind_.stagedKeepsBatchDate) {
        cols << l.batchDate;
        from << QStringLiteral("t_scrq");
    }
    cols << l.amount << l.taxRate << l.taxPrice << l.taxAmount;
    from << QStringLiteral("ts_je") << QStringLiteral("ts_tax") << QStringLiteral("ts_taxdj")
         << QStringLiteral("ts_taxje");
    if (!l.received.isEmpty()) {
        cols << l.received;
        from << received;
    }
    cols << l.baseQty << l.unit << l.barcode << l.discount << l.remark << l.salePrice;
    from << QStringLiteral("ts_zsl") << QStringLiteral("dw_name") << QStringLiteral("g_sptm")
         << QStringLiteral("ts_dzl") << QStringLiteral("ts_note") << QStringLiteral("ts_dzl");
    cols << l.warehouse;
    from << QStringLiteral("ghs_sn");
    // Sale lines: retail, costs, unit factor, discounted total and the gift marker.
    const std::pair<QString, const char*> sale[] = {{l.retail, "ts_lsj"},         {l.cost, "ts_cbj"},
                                                    {l.costTotal, "ts_zcb"},      {l.baseCost, "ts_cbj2"},
                                                    {l.factor, "ts_zhdj"},        {l.discountedTotal, "ts_zje"}};
    for (const auto& [col, stagedCol] : sale) {
        if (col.isEmpty()) continue;
        cols << col;
        from << QString::fromLatin1(stagedCol);
    }
    if ((kind_.salePricing || kind_.giftLines) && !l.gift.isEmpty()) {
        cols << l.gift;
        from << QStringLiteral("coalesce(t_zp,'')");
    }
    for (const DocLineExtra& e : kind_.lineExtras) {
        cols << e.column;
        from << (e.quickValue.isEmpty() ? e.staged : QStringLiteral("coalesce(%1,%2)").arg(e.staged, e.quickValue));
    }
    for (const auto& [col, value] : kind_.lineConstants) {
        cols << col;
        from << value;
    }
    // Tied lines copy the source line's link, number and delivery date, and no prices.
    if (kind_.tiedLines()) {
        cols = TiedStagedColumns(target).split(QLatin1Char(','));
        from = TiedStagedValues(target).split(QLatin1Char(','));
    }
    // Columns the kind does not keep are not copied.
    for (qsizetype i = cols.size() - 1; i >= 0; --i)
        if (cols[i].isEmpty()) {
            cols.removeAt(i);
            from.removeAt(i);
        }

    QString number;
    {
        // The copy and the emptying of the staged lines stand or fall together.
        db::Transaction tx(Db());
        Db().exec(QStringLiteral("delete from jxc_tempspxf2 where (g_sn='' or g_sn is null) and a_name=?"),
                  {CurOperatorName});
        const QString shown = pending ? QString() : host_->EntryNumber();
        number = pending ? targetNumber() : host_->ClaimEntryNumber();
        if (number.isEmpty()) return false;
        // A number taken by another operator's lines: the operator's own lines come along.
        if (!pending && number != shown)
            Db().exec(QStringLiteral("update %1 set %2=?1 where %2=?2 and a_name=?3").arg(target.lineTable, target.key),
                      {number, shown, CurOperatorName});
        Db().exec(QStringLiteral("insert into %1 (%2) select %3 from jxc_tempspxf2 where a_name=?2 order by id")
                      .arg(target.lineTable, cols.join(QLatin1Char(',')), from.join(QLatin1Char(','))),
                  {number, CurOperatorName});
        ClearTempLines();
        tx.commit();
    }
    if (pending) {
        db::Query& lines = host_->PendingLines();
        if (!lines.Sql().isEmpty()) {
            lines.Close();
            lines.Open();
        }
        host_->UpdatePendingAmounts();
    } else {
        host_->OpenEntryLines(number);
        host_->EntryLinesChanged();
    }
    openStaged();
    return true;
}

void GoodsPicker::btnOKClick() {
    if (copyStaged()) accept();
}

// ---------------------------------------------------------------- tied lines

bool GoodsPicker::tiedRefused(DataGrid* list, int row) {
    const qint64 link = list->Cell(row, QStringLiteral("id2")).toLongLong();
    if (!TiedLineTaken(kind_, link, list->Text(row, kind_.tied.key), targetNumber())) return false;
    MsgInfo(kTiedDuplicate);
    return true;
}

// The whole open rest of the current source line, staged without the editor.
void GoodsPicker::tiedAutoSelect() {
    DataGrid* list = VisibleList();
    const int row = list->CurrentRow();
    if (tiedRefused(list, row)) return;
    const TiedSourceLine line =
        ReadTiedSourceLine(kind_, list->Cell(row, QStringLiteral("id2")).toLongLong());
    if (!line.found) return;
    const double qty = line.open();
    if (kind_.tied.holdsStock &&
        qty * GetUnitFactor(line.goods, line.unit) > GetStockQty(warehouse_, line.goods).toDouble() + 1e-9) {
        if (off(ParamKc)) {
            MsgInfo(kind_.tied.stockRefusal);
            reject();
            return;
        }
        if (!MsgAsk(kind_.tied.autoStockQuestion)) {
            reject();
            return;
        }
    }
    db::Transaction tx(Db());
    StageTiedLine(line, qty, TodayText());
    tx.commit();
    openStaged();
    SelectedKey.clear();
    setZdrk();
}

void GoodsPicker::setZdrk() {
    const bool empty = kind_.tiedLines() && !onPendingTab() && host_ &&
                       (!host_->EntryLines().Active() || host_->EntryLines().IsEmpty()) && !hasStaged();
    btnZdrk->setVisible(empty);
}

void GoodsPicker::btnZdrkClick() {
    if (!kind_.tiedLines() || !host_ || onPendingTab() || btnZdrk->isHidden()) return;
    DataGrid* list = VisibleList();
    if (list->RowCount() == 0 || list->CurrentRow() < 0) return;
    const QString source = list->CurrentText(kind_.tied.key);
    if (kind_.tied.wholeGuard && !kind_.tied.wholeGuard(source, warehouse_)) {
        reject();
        return;
    }
    {
        db::Transaction tx(Db());
        CopyOpenSourceLines(kind_, source, host_->ClaimEntryNumber());
        tx.commit();
    }
    host_->OpenEntryLines(host_->EntryNumber());
    host_->EntryLinesChanged();
    accept();
}

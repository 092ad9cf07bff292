/*
 * Shows the pending documents above the lines of the selected one, and shapes both grids, the
 * buttons and the menus from the kind's description. The constructor makes the widgets and
 * connects them to the handlers; applyRightsAndColumns then applies the rights and settings, and
 * can be run again when they change. Showing the tab starts a search, and a new current row in the
 * upper list loads its lines unless searching_ is set. The selected document is read straight from
 * the host's header query, so hasRows guards such reads.
 */
#include "documents/pending_tab.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_base.h"
#include "common/ui/window_registry.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The kind's own line columns, "" past the last.
QString extraColumn(const DocWindowKind& kind, size_t i) {
    // With two pairs in the kind, index 2 gives an empty name, and listGrid drops that column. The
    // standard line list can therefore name a fixed number of slots.
    return i < kind.extraLineColumns.size() ? kind.extraLineColumns[i].first : QString();
}
// Bounded like extraColumn, so the name and the caption of a slot run out together.
QString extraCaption(const DocWindowKind& kind, size_t i) {
    return i < kind.extraLineColumns.size() ? kind.extraLineColumns[i].second : QString();
}

// One column to be made. Since entries with an empty field are skipped, a table of columns can be
// written out in full and shrinks to what the kind has.
struct GridColumn {
    QString field;  // empty: the kind has no such field
    QString caption;
    int width;
};

// A list of the tab: the kind's own columns, or where it has none the standard ones (made
// only then), "记录数：" in the footer and a menu of its own.
template <class Standard>
DataGrid* listGrid(QWidget* parent, const QString& name, const QString& countField, db::Query* rows,
                   const std::vector<DocListColumn>& own, Standard standard) {
    std::vector<GridColumn> columns;
    for (const DocListColumn& c : own) columns.push_back({c.field, c.caption, c.width});
    // Own columns replace the standard ones altogether; the two sets are not merged.
    if (own.empty()) columns = standard();
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    for (const GridColumn& c : columns)
        if (!c.field.isEmpty()) grid->AddColumn(c.field, c.caption, c.width);
    // A kind's own columns may leave the number out: the count goes under the first.
    QString counted = countField;
    // For a key "no" and own columns "a" and "b" the count lands under "a". Entries with an empty
    // field are passed over, as they got no column.
    if (!grid->HasColumn(counted))
        for (const GridColumn& c : columns)
            if (!c.field.isEmpty()) {
                counted = c.field;
                break;
            }
    grid->SetFooterCount(counted, QStringLiteral("记录数："));
    grid->SetQuery(rows);
    // This policy makes the grid emit customContextMenuRequested, which buildList and buildLines
    // connect to their menus.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    return grid;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    QPushButton* b = NewButton(parent, name, caption);
    b->setMinimumWidth(96);
    return b;
}

// An item without a caption is left out of the menu (kept, so that its handler's state holds).
QAction* menuItem(QMenu* menu, const QString& name, const QString& caption) {
    // The menu owns the action it makes here, so the pointer is good for as long as the menu
    // lives.
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(!caption.isEmpty());
    return a;
}

}  // namespace

// The host and the kind are held by reference and must outlive the tab. The order of the steps
// counts: the grids have to exist before they enter the layout, and applyLineButtons needs the
// buttons and menu items made before it.
PendingTab::PendingTab(DocHost& host, const DocWindowKind& kind, QWidget* parent)
    : QWidget(parent), host_(host), kind_(kind) {
    setObjectName(QStringLiteral("cxTab2"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);

    // The filter bar. A kind with a statement of its own searches by the key alone, in its own
    // order: the partner filter and the date order it would not read are not offered.
    const bool byParty = kind_.hasParty() && !kind_.pendingSql;
    // The order box does not depend on a partner, so a kind without one still gets it.
    const bool byOrder = !kind_.pendingSql;
    auto* bar = new QHBoxLayout;
    auto* partyLabel = new QLabel(kind_.party.caption + QStringLiteral("名称："), this);
    tGhsName = new QLineEdit(this);
    tGhsName->setObjectName(QStringLiteral("tGhsName"));
    tGhsName->setMinimumWidth(150);
    SetNameFieldFilter(tGhsName);
    btnSearchGhs = new QToolButton(this);
    btnSearchGhs->setObjectName(QStringLiteral("btnSearchGhs"));
    btnSearchGhs->setText(QStringLiteral("…"));
    auto* sortLabel = new QLabel(QStringLiteral("日期排列："), this);
    comSort = new QComboBox(this);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    // Widgets of a group not shown are made all the same and belong to the tab, so pointers such
    // as tGhsName stay valid. They have to be hidden: a child in no layout would otherwise be
    // drawn over the tab's corner.
    const auto group = [bar](bool shown, std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets) {
            if (shown)
                bar->addWidget(w);
            else
                w->hide();
        }
        if (shown) bar->addSpacing(12);
    };
    group(byParty, {partyLabel, tGhsName, btnSearchGhs});
    group(byOrder, {sortLabel, comSort});
    bar->addWidget(new QLabel(kind_.pendingKeyCaption, this));
    tchkKey = new QLineEdit(this);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    tchkKey->setMinimumWidth(150);
    SetNameFieldFilter(tchkKey);
    bar->addWidget(tchkKey);
    btnSearch2 = button(this, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    bar->addWidget(btnSearch2);
    bar->addStretch();
    root->addLayout(bar);

    auto* body = new QGridLayout;
    body->setColumnStretch(0, 1);
    buildList();
    buildLines();
    body->addWidget(cxGrid2, 0, 0);
    ghsname = new QLabel(this);
    ghsname->setObjectName(QStringLiteral("ghsname"));
    body->addWidget(ghsname, 1, 0);
    body->addWidget(cxGrid3, 2, 0, 2, 1);
    // The two grids share the height 3 to 2 and the label row between them keeps its own: of 500
    // pixels to share, the documents get about 300 and the lines about 200.
    body->setRowStretch(0, 3);
    body->setRowStretch(2, 2);

    auto* side = new QVBoxLayout;
    btn_ChaKan = button(this, QStringLiteral("btn_ChaKan"), QStringLiteral("查看单据"));
    btn_Dele = button(this, QStringLiteral("btn_Dele"), QStringLiteral("删除单据"));
    btn_Check = button(this, QStringLiteral("btn_Check"), QStringLiteral("审核全部"));
    btn_Date = button(this, QStringLiteral("btn_Date"), kind_.pendingDateCaption);
    btnCkHt = button(this, QStringLiteral("btnCkHt"), QStringLiteral("查看合同"));
    btn_Prin = button(this, QStringLiteral("btn_Prin"), QStringLiteral("打印"));
    btn_Export = button(this, QStringLiteral("btn_Export"), QStringLiteral("导出"));
    btn_Exit = button(this, QStringLiteral("btn_Exit"), QStringLiteral("退出"));
    for (QPushButton* b :
         {btn_ChaKan, btn_Dele, btn_Check, btn_Date, btnCkHt, btn_Prin, btn_Export, btn_Exit})
        side->addWidget(b);
    side->addSpacing(12);
    for (const QString& line : kind_.pendingHelp) {
        auto* help = new QLabel(line, this);
        help->setStyleSheet(QStringLiteral("color: #404040;"));
        side->addWidget(help);
    }
    side->addStretch();
    body->addLayout(side, 0, 1, 2, 1);

    auto* lineButtons = new QVBoxLayout;
    btnAdd = button(this, QStringLiteral("btnAdd"), QStringLiteral("新增商品"));
    btnTab2Modi = button(this, QStringLiteral("btnTab2Modi"), QStringLiteral("修改商品"));
    btnDele = button(this, QStringLiteral("btnDele"), QStringLiteral("删除商品"));
    lineButtons->addWidget(btnAdd);
    btnZp = button(this, QStringLiteral("btnZp"), QStringLiteral("添加赠品"));
    // Whether the button is seen depends on the kind alone and is settled here; whether it can be
    // pressed is decided in applyLineButtons.
    btnZp->setVisible(!kind_.giftPickerClass.isEmpty());
    lineButtons->addWidget(btnZp);
    lineButtons->addWidget(btnTab2Modi);
    lineButtons->addWidget(btnDele);
    lineButtons->addStretch();
    body->addLayout(lineButtons, 2, 1, 2, 1);
    root->addLayout(body, 1);

    // Menus of the two lists.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // value() gives an empty string past the end of the list, and menuItem hides an item without a
    // caption. A kind with three captions thus shows N_Check, N_ChaKan and N_Dele and hides the
    // rest.
    const QStringList& m = kind_.pendingMenu;
    N_Check = menuItem(PopupMenu2, QStringLiteral("N_Check"), m.value(0));
    N_ChaKan = menuItem(PopupMenu2, QStringLiteral("N_ChaKan"), m.value(1));
    N_Dele = menuItem(PopupMenu2, QStringLiteral("N_Dele"), m.value(2));
    N_Date = menuItem(PopupMenu2, QStringLiteral("N_Date"), m.value(3));
    N_Export = menuItem(PopupMenu2, QStringLiteral("N_Export"), m.value(4));
    // The print switch of the kind wins over a caption it may have given; btn_Prin follows the
    // same switch.
    N_Prin = menuItem(PopupMenu2, QStringLiteral("N_Prin"), kind_.pendingListPrint ? m.value(5) : QString());
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    N_Add = menuItem(PopupMenu3, QStringLiteral("N_Add"), QStringLiteral("增加商品(&X)"));
    N_Modi = menuItem(PopupMenu3, QStringLiteral("N_Modi"), QStringLiteral("修改商品(&Y)"));
    N_DeleLine = menuItem(PopupMenu3, QStringLiteral("N_DeleLine"), QStringLiteral("删除商品 (&Z)"));

    buildPartnerPanel();

    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    // Connected after the box was filled: the first item added moves the index from -1 to 0, which
    // would start a search in the middle of construction.
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
    // textEdited comes from typing and not from setText, so code can put a name into the field
    // without running this handler.
    connect(tGhsName, &QLineEdit::textEdited, this, [this] { tGhsNameChange(); });
    connect(btnSearchGhs, &QToolButton::clicked, this, [this] { btnSearchGhsClick(); });
    connect(btn_ChaKan, &QPushButton::clicked, this, [this] { btn_ChaKanClick(); });
    connect(btn_Dele, &QPushButton::clicked, this, [this] { btn_DeleClick(); });
    connect(btn_Check, &QPushButton::clicked, this, [this] { btn_CheckClick(); });
    connect(btn_Date, &QPushButton::clicked, this, [this] { btn_DateClick(); });
    connect(btnCkHt, &QPushButton::clicked, this, [this] { btnCkHtClick(); });
    connect(btn_Prin, &QPushButton::clicked, this, [this] { btn_PrinClick(); });
    btn_Prin->setVisible(kind_.pendingListPrint);
    connect(btn_Export, &QPushButton::clicked, this, [this] { btn_ExportClick(); });
    // window() is the enclosing top-level window, so this closes more than the tab.
    connect(btn_Exit, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnZp, &QPushButton::clicked, this, [this] { btnZpClick(); });
    connect(btnTab2Modi, &QPushButton::clicked, this, [this] { btnTab2ModiClick(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
    // The menu item checks the selected document, while btn_Check has a handler of its own for the
    // whole list; the two are not interchangeable.
    connect(N_Check, &QAction::triggered, this, [this] { btnRChkClick(); });
    connect(N_ChaKan, &QAction::triggered, this, [this] { btn_ChaKanClick(); });
    connect(N_Dele, &QAction::triggered, this, [this] { btn_DeleClick(); });
    connect(N_Date, &QAction::triggered, this, [this] { btn_DateClick(); });
    connect(N_Export, &QAction::triggered, this, [this] { btn_ExportClick(); });
    connect(N_Prin, &QAction::triggered, this, [this] { btn_PrinClick(); });
    connect(N_Add, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(N_Modi, &QAction::triggered, this, [this] { btnTab2ModiClick(); });
    connect(N_DeleLine, &QAction::triggered, this, [this] { btnDeleClick(); });

    // No document is selected yet, so the line buttons and their menu items start disabled.
    applyLineButtons(false);
}

// The column lambda refers to the local h, which works because listGrid calls it before it
// returns.
void PendingTab::buildList() {
    const DocHeaderMap& h = kind_.header;
    cxGrid2 = listGrid(this, QStringLiteral("cxGrid2"), kind_.key, &host_.PendingHeaders(),
                       kind_.pendingColumns, [&]() -> std::vector<GridColumn> {
                           // chopped(1) takes the last character off the due and paid labels
                           // ("ab:" becomes "ab") and needs at least one to take, so neither label
                           // may be empty for a kind that uses these columns. The owed column wfje
                           // goes with h.paid: without a paid field both drop out.
                           return {
                               {kind_.key, "单据号", 120},
                               {h.date, "开单日期", 80},
                               {kind_.party.name, kind_.party.caption, 140},
                               {QStringLiteral("ck_name"), "仓库名称", 90},
                               {h.due, kind_.dueLabel.chopped(1), 80},
                               {h.paid, kind_.paidLabel.chopped(1), 80},
                               {h.paid.isEmpty() ? QString() : QStringLiteral("wfje"), "欠款金额", 80},
                               {h.discount, "优惠金额", 80},
                               {h.account, "付款方式", 80},
                               {h.freight, "运费", 60},
                               {h.packing, "包装费", 60},
                               {h.payer, "付费方式", 80},
                               {h.contract, "合同编号", 80},
                               {h.operatorName, "操作员", 70},
                               {QStringLiteral("u_name"), "经办人", 70},
                               {h.external, "原始单号", 100},
                               {h.note, "备注", 160},
                           };
                       });
    // Reopening the list can move the current row as well; searching_ keeps such moves from
    // loading lines.
    connect(cxGrid2, &DataGrid::CurrentRowChanged, this, [this] {
        if (!searching_) setShspList();
    });
    connect(cxGrid2, &DataGrid::RowDoubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid2, &QWidget::customContextMenuRequested, this, &PendingTab::showListMenu);
}

void PendingTab::buildLines() {
    const DocLineMap& l = kind_.line;
    cxGrid3 = listGrid(this, QStringLiteral("cxGrid3"), kind_.key, &host_.PendingLines(),
                       kind_.pendingLineColumns, [&]() -> std::vector<GridColumn> {
                           // Without a price field both dj and the total are left out, even if
                           // l.total is set. There are three slots for the kind's extra columns; a
                           // fourth pair would not appear in this list.
                           return {
                               {kind_.key, "单据号", 120},
                               {QStringLiteral("g_sn"), "商品编号", 90},
                               {QStringLiteral("g_name"), "商品名称", 150},
                               {l.unit, "单位", 50},
                               {QStringLiteral("gg_name"), "规格型号", 80},
                               {QStringLiteral("color_name"), "颜色", 50},
                               {l.price, "单价", 70},
                               {l.discount, "折扣", 50},
                               {l.price.isEmpty() ? QString() : QStringLiteral("dj"), "折后价", 70},
                               {l.cost, "成本价", 70},
                               {l.retail, "零售价", 70},
                               {l.qty, "数量", 60},
                               {l.costTotal, "总成本", 80},
                               {l.amount, "金额", 80},
                               {l.taxRate, "税率", 50},
                               {l.taxPrice, "含税单价", 70},
                               {l.taxAmount, "税额", 70},
                               {l.price.isEmpty() ? QString() : l.total, "总金额", 80},
                               {l.batchDate, "生产日期", 80},
                               {extraColumn(kind_, 0), extraCaption(kind_, 0), 120},
                               {extraColumn(kind_, 1), extraCaption(kind_, 1), 120},
                               {extraColumn(kind_, 2), extraCaption(kind_, 2), 120},
                               {QStringLiteral("g_sccs"), "生产厂商", 100},
                               {l.remark, "备注", 120},
                               {QStringLiteral("a_name"), "操作员", 70},
                           };
                       });
    connect(cxGrid3, &DataGrid::RowDoubleClicked, this, [this] { btnTab2ModiClick(); });
    connect(cxGrid3, &QWidget::customContextMenuRequested, this, &PendingTab::showLinesMenu);
}

// Builds the panel in which a partner is picked for the filter. It is a child of the tab but in no
// layout, so it lies over the lists instead of pushing them aside.
void PendingTab::buildPartnerPanel() {
    const DocParty& p = kind_.party;
    RzPanel_Ghs2 = new QFrame(this);
    RzPanel_Ghs2->setObjectName(QStringLiteral("RzPanel_Ghs2"));
    RzPanel_Ghs2->setFrameShape(QFrame::Box);
    // Child widgets do not paint a background by default; without this the lists beneath would
    // show through the gaps of the panel.
    RzPanel_Ghs2->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(RzPanel_Ghs2);
    ghsGrid2 = new DataGrid(RzPanel_Ghs2);
    ghsGrid2->setObjectName(QStringLiteral("ghsGrid2"));
    // The code and the contact are optional for a partner, so their columns are made only if the
    // field is named.
    if (!p.code.isEmpty()) ghsGrid2->AddColumn(p.code, p.caption + QStringLiteral("编号"), 70);
    ghsGrid2->AddColumn(p.name, p.caption + QStringLiteral("名称"), 150);
    if (!p.contact.isEmpty()) ghsGrid2->AddColumn(p.contact, QStringLiteral("联系人"), 70);
    ghsGrid2->AddColumn(p.phone, QStringLiteral("联系电话"), 90);
    ghsGrid2->AddColumn(p.address, QStringLiteral("地址"), 150);
    // The grid is handed the address of what listQuery returns, so that has to be a lasting query
    // object. If listQuery is unset, the grid has its columns but no query.
    if (p.listQuery) ghsGrid2->SetQuery(&p.listQuery());
    lay->addWidget(ghsGrid2, 1);
    auto* row = new QHBoxLayout;
    chkGhsAll = new QCheckBox(QStringLiteral("查询全部") + p.caption, RzPanel_Ghs2);
    chkGhsAll->setObjectName(QStringLiteral("chkGhsAll"));
    row->addWidget(chkGhsAll);
    row->addStretch();
    btnGhsOK2 = NewButton(RzPanel_Ghs2, QStringLiteral("btnGhsOK2"), QStringLiteral("确定(F5)"));
    btnGhsExit2 = NewButton(RzPanel_Ghs2, QStringLiteral("btnGhsExit2"), QStringLiteral("退出(Esc)"));
    row->addWidget(btnGhsOK2);
    row->addWidget(btnGhsExit2);
    lay->addLayout(row);
    // Hidden by an explicit call, because a child left alone would appear together with the tab.
    RzPanel_Ghs2->hide();

    connect(ghsGrid2, &DataGrid::RowDoubleClicked, this, [this] { btnGhsOK2Click(); });
    connect(btnGhsOK2, &QPushButton::clicked, this, [this] { btnGhsOK2Click(); });
    connect(btnGhsExit2, &QPushButton::clicked, this, [this] { btnGhsExit2Click(); });
    // clicked is sent for the user's own clicks, so setChecked in code does not run the handler.
    connect(chkGhsAll, &QCheckBox::clicked, this, [this] { chkGhsAllClick(); });
}

// For the caption "客户" this gives "全部客户".
QString PendingTab::allPartiesText() const {
    return QStringLiteral("全部") + kind_.party.caption;
}

// For the caption "客户" this gives "当前客户".
QString PendingTab::currentPartiesText() const {
    return QStringLiteral("当前") + kind_.party.caption;
}

// Does not look whether other pending documents still carry the number, so the caller has to
// settle that before the call. An empty statement means that the kind has nothing to release.
void PendingTab::releaseDeleted(const QString& number) {
    if (!kind_.deleteReleaseSql.isEmpty()) Db().exec(kind_.deleteReleaseSql, {number});
}

const DocWindowKind& PendingTab::rowKind() const {
    // Without a selected document the number passed is empty, and kindOf has to answer that with a
    // kind too, as a reference is returned.
    return kind_.kindOf(currentText(kind_.key));
}

// A right the kind leaves unset does not restrict the action; HasRight is asked only about one
// that is set.
bool PendingTab::allowed(const RightRef& right) const {
    return !right.isSet() || HasRight(right.module, right.position);
}

// Active is tested first, so IsEmpty is asked only of an open query. Field reads of the current
// document go through this check.
bool PendingTab::hasRows() const {
    const db::Query& q = host_.PendingHeaders();
    return q.Active() && !q.IsEmpty();
}

// Gives 0 when no document is selected, so a caller must not take the result for a row's id
// without testing it.
qint64 PendingTab::currentHeaderId() const {
    return hasRows() ? host_.PendingHeaders().FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
}

QString PendingTab::currentText(const QString& column) const {
    // An empty column name stands for a field the kind lacks; it gives an empty text instead of a
    // failing lookup.
    if (!hasRows() || column.isEmpty()) return {};
    return host_.PendingHeaders().FieldByName(column).AsString();
}

// Allowed and visible are separate switches of a column: the first follows the rights, the second
// the settings, and some columns get both. Rights and settings are read anew on each call. Columns
// are handled before buttons, and the line buttons come last.
void PendingTab::applyRightsAndColumns() {
    const DocHeaderMap& h = kind_.header;
    const DocLineMap& l = kind_.line;
    // Prices and amounts only with the right to see costs; the switches show their columns.
    // A kind without a paid amount lists quantities in its due column.
    const bool money = !h.paid.isEmpty();
    // A due column that holds a quantity is replaced by an empty name here, so that a user without
    // the price right still sees it.
    for (const QString& f : {money ? h.due : QString(), h.paid, QStringLiteral("wfje"), h.discount})
        if (!f.isEmpty()) cxGrid2->SetColumnAllowed(f, kind_.PricesShown());
    const bool freight = StrIsTrue(ParamKddy);
    for (const QString& f : {h.freight, h.packing, h.payer})
        if (!f.isEmpty()) cxGrid2->SetColumnVisible(f, freight);
    if (!h.contract.isEmpty()) cxGrid2->SetColumnVisible(h.contract, StrIsTrue(ParamHt));
    // This is a test for "not switched off" and not StrIsTrue: any value except exactly "0" and
    // "False" shows the column, an empty one included.
    if (!h.external.isEmpty())
        cxGrid2->SetColumnVisible(h.external,
                                  ParamYsdh != QLatin1String("0") && ParamYsdh != QLatin1String("False"));
    for (const QString& f : {h.due, h.paid, QStringLiteral("wfje"), h.discount, h.freight, h.packing})
        if (!f.isEmpty()) SetAmountColumnFormat(cxGrid2, f);
    // The loop above has already given h.due the amount format, so the quantity format has to
    // follow it.
    if (!money) SetQtyColumnFormat(cxGrid2, h.due);
    // The footers total what the columns hold: amounts, freight and packing, a quantity due.
    auto sum = [](DataGrid* grid, const QString& f, bool amount) {
        // A kind's own columns may leave the field out, and a total needs a column to stand under.
        if (f.isEmpty() || !grid->HasColumn(f)) return;
        amount ? SetAmountSummaryFormat(grid, f) : SetQtySummaryFormat(grid, f);
    };
    for (const QString& f : {h.paid, QStringLiteral("wfje"), h.discount, h.freight, h.packing})
        sum(cxGrid2, f, true);
    sum(cxGrid2, h.due, money);
    sum(cxGrid3, l.qty, false);
    // l.total can name the same field as l.qty; it is then summed as a quantity again instead of
    // being turned into an amount.
    sum(cxGrid3, l.total, l.total != l.qty);
    for (const QString& f : {l.amount, l.taxAmount, l.costTotal}) sum(cxGrid3, f, true);
    // The kind's own sums follow the standard ones, so for a field named in both the kind's choice
    // is applied last.
    for (const auto& [f, amount] : kind_.pendingLineSums) sum(cxGrid3, f, amount);

    cxGrid3->SetColumnAllowed(l.price, kind_.PricesShown());
    // For a kind without a paid amount the price right does not touch the total, just as it left
    // the due column alone.
    if (money) cxGrid3->SetColumnAllowed(l.total, kind_.PricesShown());
    const bool tax = StrIsTruePay(ParamHs, kind_.priceScope);
    // These columns need both the price right and the tax switch. l.amount is one of them, so it
    // disappears with the rest when tax is off.
    for (const QString& f : {l.amount, l.taxRate, l.taxPrice, l.taxAmount}) {
        cxGrid3->SetColumnAllowed(f, kind_.PricesShown());
        cxGrid3->SetColumnVisible(f, tax);
    }
    // Right and setting are joined into one flag here, so a single call settles each of the two
    // discount columns.
    const bool discount = StrIsTrue(ParamJhzk) && kind_.PricesShown();
    cxGrid3->SetColumnVisible(l.discount, discount);
    cxGrid3->SetColumnVisible(QStringLiteral("dj"), discount);
    // l.salePrice is not among the standard columns; the format is meant for own columns that
    // carry it.
    for (const QString& f :
         {l.price, QStringLiteral("dj"), l.amount, l.taxPrice, l.taxAmount, l.total, l.salePrice})
        SetAmountColumnFormat(cxGrid3, f);
    SetQtyColumnFormat(cxGrid3, l.qty);
    // The kind's formats come after the general ones, so they are applied last where both name a
    // field.
    for (const auto& [f, amount] : kind_.pendingLineFormats)
        amount ? SetAmountColumnFormat(cxGrid3, f) : SetQtyColumnFormat(cxGrid3, f);
    for (const auto& [f, amount] : kind_.pendingListFormats)
        amount ? SetAmountColumnFormat(cxGrid2, f) : SetQtyColumnFormat(cxGrid2, f);
    // A sale's lines show their cost to those who may see costs, the retail price by switch.
    for (const QString& f : {l.cost, l.costTotal}) {
        if (f.isEmpty()) continue;
        // This is another right than PricesShown, so costs can stay hidden from a user who sees
        // the prices.
        cxGrid3->SetColumnAllowed(f, RightShowCost);
        SetAmountColumnFormat(cxGrid3, f);
    }
    if (!l.retail.isEmpty()) {
        cxGrid3->SetColumnVisible(l.retail, StrIsTrue(ParamLsj));
        SetAmountColumnFormat(cxGrid3, l.retail);
    }

    const bool check = allowed(kind_.checkRight);
    btn_Check->setEnabled(check);
    // The menu item also needs the kind's confirmation window, if it names one, to be registered.
    // The button for the whole list needs the right alone.
    N_Check->setEnabled(check && (kind_.checkClass.isEmpty() || IsWindowRegistered(kind_.checkClass)));
    const bool dele = allowed(kind_.deleteRight);
    btn_Dele->setEnabled(dele);
    N_Dele->setEnabled(dele);
    // The date dialog belongs to the business folder: without it the buttons stay off.
    const bool date = RightChangeDocDate && IsWindowRegistered(kind_.dateDialogClass);
    btn_Date->setEnabled(date);
    N_Date->setEnabled(date);
    btn_Date->setVisible(!kind_.dateDialogClass.isEmpty());
    // The caption is tested again because setVisible(true) would bring back an item that menuItem
    // hid for having none.
    N_Date->setVisible(!kind_.dateDialogClass.isEmpty() && !N_Date->text().isEmpty());
    btnCkHt->setVisible(!h.contract.isEmpty() && StrIsTrue(ParamHt));
    btnCkHt->setEnabled(IsWindowRegistered(QStringLiteral("TF_Htgl_Chakan")));
    showPartnerPanel(false);
    // A selected document is not enough: until the lines query is open there is nothing for the
    // line buttons to work on.
    applyLineButtons(host_.PendingLines().Active() && hasRows());
}

// rows tells whether a document's lines are on show. The buttons are set first and the menu items
// copy their state, so a condition added to a button reaches its item. isEnabled is also false
// under a disabled parent, so this has to run while the tab itself is enabled.
void PendingTab::applyLineButtons(bool rows) {
    btnAdd->setEnabled(rows && allowed(kind_.addLineRight) && IsWindowRegistered(kind_.pickerClass));
    btnTab2Modi->setEnabled(rows && IsWindowRegistered(kind_.editorClass));
    btnDele->setEnabled(rows);
    N_Add->setEnabled(btnAdd->isEnabled());
    // Gifts need all that btnAdd needs and their own picker besides; without the ordinary picker
    // or the right to add lines they are off too.
    btnZp->setEnabled(btnAdd->isEnabled() && IsWindowRegistered(kind_.giftPickerClass));
    N_Modi->setEnabled(btnTab2Modi->isEnabled());
    N_DeleLine->setEnabled(btnDele->isEnabled());
}

// The open panel gets its keys first. Esc with the panel closed returns false and is left to the
// caller, while F2 searches even with the panel open.
bool PendingTab::handleKey(int key) {
    if (partnerPanelOpen()) {
        if (key == Qt::Key_F5) {
            btnGhsOK2Click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnGhsExit2Click();
            return true;
        }
    }
    // isVisible keeps F2 from searching while another tab is in front.
    if (key == Qt::Key_F2 && isVisible()) {
        btnSearch2Click();
        return true;
    }
    return false;
}

bool PendingTab::partnerPanelOpen() const {
    // isHidden tells the panel's own state; isVisible would say no whenever the tab itself is not
    // on screen.
    return !RzPanel_Ghs2->isHidden();
}

// A spontaneous show event comes from the window system, as when a minimised window is restored.
// It starts no search, so the list and the selection stay as they were.
void PendingTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The list is queried each time the tab comes to the front.
    if (!e->spontaneous()) btnSearch2Click();
}

void PendingTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The layouts move the lists on a resize but not the floating panel, so it is placed again by
    // hand.
    placePartnerPanel();
}

// ---------------------------------------------------------------- menus

void PendingTab::showListMenu(const QPoint& pos) {
    // A closed or empty list gets no menu, which keeps the document actions from being chosen
    // without a document.
    if (!hasRows()) return;
    // For a scroll area the signal gives the position within the viewport; mapped from the grid
    // itself, the menu would be off by the headers.
    PopupMenu2->popup(cxGrid2->viewport()->mapToGlobal(pos));
}

void PendingTab::showLinesMenu(const QPoint& pos) {
    // Opens even without lines, since applyLineButtons has then disabled all three items.
    PopupMenu3->popup(cxGrid3->viewport()->mapToGlobal(pos));
}

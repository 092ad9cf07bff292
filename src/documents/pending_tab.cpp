#include "documents/pending_tab.h"

#include "common/contracts.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/form_base.h"
#include "common/ui/list_report.h"
#include "common/ui/messages.h"
#include "common/ui/modi_date_form.h"
#include "common/ui/progress_form.h"
#include "common/ui/window_registry.h"
#include "documents/doc_check.h"
#include "documents/doc_host.h"
#include "documents/doc_print.h"
#include "documents/doc_window_kind.h"
#include "posting/doc_kinds.h"
#include "posting/guards.h"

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

#include <memory>
#include <vector>

namespace {

// The amounts of one pending header from its lines (the caller's transaction).
void writePendingAmounts(const DocWindowKind& kind, qint64 headerId, const QString& number,
                         const QString& settleMode) {
    if (kind.pendingTotals) {
        kind.pendingTotals(number);
        return;
    }
    if (kind.header.due.isEmpty()) return;  // stock documents keep no amounts in the header
    const DocLineMap& l = kind.line;
    db::Database& d = Db();
    const double paid =
        kind.amountSign() *
        d.scalar(QStringLiteral("select sum(%1) from %2 where %3=?1").arg(l.total, kind.lineTable, kind.key),
                 {number})
            .toDouble();
    // The discount line stays out of the due only where the header keeps the discount.
    const double due =
        kind.header.discount.isEmpty()
            ? paid
            : kind.amountSign() * d.scalar(QStringLiteral("select sum(%1) from %2 where g_sn<>?1 and %3=?2")
                                               .arg(l.total, kind.lineTable, kind.key),
                                           {kDiscountGoods, number})
                                      .toDouble();
    // On account, with paid amounts starting at zero, what the operator paid stays.
    const bool keepPaid =
        settleMode == QLatin1String("1") && kind.paidFollowsDue && StrIsTrue(*kind.paidFollowsDue);
    if (keepPaid || kind.header.paid.isEmpty())
        d.exec(QStringLiteral("update %1 set %2=?1 where id=?2").arg(kind.headerTable, kind.header.due),
               {due, headerId});
    else
        d.exec(QStringLiteral("update %1 set %2=?1,%3=?2 where id=?3")
                   .arg(kind.headerTable, kind.header.due, kind.header.paid),
               {due, paid, headerId});
}

bool stillPending(const DocWindowKind& kind, qint64 headerId) {
    return Db().scalar(QStringLiteral("select count(*) from %1 where id=?1 and %2=0")
                           .arg(kind.headerTable, kind.status),
                       {headerId})
               .toLongLong() > 0;
}

// The kind's own line columns, "" past the last.
QString extraColumn(const DocWindowKind& kind, size_t i) {
    return i < kind.extraLineColumns.size() ? kind.extraLineColumns[i].first : QString();
}
QString extraCaption(const DocWindowKind& kind, size_t i) {
    return i < kind.extraLineColumns.size() ? kind.extraLineColumns[i].second : QString();
}

struct GridColumn {
    QString field;  // empty: the kind has no such field
    QString caption;
    int width;
};

// A list of the tab: its columns, "记录数：" in the footer and a menu of its own.
DataGrid* listGrid(QWidget* parent, const QString& name, const QString& countField, db::Query* rows,
                   const std::vector<GridColumn>& columns) {
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    for (const GridColumn& c : columns)
        if (!c.field.isEmpty()) grid->AddColumn(c.field, c.caption, c.width);
    // A kind's own columns may leave the number out: the count goes under the first.
    QString counted = countField;
    if (!grid->HasColumn(counted))
        for (const GridColumn& c : columns)
            if (!c.field.isEmpty()) {
                counted = c.field;
                break;
            }
    grid->SetFooterCount(counted, QStringLiteral("记录数："));
    grid->SetQuery(rows);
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
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    a->setVisible(!caption.isEmpty());
    return a;
}

}  // namespace

void updateCheckShdjYfje(const DocWindowKind& kind, db::Query& pendingHeaders) {
    if (!pendingHeaders.Active() || pendingHeaders.IsEmpty()) return;
    const qint64 id = pendingHeaders.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString number = pendingHeaders.FieldByName(kind.key).AsString();
    const QString mode = kind.header.settleMode.isEmpty()
                             ? QString()
                             : pendingHeaders.FieldByName(kind.header.settleMode).AsString();
    {
        db::Transaction tx(Db());
        writePendingAmounts(kind, id, number, mode);
        tx.commit();
    }
    pendingHeaders.Open(pendingHeaders.Sql());
    pendingHeaders.Locate(QStringLiteral("id"), id);
}

PendingTab::PendingTab(DocHost& host, const DocWindowKind& kind, QWidget* parent)
    : QWidget(parent), host_(host), kind_(kind) {
    setObjectName(QStringLiteral("cxTab2"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);

    // The filter bar.
    auto* bar = new QHBoxLayout;
    auto* partyLabel = new QLabel(kind_.party.caption + QStringLiteral("名称："), this);
    bar->addWidget(partyLabel);
    tGhsName = new QLineEdit(this);
    tGhsName->setObjectName(QStringLiteral("tGhsName"));
    tGhsName->setMinimumWidth(150);
    SetNameFieldFilter(tGhsName);
    bar->addWidget(tGhsName);
    btnSearchGhs = new QToolButton(this);
    btnSearchGhs->setObjectName(QStringLiteral("btnSearchGhs"));
    btnSearchGhs->setText(QStringLiteral("…"));
    bar->addWidget(btnSearchGhs);
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("日期排列："), this));
    comSort = new QComboBox(this);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    bar->addWidget(comSort);
    bar->addSpacing(12);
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
    if (!kind_.hasParty()) {
        for (QWidget* w : {static_cast<QWidget*>(partyLabel), static_cast<QWidget*>(tGhsName),
                           static_cast<QWidget*>(btnSearchGhs)})
            w->hide();
    }

    auto* body = new QGridLayout;
    body->setColumnStretch(0, 1);
    buildList();
    buildLines();
    body->addWidget(cxGrid2, 0, 0);
    ghsname = new QLabel(this);
    ghsname->setObjectName(QStringLiteral("ghsname"));
    body->addWidget(ghsname, 1, 0);
    body->addWidget(cxGrid3, 2, 0, 2, 1);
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
    const QStringList& m = kind_.pendingMenu;
    N_Check = menuItem(PopupMenu2, QStringLiteral("N_Check"), m.value(0));
    N_ChaKan = menuItem(PopupMenu2, QStringLiteral("N_ChaKan"), m.value(1));
    N_Dele = menuItem(PopupMenu2, QStringLiteral("N_Dele"), m.value(2));
    N_Date = menuItem(PopupMenu2, QStringLiteral("N_Date"), m.value(3));
    N_Export = menuItem(PopupMenu2, QStringLiteral("N_Export"), m.value(4));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    N_Add = menuItem(PopupMenu3, QStringLiteral("N_Add"), QStringLiteral("增加商品(&X)"));
    N_Modi = menuItem(PopupMenu3, QStringLiteral("N_Modi"), QStringLiteral("修改商品(&Y)"));
    N_DeleLine = menuItem(PopupMenu3, QStringLiteral("N_DeleLine"), QStringLiteral("删除商品 (&Z)"));

    buildPartnerPanel();

    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(comSort, &QComboBox::currentIndexChanged, this, [this] { btnSearch2Click(); });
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
    connect(btn_Exit, &QPushButton::clicked, this, [this] { window()->close(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnZp, &QPushButton::clicked, this, [this] { btnZpClick(); });
    connect(btnTab2Modi, &QPushButton::clicked, this, [this] { btnTab2ModiClick(); });
    connect(btnDele, &QPushButton::clicked, this, [this] { btnDeleClick(); });
    connect(N_Check, &QAction::triggered, this, [this] { btnRChkClick(); });
    connect(N_ChaKan, &QAction::triggered, this, [this] { btn_ChaKanClick(); });
    connect(N_Dele, &QAction::triggered, this, [this] { btn_DeleClick(); });
    connect(N_Date, &QAction::triggered, this, [this] { btn_DateClick(); });
    connect(N_Export, &QAction::triggered, this, [this] { btn_ExportClick(); });
    connect(N_Add, &QAction::triggered, this, [this] { btnAddClick(); });
    connect(N_Modi, &QAction::triggered, this, [this] { btnTab2ModiClick(); });
    connect(N_DeleLine, &QAction::triggered, this, [this] { btnDeleClick(); });

    applyLineButtons(false);
}

namespace {

std::vector<GridColumn> kindColumns(const std::vector<DocListColumn>& columns) {
    std::vector<GridColumn> out;
    for (const DocListColumn& c : columns) out.push_back({c.field, c.caption, c.width});
    return out;
}

}  // namespace

void PendingTab::buildList() {
    const DocHeaderMap& h = kind_.header;
    std::vector<GridColumn> columns;
    if (!kind_.pendingColumns.empty())
        columns = kindColumns(kind_.pendingColumns);
    else
        columns = {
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
    cxGrid2 = listGrid(this, QStringLiteral("cxGrid2"), kind_.key, &host_.PendingHeaders(), columns);
    connect(cxGrid2, &DataGrid::CurrentRowChanged, this, [this] {
        if (!searching_) setShspList();
    });
    connect(cxGrid2, &DataGrid::RowDoubleClicked, this, [this] { btn_ChaKanClick(); });
    connect(cxGrid2, &QWidget::customContextMenuRequested, this, &PendingTab::showListMenu);
}

void PendingTab::buildLines() {
    const DocLineMap& l = kind_.line;
    std::vector<GridColumn> columns;
    if (!kind_.pendingLineColumns.empty())
        columns = kindColumns(kind_.pendingLineColumns);
    else
        columns = {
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
    cxGrid3 = listGrid(this, QStringLiteral("cxGrid3"), kind_.key, &host_.PendingLines(), columns);
    connect(cxGrid3, &DataGrid::RowDoubleClicked, this, [this] { btnTab2ModiClick(); });
    connect(cxGrid3, &QWidget::customContextMenuRequested, this, &PendingTab::showLinesMenu);
}

void PendingTab::buildPartnerPanel() {
    const DocParty& p = kind_.party;
    RzPanel_Ghs2 = new QFrame(this);
    RzPanel_Ghs2->setObjectName(QStringLiteral("RzPanel_Ghs2"));
    RzPanel_Ghs2->setFrameShape(QFrame::Box);
    RzPanel_Ghs2->setAutoFillBackground(true);
    auto* lay = new QVBoxLayout(RzPanel_Ghs2);
    ghsGrid2 = new DataGrid(RzPanel_Ghs2);
    ghsGrid2->setObjectName(QStringLiteral("ghsGrid2"));
    if (!p.code.isEmpty()) ghsGrid2->AddColumn(p.code, p.caption + QStringLiteral("编号"), 70);
    ghsGrid2->AddColumn(p.name, p.caption + QStringLiteral("名称"), 150);
    if (!p.contact.isEmpty()) ghsGrid2->AddColumn(p.contact, QStringLiteral("联系人"), 70);
    ghsGrid2->AddColumn(p.phone, QStringLiteral("联系电话"), 90);
    ghsGrid2->AddColumn(p.address, QStringLiteral("地址"), 150);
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
    RzPanel_Ghs2->hide();

    connect(ghsGrid2, &DataGrid::RowDoubleClicked, this, [this] { btnGhsOK2Click(); });
    connect(btnGhsOK2, &QPushButton::clicked, this, [this] { btnGhsOK2Click(); });
    connect(btnGhsExit2, &QPushButton::clicked, this, [this] { btnGhsExit2Click(); });
    connect(chkGhsAll, &QCheckBox::clicked, this, [this] { chkGhsAllClick(); });
}

QString PendingTab::allPartiesText() const {
    return QStringLiteral("全部") + kind_.party.caption;
}

QString PendingTab::currentPartiesText() const {
    return QStringLiteral("当前") + kind_.party.caption;
}

void PendingTab::releaseDeleted(const QString& number) {
    if (!kind_.deleteReleaseSql.isEmpty()) Db().exec(kind_.deleteReleaseSql, {number});
}

const DocWindowKind& PendingTab::rowKind() const {
    return kind_.kindOf(currentText(kind_.key));
}

bool PendingTab::allowed(const RightRef& right) const {
    return !right.isSet() || HasRight(right.module, right.position);
}

bool PendingTab::hasRows() const {
    const db::Query& q = host_.PendingHeaders();
    return q.Active() && !q.IsEmpty();
}

qint64 PendingTab::currentHeaderId() const {
    return hasRows() ? host_.PendingHeaders().FieldByName(QStringLiteral("id")).AsLargeInt() : 0;
}

QString PendingTab::currentText(const QString& column) const {
    if (!hasRows() || column.isEmpty()) return {};
    return host_.PendingHeaders().FieldByName(column).AsString();
}

void PendingTab::applyRightsAndColumns() {
    const DocHeaderMap& h = kind_.header;
    const DocLineMap& l = kind_.line;
    // Prices and amounts only with the right to see costs; the switches show their columns.
    // A kind without a paid amount lists quantities in its due column.
    const bool money = !h.paid.isEmpty();
    for (const QString& f : {money ? h.due : QString(), h.paid, QStringLiteral("wfje"), h.discount})
        if (!f.isEmpty()) cxGrid2->SetColumnAllowed(f, kind_.PricesShown());
    const bool freight = StrIsTrue(ParamKddy);
    for (const QString& f : {h.freight, h.packing, h.payer})
        if (!f.isEmpty()) cxGrid2->SetColumnVisible(f, freight);
    if (!h.contract.isEmpty()) cxGrid2->SetColumnVisible(h.contract, StrIsTrue(ParamHt));
    if (!h.external.isEmpty())
        cxGrid2->SetColumnVisible(h.external,
                                  ParamYsdh != QLatin1String("0") && ParamYsdh != QLatin1String("False"));
    for (const QString& f : {h.due, h.paid, QStringLiteral("wfje"), h.discount, h.freight, h.packing})
        if (!f.isEmpty()) SetAmountColumnFormat(cxGrid2, f);
    if (!money) SetQtyColumnFormat(cxGrid2, h.due);
    // The footers total what the columns hold: amounts, freight and packing, a quantity due.
    auto sum = [](DataGrid* grid, const QString& f, bool amount) {
        if (f.isEmpty() || !grid->HasColumn(f)) return;
        amount ? SetAmountSummaryFormat(grid, f) : SetQtySummaryFormat(grid, f);
    };
    for (const QString& f : {h.paid, QStringLiteral("wfje"), h.discount, h.freight, h.packing})
        sum(cxGrid2, f, true);
    sum(cxGrid2, h.due, money);
    sum(cxGrid3, l.qty, false);
    sum(cxGrid3, l.total, l.total != l.qty);
    for (const QString& f : {l.amount, l.taxAmount, l.costTotal}) sum(cxGrid3, f, true);
    for (const auto& [f, amount] : kind_.pendingLineSums) sum(cxGrid3, f, amount);

    cxGrid3->SetColumnAllowed(l.price, kind_.PricesShown());
    if (money) cxGrid3->SetColumnAllowed(l.total, kind_.PricesShown());
    const bool tax = StrIsTruePay(ParamHs, kind_.priceScope);
    for (const QString& f : {l.amount, l.taxRate, l.taxPrice, l.taxAmount}) {
        cxGrid3->SetColumnAllowed(f, kind_.PricesShown());
        cxGrid3->SetColumnVisible(f, tax);
    }
    const bool discount = StrIsTrue(ParamJhzk) && kind_.PricesShown();
    cxGrid3->SetColumnVisible(l.discount, discount);
    cxGrid3->SetColumnVisible(QStringLiteral("dj"), discount);
    for (const QString& f :
         {l.price, QStringLiteral("dj"), l.amount, l.taxPrice, l.taxAmount, l.total, l.salePrice})
        SetAmountColumnFormat(cxGrid3, f);
    SetQtyColumnFormat(cxGrid3, l.qty);
    // A sale's lines show their cost to those who may see costs, the retail price by switch.
    for (const QString& f : {l.cost, l.costTotal}) {
        if (f.isEmpty()) continue;
        cxGrid3->SetColumnAllowed(f, RightShowCost);
        SetAmountColumnFormat(cxGrid3, f);
    }
    if (!l.retail.isEmpty()) {
        cxGrid3->SetColumnVisible(l.retail, StrIsTrue(ParamLsj));
        SetAmountColumnFormat(cxGrid3, l.retail);
    }

    const bool check = allowed(kind_.checkRight);
    btn_Check->setEnabled(check);
    N_Check->setEnabled(check && (kind_.checkClass.isEmpty() || IsWindowRegistered(kind_.checkClass)));
    const bool dele = allowed(kind_.deleteRight);
    btn_Dele->setEnabled(dele);
    N_Dele->setEnabled(dele);
    // The date dialog belongs to the business folder: without it the buttons stay off.
    const bool date = RightChangeDocDate && IsWindowRegistered(kind_.dateDialogClass);
    btn_Date->setEnabled(date);
    N_Date->setEnabled(date);
    btn_Date->setVisible(!kind_.dateDialogClass.isEmpty());
    N_Date->setVisible(!kind_.dateDialogClass.isEmpty() && !N_Date->text().isEmpty());
    btnCkHt->setVisible(!h.contract.isEmpty() && StrIsTrue(ParamHt));
    btnCkHt->setEnabled(IsWindowRegistered(QStringLiteral("TF_Htgl_Chakan")));
    showPartnerPanel(false);
    applyLineButtons(host_.PendingLines().Active() && hasRows());
}

void PendingTab::applyLineButtons(bool rows) {
    btnAdd->setEnabled(rows && allowed(kind_.addLineRight) && IsWindowRegistered(kind_.pickerClass));
    btnTab2Modi->setEnabled(rows && IsWindowRegistered(kind_.editorClass));
    btnDele->setEnabled(rows);
    N_Add->setEnabled(btnAdd->isEnabled());
    btnZp->setEnabled(btnAdd->isEnabled() && IsWindowRegistered(kind_.giftPickerClass));
    N_Modi->setEnabled(btnTab2Modi->isEnabled());
    N_DeleLine->setEnabled(btnDele->isEnabled());
}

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
    if (key == Qt::Key_F2 && isVisible()) {
        btnSearch2Click();
        return true;
    }
    return false;
}

bool PendingTab::partnerPanelOpen() const {
    return !RzPanel_Ghs2->isHidden();
}

void PendingTab::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The list is queried each time the tab comes to the front.
    if (!e->spontaneous()) btnSearch2Click();
}

void PendingTab::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placePartnerPanel();
}

// ---------------------------------------------------------------- query

void PendingTab::btnSearch2Click() {
    if (kind_.pendingSql) {
        searching_ = true;
        OpenQuery(host_.PendingHeaders(), kind_.pendingSql(SafeSqlText(tchkKey->text().trimmed())));
        searching_ = false;
        setShspList();
        if (isVisible()) cxGrid2->setFocus();
        return;
    }
    const DocHeaderMap& h = kind_.header;
    const DocParty& p = kind_.party;
    QString s = SafeSqlText(tGhsName->text().trimmed());
    if (s == allPartiesText() || s == currentPartiesText()) s.clear();
    const QString k = SafeSqlText(tchkKey->text().trimmed());
    const QString discount = h.discount.isEmpty() ? QString() : QStringLiteral("-a.") + h.discount;
    const QString owed =
        h.paid.isEmpty() ? QStringLiteral("0") : QStringLiteral("a.%1-a.%2%3").arg(h.due, h.paid, discount);
    QString sql =
        QStringLiteral(
            "select a.*,%1 as wfje,b.%2,c.ck_name,d.u_name from %3 a,%4 b,jxc_ckxx c,jxc_user d "
            "where a.%5=b.%6 and a.%7=c.ck_sn and a.%8=d.u_sn and a.%9=0 ")
            .arg(owed, p.name, kind_.headerTable, p.table, h.party, p.code, h.warehouse, h.handler, kind_.status);
    for (const QString& flag : h.zeroed) sql += QStringLiteral(" and a.%1=0").arg(flag);
    if (KindWarehouseBound(kind_)) sql += QStringLiteral(" and c.ck_asn like %1 ").arg(SqlQuoteContains(CurOperatorSn));
    if (!s.isEmpty())
        sql += QStringLiteral("and (b.%1 like %4 or b.%2 like %4 or b.%3 like %4)")
                   .arg(p.name, p.pinyin, p.code, SqlQuoteContains(s));
    if (!k.isEmpty()) {
        QString keys =
            QStringLiteral("a.%1 like %2 or c.ck_name like %2 or c.ck_sn like %2").arg(kind_.key, SqlQuoteContains(k));
        if (!h.note.isEmpty()) keys += QStringLiteral(" or a.%1 like %2").arg(h.note, SqlQuoteContains(k));
        sql += QStringLiteral(" and (%1)").arg(keys);
    }
    if (comSort->currentIndex() == 1)
        sql += QStringLiteral(" order by a.%1 desc,a.%2 desc,a.id desc").arg(h.date, kind_.key);
    else
        sql += QStringLiteral(" order by a.%1,a.%2,a.id").arg(h.date, kind_.key);
    searching_ = true;
    OpenQuery(host_.PendingHeaders(), sql);
    searching_ = false;
    setShspList();
    if (isVisible()) cxGrid2->setFocus();
}

void PendingTab::reopenHeaders(qint64 keepId) {
    db::Query& q = host_.PendingHeaders();
    if (!q.Active()) return btnSearch2Click();
    searching_ = true;
    q.Open(q.Sql());
    if (keepId > 0) q.Locate(QStringLiteral("id"), keepId);
    searching_ = false;
}

void PendingTab::setShspList() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows()) {
        lines.Close();
        ghsname->clear();
        applyLineButtons(false);
        return;
    }
    const QString number = currentText(kind_.key);
    if (kind_.pendingLinesSql) {
        ghsname->setText(number);
        OpenQuery(lines, kind_.pendingLinesSql(number));
        applyLineButtons(true);
        return;
    }
    ghsname->setText(currentText(kind_.party.name));
    const QString discounted = kind_.line.price.isEmpty()
                                   ? QStringLiteral("0")
                                   : QStringLiteral("a.%1*a.%2").arg(kind_.line.price, kind_.line.discount);
    const QString name = kind_.giftMark.isEmpty() ? QStringLiteral("b.g_name")
                                                  : QStringLiteral("b.g_name||coalesce(a.t_zp,'') as g_name");
    OpenQuery(lines,
              QStringLiteral("select a.*,%1 as dj,%5,b.gg_name,b.color_name,b.g_sccs,b.g_kc,"
                             "b.g_bz from %2 a,jxc_goods b where a.g_sn=b.g_sn and a.%3=%4 order by a.id ")
                  .arg(discounted, kind_.lineTable, kind_.key, SqlQuote(number), name));
    applyLineButtons(true);
}

void PendingTab::reopenLines(qint64 keepLineId) {
    setShspList();
    if (keepLineId > 0 && host_.PendingLines().Active())
        host_.PendingLines().Locate(QStringLiteral("id"), keepLineId);
}

void PendingTab::updateCheckShdjYfje() {
    searching_ = true;
    ::updateCheckShdjYfje(kind_, host_.PendingHeaders());
    searching_ = false;
}

// ---------------------------------------------------------------- partner panel

void PendingTab::placePartnerPanel() {
    const QPoint at = tGhsName->mapTo(this, QPoint(0, tGhsName->height()));
    const int w = qMin(640, width() - at.x() - 6);
    const int h = qMin(320, height() - at.y() - 6);
    RzPanel_Ghs2->setGeometry(at.x(), at.y(), qMax(w, 200), qMax(h, 120));
}

void PendingTab::showPartnerPanel(bool show) {
    if (!show) {
        RzPanel_Ghs2->hide();
        return;
    }
    if (kind_.party.listQuery && !kind_.party.listQuery().Active() && kind_.party.openList)
        kind_.party.openList();
    placePartnerPanel();
    RzPanel_Ghs2->show();
    RzPanel_Ghs2->raise();
}

void PendingTab::ghsFilter(const QString& text) {
    const DocParty& p = kind_.party;
    QString t = text.trimmed();
    if (t == allPartiesText() || t == currentPartiesText()) t.clear();
    ghsGrid2->SetQuickFilter(t, {p.name, p.pinyin, p.code, p.phone, p.address});
    // F5 takes the first supplier found when the operator has not moved in the list.
    if (ghsGrid2->CurrentRow() < 0 && ghsGrid2->RowCount() > 0)
        ghsGrid2->SetCurrentRow(ghsGrid2->Rows().front());
}

void PendingTab::tGhsNameChange() {
    chkGhsAll->setChecked(false);
    showPartnerPanel(true);
    ghsFilter(tGhsName->text());
}

void PendingTab::btnSearchGhsClick() {
    chkGhsAll->setChecked(false);
    ghsFilter(QString());
    showPartnerPanel(true);
}

void PendingTab::btnGhsOK2Click() {
    const QString name = ghsGrid2->CurrentText(kind_.party.name);
    if (ghsGrid2->CurrentRow() >= 0) tGhsName->setText(name);
    showPartnerPanel(false);
    btnSearch2Click();
}

void PendingTab::chkGhsAllClick() {
    if (!chkGhsAll->isChecked()) return;
    tGhsName->setText(allPartiesText());
    showPartnerPanel(false);
    btnSearch2Click();
}

void PendingTab::btnGhsExit2Click() {
    showPartnerPanel(false);
}

// ---------------------------------------------------------------- menus

void PendingTab::showListMenu(const QPoint& pos) {
    if (!hasRows()) return;
    PopupMenu2->popup(cxGrid2->viewport()->mapToGlobal(pos));
}

void PendingTab::showLinesMenu(const QPoint& pos) {
    PopupMenu3->popup(cxGrid3->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- documents

void PendingTab::btn_ChaKanClick() {
    if (!hasRows()) return;
    PreviewDocument(kind_, currentText(kind_.key), QStringLiteral("2"), nullptr, window());
}

void PendingTab::btn_DeleClick() {
    if (!hasRows() || !btn_Dele->isEnabled()) return;
    if (MsgAsk(QStringLiteral("您确定要删除“待审核”单据吗！"))) {
        const DocWindowKind& kind = rowKind();
        const qint64 id = currentHeaderId();
        QString number = currentText(kind.key);
        const QString contract = currentText(kind.header.contract);
        const QString op = currentText(kind.header.operatorName);
        db::Database& d = Db();
        db::Transaction tx(d);
        if (kind.deleteSeparatesNumber && stillPending(kind, id)) {
            // Another operator's document under the number keeps it or gets its own: only this
            // document goes, and what it holds is released by the number it has then.
            ResolveDjhConflict(number, kind.prefix);
            number = db::ValueToText(
                d.scalar(QStringLiteral("select %1 from %2 where id=?1").arg(kind.key, kind.headerTable), {id}));
        }
        // Checked by someone meanwhile: a posted document is never deleted from here.
        if (stillPending(kind, id)) {
            d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.headerTable), {id});
            auto headers = [&](const QString& extra, const QVariantList& values) {
                return d
                    .scalar(QStringLiteral("select count(*) from %1 where %2=?1%3")
                                .arg(kind.headerTable, kind.key, extra),
                            values)
                    .toLongLong();
            };
            // The lines go with their header; another operator's document under the same number
            // keeps his own lines.
            if (headers({}, {number}) == 0)
                d.exec(QStringLiteral("delete from %1 where %2=?1").arg(kind.lineTable, kind.key),
                       {number});
            else if (headers(QStringLiteral(" and a_name=?2"), {number, op}) == 0)
                d.exec(QStringLiteral("delete from %1 where %2=?1 and a_name=?2")
                           .arg(kind.lineTable, kind.key),
                       {number, op});
            WriteLog(kind.deletedLog + number);
            if (!contract.isEmpty()) DeleteContract(contract);
            if (headers({}, {number}) == 0) releaseDeleted(number);
        }
        tx.commit();
    }
    btnSearch2Click();
}

void PendingTab::btn_DateClick() {
    if (!hasRows() || !btn_Date->isEnabled()) return;
    if (kind_.dateDialogRenames) {
        const DocWindowKind& kind = rowKind();
        const QString number = currentText(kind_.key);
        TF_ModiDate* dialog = Form(F_ModiDate);
        FormParam9.clear();
        dialog->SetDocument(number, QDate::fromString(currentText(kind_.header.date).left(10), QStringLiteral("yyyy-MM-dd")));
        ShowModalForm(dialog);
        QString renamed = number;
        if (!FormParam9.isEmpty())
            renamed = RenamePendingDocument(kind.headerTable, kind.header.date, kind.lineTable, number, dialog->Number(),
                                            dialog->Date());
        FormParam9.clear();
        btnSearch2Click();
        host_.PendingHeaders().Locate(kind_.key, renamed);
        setShspList();
        return;
    }
    FormBase* dialog = WindowInstance(kind_.dateDialogClass);
    if (!dialog) return;
    const qint64 id = currentHeaderId();
    SetActiveDocHost(&host_);
    FormParam9 = kind_.docKind;
    ShowModalForm(dialog);
    FormParam9.clear();
    // The number may have changed with the date: the row is found again by its id.
    reopenHeaders(id);
    setShspList();
}

void PendingTab::btnCkHtClick() {
    if (!hasRows()) return;
    RunMode = currentText(kind_.header.contract);
    if (!RunMode.isEmpty()) {
        if (FormBase* viewer = WindowInstance(QStringLiteral("TF_Htgl_Chakan"))) ShowModalForm(viewer);
    }
    RunMode = QStringLiteral("0");
}

void PendingTab::btn_CheckClick() {
    if (!hasRows() || !btn_Check->isEnabled()) return;
    if (!MsgAsk(kind_.askCheckAll)) return;
    struct Listed {
        qint64 id;
        QString number;
        QString date;
    };
    std::vector<Listed> listed;
    for (int row : cxGrid2->Rows())
        listed.push_back({cxGrid2->Cell(row, QStringLiteral("id")).toLongLong(),
                          cxGrid2->Text(row, kind_.key), cxGrid2->Text(row, kind_.header.date).left(10)});
    // A long list shows how far the check is and can be stopped between documents.
    std::unique_ptr<ProgressForm> progress;
    if (listed.size() > 1) progress = std::make_unique<ProgressForm>(QStringLiteral("审核全部"), int(listed.size()), window());
    QStringList refusals;
    for (const Listed& doc : listed) {
        if (progress && !progress->Step(QStringLiteral("正在审核单据：") + doc.number)) break;
        const DocWindowKind& kind = kind_.kindOf(doc.number);
        if (kind.pendingCheckGuard) {
            const QString refusal = kind.pendingCheckGuard(doc.number, doc.date);
            if (refusal.isEmpty())
                checkDj(kind, doc.id);
            else
                refusals << refusal;
        } else if (KindStocktakeAllows(kind, doc.number, doc.date)) {
            checkDj(kind, doc.id);
        }
    }
    progress.reset();
    if (!refusals.isEmpty()) MsgInfo(refusals.join(QStringLiteral("\r\n\r\n")));
    reopenHeaders(0);
    setShspList();
}

void PendingTab::btnRChkClick() {
    if (!hasRows() || !N_Check->isEnabled()) return;
    if (kind_.checkClass.isEmpty()) {
        if (!MsgAsk(!kind_.checkOneQuestion.isEmpty() ? kind_.checkOneQuestion
                    : kind_.hasParty()                 ? QStringLiteral("您确认审核当前单据吗？")
                                                       : QStringLiteral("您确定要审核当前选中的单据吗！")))
            return;
        const DocWindowKind& kind = rowKind();
        const QString number = currentText(kind_.key), date = currentText(kind_.header.date).left(10);
        if (kind.pendingCheckGuard) {
            const QString refusal = kind.pendingCheckGuard(number, date);
            if (refusal.isEmpty())
                checkDj(kind, currentHeaderId());
            else
                MsgInfo(refusal);
        } else if (KindStocktakeAllows(kind, number, date)) {
            checkDj(kind, currentHeaderId());
        }
        reopenHeaders(0);
        setShspList();
        return;
    }
    if (!KindStocktakeAllows(kind_, currentText(kind_.key), currentText(kind_.header.date).left(10))) return;
    // A new confirmation for each check, freed when it closes.
    std::unique_ptr<FormBase> dialog(WindowInstance(kind_.checkClass));
    if (!dialog) return;
    SetActiveDocHost(&host_);
    ShowModalForm(dialog.get());
    dialog.reset();
    reopenHeaders(0);
    setShspList();
}

void PendingTab::btn_PrinClick() {
    if (!kind_.pendingListPrint) return;
    const DocHeaderMap& h = kind_.header;
    ListReport list;
    list.title = kind_.pendingListTitle.isEmpty() ? kind_.pendingTab : kind_.pendingListTitle;
    list.countRows = true;
    list.landscape = true;
    if (!kind_.pendingColumns.empty()) {
        // The kind's own list prints as it shows (columns about a quarter of their pixels wide).
        for (const DocListColumn& c : kind_.pendingColumns) list.columns.push_back({c.caption, c.field, c.width / 4.0});
        PreviewGridList(cxGrid2, list, window());
        return;
    }
    list.columns = {{QStringLiteral("单据号"), kind_.key, 32},
                    {QStringLiteral("开单日期"), h.date, 22},
                    {QStringLiteral("仓库名称"), QStringLiteral("ck_name"), 28}};
    if (kind_.hasParty()) list.columns.insert(list.columns.begin() + 2, {kind_.party.caption, kind_.party.name, 45});
    if (h.paid.isEmpty()) {
        list.columns.push_back({kind_.dueLabel.chopped(1), h.due, 26, 2, true});
    } else if (kind_.PricesShown()) {
        list.columns.push_back({kind_.dueLabel.chopped(1), h.due, 26, 2, true});
        list.columns.push_back({kind_.paidLabel.chopped(1), h.paid, 26, 2, true});
    }
    list.columns.push_back({QStringLiteral("经办人"), QStringLiteral("u_name"), 22});
    list.columns.push_back({QStringLiteral("操作员"), h.operatorName, 22});
    if (!h.external.isEmpty()) list.columns.push_back({QStringLiteral("原始单号"), h.external, 32});
    PreviewGridList(cxGrid2, list, window());
}

void PendingTab::btn_ExportClick() {
    cxGrid2->ExportToExcel();
}

// ---------------------------------------------------------------- lines

void PendingTab::btnAddClick() {
    if (!hasRows() || !btnAdd->isEnabled()) return;
    addLinesWith(kind_.pickerClass);
}

void PendingTab::btnZpClick() {
    if (!hasRows() || !btnZp->isEnabled()) return;
    addLinesWith(kind_.giftPickerClass);
}

QString PendingTab::lineEditorClass(db::Query& lines) const {
    if (!kind_.giftEditorClass.isEmpty() && lines.HasField(QStringLiteral("t_zp")) &&
        lines.FieldByName(QStringLiteral("t_zp")).AsString() == kind_.giftMark)
        return kind_.giftEditorClass;
    return kind_.editorClass;
}

void PendingTab::addLinesWith(const QString& pickerClass) {
    FormBase* picker = WindowInstance(pickerClass);
    if (!picker) return;
    const qint64 id = currentHeaderId();
    SetActiveDocHost(&host_);
    DocKind = kind_.pendingDocKind;
    ShowModalForm(picker);
    DocKind = kind_.docKind;
    if (host_.PendingHeaders().Active()) host_.PendingHeaders().Locate(QStringLiteral("id"), id);
    setShspList();
}

void PendingTab::btnTab2ModiClick() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows() || !lines.Active() || lines.IsEmpty() || !btnTab2Modi->isEnabled()) return;
    FormBase* editor = WindowInstance(lineEditorClass(lines));
    if (!editor) return;
    const qint64 headerId = currentHeaderId();
    const qint64 lineId = lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    SetActiveDocHost(&host_);
    DialogMode = kind_.pendingDialogMode();
    DocKind = kind_.pendingDocKind;
    SelectedKey = lines.FieldByName(kind_.editorKeyColumn).AsString();
    ShowModalForm(editor);
    if (host_.PendingHeaders().Active()) host_.PendingHeaders().Locate(QStringLiteral("id"), headerId);
    reopenLines(lineId);
    DocKind = kind_.docKind;
    DialogMode.clear();
    SelectedKey.clear();
}

void PendingTab::btnDeleClick() {
    db::Query& lines = host_.PendingLines();
    if (!hasRows() || !lines.Active() || lines.IsEmpty()) return;
    if (!MsgAsk(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
    const DocWindowKind& kind = rowKind();
    const qint64 headerId = currentHeaderId();
    const qint64 lineId = lines.FieldByName(QStringLiteral("id")).AsLargeInt();
    const QString number = currentText(kind_.key);
    const QString mode = currentText(kind_.header.settleMode);
    db::Database& d = Db();
    bool headerGone = false;
    {
        db::Transaction tx(d);
        if (stillPending(kind, headerId)) {
            d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.lineTable), {lineId});
            const bool linesLeft =
                d.scalar(
                     QStringLiteral("select count(*) from %1 where %2=?1").arg(kind.lineTable, kind_.key),
                     {number})
                    .toLongLong() > 0;
            if (linesLeft) {
                writePendingAmounts(kind, headerId, number, mode);
            } else {
                // The header goes with its last line, and with it what it held.
                d.exec(QStringLiteral("delete from %1 where id=?1").arg(kind.headerTable), {headerId});
                headerGone = true;
                if (d.scalar(QStringLiteral("select count(*) from %1 where %2=?1")
                                 .arg(kind.headerTable, kind_.key),
                             {number})
                        .toLongLong() == 0)
                    releaseDeleted(number);
            }
        }
        tx.commit();
    }
    reopenHeaders(headerGone ? 0 : headerId);
    setShspList();
}

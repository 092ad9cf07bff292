/*
 * Runs the window of today's reminders and decides at program start whether it opens. The
 * constructor builds four tabs, each with a grid bound to its own db::Query, and a footer of
 * counters. FormActivate resets the inputs and queues the searches of the first three lists as
 * separate timer events, after which a tab with rows is brought forward; debts are searched when
 * their tab is shown. Every search reads its tab's inputs, reopens its query and updates its
 * counter. The flag activating_ keeps signals raised by the code's own changes to tabs and combos
 * from starting further searches. The expiry list and the customer list use queries of
 * F_DataModule, which must exist before the window is built.
 */
#include "shell/reminders_form.h"

#include "common/clock.h"
#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/coded_combo.h"
#include "common/ui/data_grid.h"
#include "common/ui/display_formats.h"
#include "common/ui/messages.h"
#include "common/ui/period_menu.h"
#include "common/ui/window_registry.h"
#include "shell/reminder_edit_form.h"
#include "shell/reminders.h"
#include "shell/window_parts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TF_Sjtx* F_Sjtx = nullptr;

namespace {

// The start-up aids open only where their windows are part of the program.
bool showRegistered(const QString& className) {
    // A null instance is skipped and reported as false, so the caller can tell a window that was
    // shown from one that is not there.
    FormBase* f = WindowInstance(className);
    if (f) ShowModalForm(f);
    return f != nullptr;
}

}  // namespace

// Handles the tip first and the reminders second. Both settings are read by selecting a column
// filtered on the wanted value, so a non-empty result means that the setting has that value and an
// empty one that it has not.
void ShowStartupTipAndReminders() {
    if (!GetSqlValue(QStringLiteral("select t_mryt from jxc_txdisp where t_mryt='1'")).isEmpty())
        showRegistered(QStringLiteral("TF_Mryt"));
    if (!GetSqlValue(QStringLiteral("select t_sjtx from jxc_txdisp where t_sjtx='0'")).isEmpty()) {
        // Returning here keeps the window from opening a second time through the check for due
        // entries below. Nothing is marked as reminded on this path.
        showRegistered(QStringLiteral("TF_Sjtx"));
        return;
    }
    // Reached when the window is not set to open at every start. An entry due for this operator
    // still opens it, and the entries are marked only if the window was really there to show them.
    if (!HasDueReminder(CurOperatorName, Today())) return;
    // A one-time reminder is shown once.
    if (showRegistered(QStringLiteral("TF_Sjtx"))) MarkDueRemindersShown(CurOperatorName, Today());
}

namespace {

QLabel* label(QWidget* parent, const QString& text) {
    return new QLabel(text, parent);
}

// The custom context menu policy is what makes Qt send customContextMenuRequested, the signal
// attachMenu listens to. A grid created without this helper, as the customer picker's is, needs
// the policy set before a menu can be attached to it.
DataGrid* newGrid(QWidget* parent, const QString& name, db::Query* q) {
    auto* g = new DataGrid(parent);
    g->setObjectName(name);
    g->SetQuery(q);
    g->setContextMenuPolicy(Qt::CustomContextMenu);
    return g;
}

}  // namespace

// The tabs are added in the order of the Tab enum, whose values are used as tab indexes here and
// as positions in the grid array of ExportActiveTab. Moving, adding or removing a tab means
// changing all three together.
TF_Sjtx::TF_Sjtx(QWidget* parent)
    : FormBase(QStringLiteral("TF_Sjtx"), QStringLiteral("今日事件提醒"), parent),
      Q_Sjtx1(&Db(), QStringLiteral("Q_Sjtx1")),
      Q_Sjtx2(&Db(), QStringLiteral("Q_Sjtx2")),
      Q_Sjtx3(&Db(), QStringLiteral("Q_Sjtx3")) {
    resize(900, 600);
    auto* lay = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildRemindersTab(), QStringLiteral("商品事件提醒"));
    PageControl1->addTab(buildLowStockTab(), QStringLiteral("商品库存量报警"));
    PageControl1->addTab(buildExpiryTab(), QStringLiteral("商品过期提醒"));
    PageControl1->addTab(buildDebtsTab(), QStringLiteral("我方收款提醒"));
    lay->addWidget(PageControl1, 1);

    auto* foot = new QHBoxLayout;
    // Adds a caption and an empty value label to the footer and returns the label, so that the
    // caller can keep it as a member.
    auto counter = [this, foot](const QString& caption, const char* name) {
        foot->addWidget(label(this, caption));
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(60);
        foot->addWidget(l);
        return l;
    };
    // The counters get their labels after the four tabs are built. A search writes to its label,
    // so the tab builders must only connect the searches and not run one.
    lblTx = counter(QStringLiteral("商品提醒："), "lblTx");
    lblKc = counter(QStringLiteral("库存提醒："), "lblKc");
    lblGq = counter(QStringLiteral("过期提醒："), "lblGq");
    lblQk = counter(QStringLiteral("欠款提醒："), "lblQk");
    foot->addStretch(1);
    chkNoShow = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
    chkNoShow->setObjectName(QStringLiteral("chkNoShow"));
    foot->addWidget(chkNoShow);
    lay->addLayout(foot);

    // Connected last, so that adding the tabs above, which already changes the current index, does
    // not reach tabChanged while the window is half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TF_Sjtx::tabChanged);
}

QWidget* TF_Sjtx::buildRemindersTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(label(page, QStringLiteral("请输入相关信息进行查询：")));
    tkey1 = NewSearchEdit(page, QStringLiteral("tkey1"));
    top->addWidget(tkey1, 1);
    top->addWidget(label(page, QStringLiteral("查询日期：")));
    tdate1 = NewDateEdit(page, QStringLiteral("tdate1"));
    tdate2 = NewDateEdit(page, QStringLiteral("tdate2"));
    top->addWidget(tdate1);
    top->addWidget(label(page, QStringLiteral("至")));
    top->addWidget(tdate2);
    btnPeriod = new QToolButton(page);
    btnPeriod->setObjectName(QStringLiteral("btnPeriod"));
    btnPeriod->setArrowType(Qt::DownArrow);
    top->addWidget(btnPeriod);
    btnSearch1 = NewButton(page, QStringLiteral("btnSearch1"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch1);
    lay->addLayout(top);

    // The query numbers do not follow the tab numbers: this first tab shows Q_Sjtx3, the second
    // Q_Sjtx2 and the fourth Q_Sjtx1, while the third uses a query of F_DataModule.
    grid1 = newGrid(page, QStringLiteral("grid1"), &Q_Sjtx3);
    grid1->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    grid1->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    grid1->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60);
    grid1->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 90);
    grid1->AddColumn(QStringLiteral("tx_sj"), QStringLiteral("提醒时间"), 120);
    grid1->AddColumn(QStringLiteral("tx_dx"), QStringLiteral("提醒对象"), 90);
    grid1->AddColumn(QStringLiteral("tx_note"), QStringLiteral("提醒内容"), 120);
    grid1->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    grid1->SetFooterCount(QStringLiteral("g_name"));
    lay->addWidget(grid1, 1);

    btnAdd1 = NewButton(page, QStringLiteral("btnAdd1"), QStringLiteral("增加"));
    btnModi1 = NewButton(page, QStringLiteral("btnModi1"), QStringLiteral("修改"));
    btnDel1 = NewButton(page, QStringLiteral("btnDel1"), QStringLiteral("删除"));
    btnPrint1 = NewButton(page, QStringLiteral("btnPrint1"), QStringLiteral("打印"));
    btnExport1 = NewButton(page, QStringLiteral("btnExport1"), QStringLiteral("导出"));
    AddButtonRow(lay, {btnAdd1, btnModi1, btnDel1, btnPrint1, btnExport1});

    // Choosing a period and pressing the search button lead to the same search, which reads both
    // date fields anew.
    AttachPeriodMenu(btnPeriod, tdate1, tdate2, [this] { SearchReminders(); });
    connect(btnSearch1, &QPushButton::clicked, this, &TF_Sjtx::SearchReminders);
    connect(btnAdd1, &QPushButton::clicked, this, &TF_Sjtx::btnAdd1Click);
    connect(btnModi1, &QPushButton::clicked, this, &TF_Sjtx::btnModi1Click);
    connect(btnDel1, &QPushButton::clicked, this, &TF_Sjtx::btnDel1Click);
    connect(btnPrint1, &QPushButton::clicked, this, &TF_Sjtx::btnPrint1Click);
    connect(btnExport1, &QPushButton::clicked, this, &TF_Sjtx::ExportActiveTab);
    // A double click takes the same path as the edit button, including its check for a current
    // row.
    connect(grid1, &DataGrid::RowDoubleClicked, this, &TF_Sjtx::btnModi1Click);
    // The menu entries act through the buttons, so the buttons have to exist before the menu is
    // attached.
    attachMenu(grid1, QStringLiteral("1"),
               {{QStringLiteral("增加(&W)"), btnAdd1},
                {QStringLiteral("修改(&X)"), btnModi1},
                {QStringLiteral("删除(&Y)"), btnDel1},
                {QStringLiteral("导出到Excel(&E)"), btnExport1},
                {QStringLiteral("打印(&Z)"), btnPrint1}});
    return page;
}

QWidget* TF_Sjtx::buildLowStockTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(label(page, QStringLiteral("仓库：")));
    comCk2 = new CodedCombo(page);
    comCk2->setObjectName(QStringLiteral("comCk2"));
    top->addWidget(comCk2);
    top->addWidget(label(page, QStringLiteral("输入商品相关信息进行查询：")));
    tkey2 = NewSearchEdit(page, QStringLiteral("tkey2"));
    top->addWidget(tkey2, 1);
    btnSearch2 = NewButton(page, QStringLiteral("btnSearch2"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch2);
    lay->addLayout(top);

    grid2 = newGrid(page, QStringLiteral("grid2"), &Q_Sjtx2);
    grid2->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    grid2->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 180);
    grid2->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 60);
    grid2->AddColumn(QStringLiteral("gg_name"), QStringLiteral("规格型号"), 100);
    grid2->AddColumn(QStringLiteral("kc"), QStringLiteral("当前库存"), 90);
    grid2->AddColumn(QStringLiteral("g_zdkc"), QStringLiteral("最低库存"), 90);
    grid2->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    grid2->SetFooterCount(QStringLiteral("g_name"));
    grid2->SetFooterSum(QStringLiteral("kc"));
    lay->addWidget(grid2, 1);

    btnPrint2 = NewButton(page, QStringLiteral("btnPrint2"), QStringLiteral("打印"));
    btnExport2 = NewButton(page, QStringLiteral("btnExport2"), QStringLiteral("导出"));
    AddButtonRow(lay, {btnPrint2, btnExport2});

    connect(btnSearch2, &QPushButton::clicked, this, &TF_Sjtx::SearchLowStock);
    // Choosing another warehouse searches at once, except while activating_ is set: refilling the
    // combo changes its index too and would run a search for each change.
    connect(comCk2, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) SearchLowStock();
    });
    connect(btnPrint2, &QPushButton::clicked, this, &TF_Sjtx::btnPrint2Click);
    connect(btnExport2, &QPushButton::clicked, this, &TF_Sjtx::ExportActiveTab);
    attachMenu(grid2, QStringLiteral("2"),
               {{QStringLiteral("导出到Excel(&E)"), btnExport2}, {QStringLiteral("打印(&Z)"), btnPrint2}});
    return page;
}

QWidget* TF_Sjtx::buildExpiryTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(label(page, QStringLiteral("仓库：")));
    comCk3 = new CodedCombo(page);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    top->addWidget(comCk3);
    top->addWidget(label(page, QStringLiteral("商品名称/编号：")));
    tkey3 = NewSearchEdit(page, QStringLiteral("tkey3"));
    top->addWidget(tkey3, 1);
    top->addWidget(label(page, QStringLiteral("提醒还有")));
    tdays = NewEdit(page, QStringLiteral("tdays"), 4);
    // Accepts up to four digits, so 0 to 9999, and also an empty field, which SearchExpiry and
    // btnPrint3Click both read as 1 day.
    tdays->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tdays));
    tdays->setMaximumWidth(60);
    top->addWidget(tdays);
    top->addWidget(label(page, QStringLiteral("天到期的商品")));
    btnSearch3 = NewButton(page, QStringLiteral("btnSearch3"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch3);
    lay->addLayout(top);

    // This query belongs to F_DataModule and not to the window. The window registers as its
    // listener to hear of rows read later, and expiry_ remembers the registration so that the
    // destructor can undo it.
    grid3 = newGrid(page, QStringLiteral("grid3"), &F_DataModule->Q_Spbzq);
    expiry_ = &F_DataModule->Q_Spbzq;
    expiry_->addListener(this);
    grid3->AddColumn(QStringLiteral("g_sn"), QStringLiteral("商品编号"), 100);
    grid3->AddColumn(QStringLiteral("g_name"), QStringLiteral("商品名称"), 160);
    grid3->AddColumn(QStringLiteral("dw_name"), QStringLiteral("单位"), 50);
    grid3->AddColumn(QStringLiteral("gg_name"), QStringLiteral("商品规格"), 80);
    grid3->AddColumn(QStringLiteral("g_sccs"), QStringLiteral("生产厂商"), 100);
    grid3->AddColumn(QStringLiteral("ck_name"), QStringLiteral("所在仓库"), 80);
    grid3->AddColumn(QStringLiteral("t_sl"), QStringLiteral("库存数量"), 80);
    grid3->AddColumn(QStringLiteral("t_jhrq"), QStringLiteral("进货日期"), 90);
    grid3->AddColumn(QStringLiteral("t_scrq"), QStringLiteral("生产日期"), 90);
    grid3->AddColumn(QStringLiteral("g_bzq"), QStringLiteral("保质期"), 60);
    grid3->AddColumn(QStringLiteral("gqrq"), QStringLiteral("过期日期"), 90);
    grid3->SetFooterText(QStringLiteral("g_sn"), QStringLiteral("记录数："));
    grid3->SetFooterCount(QStringLiteral("g_name"));
    grid3->SetFooterSum(QStringLiteral("t_sl"));
    lay->addWidget(grid3, 1);

    btnPrint3 = NewButton(page, QStringLiteral("btnPrint3"), QStringLiteral("打印"));
    btnExport3 = NewButton(page, QStringLiteral("btnExport3"), QStringLiteral("导出"));
    AddButtonRow(lay, {btnPrint3, btnExport3});

    connect(btnSearch3, &QPushButton::clicked, this, &TF_Sjtx::SearchExpiry);
    connect(btnPrint3, &QPushButton::clicked, this, &TF_Sjtx::btnPrint3Click);
    connect(btnExport3, &QPushButton::clicked, this, &TF_Sjtx::ExportActiveTab);
    attachMenu(grid3, QStringLiteral("3"),
               {{QStringLiteral("导出到Excel(&E)"), btnExport3}, {QStringLiteral("打印(&Z)"), btnPrint3}});
    return page;
}

QWidget* TF_Sjtx::buildDebtsTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabSheet4"));
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(label(page, QStringLiteral("客户名称：")));
    tkh = NewSearchEdit(page, QStringLiteral("tkh"));
    top->addWidget(tkh, 1);
    // A tool button: its "..." stays readable whatever the skin's button padding.
    btnKh = new QToolButton(page);
    btnKh->setObjectName(QStringLiteral("btnKh"));
    btnKh->setText(QStringLiteral("..."));
    top->addWidget(btnKh);
    btnSearch4 = NewButton(page, QStringLiteral("btnSearch4"), QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch4);
    top->addStretch(1);
    lay->addLayout(top);

    // The list and, over it, the customer picker.
    auto* stack = new QWidget(page);
    // Grid and picker share one layout cell. The top left alignment keeps the picker at its own
    // size instead of filling the cell, so the minimum size below decides how much of the debt
    // list it covers.
    auto* stackLay = new QGridLayout(stack);
    stackLay->setContentsMargins(0, 0, 0, 0);
    grid4 = newGrid(stack, QStringLiteral("grid4"), &Q_Sjtx1);
    grid4->AddColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160);
    grid4->AddColumn(QStringLiteral("gl_djh"), QStringLiteral("单据号"), 120);
    grid4->AddColumn(QStringLiteral("k_rq"), QStringLiteral("开单日期"), 90);
    grid4->AddColumn(QStringLiteral("k_ljje"), QStringLiteral("欠款金额"), 100);
    grid4->AddColumn(QStringLiteral("k_fkfs"), QStringLiteral("收款方式"), 80);
    grid4->AddColumn(QStringLiteral("u_name"), QStringLiteral("经办人"), 80);
    grid4->AddColumn(QStringLiteral("k_djtxt"), QStringLiteral("单据类型"), 80);
    grid4->AddColumn(QStringLiteral("k_note"), QStringLiteral("备注"), 150);
    grid4->SetColumnColor(QStringLiteral("k_ljje"), Qt::red);
    grid4->SetFooterText(QStringLiteral("kh_name"), QStringLiteral("记录数："));
    grid4->SetFooterCount(QStringLiteral("gl_djh"));
    grid4->SetFooterSum(QStringLiteral("k_ljje"));
    stackLay->addWidget(grid4, 0, 0);

    pnlKh = new QFrame(stack);
    pnlKh->setObjectName(QStringLiteral("pnlKh"));
    pnlKh->setFrameShape(QFrame::Box);
    // A plain child widget does not paint its background by default, and the debt grid beneath
    // would show between the picker's controls.
    pnlKh->setAutoFillBackground(true);
    auto* khLay = new QVBoxLayout(pnlKh);
    gridKh = new DataGrid(pnlKh);
    gridKh->setObjectName(QStringLiteral("gridKh"));
    gridKh->SetQuery(&F_DataModule->Q_Khxx);
    gridKh->AddColumn(QStringLiteral("kh_sn"), QStringLiteral("编号"), 80);
    gridKh->AddColumn(QStringLiteral("kh_name"), QStringLiteral("客户名称"), 160);
    gridKh->AddColumn(QStringLiteral("kh_lxr"), QStringLiteral("联系人"), 80);
    gridKh->AddColumn(QStringLiteral("kh_tele"), QStringLiteral("联系电话"), 100);
    gridKh->AddColumn(QStringLiteral("kh_address"), QStringLiteral("联系地址"), 160);
    khLay->addWidget(gridKh, 1);
    chkAllKh = new QCheckBox(QStringLiteral("查询全部客户"), pnlKh);
    chkAllKh->setObjectName(QStringLiteral("chkAllKh"));
    btnKhOK = NewButton(pnlKh, QStringLiteral("btnKhOK"), QStringLiteral("确定(F5)"));
    btnKhExit = NewButton(pnlKh, QStringLiteral("btnKhExit"), QStringLiteral("退出(Esc)"));
    auto* khRow = new QHBoxLayout;
    khRow->addWidget(chkAllKh);
    khRow->addStretch(1);
    khRow->addWidget(btnKhOK);
    khRow->addWidget(btnKhExit);
    khLay->addLayout(khRow);
    stackLay->addWidget(pnlKh, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    pnlKh->setMinimumSize(560, 260);
    pnlKh->hide();
    lay->addWidget(stack, 1);

    btnExport4 = NewButton(page, QStringLiteral("btnExport4"), QStringLiteral("导出"));
    AddButtonRow(lay, {btnExport4});

    connect(btnSearch4, &QPushButton::clicked, this, &TF_Sjtx::SearchDebts);
    connect(btnKh, &QToolButton::clicked, this, &TF_Sjtx::ShowCustomerPicker);
    // The signal textEdited is sent for typing but not for setText or clear. So taking a customer
    // or resetting the field from code does not open the picker again.
    connect(tkh, &QLineEdit::textEdited, this, &TF_Sjtx::filterCustomers);
    connect(btnKhOK, &QPushButton::clicked, this, &TF_Sjtx::TakePickedCustomer);
    connect(btnKhExit, &QPushButton::clicked, this, &TF_Sjtx::HideCustomerPicker);
    connect(gridKh, &DataGrid::RowDoubleClicked, this, &TF_Sjtx::TakePickedCustomer);
    // Connected to clicked and not to toggled, so that ShowCustomerPicker can untick the box
    // without running the handler.
    connect(chkAllKh, &QCheckBox::clicked, this, &TF_Sjtx::chkAllKhClick);
    connect(btnExport4, &QPushButton::clicked, this, &TF_Sjtx::ExportActiveTab);
    attachMenu(grid4, QStringLiteral("4"), {{QStringLiteral("导出到Excel(&E)"), btnExport4}});
    return page;
}

// Builds the context menu of a grid from pairs of text and button. Choosing an entry clicks its
// button, so menu and button share one handler, and an entry does nothing while its button is
// disabled.
void TF_Sjtx::attachMenu(DataGrid* grid, const QString& suffix,
                         std::initializer_list<std::pair<QString, QPushButton*>> items) {
    auto* menu = new QMenu(grid);
    menu->setObjectName(QStringLiteral("popMenu") + suffix);
    for (const auto& [text, button] : items) {
        QAction* a = menu->addAction(text);
        // Swaps the three-letter prefix of the button's name: btnAdd1 loses "btn" and gives
        // mnuAdd1. Buttons passed in need a prefix of exactly that length.
        a->setObjectName(QStringLiteral("mnu") + button->objectName().mid(3));
        connect(a, &QAction::triggered, button, &QPushButton::click);
    }
    // The position arrives in the viewport's coordinates, whereas popup expects screen
    // coordinates.
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint& pos) { menu->popup(grid->viewport()->mapToGlobal(pos)); });
}

void TF_Sjtx::setCounter(QLabel* label, int rows) {
    label->setText(QString::number(rows) + QStringLiteral(" 条"));
}

// The query can outlive the window, so the listener is taken off here. After a Destroyed notice
// expiry_ is null and there is nothing left to detach from.
TF_Sjtx::~TF_Sjtx() {
    if (expiry_) expiry_->removeListener(this);
}

void TF_Sjtx::queryChanged(db::Query* q, db::QueryChange change, int) {
    // The query is going away: forgetting the pointer keeps the destructor from calling into a
    // dead object.
    if (change == db::QueryChange::Destroyed) {
        expiry_ = nullptr;
        return;
    }
    // SearchExpiry sets the count of the rows present after opening; each later portion replaces
    // it with the new total. With 50 rows at first and 50 more appended, the label goes from 50 to
    // 100.
    if (change == db::QueryChange::RowsAppended) setCounter(lblGq, q->RecordCount());
}

// Brings the window to its starting state each time it is opened. The inputs are reset under
// activating_, because filling the warehouse combo would otherwise start a low stock search before
// the window shows.
void TF_Sjtx::FormActivate() {
    activating_ = true;
    chkNoShow->setChecked(GetSqlValue(QStringLiteral("select t_sjtx from jxc_txdisp")) == QLatin1String("1"));
    OpenKhList();
    const bool bound = OperatorWarehouseRuleApplies();
    FillWarehouseCombo(comCk2, bound);
    FillWarehouseCombo(comCk3, bound);
    for (QLineEdit* e : {tkey1, tkey2, tkey3, tkh}) e->clear();
    CurKhSn.clear();
    pnlKh->hide();
    tdays->setText(QString::number(ExpiryDaysAhead()));
    tdate1->setDate(Today());
    tdate2->setDate(Today());
    activating_ = false;
    // The lists are searched once the window shows, one to an event: the program answers
    // between them, and a slow list holds up no other.
    for (db::Query* q : {&Q_Sjtx2, &Q_Sjtx3, &F_DataModule->Q_Spbzq}) q->Close();
    // Blank counters tell lists not yet searched from lists with no rows, which show 0. The debt
    // counter stays blank until that tab is searched.
    for (QLabel* l : {lblTx, lblKc, lblGq, lblQk}) l->clear();
    // Both values must be set before the call below, which captures the round. Raising the round
    // makes an event left over from an earlier opening stop, so two chains of searches cannot run
    // side by side.
    startSearch_ = 1;
    ++searchRound_;
    searchNextAfterShow();
}

bool TF_Sjtx::Searching() const {
    return startSearch_ != 0;
}

// Queues one step of the opening searches. A zero timer runs when control is back in the event
// loop, so painting and input get their turn between two lists.
void TF_Sjtx::searchNextAfterShow() {
    const int round = searchRound_;
    QTimer::singleShot(0, this, [this, round] {
        if (round != searchRound_ || startSearch_ == 0) return;
        // A window hidden in the meantime ends the chain, and Searching() turns false.
        if (!isVisible()) {
            startSearch_ = 0;
            return;
        }
        // Takes the current number and moves on to the next. From 1, three events search lists 1,
        // 2 and 3 and leave startSearch_ at 4; the fourth takes 4, finds it above 3, resets it to
        // 0 and picks the tab. Searching() thus stays true until that fourth event.
        const int list = startSearch_++;
        if (list > 3) {
            startSearch_ = 0;
            showFirstListWithRows();
            return;
        }
        // The next list is searched whether or not this one fails.
        searchNextAfterShow();
        // The next step is already queued when a search starts, so an exception thrown by the
        // search does not break the chain.
        if (list == 1) SearchReminders();
        if (list == 2) SearchLowStock();
        if (list == 3) SearchExpiry();
    });
}

// The checks run from low stock through reminders to expiry, and a later one overrides an earlier
// one. With 5 low stock rows, 2 reminders and no expiring batches the reminders tab is shown. If
// the three lists are empty, the current tab stays. The flag activating_ keeps tabChanged from
// searching the low stock list a second time.
void TF_Sjtx::showFirstListWithRows() {
    activating_ = true;
    // The last list with rows is the one shown.
    if (Q_Sjtx2.RecordCount() > 0) PageControl1->setCurrentIndex(TabLowStock);
    if (Q_Sjtx3.RecordCount() > 0) PageControl1->setCurrentIndex(TabReminders);
    if (F_DataModule->Q_Spbzq.RecordCount() > 0) PageControl1->setCurrentIndex(TabExpiry);
    // Opened again on the debt tab: that tab is searched, its list and count today's.
    if (PageControl1->currentIndex() == TabDebts) SearchDebts();
    activating_ = false;
}

void TF_Sjtx::FormClose() {
    // Ends the opening searches: a step still queued finds 0 and returns without opening a query
    // that is closed below.
    startSearch_ = 0;
    // The update has no where clause, so the choice is one for the program and not one per
    // operator. A ticked box stores 1, which turns off opening at every start;
    // ShowStartupTipAndReminders looks for 0.
    Db().exec(QStringLiteral("update jxc_txdisp set t_sjtx=?"),
              {chkNoShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
    pnlKh->hide();
    // Two of these queries belong to F_DataModule and would otherwise keep their rows after the
    // window has closed.
    for (db::Query* q : {&F_DataModule->Q_Khxx, &Q_Sjtx1, &Q_Sjtx2, &Q_Sjtx3, &F_DataModule->Q_Spbzq})
        q->Close();
}

// Changing to the low stock or debt tab clears its inputs and searches again, so their lists are
// current. The reminder and expiry tabs keep the rows and inputs they had until the user searches.
void TF_Sjtx::tabChanged(int index) {
    if (activating_) return;
    if (index == TabLowStock) {
        // Refilling the combo may change its index several times. The flag holds those signals
        // back, and the single search below runs once the key is cleared as well.
        activating_ = true;
        FillWarehouseCombo(comCk2, OperatorWarehouseRuleApplies());
        activating_ = false;
        tkey2->clear();
        SearchLowStock();
    } else if (index == TabDebts) {
        tkh->clear();
        CurKhSn.clear();
        SearchDebts();
    }
}

// The default branch is the debt tab, the one Tab value without a case of its own.
void TF_Sjtx::KeyF2() {
    switch (PageControl1->currentIndex()) {
        case TabReminders:
            SearchReminders();
            break;
        case TabLowStock:
            SearchLowStock();
            break;
        case TabExpiry:
            SearchExpiry();
            break;
        default:
            SearchDebts();
            break;
    }
}

void TF_Sjtx::KeyF5() {
    if (pnlKh->isVisible()) TakePickedCustomer();
}

// The first Esc puts away the picker and the next one closes the window, so leaving the picker
// does not lose the debt list.
void TF_Sjtx::KeyEsc() {
    if (pnlKh->isVisible())
        HideCustomerPicker();
    else
        close();
}

void TF_Sjtx::SearchReminders() {
    OpenQuery(Q_Sjtx3, ReminderListSql(tkey1->text(), tdate1->date(), tdate2->date(), Today()));
    setCounter(lblTx, Q_Sjtx3.RecordCount());
}

void TF_Sjtx::SearchLowStock() {
    // Without a warehouse to choose there is no code to search by, so list and counter stay as
    // they are.
    if (comCk2->count() == 0) return;
    OpenLowStock(Q_Sjtx2, tkey2->text(), comCk2->CurrentCode());
    setCounter(lblKc, Q_Sjtx2.RecordCount());
}

// The low stock search passes the combo's code on unchanged, where "-1" has a meaning of its own.
// The expiry list knows all warehouses as an empty string, so "-1" is translated here.
void TF_Sjtx::SearchExpiry() {
    if (comCk3->count() == 0) return;
    const QString days = tdays->text().trimmed();
    const QString ck = comCk3->CurrentCode();
    db::Query& q = F_DataModule->Q_Spbzq;
    OpenExpiry(q, tkey3->text(), days.isEmpty() ? 1 : days.toInt(), ck == QLatin1String("-1") ? QString() : ck,
               Today());
    setCounter(lblGq, q.RecordCount());
}

// The typed text decides only between all customers and one; the restriction itself goes by
// CurKhSn, the code taken from the picker. An empty field or the text for all customers leaves the
// code out of the statement.
void TF_Sjtx::SearchDebts() {
    const QString customer = tkh->text().trimmed();
    const bool all = customer.isEmpty() || customer == QStringLiteral("全部客户");
    OpenQuery(Q_Sjtx1, DebtSql(all ? QString() : CurKhSn));
    setCounter(lblQk, Q_Sjtx1.RecordCount());
}

void TF_Sjtx::btnAdd1Click() {
    // The list is read again only after the dialog was accepted; a cancelled one leaves rows and
    // current row untouched.
    if (ShowModalForm(Form(F_Sjtxgl_Add)) == QDialog::Accepted) SearchReminders();
}

void TF_Sjtx::btnModi1Click() {
    if (!HasCurrentRow(grid1)) return;
    TF_Sjtxgl_Modi* dlg = Form(F_Sjtxgl_Modi);
    // The dialog is told which entry to edit before it is shown. The id comes from the current row
    // of Q_Sjtx3, hence the check for a row first.
    dlg->reminderId = Q_Sjtx3.FieldByName(QStringLiteral("id")).AsLargeInt();
    if (ShowModalForm(dlg) == QDialog::Accepted) SearchReminders();
}

void TF_Sjtx::btnDel1Click() {
    if (!HasCurrentRow(grid1)) return;
    if (!MsgAsk(QStringLiteral("您确定要删除该提醒信息吗！"))) return;
    // The id is read while the row is still current; the search after it reopens the query, which
    // takes the deleted entry off the list and corrects the counter.
    DeleteReminder(Q_Sjtx3.FieldByName(QStringLiteral("id")).AsLargeInt());
    SearchReminders();
}

// An empty grid opens no preview. The report prints the rows of the last search, while its period
// is read from the date fields at this moment.
void TF_Sjtx::btnPrint1Click() {
    if (grid1->RowCount() == 0) return;
    PreviewListReport(QStringLiteral("sjtx1.fr3"), &Q_Sjtx3, PeriodVariables(tdate1->date(), tdate2->date()),
                      this);
}

void TF_Sjtx::btnPrint2Click() {
    if (grid2->RowCount() == 0) return;
    PreviewListReport(
        QStringLiteral("sjtx2.fr3"), &Q_Sjtx2,
        {{QStringLiteral("ckName"), QLatin1Char('\'') + comCk2->currentText() + QLatin1Char('\'')}}, this);
}

void TF_Sjtx::btnPrint3Click() {
    if (grid3->RowCount() == 0) return;
    // Uses the same fallback as SearchExpiry, so an empty field gives a title that speaks of 1
    // day, the span the search used.
    const QString days = tdays->text().trimmed().isEmpty() ? QStringLiteral("1") : tdays->text().trimmed();
    PreviewListReport(
        QStringLiteral("sjtx3.fr3"), &F_DataModule->Q_Spbzq,
        {{QStringLiteral("title"), QStringLiteral("'查询还有") + days + QStringLiteral("天过期的商品'")}},
        this);
}

void TF_Sjtx::ExportActiveTab() {
    // Indexed by the current tab, so the order must be that of the Tab enum.
    DataGrid* grids[] = {grid1, grid2, grid3, grid4};
    grids[PageControl1->currentIndex()]->ExportToExcel();
}

// Opens with the box for all customers unticked, so that ticking it counts as a new choice. The
// focus goes to the grid, where a row can be chosen by keyboard and taken with F5.
void TF_Sjtx::ShowCustomerPicker() {
    chkAllKh->setChecked(false);
    pnlKh->show();
    pnlKh->raise();
    gridKh->setFocus();
}

// Typing in the customer field opens the picker and narrows it by name, kh_jm or number. Opening
// moves the focus to the grid, so it is set back to the field afterwards; otherwise the second
// character typed would miss the field.
void TF_Sjtx::filterCustomers(const QString& text) {
    if (!pnlKh->isVisible()) ShowCustomerPicker();
    tkh->setFocus();
    gridKh->SetQuickFilter(text.trimmed(),
                           {QStringLiteral("kh_name"), QStringLiteral("kh_jm"), QStringLiteral("kh_sn")});
}

// Sets the name shown and the code searched by together, since SearchDebts needs both. Without a
// current row, for instance when the filter matches nobody, the picker stays open and nothing
// changes.
void TF_Sjtx::TakePickedCustomer() {
    if (!HasCurrentRow(gridKh)) return;
    tkh->setText(gridKh->CurrentText(QStringLiteral("kh_name")));
    CurKhSn = gridKh->CurrentText(QStringLiteral("kh_sn"));
    HideCustomerPicker();
    SearchDebts();
}

void TF_Sjtx::HideCustomerPicker() {
    pnlKh->hide();
}

// Unticking does nothing. Ticking empties the text and the code, which SearchDebts reads as all
// customers, and lifts the filter so that the picker shows the full list the next time it opens.
void TF_Sjtx::chkAllKhClick() {
    if (!chkAllKh->isChecked()) return;
    tkh->clear();
    CurKhSn.clear();
    gridKh->ClearFilter();
    HideCustomerPicker();
    SearchDebts();
}

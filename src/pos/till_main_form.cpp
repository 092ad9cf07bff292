/*
 * Builds the till window, starts work in it and ends it. The constructor makes controls and
 * connections without loading data; Start then runs the login through FormShow, shows the window
 * and lets FormActivate load parameters, shift and settings once. setInitValue prepares a sale,
 * whether new, resumed or recalled, by filling sale_, the heading and the lists. sale_ is the
 * state shared with the lookup and the line functions, and the labels show its values.
 * FormCloseQuery settles open lines and gives back the sale number before the program end callback
 * runs.
 */
#include "pos/till_main_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/ui/coded_combo.h"
#include "common/ui/flow_layout.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "pos/display_port_form.h"
#include "pos/shift_figures.h"
#include "pos/till_auth_form.h"
#include "pos/till_keys.h"
#include "posting/stock.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// The till window's making: its panels, menu, start of work and sale, and its end. The keys
// are in till_main_keys.cpp, the lines in till_main_lines.cpp, the payment and held sales in
// till_main_payment.cpp, the member panel in till_main_member.cpp.

TF_PosMainForm* F_PosMainForm = nullptr;

namespace {

// Kept in a function's static, so it exists on first use and can be set before any till window is
// made. It may be empty, and callers test it before calling.
std::function<void()>& programEnd() {
    static std::function<void()> end;
    return end;
}

// The menu's entries of windows this program may not carry: enabled only when registered.
struct TillMenuItem {
    const char* name;
    const char* caption;
    const char* window;  // opened by registered class name; nullptr: the till's own action
    const char* needs;   // a further window the entry cannot work without (nullptr: none)
    const char* authCaption = nullptr;  // the supervisor's authorisation asked first
    const char* authColumn = nullptr;   // the right the authoriser holds (jxc_role column, position)
    int authPosition = 0;
};

// The entries appear in this order. The name does double duty: buildMenu compares it to choose an
// action and updateMenu finds the entry by it, so a renamed entry has to be changed there too. An
// entry with an authCaption goes through the supervisor's login first.
const TillMenuItem kMenu[] = {
    {"N_Font", "商品列表字体设置(&L)", nullptr, nullptr},
    {"N_Syymx", "打印当前收银员明细(&M)", "TF_Posxs_Syymx", nullptr},
    {"N_Key", "快捷键设置(&N)", "TF_PosKey", nullptr},
    {"N_Print", "打印设置(&O)", "TF_PosPrinSet", nullptr},
    {"N_Pwd", "修改密码(&P)", "TF_PwdModi", nullptr},
    {"N_Dyxp", "补打小票(&Q)", "TF_Posxs_Dyxp", nullptr},
    {"N_Gzcx", "挂账查询(&R)", "TF_Posxs_Jg", nullptr},
    {"N_Dhzp", "兑换赠品(&S)", "TF_Dhzp", nullptr},
    // Adding and topping up a member belong with the member selection of the sale.
    {"N_Hyadd", "增加会员(&T)", "TF_Hygl_Add", "TF_Posxs_SeleHy"},
    {"N_Hyxf", "会员充值(&U)", "TF_Hyxf", "TF_Posxs_SeleHy"},
    {"N_Rk", "入款(&V)", "TF_Posxs_Rk", "TF_Posxs_Login", "入款-柜长授权", "tjgl", 19},
    {"N_Ck", "出款(&W)", "TF_Posxs_Ck", "TF_Posxs_Login", "出款-柜长授权", "tjgl", 19},
    {"N_Th", "顾客退货(&X)", "TF_Posxs_Th", "TF_Posxs_Login", "退货-柜长授权", "xsgl", 2},
    {"N_Hb", "换班(&Y)", "TF_Posxs_Hb", nullptr},
    {"N_Exit", "退出(&Z)", nullptr, nullptr},
};

QLabel* newLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

QTableWidget* newGrid(QWidget* parent, const QString& name, const QStringList& captions) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(name);
    g->setColumnCount(captions.size());
    g->setHorizontalHeaderLabels(captions);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

}  // namespace

void TF_PosMainForm::SetProgramEnd(std::function<void()> end) {
    programEnd() = std::move(end);
}

// The window can be made before the data module exists, so the queries may start with no database;
// FormActivate gives them one later. Nothing here may read from the database.
TF_PosMainForm::TF_PosMainForm()
    : FormBase(QStringLiteral("TF_PosMainForm"), QStringLiteral("POS终端")),
      Q_Posxs(F_DataModule ? &Db() : nullptr, QStringLiteral("Q_Posxs")),
      Q_PosGoods(F_DataModule ? &Db() : nullptr, QStringLiteral("Q_PosGoods")) {
    auto* root = new QVBoxLayout(this);

    // The top: number, total, warehouse, salesman, cashier, company.
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("RzPanel_Top"));
    auto* tg = new QGridLayout(top);
    gldjh = newLabel(top, QStringLiteral("gldjh"));
    hjje = newLabel(top, QStringLiteral("hjje"), QStringLiteral("0"));
    QFont big = hjje->font();
    big.setPointSize(big.pointSize() + 14);
    big.setBold(true);
    hjje->setFont(big);
    hjje->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hjje->setMinimumWidth(260);
    comCk = new CodedCombo(top);
    comCk->setObjectName(QStringLiteral("comCk"));
    comCk->setMinimumWidth(160);
    comUser = new CodedCombo(top);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(160);
    pos_Name = newLabel(top, QStringLiteral("pos_Name"));
    compName = newLabel(top, QStringLiteral("compName"));
    tg->addWidget(newLabel(top, {}, QStringLiteral("单据编号：")), 0, 0);
    tg->addWidget(gldjh, 0, 1);
    tg->addWidget(newLabel(top, QStringLiteral("lblCk"), QStringLiteral("仓    库：")), 0, 2);
    tg->addWidget(comCk, 0, 3);
    tg->addWidget(newLabel(top, {}, QStringLiteral("导    购：")), 1, 2);
    tg->addWidget(comUser, 1, 3);
    tg->addWidget(newLabel(top, {}, QStringLiteral("收银员：")), 1, 0);
    tg->addWidget(pos_Name, 1, 1);
    tg->addWidget(newLabel(top, {}, QStringLiteral("合计金额：")), 0, 4, 2, 1);
    tg->addWidget(hjje, 0, 5, 2, 1);
    tg->addWidget(compName, 0, 6, 2, 1);
    tg->setColumnStretch(6, 1);
    root->addWidget(top);

    auto* codeRow = new QHBoxLayout;
    auto* codeCaption = newLabel(this, {}, QStringLiteral("请输入商品编号/条码："));
    codeCaption->setMinimumWidth(codeCaption->fontMetrics().horizontalAdvance(codeCaption->text()) + 12);
    codeRow->addWidget(codeCaption);
    tbh = new QLineEdit(this);
    tbh->setObjectName(QStringLiteral("tbh"));
    SetNameFieldFilter(tbh);
    // Letters are typed in upper case, as the codes are stored.
    connect(tbh, &QLineEdit::textEdited, this, [this](const QString& t) {
        // textEdited comes from typing and not from setText, so the handler does not call itself.
        // setText moves the cursor to the end, which is why its place is kept and put back when a
        // letter is corrected in the middle.
        if (t == t.toUpper()) return;
        const int at = tbh->cursorPosition();
        tbh->setText(t.toUpper());
        tbh->setCursorPosition(at);
    });
    codeRow->addWidget(tbh, 1);
    btnMenu = NewButton(this, QStringLiteral("btnMenu"), QStringLiteral("系统功能"));
    codeRow->addWidget(btnMenu);
    root->addLayout(codeRow);

    cxGrid = newGrid(this, QStringLiteral("cxGrid"),
                     {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                      QStringLiteral("规格"), QStringLiteral("单价"), QStringLiteral("折扣"),
                      QStringLiteral("折后单价"), QStringLiteral("数量"), QStringLiteral("金额"),
                      QStringLiteral("生产日期")});
    root->addWidget(cxGrid, 1);
    lblFooter = newLabel(this, QStringLiteral("lblFooter"));
    lblFooter->setMinimumWidth(480);
    root->addWidget(lblFooter);

    // The bottom: the member panel or the key legend, one above the other when both are
    // shown on a narrow screen.
    RzPanel_Bottom = new QFrame(this);
    RzPanel_Bottom->setObjectName(QStringLiteral("RzPanel_Bottom"));
    auto* bl = new FlowLayout(RzPanel_Bottom);
    RzPanel_Bottom1 = new QFrame(RzPanel_Bottom);
    RzPanel_Bottom1->setObjectName(QStringLiteral("RzPanel_Bottom1"));
    auto* ml = new QGridLayout(RzPanel_Bottom1);
    hy_bh = newLabel(RzPanel_Bottom1, QStringLiteral("hy_bh"));
    hy_name = newLabel(RzPanel_Bottom1, QStringLiteral("hy_name"));
    hl_name = newLabel(RzPanel_Bottom1, QStringLiteral("hl_name"));
    hl_zk = newLabel(RzPanel_Bottom1, QStringLiteral("hl_zk"));
    hy_jf = newLabel(RzPanel_Bottom1, QStringLiteral("hy_jf"));
    hy_zhye = newLabel(RzPanel_Bottom1, QStringLiteral("hy_zhye"));
    const std::pair<const char*, QLabel*> memberFields[] = {{"会员卡号：", hy_bh}, {"会员姓名：", hy_name},
                                                             {"会员等级：", hl_name}, {"等级折扣：", hl_zk},
                                                             {"会员积分：", hy_jf}, {"卡内余额：", hy_zhye}};
    int i = 0;
    for (const auto& [caption, label] : memberFields) {
        // Three fields to a row, each taking a caption column and a value column: field 4 goes to
        // row 1, caption in column 2 and value in column 3.
        ml->addWidget(newLabel(RzPanel_Bottom1, {}, QString::fromUtf8(caption)), i / 3, (i % 3) * 2);
        ml->addWidget(label, i / 3, (i % 3) * 2 + 1);
        label->setMinimumWidth(100);
        ++i;
    }
    RzPanel_Bottom2 = new QFrame(RzPanel_Bottom);
    RzPanel_Bottom2->setObjectName(QStringLiteral("RzPanel_Bottom2"));
    auto* kl = new QGridLayout(RzPanel_Bottom2);
    kl->addWidget(newLabel(RzPanel_Bottom2, {}, QStringLiteral("付款(F5)")), 0, 0);
    // Cell 0 already holds the fixed payment key, so the functions start at 1. With five cells to
    // a row, function 7 goes to row 1, column 2.
    i = 1;
    for (const QString& f : TillFunctions()) {
        auto* l = newLabel(RzPanel_Bottom2, QStringLiteral("lblKey%1").arg(i));
        l->setMinimumWidth(150);
        // The label is kept under the function's name, which fillLegend uses both as the text and
        // to look up the key.
        keyLabels.insert(f, l);
        kl->addWidget(l, i / 5, i % 5);
        ++i;
    }
    btnClose = NewButton(RzPanel_Bottom1, QStringLiteral("btnClose"), QStringLiteral("×"));
    btnClose->setToolTip(QStringLiteral("隐藏会员面板,并清空会员信息"));
    ml->addWidget(btnClose, 0, 6);
    connect(btnClose, &QPushButton::clicked, this, [this] {
        btnCloseClick();
        focusCode();
    });
    bl->addWidget(RzPanel_Bottom1, 1);
    bl->addWidget(RzPanel_Bottom2, 1);
    btnHelp1 = NewButton(RzPanel_Bottom, QStringLiteral("btnHelp1"), QStringLiteral("隐藏"));
    btnHelp1->setMinimumWidth(80);
    bl->addWidget(btnHelp1);
    root->addWidget(RzPanel_Bottom);
    // This button belongs to the window and not to RzPanel_Bottom, as it has to stay visible while
    // that panel is hidden. The two help buttons swap: hiding the panel shows this one and the
    // other way round.
    btnHelp2 = NewButton(this, QStringLiteral("btnHelp2"), QStringLiteral("显示快捷键"));
    root->addWidget(btnHelp2, 0, Qt::AlignRight);

    auto* status = new QHBoxLayout;
    RzStatusPane_Soft = newLabel(this, QStringLiteral("RzStatusPane_Soft"));
    pos_Status = newLabel(this, QStringLiteral("pos_Status"), QStringLiteral("待销售状态"));
    status->addWidget(RzStatusPane_Soft);
    status->addStretch(1);
    status->addWidget(pos_Status);
    root->addLayout(status);

    // The quantity and price panel, over the line grid.
    RzPanel_Spsl = new QFrame(this);
    // The panel is a child of the window but is not added to the root layout, so it floats over
    // the grid and opening it does not shift the other controls. The goods picker and the picture
    // below are made the same way.
    RzPanel_Spsl->setObjectName(QStringLiteral("RzPanel_Spsl"));
    RzPanel_Spsl->setFrameShape(QFrame::Box);
    RzPanel_Spsl->setAutoFillBackground(true);
    auto* sl = new QGridLayout(RzPanel_Spsl);
    lblSpmc = newLabel(RzPanel_Spsl, QStringLiteral("lblSpmc"));
    // A long goods name takes a second line rather than running out of the panel.
    lblSpmc->setWordWrap(true);
    lblSpmc->setMinimumWidth(240);
    lblSpmc->setMaximumWidth(480);
    spyj = new NumberEdit(RzPanel_Spsl);
    spyj->setObjectName(QStringLiteral("spyj"));
    ysl = newLabel(RzPanel_Spsl, QStringLiteral("ysl"));
    xsl = new NumberEdit(RzPanel_Spsl);
    xsl->setObjectName(QStringLiteral("xsl"));
    chkDj = new QCheckBox(QStringLiteral("永久改变该商品的价格(F7)"), RzPanel_Spsl);
    chkDj->setObjectName(QStringLiteral("chkDj"));
    btnSaveSl = NewButton(RzPanel_Spsl, QStringLiteral("btnSaveSl"), QStringLiteral("确定(F5)"));
    btnExitSl = NewButton(RzPanel_Spsl, QStringLiteral("btnExitSl"), QStringLiteral("退出(Esc)"));
    sl->addWidget(newLabel(RzPanel_Spsl, {}, QStringLiteral("商品名称：")), 0, 0);
    sl->addWidget(lblSpmc, 0, 1, 1, 2);
    sl->addWidget(newLabel(RzPanel_Spsl, {}, QStringLiteral("商品原价：")), 1, 0);
    sl->addWidget(spyj, 1, 1, 1, 2);
    sl->addWidget(newLabel(RzPanel_Spsl, {}, QStringLiteral("原  数  量：")), 2, 0);
    sl->addWidget(ysl, 2, 1, 1, 2);
    sl->addWidget(newLabel(RzPanel_Spsl, {}, QStringLiteral("新  数  量：")), 3, 0);
    sl->addWidget(xsl, 3, 1, 1, 2);
    sl->addWidget(chkDj, 4, 0, 1, 3);
    sl->addWidget(btnSaveSl, 5, 1);
    sl->addWidget(btnExitSl, 5, 2);
    RzPanel_Spsl->hide();

    // The goods picker.
    RzPanel_Goods = new QFrame(this);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    RzPanel_Goods->setFrameShape(QFrame::Box);
    RzPanel_Goods->setAutoFillBackground(true);
    auto* gl = new QVBoxLayout(RzPanel_Goods);
    gridGoods = newGrid(RzPanel_Goods, QStringLiteral("gridGoods"),
                        {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("单位"),
                         QStringLiteral("商品规格"), QStringLiteral("生产厂商"), QStringLiteral("售价"),
                         QStringLiteral("特价商品"), QStringLiteral("生产日期"), QStringLiteral("当前库存")});
    gl->addWidget(gridGoods);
    RzPanel_Goods->hide();
    imgGoods = newLabel(this, QStringLiteral("imgGoods"));
    imgGoods->setFixedSize(220, 220);
    imgGoods->setScaledContents(true);
    imgGoods->setFrameShape(QFrame::Box);
    imgGoods->hide();

    buildMenu();
    // popup returns at once and does not wait for a choice, so what follows a choice hangs on the
    // signals of the menu and its entries.
    connect(btnMenu, &QPushButton::clicked, this,
            [this] { PopupMenu1->popup(btnMenu->mapToGlobal(QPoint(0, 25))); });
    // A menu left without a choice gives the focus back too.
    connect(PopupMenu1, &QMenu::aboutToHide, this, &TF_PosMainForm::focusCode);
    connect(btnHelp1, &QPushButton::clicked, this, [this] {
        RzPanel_Bottom->hide();
        btnHelp2->show();
        focusCode();
    });
    connect(btnHelp2, &QPushButton::clicked, this, [this] {
        RzPanel_Bottom->show();
        btnHelp2->hide();
        focusCode();
    });
    connect(btnSaveSl, &QPushButton::clicked, this, &TF_PosMainForm::btnSaveClick);
    connect(btnExitSl, &QPushButton::clicked, this, &TF_PosMainForm::btnExitClick);
    // Clicking a line while the quantity panel is open leaves the panel, since it was opened for
    // the line chosen before.
    connect(cxGrid, &QTableWidget::cellClicked, this, [this] {
        if (!RzPanel_Spsl->isHidden()) btnExitClick();
    });
    connect(gridGoods, &QTableWidget::cellDoubleClicked, this, [this] { selectGoods(); });
    // Keeps the sale's warehouse in step with the list. It also fires while setInitValue fills the
    // list, so sale_.warehouse can change several times there before its final value is set.
    connect(comCk, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { sale_.warehouse = comCk->CurrentCode(); });
    btnHelp2->hide();
    resize(1280, 800);
    // An application-wide filter lets the window see keys whichever control has the focus, but it
    // also passes on events of other windows, which the filter has to tell apart.
    qApp->installEventFilter(this);
}

// Makes one action for each row of kMenu and connects it twice: first to the entry's work, then to
// focusCode. Slots run in the order they were connected, so the focus returns after a modal window
// has closed.
void TF_PosMainForm::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const TillMenuItem& m : kMenu) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QString::fromLatin1(m.name));
        // The texts are copied into strings here and captured by value, since the action can be
        // chosen long after this loop has ended. A null pointer in the table becomes an empty
        // string, which the handler tests.
        const QString window = m.window ? QString::fromLatin1(m.window) : QString();
        const QString auth = m.authCaption ? QString::fromUtf8(m.authCaption) : QString();
        const QString authColumn = m.authColumn ? QString::fromLatin1(m.authColumn) : QString();
        const int authPosition = m.authPosition;
        connect(a, &QAction::triggered, this,
                [this, name = QString::fromLatin1(m.name), window, auth, authColumn, authPosition] {
            if (name == QLatin1String("N_Font")) return setFontSize();
            if (name == QLatin1String("N_Exit")) return void(close());
            if (name == QLatin1String("N_Gzcx")) return posJG();
            if (name == QLatin1String("N_Hb")) return shiftHandover();
            if (name == QLatin1String("N_Hyadd")) return btnRhyaddClick();
            if (name == QLatin1String("N_Hyxf")) return btnRhyxfClick();
            if (name == QLatin1String("N_Dhzp")) DocKind.clear();
            // CallerTag is set only around the modal print settings window and cleared as soon as
            // it closes, so that the next window does not find it.
            if (name == QLatin1String("N_Print")) CallerTag = QStringLiteral("posxs");
            if (!auth.isEmpty()) {
                // The action's window opens only after a supervisor authorised it.
                FormBase* login = WindowInstance(QStringLiteral("TF_Posxs_Login"));
                if (!login) return;
                // Emptied before the login so that an earlier authorisation cannot count for this
                // one. After the dialog an empty name means nobody authorised, and the window is
                // not opened. The name stays set while the window is open and is cleared again
                // afterwards.
                AuthOperatorName.clear();
                login->setWindowTitle(auth);
                if (auto* gate = qobject_cast<TF_Posxs_Login*>(login)) gate->SetGuard(authColumn, authPosition);
                ShowModalForm(login);
                if (AuthOperatorName.isEmpty()) return;
                openByName(window);
                AuthOperatorName.clear();
                return;
            }
            openByName(window);
            if (name == QLatin1String("N_Print")) CallerTag.clear();
            if (name == QLatin1String("N_Key")) {
                // The key window stores its bindings in the database, so both the keys in use and
                // the legend are read again once it closes.
                loadKey();
                fillLegend();
            }
        });
        // Whatever the entry did, the next scan goes to the code field.
        connect(a, &QAction::triggered, this, &TF_PosMainForm::focusCode);
    }
}

void TF_PosMainForm::openByName(const QString& className) {
    // When no instance can be had, nothing happens and no message appears.
    if (FormBase* f = WindowInstance(className)) ShowModalForm(f);
}

// Refuses for two reasons: silently when the window is not registered, with the given message when
// the sale already has lines.
bool TF_PosMainForm::mayOpenBetweenSales(const QString& className, const QString& refusal) {
    if (!IsWindowRegistered(className)) return false;
    if (hasLines()) {
        MsgInfo(refusal);
        return false;
    }
    return true;
}

// The order matters: the login comes before the window is shown, and FormActivate needs the
// operator's name from it. After a refused login FormShow has already called the program end, so
// there is nothing left to do here.
void TF_PosMainForm::Start() {
    if (!FormShow()) return;
    showMaximized();
    FormActivate();
}

bool TF_PosMainForm::FormShow() {
    RzStatusPane_Soft->setText(BrandShort + QStringLiteral("软件"));
    // LoginMode tells the shared login window that the till is calling. It is cleared straight
    // after the dialog, before the result is looked at, so it is reset on both ways out.
    LoginMode = QStringLiteral("PosLogin");
    FormBase* login = WindowInstance(QStringLiteral("TF_Login"));
    // A login window that cannot be made counts as a refused login and ends the program in the
    // same way.
    const int result = login ? ShowModalForm(login) : QDialog::Rejected;
    LoginMode.clear();
    if (result != QDialog::Accepted) {
        if (programEnd()) programEnd()();
        return false;
    }
    WriteLog(QStringLiteral("登录POS系统"));
    return true;
}

// The start of work runs once per run of the program, after the login: the till's own
// dialogs closing must not start a new sale.
void TF_PosMainForm::FormActivate() {
    // The flag is set before the work begins, so a dialog opened further down, such as a message
    // from setInitValue, cannot start it a second time.
    if (activated_) return;
    activated_ = true;
    // The program makes this window before it connects: its lists take the connection now.
    Q_Posxs.setDatabase(&Db());
    Q_PosGoods.setDatabase(&Db());
    LoadSystemParams();
    PrepareMonthStock(Today().toString(QStringLiteral("yyyy-MM")));
    RzStatusPane_Soft->setText(BrandShort + QStringLiteral("软件"));
    compName->setText(CompanyShortName);
    setWindowTitle(BrandShort + QStringLiteral("食品进销存POS管理系统 ") + VersionLabel);
    // A restart in the middle of a shift goes on with that shift.
    ShiftStart = CurrentShiftStart(CurOperatorName, Now());
    ClearExpiredSpecialPrices();
    PurgeHeldSales();
    // The list and the settings have to be read before setInitValue, which takes a left-open sale
    // from the list and works with sale_.
    leftOpen_ = LeftOpenTillSales(CurOperatorName);
    sale_.settings = ReadTillSettings();
    ComKxInit();
    setInitValue();
    imgGoods->hide();
    // The picture is 220 wide, so 240 from the right edge leaves a margin of 20: in a window 1280
    // wide it starts at 1040 and ends at 1260. The place is worked out once, from the size the
    // window has now.
    imgGoods->move(width() - 240, height() - 350);
    xsl->SetDecimals(QtyDecimals);
    spyj->SetDecimals(AmountDecimals);
    FormFlag2 = StrIsTrue(ParamJhzk);
    // Columns 5 and 6 are the discount and the discounted price, shown only when ParamJhzk is on.
    // The numbers follow the order of captions given to cxGrid in the constructor, so a column
    // added there before them shifts these too.
    cxGrid->setColumnHidden(5, !FormFlag2);
    cxGrid->setColumnHidden(6, !FormFlag2);
    fitColumns();
    fillLegend();
    updateMenu();
}

// The entries of windows this program does not carry yet cannot be chosen.
void TF_PosMainForm::updateMenu() {
    // An entry without a window is the till's own action and stays enabled. One with a needs
    // window is enabled only when both windows are registered, so topping up a member is closed
    // off without the member selection.
    for (const TillMenuItem& m : kMenu)
        if (m.window)
            if (QAction* a = PopupMenu1->findChild<QAction*>(QString::fromLatin1(m.name)))
                a->setEnabled(IsWindowRegistered(QString::fromLatin1(m.window)) &&
                              (!m.needs || IsWindowRegistered(QString::fromLatin1(m.needs))));
}

void TF_PosMainForm::fillLegend() {
    // A function bound to F8 reads as its name followed by (F8); one without a key shows empty
    // brackets.
    for (auto it = keyLabels.cbegin(); it != keyLabels.cend(); ++it)
        it.value()->setText(it.key() + QStringLiteral("(") + GetPosKeyName(it.key()) + QStringLiteral(")"));
}

// Without a number this starts a new sale or resumes one left open; with a number it takes over a
// recalled held sale. The early returns for a missing salesman or warehouse skip the loading of
// keys and lines further down.
void TF_PosMainForm::setInitValue(const QString& number) {
    setMoneyValue(QStringLiteral("0.00"));
    DocKind.clear();
    sale_.cashier = CurOperatorName;
    QString resumed;
    if (number.isEmpty()) {
        // A sale left open when the till stopped comes back before any new one.
        while (!leftOpen_.isEmpty() && resumed.isEmpty()) {
            const QString n = leftOpen_.takeFirst();
            // A sale that cannot be taken is dropped from the list and the next one is tried: with
            // A and B in the list and A refused, B is resumed. Once one is taken, the others wait
            // for the next call.
            if (TakeLeftOpenSale(sale_, n)) resumed = n;
        }
        // A number is drawn only when nothing was resumed, since a resumed sale brings its own.
        if (resumed.isEmpty()) DrawTillSaleNumber(sale_);
        // Cleared for new and resumed sales alike, but not for a recalled one, so member details
        // already on the panel stay there.
        ClearMember();
    } else {
        // A recalled held sale: its lines were moved under the number for this till.
        if (sale_.number != number) ReleaseDjh(QStringLiteral("jxc_lsxssp"), sale_.number);
        sale_.number = number;
        // The number given up above was this till's own unused one. From here the recalled number
        // counts as claimed by this sale.
        sale_.claimed = number;
    }
    // Card and level discount are read from the member panel's labels, so this has to come after
    // ClearMember; read earlier, they would carry the last customer's card into the new sale.
    sale_.memberCard = hy_bh->text();
    sale_.levelDiscount = hl_zk->text();
    gldjh->setText(sale_.number);
    hjje->setText(QStringLiteral("0"));
    RzPanel_Bottom->show();
    RzPanel_Bottom1->hide();
    RzPanel_Bottom2->show();
    btnHelp1->show();
    btnHelp2->hide();
    const QString size = GetSqlValue(QStringLiteral("select font_size from jxc_posfont"));
    QFont f = cxGrid->font();
    // 14 points apply while no size has been stored through setFontSize.
    f.setPointSize(size.isEmpty() ? 14 : size.toInt());
    cxGrid->setFont(f);
    fitColumns();
    pos_Status->setText(QStringLiteral("待销售状态"));
    pos_Name->setText(CurOperatorName);
    RzPanel_Goods->hide();
    tbh->setFocus();

    // The salesman is remembered by text before the list is filled again, so the choice carries
    // over from sale to sale. If the name is no longer in the list, findText gives -1 and nobody
    // is selected; the first entry is taken only when nothing was chosen before.
    const QString salesman = comUser->currentText();
    FillUserCombo(comUser, QStringLiteral("u_xs"), QString());
    if (!salesman.isEmpty()) {
        comUser->setCurrentIndex(comUser->findText(salesman));
    } else if (comUser->count() == 0) {
        MsgInfo(QStringLiteral("请添加营业员信息！"));
        return;
    } else {
        comUser->setCurrentIndex(0);
    }
    // Warehouses are limited to the operator's own only when ParamCgyh is 1 and the role is not
    // 100001.
    const bool bound = ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001");
    FillWarehouseCombo(comCk, bound, QString());
    if (!bound) {
        // Without binding there is no "all" entry to drop.
        if (comCk->count() > 0 && comCk->Code(0) == QLatin1String("-1")) comCk->removeItem(0);
    }
    if (comCk->count() == 0) {
        // An emptied warehouse makes TillLookup refuse the next key with NoWarehouse instead of
        // searching the stock.
        sale_.warehouse.clear();
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const QString tillWarehouse = GetSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_pos<>0"));
    // The warehouse marked for the till is preferred. If none is marked, or it is not in this
    // operator's list, the first entry is used.
    if (tillWarehouse.isEmpty() || !comCk->SelectCode(tillWarehouse)) comCk->setCurrentIndex(0);
    comCk->setEnabled(true);
    // Set directly as well, because the combo sends no signal when the chosen index is the one it
    // already had.
    sale_.warehouse = comCk->CurrentCode();
    loadKey();
    openGridViewData(sale_.number);
    if (!resumed.isEmpty()) {
        // The total was set to 0 above, while a resumed sale already has lines, so it is worked
        // out again before the cashier is told.
        updateBottomHjje();
        MsgInfo(QStringLiteral("上次未完成的销售单 %1 已恢复，可以继续收款或清除。").arg(resumed));
    }
}

void TF_PosMainForm::loadKey() {
    keys_.clear();
    // A function without a row is stored with code 0, the same value WindowsKeyCode gives an
    // unknown key, so 0 must not be treated as a match.
    for (const QString& f : TillFunctions()) keys_.insert(f, getKeyValue(f));
}

void TF_PosMainForm::shiftHandover() {
    if (!mayOpenBetweenSales(QStringLiteral("TF_Posxs_Hb"), QStringLiteral("系统处于销售状态，不能换班！")))
        return;
    // RunMode carries the answer back from the handover window: it is emptied first so that an old
    // value cannot count, and 1 afterwards means the shift was handed over. Only then does the new
    // shift start now and the till close; any other value leaves the sale window as it was.
    RunMode.clear();
    openByName(QStringLiteral("TF_Posxs_Hb"));
    if (RunMode == QLatin1String("1")) {
        RunMode.clear();
        ShiftStart = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        close();
    }
}

void TF_PosMainForm::setFontSize() {
    QFontDialog dialog(cxGrid->font(), this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (ShowModalForm(&dialog) != QDialog::Accepted) return;
    const QFont f = dialog.selectedFont();
    // Delete and insert belong to one transaction, so the table goes from the old size to the new
    // one in a single step and keeps one row, which setInitValue reads without a filter.
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_posfont"));
    Db().exec(QStringLiteral("insert into jxc_posfont (font_size) values (?1)"), {QString::number(f.pointSize())});
    tx.commit();
    QFont g = cxGrid->font();
    // Only the point size is taken over and stored; family and style chosen in the dialog are
    // dropped.
    g.setPointSize(f.pointSize());
    cxGrid->setFont(g);
    fitColumns();
    openGridViewData(sale_.number);
}

// True lets the window close. Open lines are settled first: Cancel stays, Yes goes to payment, and
// No deletes them. The question about leaving follows in any case, so the cashier can still stay
// after the lines are gone.
bool TF_PosMainForm::FormCloseQuery() {
    CloseConfirmed = true;
    if (TillLineCount(sale_) > 0) {
        const AskResult a = MsgAskCancel(QStringLiteral("所选商品还未保存，是否保存？"));
        if (a == AskResult::Cancel) {
            CloseConfirmed = false;
            return false;
        }
        if (a == AskResult::Yes) {
            try {
                // An exception from the payment is swallowed because the outcome is judged by the
                // line count that follows, not by a result of posFk.
                posFk();
            } catch (const std::exception&) {
            }
            // A payment cancelled or refused leaves the lines: the window stays open with them.
            if (TillLineCount(sale_) > 0) return false;
        } else {
            DeleteAllTillLines(sale_);
            // The cashier may still answer no to leaving, so number, grid and total are brought up
            // to date with the emptied sale before that question.
            gldjh->setText(sale_.number);
            openGridViewData(sale_.number);
            updateBottomHjje();
        }
    }
    if (!MsgAsk(QStringLiteral("是否要退出POS系统？"))) return false;
    // The steps share one try block, so a failure in one skips those after it. The lines go before
    // the number is released, so that the number is not given back while lines still stand under
    // it.
    try {
        DeleteAllTillLines(sale_);
        ReleaseDjh(QStringLiteral("jxc_lsxssp"), sale_.number);
        DocKind.clear();
        Q_Posxs.Close();
        Q_PosGoods.Close();
        WriteLog(QStringLiteral("退出POS系统"));
    } catch (const std::exception&) {
        // The program ends even when the database cannot be written.
    }
    // Runs outside the try block, so the program ends whether or not the clearing up succeeded.
    if (programEnd()) programEnd()();
    return true;
}

void TF_PosMainForm::N2Click() {
    ShowModalForm(Form(F_Posxs_Kx));
}

void TF_PosMainForm::N11Click() {
    ShowModalForm(Form(F_Posxs_Xsws));
}

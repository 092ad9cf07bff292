#include "pos/till_main_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "common/rights_log.h"
#include "common/sms.h"
#include "common/text_format.h"
#include "common/ui/coded_combo.h"
#include "common/ui/flow_layout.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "common/ui/window_registry.h"
#include "platform/devices/devices.h"
#include "platform/report/report.h"
#include "platform/sys/program_dir.h"
#include "pos/display_port_form.h"
#include "pos/till_auth_form.h"
#include "pos/till_keys.h"
#include "pos/till_payment_form.h"
#include "pos/till_receipt.h"
#include "posting/stock.h"
#include "posting/guards.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TF_PosMainForm* F_PosMainForm = nullptr;

namespace {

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

// A name too long for its column is cut, never the gift marker after it.
QString shownName(const QTableWidget* g, const QString& name, const QString& marker) {
    if (marker.isEmpty() || !name.endsWith(marker)) return name;
    const QFontMetrics m(g->font());
    const int room =
        g->columnWidth(1) - 2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) - 8;
    if (m.horizontalAdvance(name) <= room) return name;
    const QString base = name.left(name.size() - marker.size());
    return m.elidedText(base, Qt::ElideRight, std::max(0, room - m.horizontalAdvance(marker))) + marker;
}

void setCell(QTableWidget* g, int row, int col, const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->setItem(row, col, item);
}

}  // namespace

void TF_PosMainForm::SetProgramEnd(std::function<void()> end) {
    programEnd() = std::move(end);
}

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
        ml->addWidget(newLabel(RzPanel_Bottom1, {}, QString::fromUtf8(caption)), i / 3, (i % 3) * 2);
        ml->addWidget(label, i / 3, (i % 3) * 2 + 1);
        label->setMinimumWidth(100);
        ++i;
    }
    RzPanel_Bottom2 = new QFrame(RzPanel_Bottom);
    RzPanel_Bottom2->setObjectName(QStringLiteral("RzPanel_Bottom2"));
    auto* kl = new QGridLayout(RzPanel_Bottom2);
    kl->addWidget(newLabel(RzPanel_Bottom2, {}, QStringLiteral("付款(F5)")), 0, 0);
    i = 1;
    for (const QString& f : TillFunctions()) {
        auto* l = newLabel(RzPanel_Bottom2, QStringLiteral("lblKey%1").arg(i));
        l->setMinimumWidth(150);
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
    connect(cxGrid, &QTableWidget::cellClicked, this, [this] {
        if (!RzPanel_Spsl->isHidden()) btnExitClick();
    });
    connect(gridGoods, &QTableWidget::cellDoubleClicked, this, [this] { selectGoods(); });
    connect(comCk, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { sale_.warehouse = comCk->CurrentCode(); });
    btnHelp2->hide();
    resize(1280, 800);
    qApp->installEventFilter(this);
}

void TF_PosMainForm::buildMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const TillMenuItem& m : kMenu) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(m.caption));
        a->setObjectName(QString::fromLatin1(m.name));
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
            if (name == QLatin1String("N_Print")) CallerTag = QStringLiteral("posxs");
            if (!auth.isEmpty()) {
                // The action's window opens only after a supervisor authorised it.
                FormBase* login = WindowInstance(QStringLiteral("TF_Posxs_Login"));
                if (!login) return;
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
                loadKey();
                fillLegend();
            }
        });
        // Whatever the entry did, the next scan goes to the code field.
        connect(a, &QAction::triggered, this, &TF_PosMainForm::focusCode);
    }
}

void TF_PosMainForm::openByName(const QString& className) {
    if (FormBase* f = WindowInstance(className)) ShowModalForm(f);
}

void TF_PosMainForm::Start() {
    if (!FormShow()) return;
    showMaximized();
    FormActivate();
}

bool TF_PosMainForm::FormShow() {
    RzStatusPane_Soft->setText(BrandShort + QStringLiteral("软件"));
    LoginMode = QStringLiteral("PosLogin");
    FormBase* login = WindowInstance(QStringLiteral("TF_Login"));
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
    ShiftStart = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ClearExpiredSpecialPrices();
    PurgeHeldSales();
    sale_.settings = ReadTillSettings();
    ComKxInit();
    setInitValue();
    imgGoods->hide();
    imgGoods->move(width() - 240, height() - 350);
    xsl->SetDecimals(QtyDecimals);
    spyj->SetDecimals(AmountDecimals);
    FormFlag2 = StrIsTrue(ParamJhzk);
    cxGrid->setColumnHidden(5, !FormFlag2);
    cxGrid->setColumnHidden(6, !FormFlag2);
    fitColumns();
    fillLegend();
    updateMenu();
}

// The entries of windows this program does not carry yet cannot be chosen.
void TF_PosMainForm::updateMenu() {
    for (const TillMenuItem& m : kMenu)
        if (m.window)
            if (QAction* a = PopupMenu1->findChild<QAction*>(QString::fromLatin1(m.name)))
                a->setEnabled(IsWindowRegistered(QString::fromLatin1(m.window)) &&
                              (!m.needs || IsWindowRegistered(QString::fromLatin1(m.needs))));
}

void TF_PosMainForm::fillLegend() {
    for (auto it = keyLabels.cbegin(); it != keyLabels.cend(); ++it)
        it.value()->setText(it.key() + QStringLiteral("(") + GetPosKeyName(it.key()) + QStringLiteral(")"));
}

void TF_PosMainForm::setInitValue(const QString& number) {
    setMoneyValue(QStringLiteral("0.00"));
    DocKind.clear();
    sale_.cashier = CurOperatorName;
    if (number.isEmpty()) {
        sale_.number = NewTillSaleNumber();
        sale_.claimed.clear();
        for (QLabel* l : {hy_bh, hy_name, hl_name, hl_zk, hy_jf, hy_zhye}) l->clear();
    } else {
        // A recalled held sale: its lines were moved under the number for this till.
        sale_.number = number;
        sale_.claimed = number;
    }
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
    f.setPointSize(size.isEmpty() ? 14 : size.toInt());
    cxGrid->setFont(f);
    fitColumns();
    pos_Status->setText(QStringLiteral("待销售状态"));
    pos_Name->setText(CurOperatorName);
    RzPanel_Goods->hide();
    tbh->setFocus();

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
    const bool bound = ParamCgyh == QLatin1String("1") && CurRoleSn != QLatin1String("100001");
    FillWarehouseCombo(comCk, bound, QString());
    if (!bound) {
        // Without binding there is no "all" entry to drop.
        if (comCk->count() > 0 && comCk->Code(0) == QLatin1String("-1")) comCk->removeItem(0);
    }
    if (comCk->count() == 0) {
        sale_.warehouse.clear();
        MsgInfo(QStringLiteral("请添加仓库信息！"));
        return;
    }
    const QString tillWarehouse = GetSqlValue(QStringLiteral("select ck_sn from jxc_ckxx where ck_pos<>0"));
    if (tillWarehouse.isEmpty() || !comCk->SelectCode(tillWarehouse)) comCk->setCurrentIndex(0);
    comCk->setEnabled(true);
    sale_.warehouse = comCk->CurrentCode();
    loadKey();
    openGridViewData(sale_.number);
}

void TF_PosMainForm::loadKey() {
    keys_.clear();
    for (const QString& f : TillFunctions()) keys_.insert(f, getKeyValue(f));
}

void TF_PosMainForm::openGridViewData(const QString& number) {
    const qint64 current = CurrentLineId();
    Q_Posxs.Close();
    Q_Posxs.Open(QStringLiteral("select a.*,(b.g_name||ifnull(a.t_zp,'')) as g_name,b.gg_name,b.g_jj,b.g_sj,"
                                "b.g_sccs from jxc_lsxssp a,jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=%1 and "
                                "a.a_name=%2 order by a.id")
                     .arg(db::SqlQuote(number), db::SqlQuote(CurOperatorName)));
    cxGrid->setRowCount(Q_Posxs.RecordCount());
    double qty = 0, amount = 0;
    int row = 0;
    for (Q_Posxs.First(); !Q_Posxs.Eof(); Q_Posxs.Next(), ++row) {
        auto f = [this](const char* c) { return Q_Posxs.FieldByName(QString::fromLatin1(c)); };
        setCell(cxGrid, row, 0, f("g_sn").AsString(), false);
        setCell(cxGrid, row, 1, shownName(cxGrid, f("g_name").AsString(), f("t_zp").AsString()), false);
        cxGrid->item(row, 1)->setToolTip(f("g_name").AsString());
        cxGrid->item(row, 1)->setData(Qt::UserRole, f("t_zp").AsString());
        setCell(cxGrid, row, 2, f("dw_name").AsString(), false);
        setCell(cxGrid, row, 3, f("gg_name").AsString(), false);
        setCell(cxGrid, row, 4, FormatAmount(f("ls_dj").AsFloat()), true);
        setCell(cxGrid, row, 5, f("ls_dzl").AsString(), true);
        setCell(cxGrid, row, 6, FormatAmount(f("ls_dhdj").AsFloat()), true);
        setCell(cxGrid, row, 7, FormatQty(f("ls_sl").AsFloat()), true);
        setCell(cxGrid, row, 8, FormatAmount(f("ls_zje").AsFloat()), true);
        setCell(cxGrid, row, 9, f("t_scrq").AsString(), false);
        cxGrid->item(row, 0)->setData(Qt::UserRole, f("id").AsLargeInt());
        qty += f("ls_sl").AsFloat();
        amount += f("ls_zje").AsFloat();
    }
    fitColumns();
    lblFooter->setText(QStringLiteral("记录数：%1    数量：%2    金额：%3")
                           .arg(Q_Posxs.RecordCount())
                           .arg(FormatQty(qty), FormatAmount(amount)));
    if (current) SelectLine(current);
}

qint64 TF_PosMainForm::CurrentLineId() const {
    const int row = cxGrid->currentRow();
    if (row < 0 || row >= cxGrid->rowCount() || !cxGrid->item(row, 0)) return 0;
    return cxGrid->item(row, 0)->data(Qt::UserRole).toLongLong();
}

void TF_PosMainForm::SelectLine(qint64 id) {
    for (int r = 0; r < cxGrid->rowCount(); ++r)
        if (cxGrid->item(r, 0) && cxGrid->item(r, 0)->data(Qt::UserRole).toLongLong() == id) {
            cxGrid->setCurrentCell(r, 0);
            return;
        }
}

bool TF_PosMainForm::hasLines() const {
    return cxGrid->rowCount() > 0;
}

bool TF_PosMainForm::FormKeyDown(int code) {
    if (!RzPanel_Spsl->isHidden()) {
        if (code == 27) {
            btnExitClick();
        } else if (code == 118) {
            if (chkDj->isEnabled()) chkDj->setChecked(!chkDj->isChecked());
        } else if (code == kPayKey) {
            btnSaveClick();
        } else if (code == 13) {
            focusNextChild();
        } else {
            return false;
        }
        return true;
    }
    if (code == kHelpKey) {
        if (!RzPanel_Bottom2->isHidden() || !!RzPanel_Bottom->isHidden()) {
            if (!!RzPanel_Bottom1->isHidden()) {
                RzPanel_Bottom->setVisible(!!RzPanel_Bottom->isHidden());
                btnHelp2->setVisible(!!RzPanel_Bottom->isHidden());
            }
        }
        focusCode();
        return true;
    }
    if (code == 27) {
        // The picker is left for the code field; anywhere else Esc closes the till.
        if (!RzPanel_Goods->isHidden()) {
            RzPanel_Goods->hide();
        } else {
            close();
        }
        focusCode();
        return true;
    }
    auto is = [this, code](const char* function) { return keys_.value(QString::fromUtf8(function)) == code; };
    const bool lines = hasLines();
    if (is("删除当前") && lines) {
        tbh->clear();
        delCurrRec();
    } else if (is("删除全部") && lines) {
        tbh->clear();
        delAllRec();
    } else if (is("挂单")) {
        tbh->clear();
        if (lines) posGD();
    } else if (is("解挂")) {
        tbh->clear();
        posJG();
    } else if (is("修改数量") && lines) {
        tbh->clear();
        posYxsp(1);
    } else if (is("修改折扣") && (lines || !mayChangePrice())) {
        tbh->clear();
        if (!mayChangePrice()) {
            MsgInfo(QStringLiteral("您不能修改商品单价！"));
        } else {
            posYxsp(2);
        }
    } else if (is("选择会员")) {
        posHy();
        tbh->clear();
    } else if (code == kPayKey || is("付款结账")) {
        tbh->clear();
        if (lines) posFk();
    } else if (is("锁定屏幕")) {
        tbh->clear();
        openByName(QStringLiteral("TF_Xtsd"));
    } else if (is("打开钱箱")) {
        tbh->clear();
        openQx();
    } else if (is("浏览图片") && lines) {
        tbh->clear();
        showPicture();
    } else if (is("设为赠品") && lines) {
        tbh->clear();
        setZp();
    } else {
        return false;
    }
    focusCode();
    return true;
}

bool TF_PosMainForm::mayChangePrice() const {
    return ParamPosdj != QLatin1String("0") && ParamPosdj != QLatin1String("False");
}

void TF_PosMainForm::focusCode() {
    if (RzPanel_Spsl->isHidden() && RzPanel_Goods->isHidden()) tbh->setFocus();
}

// The sale's columns take the widest value they show in the grid's own (large) font, at
// least that of a barcode, an amount, a date; the name takes what the window leaves beyond
// them (six characters at least), so no amount or date is ever cut.
void TF_PosMainForm::fitColumns() {
    if (fitting_) return;
    fitting_ = true;
    QTableWidget* g = cxGrid;
    g->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics m(g->font());
    const QString amount = QStringLiteral("￥99,999.99");
    const QString widest[] = {QStringLiteral("6901234567892"),
                              QString(6, QChar(0x4E2D)),
                              QString(2, QChar(0x4E2D)),
                              QString(4, QChar(0x4E2D)),
                              amount,
                              QStringLiteral("0.000"),
                              amount,
                              QStringLiteral("9,999.00"),
                              amount,
                              QStringLiteral("2024-01-10")};
    int name = 0, others = 0;
    for (int c = 0; c < int(std::size(widest)) && c < g->columnCount(); ++c) {
        int text = m.horizontalAdvance(widest[c]);
        if (c != 1)
            for (int r = 0; r < g->rowCount(); ++r)
                if (const QTableWidgetItem* it = g->item(r, c))
                    text = std::max(text, m.horizontalAdvance(it->text()));
        const int w = std::max(text + 16, g->horizontalHeader()->sectionSizeHint(c));
        if (c == 1) {
            name = w;
            continue;
        }
        g->setColumnWidth(c, w);
        if (!g->isColumnHidden(c)) others += w;
    }
    g->setColumnWidth(1, std::max(name, g->viewport()->width() - others));
    for (int r = 0; r < g->rowCount(); ++r)
        if (QTableWidgetItem* it = g->item(r, 1))
            it->setText(shownName(g, it->toolTip(), it->data(Qt::UserRole).toString()));
    fitting_ = false;
}

void TF_PosMainForm::moveLine(int step) {
    const int rows = cxGrid->rowCount();
    if (rows == 0) return;
    const int row =
        cxGrid->currentRow() < 0 ? rows - 1 : std::clamp(cxGrid->currentRow() + step, 0, rows - 1);
    cxGrid->setCurrentCell(row, std::max(cxGrid->currentColumn(), 0));
}

// The application passes every key of this window through here first, whichever control
// has the focus: the key map acts from anywhere, and a control keeps only what it needs.
bool TF_PosMainForm::eventFilter(QObject* watched, QEvent* e) {
    const QEvent::Type type = e->type();
    // The name column follows the room the grid has (the window, the row numbers' width).
    if (type == QEvent::Resize && watched == cxGrid->viewport()) fitColumns();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn) return FormBase::eventFilter(watched, e);
    if (!watched->isWidgetType()) return FormBase::eventFilter(watched, e);
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != this) return FormBase::eventFilter(watched, e);
    if (type == QEvent::FocusIn) {
        if (w == tbh) {
            RzPanel_Goods->hide();
            if (!RzPanel_Spsl->isHidden()) RzPanel_Spsl->hide();
        }
        return FormBase::eventFilter(watched, e);
    }
    // Only where the key arrives: an ignored key climbing to the window is not pressed twice.
    if (w != (focusWidget() ? focusWidget() : this)) return FormBase::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int code = WindowsKeyCode(k->key(), k->modifiers());
    if (code == 13) {
        if (w == gridGoods) {
            selectGoods();
            return true;
        }
        if (w == xsl && !RzPanel_Spsl->isHidden()) {
            btnSaveClick();
            return true;
        }
        if (w == spyj || w == chkDj) {
            focusNextChild();
            return true;
        }
        if (w == tbh) {
            const QString key = tbh->text().trimmed();
            if (!key.isEmpty()) setFilterGoods(key.toUpper());
            return true;
        }
        return FormBase::eventFilter(watched, e);
    }
    // Printable keys typed into a field stay there unless bound to a till function.
    const bool function = code == kHelpKey || code == kPayKey || code == 27 || keys_.values().contains(code);
    if (function && FormKeyDown(code)) return true;
    const bool selling = RzPanel_Spsl->isHidden() && RzPanel_Goods->isHidden();
    if (!selling) return FormBase::eventFilter(watched, e);
    // Up and Down choose the line; a drop-down list keeps them to choose its entry.
    if ((code == 38 || code == 40) && w != cxGrid && !qobject_cast<QComboBox*>(w)) {
        moveLine(code == 38 ? -1 : 1);
        return true;
    }
    // A scan or typed code that reaches a button, the grid or a list goes to the code field.
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !qobject_cast<QLineEdit*>(w) && k->key() != Qt::Key_Space && !k->text().isEmpty() &&
        k->text().at(0).isPrint()) {
        tbh->setFocus();
        QKeyEvent copy(QEvent::KeyPress, k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(tbh, &copy);
        return true;
    }
    return FormBase::eventFilter(watched, e);
}

void TF_PosMainForm::setFilterGoods(const QString& key) {
    tbh->clear();
    QApplication::processEvents();
    sale_.warehouse = comCk->CurrentCode();
    const LookupResult r = TillLookup(sale_, key, Q_PosGoods);
    if (r == LookupResult::Added) {
        gldjh->setText(sale_.number);
        openGridViewData(sale_.number);
        cxGrid->setCurrentCell(cxGrid->rowCount() - 1, 0);
        RzPanel_Goods->hide();
        updateBottomHjje();
        tbh->setFocus();
    } else if (r == LookupResult::Picker) {
        fillPicker();
        RzPanel_Goods->setGeometry(cxGrid->geometry().adjusted(20, 20, -20, -20));
        RzPanel_Goods->show();
        RzPanel_Goods->raise();
        gridGoods->setCurrentCell(0, 0);
        gridGoods->setFocus();
    }
}

void TF_PosMainForm::fillPicker() {
    gridGoods->setRowCount(Q_PosGoods.RecordCount());
    int row = 0;
    for (Q_PosGoods.First(); !Q_PosGoods.Eof(); Q_PosGoods.Next(), ++row) {
        auto f = [this](const char* c) { return Q_PosGoods.FieldByName(QString::fromLatin1(c)); };
        setCell(gridGoods, row, 0, f("g_sn").AsString(), false);
        setCell(gridGoods, row, 1, f("g_name").AsString(), false);
        setCell(gridGoods, row, 2, f("dwname").AsString(), false);
        setCell(gridGoods, row, 3, f("gg_name").AsString(), false);
        setCell(gridGoods, row, 4, f("g_sccs").AsString(), false);
        setCell(gridGoods, row, 5, FormatAmount(f("g_sj").AsFloat()), true);
        setCell(gridGoods, row, 6, f("g_tjsp").AsBoolean() ? QStringLiteral("是") : QString(), false);
        setCell(gridGoods, row, 7, f("t_scrq").AsString(), false);
        setCell(gridGoods, row, 8, FormatQty(f("t_sl").AsFloat()), true);
    }
    Q_PosGoods.First();
}

void TF_PosMainForm::selectGoods() {
    const int row = gridGoods->currentRow();
    if (row < 0 || Q_PosGoods.IsEmpty()) return;
    Q_PosGoods.SetRecNo(row + 1);
    const qint64 id = AddPickedLine(sale_, Q_PosGoods);
    gldjh->setText(sale_.number);
    openGridViewData(sale_.number);
    RzPanel_Goods->hide();
    updateBottomHjje();
    SelectLine(id);
    tbh->setFocus();
}

void TF_PosMainForm::updateBottomHjje() {
    const QString total = TillTotal(sale_);
    hjje->setText(total.isEmpty() ? QStringLiteral("0") : total);
    const bool lines = TillLineCount(sale_) > 0;
    pos_Status->setText(lines ? QStringLiteral("销售状态") : QStringLiteral("待销售状态"));
    comCk->setEnabled(!lines);
    setMoneyValue(total.isEmpty() ? QStringLiteral("0.00") : total);
}

void TF_PosMainForm::updateBottomJe() {
    hjje->setText(TillQuickTotal(sale_));
}

void TF_PosMainForm::posYxsp(int mode) {
    const qint64 id = CurrentLineId();
    if (!id) return;
    panelMode_ = mode;
    panelLine_ = id;
    Q_Posxs.Locate(QStringLiteral("id"), id);
    QWidget* anchor = findChild<QLabel*>(QStringLiteral("lblCk"));
    const QPoint at = anchor->mapTo(this, QPoint(0, 0));
    lblSpmc->setText(Q_Posxs.FieldByName(QStringLiteral("g_name")).AsString());
    spyj->SetValue(Q_Posxs.FieldByName(QStringLiteral("ls_dj")).AsFloat());
    ysl->setText(Q_Posxs.FieldByName(QStringLiteral("ls_sl")).AsString());
    xsl->SetValue(Q_Posxs.FieldByName(QStringLiteral("ls_sl")).AsFloat());
    chkDj->setChecked(false);
    spyj->setEnabled(mayChangePrice());
    chkDj->setEnabled(mayChangePrice());
    // Sized for the name it shows, and kept inside the window.
    RzPanel_Spsl->adjustSize();
    RzPanel_Spsl->move(std::max(0, std::min(at.x(), width() - RzPanel_Spsl->width())),
                       std::min(at.y() + cxGrid->verticalHeader()->defaultSectionSize() + 60, 600));
    RzPanel_Spsl->show();
    RzPanel_Spsl->raise();
    NumberEdit* focus = mode == 1 ? xsl : spyj;
    focus->setFocus();
    focus->selectAll();
    updateBottomJe();
}

void TF_PosMainForm::btnSaveClick() {
    if (!!RzPanel_Spsl->isHidden()) return;
    const QString refusal =
        SaveLinePanel(sale_, panelLine_, spyj->Value(), xsl->Value(), chkDj->isEnabled() && chkDj->isChecked());
    if (!refusal.isEmpty()) {
        MsgInfo(refusal);
        return;
    }
    openGridViewData(sale_.number);
    updateBottomHjje();
    RzPanel_Spsl->hide();
    SelectLine(panelLine_);
    tbh->setFocus();
}

void TF_PosMainForm::btnExitClick() {
    RzPanel_Spsl->hide();
    updateBottomHjje();
    tbh->setFocus();
}

void TF_PosMainForm::setZp() {
    const qint64 id = CurrentLineId();
    if (!id) return;
    SetGiftLine(sale_, id);
    openGridViewData(sale_.number);
    updateBottomHjje();
    SelectLine(id);
}

void TF_PosMainForm::delCurrRec() {
    const qint64 id = CurrentLineId();
    if (!id) return;
    DeleteTillLine(sale_, id);
    openGridViewData(sale_.number);
    if (cxGrid->rowCount() > 0) cxGrid->setCurrentCell(cxGrid->rowCount() - 1, 0);
    updateBottomHjje();
}

void TF_PosMainForm::delAllRec() {
    if (!MsgAsk(QStringLiteral("您确定要删除所有信息吗！"))) return;
    DeleteAllTillLines(sale_);
    openGridViewData(sale_.number);
    updateBottomHjje();
}

void TF_PosMainForm::showPicture() {
    if (!imgGoods->isHidden()) {
        imgGoods->hide();
        return;
    }
    imgGoods->clear();
    const QString file = sys::ProgramPath(QStringLiteral("picture/") +
                                          Q_Posxs.FieldByName(QStringLiteral("g_sn")).AsString() +
                                          QStringLiteral(".jpg"));
    if (Q_Posxs.Locate(QStringLiteral("id"), CurrentLineId()) && QFile::exists(file))
        imgGoods->setPixmap(QPixmap(file));
    imgGoods->move(width() - 240, height() - 350);
    imgGoods->show();
    imgGoods->raise();
}

void TF_PosMainForm::posFk() {
    sale_.warehouse = comCk->CurrentCode();
    sale_.memberCard = hy_bh->text();
    sale_.levelDiscount = hl_zk->text();
    const QString shortage = CheckBatchStock(sale_.number, sale_.warehouse, QStringLiteral("XS"));
    if (!shortage.isEmpty()) {
        if (!StrIsTrue(ParamKc)) {
            MsgInfo(shortage);
            return;
        }
        if (!MsgAsk(shortage)) return;
    }
    if (sale_.settings.drawerOnPay) openQx();
    FormParam6 = QStringLiteral("1");
    TF_Posxs_Fk* fk = Form(F_Posxs_Fk);
    fk->SetTill(this);
    const int result = ShowModalForm(fk);
    FormParam6.clear();
    if (result == QDialog::Accepted && !fk->SavedNumber().isEmpty())
        afterPayment(fk->SavedNumber(), fk->PrintWanted(), fk->Copies());
}

// What follows a committed payment: the member's message, the receipt and a new sale. None
// of it can undo the sale.
void TF_PosMainForm::afterPayment(const QString& number, bool print, int copies) {
    const QString member = GetSqlValue(
        QStringLiteral("select hy_sn from jxc_posxsd where gl_djh=%1").arg(db::SqlQuote(number)));
    if (!member.isEmpty() && StrIsTrue(ParamSms) && !SmsUser.isEmpty() && !SmsPwd.isEmpty()) {
        db::Statement st(Db(), QStringLiteral("select hy_name,hy_bh,hy_sr,hy_zhje,hy_jf,hy_mobile from jxc_hyxx "
                                              "where hy_sn=?1 order by id limit 1"));
        st.bind(1, member);
        if (st.step() && !db::ValueToText(st.value(5)).trimmed().isEmpty()) {
            const QString mobile = db::ValueToText(st.value(5));
            double paid = 0, points = 0;
            {
                db::Statement h(Db(), QStringLiteral("select pos_yfje,pos_bcjf from jxc_posxsd where gl_djh=?1 "
                                                     "order by id limit 1"));
                h.bind(1, number);
                if (h.step()) {
                    paid = h.value(0).toDouble();
                    points = h.value(1).toDouble();
                }
            }
            const QString text = WithSmsSign(FillSmsTemplate(
                SmsSaleNote, {{QStringLiteral("{hyname}"), db::ValueToText(st.value(0))},
                              {QStringLiteral("{hybh}"), db::ValueToText(st.value(1))},
                              {QStringLiteral("{hysr}"), db::ValueToText(st.value(2))},
                              {QStringLiteral("{xfje}"), db::FormatReal(paid)},
                              {QStringLiteral("{bcjf}"), db::FormatReal(points)},
                              {QStringLiteral("{czkje}"), db::ValueToText(st.value(3))},
                              {QStringLiteral("{zjf}"), db::ValueToText(st.value(4))}}));
            const QString failed = SendMemberSms(member, mobile, text);
            if (!failed.isEmpty()) MsgInfo(failed);
        }
    }
    if (print) {
        report::Report r;
        PrintTillReceipt(r, number, copies);
    }
    setInitValue();
}

void TF_PosMainForm::openQx() {
    switch (sale_.settings.drawerPort) {
        case 1:
            devices::KickDrawerThroughPrinter();
            break;
        case 2:
            devices::KickDrawerOnParallelPort();
            break;
        default:
            break;
    }
}

namespace {
QString displayPortName(int port) {
    return QStringLiteral("COM%1").arg(port);
}
int displayBaud() {
    return CustomerDisplayBaud == QLatin1String("2400") ? 2400 : 9600;
}
}  // namespace

void TF_PosMainForm::ComKxInit() {
    devices::SetUpDisplayPort(displayPortName(sale_.settings.displayPort), displayBaud());
}

void TF_PosMainForm::setMoneyValue(const QString& amount) {
    if (sale_.settings.displayPort == 0) return;
    devices::ShowAmount(displayPortName(sale_.settings.displayPort), displayBaud(), amount);
}

void TF_PosMainForm::ShowMemberPanel(bool member) {
    RzPanel_Bottom->show();
    // The one leaving goes first: both shown at once would widen the window past the screen.
    QWidget* leaving = member ? RzPanel_Bottom2 : RzPanel_Bottom1;
    leaving->hide();
    btnHelp1->setVisible(!member);
    (member ? RzPanel_Bottom1 : RzPanel_Bottom2)->show();
    btnHelp2->hide();
    sale_.memberCard = hy_bh->text();
    sale_.levelDiscount = hl_zk->text();
}

void TF_PosMainForm::posHy() {
    FormBase* f = WindowInstance(QStringLiteral("TF_Posxs_SeleHy"));
    if (!f) return;
    // Leaving the dialog changes nothing: the member, the balance and the panel stay.
    const QString before = DocKind;
    DocKind.clear();
    if (ShowModalForm(f) != QDialog::Accepted) {
        DocKind = before;
        return;
    }
    ShowMemberPanel(!DocKind.isEmpty());
    openGridViewData(sale_.number);
    updateBottomHjje();
}

void TF_PosMainForm::btnCloseClick() {
    if (hasLines()) {
        MsgInfo(QStringLiteral("正在销售商品，不能隐藏会员信息！"));
        return;
    }
    RzPanel_Bottom->hide();
    RzPanel_Bottom1->hide();
    RzPanel_Bottom2->show();
    DocKind.clear();
    for (QLabel* l : {hy_bh, hy_name, hy_jf, hl_name, hl_zk, hy_zhye}) l->clear();
    sale_.memberCard.clear();
    sale_.levelDiscount.clear();
    btnHelp2->show();
}

void TF_PosMainForm::btnRhyaddClick() {
    FormBase* f = WindowInstance(QStringLiteral("TF_Hygl_Add"));
    if (!f) return;
    CallerTag.clear();
    ShowModalForm(f);
    if (CallerTag == QLatin1String("ok")) MsgInfo(QStringLiteral("会员添加成功！"));
    CallerTag.clear();
}

void TF_PosMainForm::btnRhyxfClick() {
    if (hy_bh->text().isEmpty()) {
        MsgInfo(QStringLiteral("请先选中会员，然后才能充值！"));
        return;
    }
    FormBase* f = WindowInstance(QStringLiteral("TF_Hyxf"));
    if (!f) return;
    const QString member = MemberOfCard(hy_bh->text());
    DialogMode = member;  // the top-up window takes the member's code
    CallerTag.clear();
    ShowModalForm(f);
    DialogMode.clear();
    if (CallerTag == QLatin1String("ok")) {
        DocKind = GetSqlValue(QStringLiteral("select hy_zhje from jxc_hyxx where hy_sn=") + SqlQuote(member));
        hy_zhye->setText(DocKind);
        MsgInfo(QStringLiteral("会员充值成功！"));
    }
    CallerTag.clear();
}

void TF_PosMainForm::N12Click() {
    openByName(QStringLiteral("TF_Zszp"));
}

void TF_PosMainForm::posGD() {
    // Held sales are recalled in their own window; without it nothing is put aside.
    if (!IsWindowRegistered(QStringLiteral("TF_Posxs_Jg"))) return;
    HoldTillSale(sale_, hjje->text().toDouble(), comUser->CurrentCode() == QLatin1String("-1")
                                                      ? QString()
                                                      : comUser->CurrentCode());
    MsgInfo(QStringLiteral("挂单成功！"));
    setInitValue();
}

void TF_PosMainForm::posJG() {
    if (!IsWindowRegistered(QStringLiteral("TF_Posxs_Jg"))) return;
    if (hasLines()) {
        MsgInfo(QStringLiteral("系统处于销售状态，不能解挂！"));
        return;
    }
    DocKind.clear();
    openByName(QStringLiteral("TF_Posxs_Jg"));
    ShowMemberPanel(!DocKind.isEmpty());
    openGridViewData(sale_.number);
    updateBottomHjje();
}

void TF_PosMainForm::shiftHandover() {
    if (!IsWindowRegistered(QStringLiteral("TF_Posxs_Hb"))) return;
    if (hasLines()) {
        MsgInfo(QStringLiteral("系统处于销售状态，不能换班！"));
        return;
    }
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
    db::Transaction tx(Db());
    Db().exec(QStringLiteral("delete from jxc_posfont"));
    Db().exec(QStringLiteral("insert into jxc_posfont (font_size) values (?1)"), {QString::number(f.pointSize())});
    tx.commit();
    QFont g = cxGrid->font();
    g.setPointSize(f.pointSize());
    cxGrid->setFont(g);
    fitColumns();
    openGridViewData(sale_.number);
}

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
                posFk();
            } catch (const std::exception&) {
            }
            // A payment cancelled or refused leaves the lines: the window stays open with them.
            if (TillLineCount(sale_) > 0) return false;
        } else {
            DeleteAllTillLines(sale_);
            openGridViewData(sale_.number);
            updateBottomHjje();
        }
    }
    if (!MsgAsk(QStringLiteral("是否要退出POS系统？"))) return false;
    try {
        DeleteAllTillLines(sale_);
        DocKind.clear();
        Q_Posxs.Close();
        Q_PosGoods.Close();
        WriteLog(QStringLiteral("退出POS系统"));
    } catch (const std::exception&) {
        // The program ends even when the database cannot be written.
    }
    if (programEnd()) programEnd()();
    return true;
}

void TF_PosMainForm::N2Click() {
    ShowModalForm(Form(F_Posxs_Kx));
}

void TF_PosMainForm::N11Click() {
    ShowModalForm(Form(F_Posxs_Xsws));
}

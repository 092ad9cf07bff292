/*
 * Builds the main window: a top bar, a left column of menu buttons, a stack with one panel per
 * menu, and a status line. The tables at the top name each button, and that name is the key
 * throughout: it becomes the object name, the key in buttons_ and the argument of NavClick, which
 * looks up what to do. The menuN_btnClick handlers bring a panel to the front, some first hiding
 * or showing buttons by the system parameters. Start runs the login through FormShow before the
 * window appears; FormActivate then loads parameters, prepares the month's stock and enables the
 * entries. Timers drive the start-up tip, the clock and the automatic backup.
 */
#include "shell/main_form.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/rights_log.h"
#include "common/text_format.h"
#include "common/ui/messages.h"
#include "common/ui/window_registry.h"
#include "posting/stock.h"
#include "shell/artwork.h"
#include "shell/backup.h"
#include "shell/login_form.h"
#include "shell/navigation.h"
#include "shell/program_entry.h"
#include "shell/reminders_form.h"
#include "shell/screen_lock_form.h"
#include "shell/skin_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

TF_MainForm* F_MainForm = nullptr;

namespace {

// One button or menu item. `name` must match the navigation table for a click to have an effect.
// The pointers refer to string literals, so copies of a Look need no ownership.
struct Look {
    const char* name;
    const char* caption;
    const char* glyph;
};

// Top panel, left to right.
const Look kTopButtons[] = {
    {"btn_Bqjl", "便签记录", "记"}, {"btn_Hbgl", "更换操作员", "换"}, {"btn_Djcx", "单据查询", "单"},
    {"btn_Kcgl", "会员管理", "会"}, {"btn_Xsfx", "商品查询", "商"},   {"btn_Rjbz", "软件帮助", "助"},
    {"btn_Tcxt", "退出系统", "退"},
};

// `n` is the number used in object names such as RzPanel_Menu8 and menu8_btn and the key of
// menuPanels; it is not the position, as 8 stands fourth.
struct PanelDef {
    int n;
    const char* menuCaption;
    const char* menuGlyph;
    QColor color;
    bool flow;  // the first row is a document flow, drawn with arrows
    std::vector<std::vector<Look>> rows;
    std::vector<Look> right;
};

const Look kSkinShortcut = {"", "更换皮肤", "肤"};

Look R(const char* name, const char* caption, const char* glyph) {
    return {name, caption, glyph};
}

// The panels in the order of the left column. Buttons of one function in several places
// of a flow (btn_Menu1_Btn1/7/9) are shown one at a time by the settings.
std::vector<PanelDef> panelDefs() {
    // The table is built anew on each call, for buildLeft and for buildPanels. Rows run top to
    // bottom and buttons left to right. In the two flow panels the first row holds every
    // alternative place of a button, in the order the arrows follow, and showFlow hides those not
    // in use.
    return {
        {1,
         "采购管理",
         "采",
         QColor(0x1f, 0x8a, 0x70),
         true,
         {{R("btn_Menu1_Btn8", "采购订单", "订"), R("btn_Menu1_Btn1", "采购进货", "进"),
           R("btn_Menu1_Btn7", "采购进货", "进"), R("btn_Menu1_Btn9", "采购进货", "进"),
           R("btn_Menu1_Btn6", "商品入库", "入"), R("btn_Menu1_BtnA", "商品入库", "入")},
          {R("img_Menu1_Cangku", "仓库", "仓")},
          {R("btn_Menu1_Btn2", "采购退货", "退"), R("btn_Menu1_Btn3", "往来账务", "账"),
           R("btn_Menu1_Btn4", "进退货查询", "查"), R("btn_Menu1_Btn5", "库存查询", "存")}},
         {R("btn_Menu1_Right1", "商品信息", "商"), R("btn_Menu1_Right2", "供货商信息", "供"),
          R("btn_Menu1_Right3", "仓库管理", "仓"), R("btn_Menu1_Right4", "员工信息", "员"),
          R("btn_Menu1_Right5", "更换皮肤", "肤")}},
        {2,
         "销售管理",
         "销",
         QColor(0x2e, 0x86, 0xc1),
         true,
         {{R("btn_Menu2_BtnB", "销售订单", "订"), R("btn_Menu2_Btn1", "商品销售", "销"),
           R("btn_Menu2_Btn8", "商品销售", "销"), R("btn_Menu2_BtnA", "商品销售", "销"),
           R("btn_Menu2_Btn3", "商品出库", "出"), R("btn_Menu2_Btn9", "商品出库", "出")},
          {R("img_Menu2_Cangku", "仓库", "仓")},
          {R("btn_Menu2_Btn4", "顾客退货", "退"), R("btn_Menu2_Btn5", "往来账务", "账"),
           R("btn_Menu2_Btn6", "销售退货查询", "查"), R("btn_Menu2_Btn2", "快递单打印", "递"),
           R("btn_Menu2_Btn7", "库存查询", "存")}},
         {R("btn_Menu2_Right1", "商品信息", "商"), R("btn_Menu2_Right2", "客户信息", "客"),
          R("btn_Menu2_Right3", "仓库管理", "仓"), R("btn_Menu2_Right4", "员工信息", "员"),
          R("btn_Menu2_Right5", "更换皮肤", "肤")}},
        {3,
         "库存管理",
         "库",
         QColor(0x8e, 0x44, 0xad),
         false,
         {{R("btn_Menu3_Btn1", "库存调拨", "调"), R("btn_Menu3_Btn2", "拆分捆绑", "拆"),
           R("btn_Menu3_Btn3", "报损报溢", "损"), R("btn_Menu3_Btn4", "库存盘点", "盘")},
          {R("img_Menu3_Cangku", "仓库", "仓")},
          {R("btn_Menu3_Btn5", "库存变动查询", "变"), R("btn_Menu3_Btn6", "库存报警查询", "警"),
           R("btn_Menu3_Btn7", "保质期查询", "保")}},
         {R("btn_Menu3_Right1", "商品信息", "商"), R("btn_Menu3_Right2", "仓库管理", "仓"),
          R("btn_Menu3_Right3", "库存成本统计", "成"), R("btn_Menu3_Right4", "更换皮肤", "肤")}},
        {8,
         "往来账款",
         "账",
         QColor(0xd3, 0x54, 0x00),
         false,
         {{R("btn_Menu8_Btn1", "应收款登记", "应"), R("btn_Menu8_Btn2", "收款登记", "收"),
           R("btn_Menu8_Btn3", "应收款管理", "管")},
          {R("img_Menu8_Cangku", "仓库", "仓")},
          {R("btn_Menu8_Btn4", "应付款登记", "应"), R("btn_Menu8_Btn5", "付款登记", "付"),
           R("btn_Menu8_Btn6", "应付款管理", "管")},
          {R("btn_Menu8_Btn7", "进货发票", "票"), R("btn_Menu8_Btn8", "销售发票", "票")}},
         {R("btn_Menu8_Right1", "费用及收入", "费"), R("btn_Menu8_Right2", "现金银行", "银"),
          R("btn_Menu8_Right3", "固定资产", "资"), R("btn_Menu8_Right4", "财务报表", "表"),
          R("btn_Menu8_Right5", "更换皮肤", "肤")}},
        {4,
         "统计报表",
         "统",
         QColor(0x16, 0xa0, 0x85),
         false,
         {{R("btn_Menu4_Btn1", "入库日报月报", "入"), R("btn_Menu4_Btn6", "出库日报月报", "出"),
           R("btn_Menu4_Btn2", "商品采购统计", "采"), R("btn_Menu4_Btn8", "商品销售统计", "销"),
           R("btn_Menu4_Btn9", "商品销售排行", "排")},
          {R("img_Menu4_Cangku", "仓库", "仓")},
          {R("btn_Menu4_Btn3", "业务员采购统计", "采"), R("btn_Menu4_Btn7", "业务员销售统计", "销"),
           R("btn_Menu4_BtnA", "营业分析", "析"), R("btn_Menu4_BtnJ", "进销存统计", "统")},
          {R("btn_Menu4_Btn4", "库存成本统计", "成"), R("btn_Menu4_Btn5", "库存变动查询", "变"),
           R("btn_Menu4_BtnC", "微信支付宝查询", "付"), R("btn_Menu4_BtnB", "POS销售查询", "POS")}},
         {R("btn_Menu4_Right1", "商品信息", "商"), R("btn_Menu4_Right2", "供货商信息", "供"),
          R("btn_Menu4_Right3", "客户信息", "客"), R("btn_Menu4_Right4", "更换皮肤", "肤")}},
        {5,
         "日常业务",
         "日",
         QColor(0xc0, 0x39, 0x2b),
         false,
         {{R("btn_Menu5_Btn1", "供货商管理", "供"), R("btn_Menu5_Btn5", "客户管理", "客"),
           R("btn_Menu5_Btn3", "业务员管理", "业"), R("btn_Menu5_Btn4", "报价管理", "价")},
          {R("img_Menu5_Cangku", "仓库", "仓")},
          {R("btn_Menu5_Btn2", "合同管理", "合"), R("btn_Menu5_Btn6", "客户借货管理", "借"),
           R("btn_Menu5_Btn8", "商品均价修改", "均"), R("btn_Menu5_BtnA", "赠品管理", "赠")}},
         {R("btn_Menu5_Right1", "费用及收入", "费"), R("btn_Menu5_Right2", "现金银行", "银"),
          R("btn_Menu5_Right3", "固定资产", "资"), R("btn_Menu5_Right4", "财务报表", "表"),
          R("btn_Menu5_Right5", "更换皮肤", "肤")}},
        {6,
         "基础资料",
         "基",
         QColor(0x34, 0x49, 0x5e),
         false,
         {{R("btn_Menu6_Btn1", "商品信息管理", "商"), R("btn_Menu6_Btn2", "供货商信息", "供"),
           R("btn_Menu6_Btn6", "客户信息", "客"), R("btn_Menu6_Btn7", "员工信息", "员"),
           R("btn_Menu6_Btn5", "仓库管理", "仓")},
          {R("btn_Menu6_Btn8", "会员管理", "会"), R("btn_Menu6_Btn10", "商品调价", "价"),
           R("btn_Menu6_Btn3", "操作员设置", "操"), R("btn_Menu6_Btn4", "系统设置", "设"),
           R("btn_Menu6_Btn9", "系统维护", "维")}},
         {R("btn_Menu6_Right1", "帐套管理", "帐"), R("btn_Menu6_Right5", "更换皮肤", "肤")}},
    };
}

// The till views of PopupMenu_Pos, in order; the day-end item is kept but not shown.
const Look kTillViews[] = {
    {"mi_Posxs_Lsz", "POS销售流水账(&T)", ""},   {"mi_Posxs_Tj", "POS商品销售统计(&U)", ""},
    {"mi_Posxs_Ph", "POS销售排行(&V)", ""},      {"mi_Posxs_Hy", "会员消费统计(&W)", ""},
    {"mi_Posxs_Sytj", "收银员收银统计(&X)", ""}, {"mi_Posxs_Crk", "收银员出入款管理(&Y)", ""},
    {"mi_Posxs_Rj", "POS日结管理(&Z)", ""},
};

// The centre of a panel: rows of buttons; on a flow panel the first row's visible
// buttons are joined by arrows.
class PanelCentre : public QWidget {
public:
    PanelCentre(bool flow, QWidget* parent) : QWidget(parent), flow_(flow) {}
    // Filled by buildPanels with the first row of each panel; paintEvent uses it on flow panels
    // alone.
    QList<QToolButton*> flowRow;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!flow_) return;
        QList<QToolButton*> shown;
        // Hidden alternatives are left out, so an arrow joins two buttons that are neighbours on
        // screen. Asking for visibility relative to this widget keeps the answer independent of
        // whether the window itself is shown.
        for (QToolButton* b : flowRow)
            if (b->isVisibleTo(this)) shown << b;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = palette().color(QPalette::WindowText);
        c.setAlpha(150);
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(c);
        // Each pass joins one button to the next: three visible buttons give two arrows, one or
        // none gives no arrow.
        for (int i = 0; i + 1 < shown.size(); ++i) {
            const QRect a = shown[i]->geometry(), b = shown[i + 1]->geometry();
            // Two fifths down a tile of height 104 is 41 pixels, level with the icon rather than
            // with the caption under it.
            const int y = a.top() + a.height() * 2 / 5;
            // With a right edge at 200 and the next tile at 248, the line runs from 208 to 238 and
            // the head, 6 pixels further, ends at 244. The gap between tiles must leave room for
            // this.
            const QPointF from(a.right() + 8, y), to(b.left() - 10, y);
            p.drawLine(from, to);
            QPainterPath head;
            head.moveTo(to + QPointF(6, 0));
            head.lineTo(to + QPointF(-6, -7));
            head.lineTo(to + QPointF(-6, 7));
            head.closeSubpath();
            p.drawPath(head);
        }
    }

private:
    bool flow_;
};

// Shared by all button groups. `kind` goes into the "nav" property and tells the groups apart:
// "top", "menu", "tile", "store" or "shortcut". The caller sets size and text position, registers
// the button in buttons_ and connects it.
QToolButton* makeButton(QWidget* parent, const Look& look, const QColor& color, const char* kind,
                        int iconSize) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(look.name));
    b->setText(QString::fromUtf8(look.caption));
    b->setIcon(TileIcon(QString::fromUtf8(look.glyph), color, iconSize));
    b->setIconSize(QSize(iconSize, iconSize));
    b->setProperty("nav", QString::fromLatin1(kind));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    // A click on a navigation button leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A link to the maker's home page, coloured by the skin.
QToolButton* makeLink(QWidget* parent, const char* name) {
    // The link has no text yet; ShowBrand writes it for both links.
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("nav", QStringLiteral("link"));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::NoFocus);
    QObject::connect(b, &QToolButton::clicked, b, [] { QDesktopServices::openUrl(QUrl(MakerUrl)); });
    return b;
}
// A faint pattern tiled over the window, whatever the skin's colours.
QPixmap backgroundTile() {
    // The two dots lie 24 pixels apart both ways, and 36 to 12 in the next tile (48 + 12 = 60) is
    // 24 again, so the tiles join into an even staggered pattern.
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Middle grey at an alpha of 22 out of 255 shows faintly on light and dark grounds alike.
    p.setBrush(QColor(127, 127, 127, 22));
    p.drawEllipse(QPointF(12, 12), 2, 2);
    p.drawEllipse(QPointF(36, 36), 2, 2);
    return pm;
}

// The status pane that gives up room before the others: on a narrow screen its text is cut in
// the middle with "…" (the whole of it stays in the tool tip), never the other panes'.
class ElidingPane : public QLabel {
public:
    explicit ElidingPane(QWidget* parent) : QLabel(parent) {}
    // Keeps the whole text apart from the label's own text, which may be cut. The layout is told
    // of the new wish, and the text is fitted to the present width at once, since a resize may not
    // follow.
    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        updateGeometry();
        elide();
    }
    // Measured on the whole text. If the label's cut text were measured, a pane once narrowed
    // would ask for no more than that and never widen again.
    QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
    }
    // The pane may shrink to the width of "服务器:…"; a text shorter than that asks for its own width
    // instead.
    QSize minimumSizeHint() const override {
        return {std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("服务器:…"))),
                QLabel::minimumSizeHint().height()};
    }

protected:
    // Fits the text again at each new width. This does not change the width the pane asks for, as
    // that comes from full_.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        elide();
    }

private:
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width())); }
    QString full_;
};

}  // namespace

TF_MainForm::TF_MainForm() : FormBase(QStringLiteral("TF_MainForm")) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setMinimumSize(1000, 660);
    bg_ = backgroundTile();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The builders must run before the menu handlers below, which look up buttons_, menuPanels and
    // pnlCenter. Of those handlers menu1_btnClick runs last, which leaves the purchasing panel in
    // front.
    buildTop();
    buildLeft();
    buildPanels();
    buildFoot();
    // Each panel shows one place of a button from the start, so that it asks only the room of
    // what it shows.
    for (void (TF_MainForm::*show)() : {&TF_MainForm::menu2_btnClick, &TF_MainForm::menu4_btnClick,
                                        &TF_MainForm::menu8_btnClick, &TF_MainForm::menu1_btnClick})
        (this->*show)();
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(RzPanel_Left);
    middle->addWidget(pnlCenter, 1);
    root->addWidget(RzPanel_Top);
    root->addLayout(middle, 1);
    root->addWidget(RzPanel_Foot);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once after FormShow starts it, unlike the backup and clock timers, which repeat.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TF_MainForm::Timer1Timer);
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    connect(TimerBackUp, &QTimer::timeout, this, &TF_MainForm::TimerBackUpTimer);
    // The callback is kept outside this window, so it holds a QPointer: once the timer is
    // destroyed the pointer is null and a late call does nothing. A positive interval starts or
    // restarts the timer, zero or less stops it.
    SetBackupTimerArm([timer = QPointer<QTimer>(TimerBackUp)](int ms) {
        if (timer) ms > 0 ? timer->start(ms) : timer->stop();
    });
    TimerClock = new QTimer(this);
    // The first text appears one second after FormShow starts the timer; until then the pane is
    // empty but already has its width from buildFoot.
    connect(TimerClock, &QTimer::timeout, this, [this] {
        RzClockStatus->setText(Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + GetWeekdayName());
    });
}

void TF_MainForm::buildTop() {
    RzPanel_Top = new QFrame(this);
    RzPanel_Top->setObjectName(QStringLiteral("RzPanel_Top"));
    RzPanel_Top->setFixedHeight(96);
    lBrand = new QLabel(RzPanel_Top);
    lBrand->setObjectName(QStringLiteral("lBrand"));
    lBrand->setFont(HeadingFont(26));
    homeUrl = makeLink(RzPanel_Top, "homeUrl");
    auto* brandBox = new QVBoxLayout;
    brandBox->setSpacing(2);
    brandBox->addStretch();
    brandBox->addWidget(lBrand);
    brandBox->addWidget(homeUrl, 0, Qt::AlignLeft);
    brandBox->addStretch();

    auto* row = new QHBoxLayout(RzPanel_Top);
    row->setContentsMargins(24, 4, 16, 4);
    row->addLayout(brandBox);
    row->addStretch();
    for (const Look& look : kTopButtons) {
        QToolButton* b = makeButton(RzPanel_Top, look, QColor(255, 255, 255, 60), "top", 40);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(84, 82);
        // A second button of the same name would replace the first in this map, so names must be
        // unique over all panels.
        buttons_.insert(b->objectName(), b);
        // The name is captured by value, because the handler runs long after the loop variables
        // are gone.
        connect(b, &QToolButton::clicked, this, [this, name = b->objectName()] { NavClick(name); });
        row->addWidget(b);
    }
}

void TF_MainForm::buildLeft() {
    RzPanel_Left = new QFrame(this);
    RzPanel_Left->setObjectName(QStringLiteral("RzPanel_Left"));
    RzPanel_Left->setFixedWidth(168);
    auto* col = new QVBoxLayout(RzPanel_Left);
    col->setContentsMargins(10, 14, 10, 12);
    col->setSpacing(6);
    // Keeps one menu button checked at a time; when showMenu checks one, the group unchecks the
    // one before.
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    // This list sets the order of the left column; the numbers link each handler to its PanelDef.
    const std::pair<int, void (TF_MainForm::*)()> clicks[] = {
        {1, &TF_MainForm::menu1_btnClick}, {2, &TF_MainForm::menu2_btnClick},
        {3, &TF_MainForm::menu3_btnClick}, {8, &TF_MainForm::menu8_btnClick},
        {4, &TF_MainForm::menu4_btnClick}, {5, &TF_MainForm::menu5_btnClick},
        {6, &TF_MainForm::menu6_btnClick},
    };
    const std::vector<PanelDef> defs = panelDefs();
    for (const auto& [n, handler] : clicks) {
        // The search result is used without a test, so each number in `clicks` needs a PanelDef
        // with the same `n`.
        const PanelDef& def =
            *std::find_if(defs.begin(), defs.end(), [n = n](const PanelDef& d) { return d.n == n; });
        const QByteArray name = "menu" + QByteArray::number(n) + "_btn";
        // The Look points into `name`, which lives for this pass of the loop; makeButton copies it
        // into a QString, so nothing keeps the pointer.
        QToolButton* b = makeButton(RzPanel_Left, {name.constData(), def.menuCaption, def.menuGlyph},
                                    def.color, "menu", 30);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setFixedHeight(50);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(b);
        buttons_.insert(b->objectName(), b);
        connect(b, &QToolButton::clicked, this, handler);
        col->addWidget(b);
    }
    col->addStretch();
    auto* logo = new QLabel(QStringLiteral("岚禾软件"), RzPanel_Left);
    logo->setObjectName(QStringLiteral("lLogo"));
    logo->setFont(HeadingFont(18));
    logo->setAlignment(Qt::AlignCenter);
    homeUrl_Left = makeLink(RzPanel_Left, "homeUrl_Left");
    col->addWidget(logo);
    col->addWidget(homeUrl_Left, 0, Qt::AlignHCenter);
}

// Makes one page per PanelDef: the rows of tiles in the centre and the shortcut strip at the
// right. Each button is registered in buttons_ and sends its name to NavClick, and each page is
// registered in menuPanels.
void TF_MainForm::buildPanels() {
    pnlCenter = new QStackedWidget(this);
    pnlCenter->setObjectName(QStringLiteral("pnlCenter"));
    for (const PanelDef& def : panelDefs()) {
        auto* panel = new QFrame(pnlCenter);
        panel->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(def.n));
        auto* centre = new PanelCentre(def.flow, panel);
        centre->setObjectName(QStringLiteral("pnlCentre_Menu%1").arg(def.n));
        // Gaps between rows and tiles give way on a small screen (1024×768).
        const auto gap = [](QBoxLayout* box, int preferred) {
            // The preferred size goes along the box's direction and zero across it: 44 in a row is
            // a spacer 44 wide, 16 in the column of rows is one 16 high.
            box->addSpacerItem(new QSpacerItem(box->direction() == QBoxLayout::LeftToRight ? preferred : 0,
                                               box->direction() == QBoxLayout::LeftToRight ? 0 : preferred,
                                               QSizePolicy::Preferred, QSizePolicy::Preferred));
        };
        auto* rows = new QVBoxLayout(centre);
        rows->setContentsMargins(24, 16, 24, 20);
        rows->setSpacing(10);
        auto* heading = new QLabel(QString::fromUtf8(def.menuCaption), centre);
        heading->setObjectName(QStringLiteral("lTitle_Menu%1").arg(def.n));
        heading->setFont(HeadingFont(20));
        rows->addWidget(heading);
        rows->addStretch();
        for (size_t r = 0; r < def.rows.size(); ++r) {
            if (r > 0) gap(rows, 16);
            auto* row = new QHBoxLayout;
            // The gaps between tiles give the room; a small spacing leaves five wide tiles a row.
            row->setSpacing(4);
            row->addStretch();
            for (const Look& look : def.rows[r]) {
                // Names starting with "img_" are the warehouse pictures: they get a larger icon
                // and a fixed 150 by 118 tile. They are connected like the others, and NavClick
                // ignores a name it cannot find.
                const bool store = QByteArray(look.name).startsWith("img_");
                QToolButton* b =
                    makeButton(centre, look, def.color, store ? "store" : "tile", store ? 72 : 56);
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                // A long caption widens its tile rather than being cut ("业务员采购统计").
                QFont skinFont = b->font();
                // The caption is measured at 14 pixels instead of the button's present font; a
                // skin with larger letters needs this number raised too, or captions may be cut.
                skinFont.setPixelSize(14);
                const int wide = QFontMetrics(skinFont).horizontalAdvance(b->text()) + 30;
                // The seven characters of "业务员采购统计" take about 98 pixels, which with 30 of margin
                // makes a tile of 128; four characters take about 56, and 86 is raised to the
                // minimum of 108.
                b->setFixedSize(store ? 150 : std::max(108, wide), store ? 118 : 104);
                // The leading stretch already counts as one item, so the first tile gets no gap
                // before it and each later one does.
                if (row->count() > 1) gap(row, 44);
                buttons_.insert(b->objectName(), b);
                connect(b, &QToolButton::clicked, this, [this, name = b->objectName()] { NavClick(name); });
                row->addWidget(b);
                if (r == 0) centre->flowRow << b;
            }
            row->addStretch();
            rows->addLayout(row);
        }
        rows->addStretch();

        auto* strip = new QFrame(panel);
        strip->setObjectName(QStringLiteral("RzPanel_Menu%1_Right").arg(def.n));
        strip->setFixedWidth(170);
        strip->setProperty("strip", true);
        auto* col = new QVBoxLayout(strip);
        col->setContentsMargins(12, 18, 12, 18);
        col->setSpacing(8);
        auto* title = new QLabel(QStringLiteral("快捷操作"), strip);
        title->setObjectName(QStringLiteral("lShortcuts"));
        title->setFont(HeadingFont(15));
        col->addWidget(title);
        // Shortcuts share the panel's colour and click path; their fixed height and expanding
        // width make them an even column.
        for (const Look& look : def.right) {
            QToolButton* b = makeButton(strip, look, def.color, "shortcut", 26);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setFixedHeight(42);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            buttons_.insert(b->objectName(), b);
            connect(b, &QToolButton::clicked, this, [this, name = b->objectName()] { NavClick(name); });
            col->addWidget(b);
        }
        col->addStretch();

        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(centre, 1);
        layout->addWidget(strip);
        pnlCenter->addWidget(panel);
        // Pages are found by menu number, so their order in the stack does not matter to showMenu.
        menuPanels.insert(def.n, panel);
    }
    // Kept in the design, not offered: account sets are reached from the maintenance hub.
    buttons_.value(QStringLiteral("btn_Menu6_Right1"))->setVisible(false);

    PopupMenu_Pos = new QMenu(this);
    PopupMenu_Pos->setObjectName(QStringLiteral("PopupMenu_Pos"));
    // The actions are no tool buttons and are not in buttons_; updateAvailability therefore goes
    // through this menu separately.
    for (const Look& look : kTillViews) {
        QAction* a = PopupMenu_Pos->addAction(QString::fromUtf8(look.caption));
        a->setObjectName(QString::fromLatin1(look.name));
        connect(a, &QAction::triggered, this, [this, name = a->objectName()] { NavClick(name); });
    }
    // The search works because addAction makes the menu the parent of its actions, and because the
    // object name was set in the loop above.
    PopupMenu_Pos->findChild<QAction*>(QStringLiteral("mi_Posxs_Rj"))->setVisible(false);
}

void TF_MainForm::buildFoot() {
    RzPanel_Foot = new QFrame(this);
    RzPanel_Foot->setObjectName(QStringLiteral("RzPanel_Foot"));
    RzPanel_Foot->setFixedHeight(30);
    // Makes a plain status label with its object name; the caller adds it to the row, where the
    // order of the panes is decided.
    auto pane = [this](const char* name) {
        auto* l = new QLabel(RzPanel_Foot);
        l->setObjectName(QString::fromLatin1(name));
        // Never narrower than the text: on a narrow screen the database pane gives way instead.
        l->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        return l;
    };
    RzStatusPane_Rj = pane("RzStatusPane_Rj");
    RzStatusPane_Admin = pane("RzStatusPane_Admin");
    // Must stay an ElidingPane, since FormShow casts the member to that type to set the text.
    RzStatusPane_Db = new ElidingPane(RzPanel_Foot);
    RzStatusPane_Db->setObjectName(QStringLiteral("RzStatusPane_Db"));
    RzClockStatus = pane("RzClockStatus");
    // As wide as the clock's text, which keeps its width second by second.
    RzClockStatus->setMinimumWidth(RzClockStatus->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00 星期三 ")));
    RzStatusPane_Help = new QToolButton(RzPanel_Foot);
    RzStatusPane_Help->setObjectName(QStringLiteral("RzStatusPane_Help"));
    RzStatusPane_Help->setAutoRaise(true);
    RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
    RzStatusPane_Help->setFocusPolicy(Qt::NoFocus);
    connect(RzStatusPane_Help, &QToolButton::clicked, this, &TF_MainForm::RzStatusPane_HelpClick);
    RzStatusPane_Btns = pane("RzStatusPane_Btns");
    // The hint names the key that KeyF2 handles; change both together.
    RzStatusPane_Btns->setText(QStringLiteral("按F2键锁定屏幕"));
    auto* row = new QHBoxLayout(RzPanel_Foot);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);  // six panes in 1024 pixels
    row->addWidget(RzStatusPane_Rj);
    row->addWidget(RzStatusPane_Admin);
    row->addWidget(RzStatusPane_Db);
    row->addWidget(RzClockStatus);
    row->addWidget(RzStatusPane_Help);
    // Takes up the spare width, so the lock hint stands at the right edge.
    row->addStretch();
    row->addWidget(RzStatusPane_Btns);
}

// The window is shown after a completed login; when FormShow returns false it never appears.
void TF_MainForm::Start() {
    if (!FormShow()) return;
    showMaximized();
}

// Runs the first login with brand and skin set beforehand. Returns false when the login asked for
// the program to end, and then neither the status texts are written nor the timers started.
bool TF_MainForm::FormShow() {
    ShowBrand();
    ApplyStartSkin();

    // A new login window for the first login; the change of operator reuses it.
    delete F_Login;
    ShowModalForm(Form(F_Login));
    if (ProgramEndRequested()) return false;

    // The operator and the database are known once the login is over, so these texts cannot be set
    // in the constructor.
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + CurOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ProductWord);
    static_cast<ElidingPane*>(RzStatusPane_Db)->setFullText(DatabasePlaceText());
    Timer1->start(200);
    // The clock shows seconds and so ticks once a second.
    TimerClock->start(1000);
    return true;
}

// Writes the texts that need no login. The company's short name is missing here; showTitle adds it
// to the title later, and FormShow replaces the text of RzStatusPane_Rj.
void TF_MainForm::ShowBrand() {
    setWindowTitle(BrandShort + QStringLiteral("食品进销存管理系统 ") + VersionLabel);
    RzStatusPane_Rj->setText(BrandShort + QStringLiteral("软件"));
    lBrand->setText(BrandShort + QStringLiteral("食品进销存管理系统"));
    for (QToolButton* l : {homeUrl, homeUrl_Left})
        l->setText(QStringLiteral("管理软件  ") + BrandShort + QStringLiteral("是专家"));
}

void TF_MainForm::FormActivate() {
    menu1_btnClick();
    LoadSystemParams();
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + MakerUrl);
    // Drops values left in these shared variables, so that the first window opened from here does
    // not find them.
    FormParam4.clear();
    ZdthDjh.clear();
    // The month is passed as text, for example "2024-05".
    PrepareMonthStock(Today().toString(QStringLiteral("yyyy-MM")));
    // An interval of zero or less leaves the timer as it is; starting a running timer begins its
    // interval again.
    if (AutoBackupIntervalMs() > 0) TimerBackUp->start(AutoBackupIntervalMs());
    showTitle();
    updateAvailability();
}

// Called again after any change that may bring another company name: activation, a window opened
// by NavClick and a change of operator.
void TF_MainForm::showTitle() {
    setWindowTitle(BrandShort + QStringLiteral("食品进销存管理系统 [") + CompanyShortName +
                   QStringLiteral("] ") + VersionLabel);
}

// An entry whose window no folder of this program has registered cannot be pressed.
void TF_MainForm::updateAvailability() {
    // Covers top, menu, tile and shortcut buttons. Names without a navigation entry keep their
    // state, and enabling does not show a button that was hidden.
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        if (const NavEntry* e = FindNavEntry(it.key())) it.value()->setEnabled(NavEntryAvailable(*e));
    for (QAction* a : PopupMenu_Pos->actions())
        if (const NavEntry* e = FindNavEntry(a->objectName())) a->setEnabled(NavEntryAvailable(*e));
}

// Returning false keeps the window open. After a yes the log row is written first, then the
// closing backup runs, and EndProgram comes last, as both steps before it still need the program
// running.
bool TF_MainForm::FormCloseQuery() {
    if (!MsgAsk(QStringLiteral("是否要退出系统？"))) return false;
    try {
        WriteLog(QStringLiteral("退出系统"));
    } catch (const std::exception&) {
        // The program ends even when the log cannot be written.
    }
    BackupAtExit();
    EndProgram();
    return true;
}

void TF_MainForm::TimerBackUpTimer() {
    // A failed automatic backup must not stop the operator's work; the next tick tries again.
    BackupDatabase();
}

void TF_MainForm::KeyF2() {
    ShowModalForm(Form(F_Xtsd));
}

// Brings the page to the front and marks its button. The check is set here as well because the
// constructor and FormActivate call the handlers without a click; setChecked emits no clicked
// signal, so the handler is not run again.
void TF_MainForm::showMenu(int n) {
    pnlCenter->setCurrentWidget(menuPanels.value(n));
    if (QToolButton* b = buttons_.value(QStringLiteral("menu%1_btn").arg(n))) b->setChecked(true);
}

// Looks up the number for the page in front. With 往来账款 showing it returns 8, although the page's
// index in the stack is 3.
int TF_MainForm::CurrentMenu() const {
    return menuPanels.key(pnlCenter->currentWidget());
}

// The button is used without a test, so the name must be one that buildPanels has registered.
void TF_MainForm::setShown(const char* button, bool shown) {
    buttons_.value(QLatin1String(button))->setVisible(shown);
}

// The purchasing and sales flows: the document's button stands in one of three places
// (alone, after the order, between the order and the stock document), the goods receipt or
// issue in one of two, and the order button first.
void TF_MainForm::showFlow(const FlowButtons& flow, bool stockDocument, bool orders) {
    // Picks the place of the document button. Without orders it is 0; with orders it is 1, or 2
    // when a stock document follows. With both on, the row shows the order button, document[2] and
    // stock[1], joined by two arrows; with both off, document[0] stands alone.
    const int at = !orders ? 0 : stockDocument ? 2 : 1;
    for (int i = 0; i < 3; ++i) setShown(flow.document[i], i == at);
    setShown(flow.stock[0], stockDocument && !orders);
    setShown(flow.stock[1], stockDocument && orders);
    setShown(flow.order, orders);
}

void TF_MainForm::menu1_btnClick() {
    // The three document names go in the order alone, after the order, between order and stock
    // document; the two stock names are without and with orders. The first flag is the stock
    // document, the second the orders, and swapping them still compiles.
    showFlow({{"btn_Menu1_Btn1", "btn_Menu1_Btn7", "btn_Menu1_Btn9"},
              {"btn_Menu1_Btn6", "btn_Menu1_BtnA"},
              "btn_Menu1_Btn8"},
             StrIsTrue(ParamSprk), StrIsTrue(ParamCs007));
    showMenu(1);
}

void TF_MainForm::menu2_btnClick() {
    showFlow({{"btn_Menu2_Btn1", "btn_Menu2_Btn8", "btn_Menu2_BtnA"},
              {"btn_Menu2_Btn3", "btn_Menu2_Btn9"},
              "btn_Menu2_BtnB"},
             StrIsTrue(ParamSpck), StrIsTrue(ParamCs008));
    // The waybill and stock query buttons take turns, so the row keeps four tiles either way.
    const bool waybill = StrIsTrue(ParamKddy);
    setShown("btn_Menu2_Btn2", waybill);
    setShown("btn_Menu2_Btn7", !waybill);
    showMenu(2);
}

void TF_MainForm::menu3_btnClick() {
    showMenu(3);
}

void TF_MainForm::menu4_btnClick() {
    // The mobile payment query and the stock movement query share one place in the same way:
    // exactly one of them is shown.
    const bool mobilePay = StrIsTrue(ParamWxzf);
    setShown("btn_Menu4_BtnC", mobilePay);
    setShown("btn_Menu4_Btn5", !mobilePay);
    showMenu(4);
}

void TF_MainForm::menu5_btnClick() {
    showMenu(5);
}

void TF_MainForm::menu6_btnClick() {
    showMenu(6);
}

void TF_MainForm::menu8_btnClick() {
    // Both invoice buttons make up the third row, so without the parameter that row is empty.
    const bool invoices = StrIsTrue(ParamKp);
    setShown("btn_Menu8_Btn7", invoices);
    setShown("btn_Menu8_Btn8", invoices);
    showMenu(8);
}

// The common target of the top, tile and shortcut buttons and of the till menu: the name is looked
// up and its action carried out. A name with no entry is ignored.
void TF_MainForm::NavClick(const QString& button) {
    const NavEntry* e = FindNavEntry(button);
    if (!e) return;
    switch (e->action) {
        case NavEntry::Action::OpenWindow:
            OpenNavWindow(*e);
            // The window may have renamed the company (the settings): a modal window closing
            // is no activation.
            showTitle();
            break;
        case NavEntry::Action::ChangeOperator:
            btn_HbglClick();
            break;
        case NavEntry::Action::CloseMain:
            close();
            break;
        case NavEntry::Action::TillViewsMenu:
            // Tests for null because the name may come from a menu action, which has no button in
            // buttons_. The offset is counted from the button's top left corner and turned into
            // screen coordinates, which popup expects.
            if (QToolButton* b = buttons_.value(button))
                PopupMenu_Pos->popup(b->mapToGlobal(QPoint(-35, 78)));
            break;
    }
}

void TF_MainForm::btn_HbglClick() {
    // Must be set before the login opens and cleared after it: while it is "hb", cancelling does
    // not end the program and the login keeps the running database. If it stayed set, a later
    // login would behave as a change of operator.
    DialogMode = QStringLiteral("hb");
    ShowModalForm(Form(F_Login));
    DialogMode.clear();
    // After a cancel CurOperatorName is unchanged, so the same name is simply written again.
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + CurOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + ProductWord);
    LoadSystemParams();
    showTitle();
}

// Once, 200 ms after the login: the daily tip and the reminders due today.
void TF_MainForm::Timer1Timer() {
    Timer1->stop();
    ShowStartupTipAndReminders();
}

void TF_MainForm::RzStatusPane_HelpClick() {
    QDesktopServices::openUrl(QUrl(MakerUrl));
}

void TF_MainForm::paintEvent(QPaintEvent* e) {
    FormBase::paintEvent(e);
    // Drawn after the base class has painted, so the pattern lies over the window's ground; child
    // widgets paint later and stay on top of it.
    QPainter p(this);
    p.drawTiledPixmap(rect(), bg_);
}

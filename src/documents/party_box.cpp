/*
 * Lets the operator pick a partner by typing into a box or from a filtered list panel, which lies
 * inside the widget or floats over a host. The choice is a code and a name kept beside the box's
 * text and counts while name and text agree: typing drops it and opens the panel. TakeCurrent
 * turns a list row into the choice, after a double click, the OK button, F5 or TakeCode. Resolve
 * turns the box's text back into a code for a caller.
 */
#include "documents/party_box.h"
#include "common/ui/form_fields.h"

#include "common/coded_lists.h"
#include "common/data_module.h"
#include "common/login_state.h"
#include "common/ui/data_grid.h"
#include "common/ui/form_base.h"
#include "common/ui/messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

PartyBoxNames PartyBoxNames::After(const QString& box) {
    return {box + QStringLiteral("Panel"), box + QStringLiteral("Grid"), box + QStringLiteral("OK"),
            box + QStringLiteral("Exit")};
}

namespace {

// The list and its opener are given as functions, so F_DataModule is read when the list is used,
// not when the party is described. current is the global a box with setCurrent writes its code to.
DocParty listPartyOf(bool suppliers) {
    const QString p = suppliers ? QStringLiteral("ghs_") : QStringLiteral("kh_");
    DocParty d;
    d.table = suppliers ? QStringLiteral("jxc_ghsxx") : QStringLiteral("jxc_khxx");
    d.code = p + QStringLiteral("sn");
    d.name = p + QStringLiteral("name");
    d.pinyin = p + QStringLiteral("jm");
    d.phone = p + QStringLiteral("tele");
    d.address = p + QStringLiteral("address");
    d.contact = p + QStringLiteral("lxr");
    d.forbidden = p + QStringLiteral("forbid");
    d.balance = p + QStringLiteral("lwje");
    d.caption = suppliers ? QStringLiteral("供货商") : QStringLiteral("客户");
    d.current = suppliers ? &CurGhsSn : &CurKhSn;
    if (suppliers) {
        d.listQuery = []() -> db::Query& { return F_DataModule->Q_Ghsxx; };
        d.openList = &OpenGhsListByCk;
    } else {
        d.listQuery = []() -> db::Query& { return F_DataModule->Q_Khxx; };
        d.openList = &OpenKhListByCk;
    }
    return d;
}

}  // namespace

DocParty SupplierListParty() {
    return listPartyOf(true);
}

DocParty CustomerListParty() {
    return listPartyOf(false);
}

PartyBox* NewInlinePartyBox(bool suppliers, const QString& boxName, QWidget* parent) {
    PartyBoxOptions o;
    o.buttonSuffix = QStringLiteral("Btn");
    o.inlinePanel = true;
    o.panelKeys = true;
    o.shortColumns = true;
    o.countFooter = false;
    o.setCurrent = true;
    return new PartyBox(suppliers ? SupplierListParty() : CustomerListParty(), PartyBoxNames::After(boxName),
                        boxName, parent, parent, o);
}

PartyBox::PartyBox(const DocParty& party, const PartyBoxNames& names, const QString& boxName, QWidget* host,
                   QWidget* parent, const PartyBoxOptions& options)
    : QWidget(parent), party_(party), options_(options), host_(host) {
    QHBoxLayout* lay = nullptr;
    QVBoxLayout* outer = nullptr;
    if (options_.inlinePanel) {
        outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        lay = new QHBoxLayout;
        outer->addLayout(lay);
    } else {
        lay = new QHBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
    }
    lay->setSpacing(2);
    box = new QLineEdit(this);
    box->setObjectName(boxName);
    if (!options_.inlinePanel) box->setMinimumWidth(150);
    SetNameFieldFilter(box);
    lay->addWidget(box, 1);
    button = new QToolButton(this);
    button->setObjectName(boxName + options_.buttonSuffix);
    button->setText(QStringLiteral("…"));
    button->setFocusPolicy(Qt::NoFocus);
    lay->addWidget(button);

    if (options_.ownList) ownList_ = std::make_unique<db::Query>(&Db(), party_.listQuery().name());
    panel = new QFrame(options_.inlinePanel ? static_cast<QWidget*>(this) : host);
    panel->setObjectName(names.panel);
    if (!options_.inlinePanel) {
        panel->setFrameShape(QFrame::Box);
        panel->setAutoFillBackground(true);
    }
    auto* p = new QVBoxLayout(panel);
    if (options_.inlinePanel) p->setContentsMargins(0, 0, 0, 0);
    grid = new DataGrid(panel);
    grid->setObjectName(names.grid);
    grid->SetQuery(&list());
    if (options_.shortColumns) {
        grid->AddColumn(party_.code, QStringLiteral("编号"), 80);
        grid->AddColumn(party_.name, QStringLiteral("名称"), 160);
        grid->AddColumn(party_.pinyin, QStringLiteral("简码"), 70);
        grid->setMinimumHeight(140);
    } else {
        grid->AddColumn(party_.code, QStringLiteral("编号"), 70);
        grid->AddColumn(party_.name, party_.caption + QStringLiteral("名称"), 180);
        grid->AddColumn(party_.contact, QStringLiteral("联系人"), 70);
        grid->AddColumn(party_.phone, QStringLiteral("联系电话"), 100);
        grid->AddColumn(party_.address, QStringLiteral("联系地址"), 160);
    }
    if (options_.countFooter) grid->SetFooterCount(party_.code, QStringLiteral("记录数："));
    p->addWidget(grid, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = NewButton(panel, names.ok, QStringLiteral("确定(F5)"));
    btnExit = NewButton(panel, names.exit, QStringLiteral("退出(Esc)"));
    row->addWidget(btnOK);
    row->addWidget(btnExit);
    p->addLayout(row);
    if (outer) outer->addWidget(panel);
    panel->hide();
    panelGuard_ = panel;

    // textEdited fires for typing but not for setText, so SetParty and SetText neither lose the
    // chosen code here nor open the panel.
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        code_.clear();
        name_.clear();
        ShowPanel(text.trimmed());
    });
    connect(button, &QToolButton::clicked, this, [this] { ShowPanel(QString()); });
    connect(grid, &DataGrid::RowDoubleClicked, this, [this](int) { TakeCurrent(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { TakeCurrent(); });
    connect(btnExit, &QPushButton::clicked, this, &PartyBox::HidePanel);
    for (QWidget* w : std::initializer_list<QWidget*>{box, grid, btnOK, btnExit}) w->installEventFilter(this);
}

PartyBox::~PartyBox() {
    // A panel over the host would outlive the box and the list its grid reads.
    if (!options_.inlinePanel) delete panelGuard_.data();
}

db::Query& PartyBox::list() {
    return ownList_ ? *ownList_ : party_.listQuery();
}

// Both events are consumed but the action runs on the key press alone, so one F5 takes one row.
// With the panel closed, or with a modifier held, the key goes on as usual.
bool PartyBox::eventFilter(QObject* watched, QEvent* e) {
    if (options_.panelKeys && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
        PanelOpen()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_F5 || k->key() == Qt::Key_Escape) && k->modifiers() == Qt::NoModifier) {
            // Accepting the override keeps the window's shortcut from firing; the key press follows.
            e->accept();
            if (e->type() == QEvent::KeyPress) {
                if (k->key() == Qt::Key_F5)
                    TakeCurrent();
                else
                    HidePanel();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

QString PartyBox::ShownCode() const {
    return !code_.isEmpty() && box->text() == name_ ? code_ : QString();
}

void PartyBox::SetText(const QString& text) {
    box->setText(text);
}

void PartyBox::reopenList() {
    party_.openList();
    // The shared list is opened first because the own list copies its SQL text.
    if (ownList_) OpenQuery(*ownList_, party_.listQuery().Sql());
    grid->SetQuery(&list());
}

void PartyBox::Reset() {
    reopenList();
    grid->ClearFilter();
    Clear();
    panel->hide();
}

// The filter is cleared first so that the whole list is searched. A code not found leaves the
// choice as it was; a found one is taken like a pick, with Chosen emitted.
bool PartyBox::TakeCode(const QString& code) {
    grid->ClearFilter();
    if (!grid->Locate(party_.code, code)) return false;
    return TakeCurrent();
}

QString PartyBox::Text() const {
    return box->text().trimmed();
}

// An empty box is a valid answer: true with an empty code. A chosen name gives its code without a
// query; other text is looked up in the table if resolveTypedName_ is set and fails otherwise. On
// failure code is left untouched.
bool PartyBox::Resolve(QString& code) {
    const QString text = Text();
    if (text.isEmpty()) {
        code.clear();
        return true;
    }
    if (!code_.isEmpty() && text == name_) {
        code = code_;
        return true;
    }
    if (!resolveTypedName_) return false;
    // Two matches already show that the name is ambiguous, so no more are kept. A single match is
    // accepted and remembered for the next call; none or two give false. Forbidden partners are
    // not counted.
    QStringList found;
    db::Statement st(Db(), QStringLiteral("select %1 from %2 where %3=?1 and %4=0")
                               .arg(party_.code, party_.table, party_.name, party_.forbidden));
    st.bind(1, text);
    while (st.step() && found.size() < 2) found << db::ValueToText(st.value(0));
    if (found.size() != 1) return false;
    code_ = found.front();
    name_ = text;
    code = code_;
    return true;
}

// With tell, a failure opens the panel filtered by the text where typed names are looked up, and
// shows the message otherwise. An empty box does not fail, so a caller that needs a partner must
// test code too.
bool PartyBox::Resolve(QString& code, bool tell) {
    if (Resolve(code)) return true;
    if (resolveTypedName_) {
        if (tell) ShowPanel(Text());
    } else if (tell) {
        MsgInfo(QStringLiteral("请选择") + party_.caption + QStringLiteral("！"));
    }
    return false;
}

void PartyBox::SetParty(const QString& code, const QString& name) {
    code_ = code;
    name_ = name;
    box->setText(name);
}

void PartyBox::Clear() {
    code_.clear();
    name_.clear();
    box->clear();
}

// The inline panel also counts as closed when a widget between it and the window is hidden, such
// as the page of another tab; the floating one is judged by its own flag alone.
bool PartyBox::PanelOpen() const {
    return options_.inlinePanel ? panel->isVisibleTo(window()) : !panel->isHidden();
}

void PartyBox::ShowPanel(const QString& filter) {
    if (!list().Active()) reopenList();
    if (filter.isEmpty())
        grid->ClearFilter();
    else
        grid->SetQuickFilter(filter, {party_.name, party_.pinyin, party_.code});
    // A row is made current so that F5 or OK has something to take right after typing.
    if (grid->CurrentRow() < 0 && grid->RowCount() > 0) grid->SetCurrentRow(grid->Rows().front());
    if (!options_.inlinePanel) {
        // Worked in the host's coordinates: a box 24 high at y 100 gives at.y() 124, so the panel
        // starts at 126 and the last argument is 98, 2 above the box.
        const QPoint at = box->mapTo(host_, QPoint(0, box->height()));
        PlaceFloatingPanel(panel, QPoint(at.x(), at.y() + 2), QSize(640, 300), at.y() - box->height() - 2);
        panel->raise();
    }
    panel->show();
}

void PartyBox::HidePanel() {
    panel->hide();
}

// An empty list counts as no row, whatever row the grid still reports. Without emptyTakeClears
// nothing then changes and the panel stays open; with it the choice is cleared and announced like
// a pick.
bool PartyBox::TakeCurrent() {
    const int row = grid->RowCount() > 0 ? grid->CurrentRow() : -1;
    if (row < 0 && !options_.emptyTakeClears) return false;
    if (row < 0)
        Clear();
    else
        SetParty(grid->Text(row, party_.code), grid->Text(row, party_.name));
    // The choice and the global are set before Chosen is emitted, so its receivers already read
    // the new code.
    if (options_.setCurrent && party_.current) *party_.current = code_;
    HidePanel();
    emit Chosen();
    return true;
}

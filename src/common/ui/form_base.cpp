#include "common/ui/form_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>
#include <QWindow>

#include <vector>

namespace {

std::function<void()>& helpOpener() {
    static std::function<void()> f;
    return f;
}

std::vector<QPointer<FormBase>>& forms() {
    static std::vector<QPointer<FormBase>> list;
    return list;
}

const QString kRefused = QStringLiteral("!\"%&',=?@[\\]^");

class NameFieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        for (int i = input.size() - 1; i >= 0; --i) {
            if (kRefused.contains(input.at(i))) {
                input.remove(i, 1);
                if (i < pos) --pos;
            }
        }
        return Acceptable;
    }
};

// The frame the window manager puts round a window: that of a window of the program already
// on the screen (a maximised one has none at its sides), and at least a usual title bar and
// border. A window about to be shown is not asked: the platform would remember a frame of
// nothing for it, and place it wrongly.
QMargins frameAllowance(const QWidget* form) {
    QMargins known;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w != form->windowHandle() && w->isExposed() &&
            (w->type() == Qt::Window || w->type() == Qt::Dialog) &&
            !(w->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
            !w->frameMargins().isNull()) {
            known = w->frameMargins();
            break;
        }
    return {qMax(known.left(), 8), qMax(known.top(), 32), qMax(known.right(), 8), qMax(known.bottom(), 8)};
}

// Push buttons ask the style's least width (80 px in most styles) even for a caption of two
// characters; in a window too wide for the screen they may shrink to their captions.
void compactButtons(QWidget* form) {
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        if (b->text().isEmpty() || b->minimumWidth() > 0) continue;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.features = b->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
        int content = b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 4;
        if (!b->icon().isNull()) content += b->iconSize().width() + 4;
        if (b->menu()) content += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        const int least =
            b->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(content, 0), b).width();
        if (least < b->sizeHint().width()) b->setMinimumWidth(least);
    }
}

// A row of buttons (and the stretch that pushes them right), the foot of most windows.
bool isButtonRow(QLayoutItem* item) {
    if (QWidget* w = item->widget()) return qobject_cast<QDialogButtonBox*>(w) != nullptr;
    QLayout* row = item->layout();
    auto* box = qobject_cast<QBoxLayout*>(row);
    if (!box || (box->direction() != QBoxLayout::LeftToRight && box->direction() != QBoxLayout::RightToLeft))
        return false;
    bool buttons = false;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* it = row->itemAt(i);
        if (it->spacerItem()) continue;
        if (!qobject_cast<QAbstractButton*>(it->widget())) return false;
        buttons = true;
    }
    return buttons;
}

}  // namespace

FormBase::FormBase(const QString& name, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const std::pair<int, void (FormBase::*)()> keys[] = {
        {Qt::Key_F5, &FormBase::KeyF5}, {Qt::Key_Escape, &FormBase::KeyEsc}, {Qt::Key_F2, &FormBase::KeyF2},
        {Qt::Key_F9, &FormBase::KeyF9}, {Qt::Key_F1, &FormBase::KeyF1},
    };
    for (const auto& [key, hook] : keys) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this, hook = hook] { (this->*hook)(); });
    }
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FormBase::onFocusWindowChanged);
}

FormBase::~FormBase() {
    if (clearSlot_) clearSlot_();
}

void FormBase::KeyEsc() {
    if (!clickBound(Qt::Key_Escape)) close();
}

void FormBase::KeyF1() {
    if (!clickBound(Qt::Key_F1) && helpOpener()) helpOpener()();
}

void FormBase::BindKey(int key, QAbstractButton* button) {
    // The window's own keys already reach their hooks; a second shortcut for one of them
    // would make both ambiguous and neither would fire.
    const bool own = key == Qt::Key_F5 || key == Qt::Key_Escape || key == Qt::Key_F2 || key == Qt::Key_F9 ||
                     key == Qt::Key_F1;
    if (!own && !bound_.count(key)) {
        auto* sc = new QShortcut(QKeySequence(key), this);
        sc->setContext(Qt::WindowShortcut);
        connect(sc, &QShortcut::activated, this, [this, key] { clickBound(key); });
    }
    bound_[key] = button;
}

std::map<int, QAbstractButton*> FormBase::BoundKeys() const {
    std::map<int, QAbstractButton*> keys;
    for (const auto& [key, button] : bound_)
        if (button) keys[key] = button;
    return keys;
}

bool FormBase::clickBound(int key) {
    auto it = bound_.find(key);
    if (it == bound_.end() || !it->second) return false;
    QAbstractButton* b = it->second;
    if (b->isEnabled() && b->isVisibleTo(this)) b->click();
    return true;
}

void FormBase::reject() {
    if (!FormCloseQuery()) return;
    QDialog::reject();
}

// Another non-modal window of the program took the focus: coming back to this one
// is an activation. Modal windows and message boxes (opened from here) do not count,
// nor do pop-ups, tool tips and the sliding notice.
void FormBase::onFocusWindowChanged(QWindow* w) {
    if (!w || !isVisible() || w == windowHandle()) return;
    if (w->modality() != Qt::NonModal) return;
    if (w->type() != Qt::Window && w->type() != Qt::Dialog) return;
    returnPending_ = true;
}

bool FormBase::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && returnPending_) {
        returnPending_ = false;
        FormActivate();
    }
    return QDialog::event(e);
}

// A window never opens larger than the screen it opens on: it is cut down to the screen,
// and when its layout cannot shrink that far its content scrolls.
bool FormBase::fitToScreen() {
    const QRect screen = this->screen()->availableGeometry();
    const QMargins frame = windowFlags() & Qt::FramelessWindowHint ? QMargins() : frameAllowance(this);
    const QSize room = screen.size().shrunkBy(frame).expandedTo(QSize(200, 150));
    const QSize least = minimumSizeHint().expandedTo(minimumSize());
    const auto tooLarge = [&room](QSize least) {
        return least.width() > room.width() || least.height() > room.height();
    };
    if (!scroll_ && layout() && tooLarge(least)) {
        compactButtons(this);
        // The nested layouts learn of the narrower buttons through posted requests.
        for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout()->activate();
        if (tooLarge(minimumSizeHint().expandedTo(minimumSize()))) {
            scrollContent();
            layout()->activate();
        }
    }
    if (minimumWidth() > room.width() || minimumHeight() > room.height())
        setMinimumSize(minimumSize().boundedTo(room));
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || size().boundedTo(room) == size())
        return false;
    resize(size().boundedTo(room));
    return true;
}

void FormBase::scrollContent() {
    QLayout* outer = layout();
    QLayoutItem* foot = nullptr;
    if (auto* box = qobject_cast<QBoxLayout*>(outer); box && box->direction() == QBoxLayout::TopToBottom &&
                                                      box->count() > 1 &&
                                                      isButtonRow(box->itemAt(box->count() - 1)))
        foot = box->takeAt(box->count() - 1);
    const QMargins margins = outer->contentsMargins();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("formBody"));
    body->setLayout(outer);  // takes the controls with it
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("formScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(body);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll_, 1);
    if (foot) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
        if (foot->widget())
            row->addWidget(foot->widget());
        else
            row->addLayout(foot->layout());
        lay->addLayout(row);
        if (!foot->layout()) delete foot;
    }
}

void FormBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // restored from the task bar: not an opening
    returnPending_ = false;
    FormActivate();
    // Fitted to what the activation filled in: measured earlier, while the window would
    // still grow, the platform places it at the corner of the screen. A window cut down is
    // centred again.
    if (isVisible() && fitToScreen() && !testAttribute(Qt::WA_Moved)) adjustPosition(parentWidget());
}

void FormBase::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (!e->spontaneous()) FormClose();
}

void FormBase::keyPressEvent(QKeyEvent* e) {
    // Enter never presses a default button by itself: the forms say what Enter does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (enterMovesFocus_ && e->modifiers() == Qt::NoModifier) {
            focusNextChild();
            e->accept();
        } else {
            e->ignore();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

void SetHelpOpener(std::function<void()> opener) {
    helpOpener() = std::move(opener);
}

void RegisterForm(FormBase* form) {
    forms().emplace_back(form);
}

void FreeForms() {
    auto& list = forms();
    while (!list.empty()) {
        QPointer<FormBase> f = list.back();
        list.pop_back();
        delete f.data();
    }
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

void SetNameFieldFilter(QLineEdit* edit) {
    edit->setValidator(new NameFieldValidator(edit));
}

QString StripNameFieldChars(const QString& text) {
    QString s = text;
    int pos = 0;
    NameFieldValidator().validate(s, pos);
    return s;
}

#include "common/ui/form_base.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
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
    close();
}

void FormBase::KeyF1() {
    if (helpOpener()) helpOpener()();
}

void FormBase::BindKey(int key, QAbstractButton* button) {
    bound_[key] = button;
}

void FormBase::clickBound(int key) {
    auto it = bound_.find(key);
    if (it == bound_.end() || !it->second) return;
    QAbstractButton* b = it->second;
    if (b->isEnabled() && b->isVisibleTo(this)) b->click();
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

void FormBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;  // restored from the task bar: not an opening
    returnPending_ = false;
    FormActivate();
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

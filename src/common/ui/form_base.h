#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <map>
#include <type_traits>

class QAbstractButton;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWindow;

// The base of every window: a dialog named after its class (its objectName is the
// given name, e.g. "TF_Cgjh"), with the keys of the system and the activation rule.
class FormBase : public QDialog {
    Q_OBJECT
public:
    explicit FormBase(const QString& name, const QString& caption = {}, QWidget* parent = nullptr);
    ~FormBase() override;

    // Runs when the window is shown, and again when the operator comes back to it from
    // another non-modal window of the program; not when a modal window or a message
    // box it opened closes.
    virtual void FormActivate() {}
    // Asked before the window closes; false keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // Runs when the window has closed.
    virtual void FormClose() {}

    // The keys: F5 saves or confirms, Esc closes, F2, F9 and F1 as each window says.
    // By default a key clicks the button bound to it; unbound, Esc closes and F1 opens the help.
    virtual void KeyF5() { clickBound(Qt::Key_F5); }
    virtual void KeyEsc();
    virtual void KeyF2() { clickBound(Qt::Key_F2); }
    virtual void KeyF9() { clickBound(Qt::Key_F9); }
    virtual void KeyF1();

    // Makes a key (Qt::Key_F5, Qt::Key_F3 …) click the button, when the button is enabled and
    // visible. Keys other than those above get a shortcut of their own.
    void BindKey(int key, QAbstractButton* button);
    // The keys bound with BindKey and their buttons.
    std::map<int, QAbstractButton*> BoundKeys() const;
    // Enter moves the focus to the next control (the data-entry forms).
    void SetEnterMovesFocus(bool on) { enterMovesFocus_ = on; }

    void reject() override;

    // Used by Form(): clears the global instance pointer when the window is deleted.
    void setInstanceSlot(std::function<void()> clear) { clearSlot_ = std::move(clear); }

    // The scroll area that holds the window's content when the screen is smaller than its
    // layout allows (its bottom row of buttons stays outside, in sight); nullptr while the
    // window fits as it is.
    QScrollArea* ScrollArea() const { return scroll_; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool clickBound(int key);  // false when nothing is bound to the key
    void onFocusWindowChanged(QWindow* w);
    bool fitToScreen();  // true when the window was cut down
    void scrollContent();

    std::map<int, QPointer<QAbstractButton>> bound_;
    bool returnPending_ = false;
    bool enterMovesFocus_ = false;
    std::function<void()> clearSlot_;
    QScrollArea* scroll_ = nullptr;
};

// The help page that F1 opens (set by the shell).
void SetHelpOpener(std::function<void()> opener);

void RegisterForm(FormBase* form);

// The window kept in a global instance pointer, created on first use:
//   ShowModalForm(Form(F_Cgjh));
template <class T>
T* Form(T*& instance) {
    static_assert(std::is_base_of_v<FormBase, T>, "Form() keeps FormBase windows");
    if (!instance) {
        instance = new T();
        instance->setInstanceSlot([&instance] { instance = nullptr; });
        RegisterForm(instance);
    }
    return instance;
}

// Deletes every window made by Form(), newest first (tests; the end of the program).
void FreeForms();

// Name and search fields refuse ! " % & ' , = ? @ [ \ ] ^ as they are typed;
// pasted text loses them.
void SetNameFieldFilter(QLineEdit* edit);
// A push button with its given name; Enter in the window never presses it by itself.
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption);
// The same characters removed from a text.
QString StripNameFieldChars(const QString& text);

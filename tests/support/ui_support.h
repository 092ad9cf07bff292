#pragma once

#include "common/ui/messages.h"
#include "qt_print.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

class QMenu;

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

class QAbstractItemView;

// The scripted operator of a window test. While alive it records every message,
// answers each question in turn (a question nobody scripted fails the test), drives
// each modal window through a callback instead of blocking, and answers file choosers.
//
//   ScriptedUi ui;
//   ui.Answer("您确定要删除该商品信息吗！", true);
//   ui.Drive("TF_Spxxgl_Modi", [](QDialog& d) { SetText(&d, "tname", "x"); Click(&d, "btnOK"); });
//   form->btnDelClick();
//   EXPECT_EQ(ui.LastText(), "...");
class ScriptedUi : public UiHook {
public:
    ScriptedUi();
    // Restores the previous hook; an answer, window or file name scripted but never used fails the test.
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    // The next question gets this answer; with a text, the question must read exactly so.
    ScriptedUi& Answer(bool yes);
    ScriptedUi& Answer(const QString& question, bool yes);
    // The next yes/no/cancel question (MsgAskCancel) gets this answer; a plain Answer
    // counts there as Yes or No.
    ScriptedUi& AnswerCancel(const QString& question, AskResult answer);
    // The next modal window (with a name: it must be that window) is driven by fn; the
    // window is closed (rejected) afterwards when fn left it open.
    ScriptedUi& Drive(std::function<void(QDialog&)> fn);
    ScriptedUi& Drive(const QString& formName, std::function<void(QDialog&)> fn);
    // The next file or folder chooser returns this path ("" = cancelled).
    ScriptedUi& ChooseFile(const QString& path);

    struct Message {
        MsgKind kind;
        QString title;
        QString text;
    };
    const std::vector<Message>& Messages() const { return messages_; }
    QStringList Texts() const;
    QString LastText() const;
    void Clear() { messages_.clear(); }

    bool message(MsgKind kind, const QString& title, const QString& text) override;
    AskResult askCancel(const QString& title, const QString& text) override;
    int modal(QDialog& form) override;
    QString fileName(FileAsk kind, const QString& caption) override;
    void fileProposed(const QString& suggested) override { proposed_ << suggested; }
    // The names the save choosers proposed, in order.
    const QStringList& Proposed() const { return proposed_; }

private:
    struct Answered {
        QString question;  // empty: any
        bool yes;
        AskResult result = AskResult::No;  // the answer of a yes/no/cancel question
    };
    Answered nextAnswer(const QString& text);
    struct Driver {
        QString name;  // empty: any
        std::function<void(QDialog&)> fn;
    };
    UiHook* previous_;
    std::vector<Message> messages_;
    std::deque<Answered> answers_;
    std::deque<Driver> drivers_;
    std::deque<QString> files_;
    QStringList proposed_;
};

// Installed by the test runner under every test: messages are let through, but a
// question or a modal window that no script answers fails the test instead of blocking.
class StrictUi : public UiHook {
public:
    bool message(MsgKind kind, const QString& title, const QString& text) override;
    int modal(QDialog& form) override;
    QString fileName(FileAsk kind, const QString& caption) override;
};

// The operator says yes to every question (selling below stock, cancelling a check) while it
// lives; a modal window is closed, a file chooser cancelled.
class YesToEverything : public UiHook {
public:
    YesToEverything();
    ~YesToEverything() override;
    YesToEverything(const YesToEverything&) = delete;
    YesToEverything& operator=(const YesToEverything&) = delete;
    bool message(MsgKind, const QString&, const QString&) override { return true; }
    int modal(QDialog&) override;
    QString fileName(FileAsk, const QString&) override { return {}; }
};

// A control of a window by its objectName; throws (failing the test) when missing.
template <class T = QWidget>
T* Child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (!w) throw std::runtime_error(("no control " + name + " in " + root->objectName()).toStdString());
    return w;
}

// Sets or reads a control's value as text: line and text edits, combo boxes (by item
// text), spin boxes, date edits ("yyyy-MM-dd"), check boxes and radio buttons ("1"/"0"),
// labels and buttons (read only).
void SetText(QWidget* root, const QString& name, const QString& text);
QString Text(QWidget* root, const QString& name);
// Types the text into a line edit key by key (validators and key handlers see it).
void TypeText(QWidget* root, const QString& name, const QString& text);
// Selects the entry of a coded combo box carrying that code.
void SelectCode(QWidget* root, const QString& name, const QString& code);
// Clicks a button (or triggers an action) by name; a disabled or hidden one fails the test.
void Click(QWidget* root, const QString& name);
// Presses a key in a window (its shortcuts see it), e.g. PressKey(form, Qt::Key_F5).
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Delivers pending events (window activation and the like).
void ProcessEvents();
// The captions of a menu's shown items, in order.
QStringList ShownActionTexts(const QMenu* menu);
// The text of the preview the action opens, its pages' texts one after the other.
QString PreviewedText(const std::function<void()>& action);

namespace report {
struct PreparedReport;
}
// The items of a prepared report that reach beyond the printable width of their page (the
// paper less its margins), each as "page n: text at left–right mm of width w".
QStringList ItemsBeyondThePrintableWidth(const report::PreparedReport& prepared);

// With SCREENSHOTS=1 in the environment, saves a picture of the window under
// build/screens/<name>.png, to look at what the operator sees. Always checks the window
// for clipped captions (ClippedTexts) and fails the test on any.
void Screenshot(QWidget* window, const QString& name);

// The captions the window shows cut off, one description each: a button, label, check box
// or grid header narrower than its text in its own font and style, and a shown button that
// carries neither text nor icon.
QStringList ClippedTexts(QWidget* window);

// The columns of a list (QTableView and its kin) whose shown cells hold text wider than the
// column, each as "caption: needs n, has m".
QStringList CutCells(const QAbstractItemView* list);

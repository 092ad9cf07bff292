#pragma once

#include <QString>

#include <memory>

class QDialog;
class QMessageBox;

// Message boxes and modal windows of both programs. Every window and every
// posting asks the operator through these, so that a test script can answer
// (see SetUiHook). This header stays free of widget headers: the posting
// library, which has no windows, includes it.

// Information and refusals, title "系统提示".
void MsgInfo(const QString& text);
// A yes/no question, title "信息提醒"; true for Yes. Enter answers the default: Yes,
// or No for a question whose Yes would do what the operator may not mean (a duplicate).
bool MsgAsk(const QString& text, bool defaultYes = true);
// A yes/no/cancel question, title "信息提醒" (the close question of unsaved documents).
enum class AskResult { Yes, No, Cancel };
AskResult MsgAskCancel(const QString& text);
// An error, title "系统提示", with the error icon.
void MsgError(const QString& text);

enum class MsgKind;
// The box MsgInfo, MsgAsk or MsgError shows (with 取消 too for MsgAskCancel), not yet shown: at
// least as wide as its title.
std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const QString& text, bool withCancel = false);

// Shows a window modally and returns its result (QDialog::Accepted or Rejected).
int ShowModalForm(QDialog* form);

// The file and folder choosers; an empty text when the operator cancels.
// filter: "Excel 文件 (*.xlsx)" and the like.
QString AskSaveFileName(const QString& caption, const QString& filter, const QString& suggested = {});
QString AskOpenFileName(const QString& caption, const QString& filter, const QString& folder = {});
QString AskFolder(const QString& caption, const QString& folder = {});

// The test hook: while one is installed, messages and modal windows go to it
// instead of blocking on the screen.
enum class MsgKind { Info, Question, Error };
enum class FileAsk { Save, Open, Folder };

class UiHook {
public:
    virtual ~UiHook() = default;
    // Records the message; for a question, returns the answer.
    virtual bool message(MsgKind kind, const QString& title, const QString& text) = 0;
    // A yes/no/cancel question; by default answered as a yes/no question.
    virtual AskResult askCancel(const QString& title, const QString& text) {
        return message(MsgKind::Question, title, text) ? AskResult::Yes : AskResult::No;
    }
    // Drives the window shown by ShowModalForm; returns its result.
    virtual int modal(QDialog& form) = 0;
    // Answers a file or folder chooser.
    virtual QString fileName(FileAsk kind, const QString& caption) = 0;
    // The name a save chooser proposes, or the folder an open chooser starts in, told just
    // before it is answered.
    virtual void fileProposed(const QString& suggested) { (void)suggested; }
};

// Installs a hook (nullptr restores the real boxes); returns the previous one.
UiHook* SetUiHook(UiHook* hook);
UiHook* CurrentUiHook();

/*
 * Puts messages, questions, modal windows and file choosers to the operator, or to an installed
 * UiHook instead. Each asking function looks at the one global hook first and returns its answer
 * without opening anything on the screen. Otherwise message boxes are built by NewMessageBox and
 * run by the caller, and file choosers use Qt's standard dialogs. Both take the currently active
 * window as parent.
 */
#include "common/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

namespace {

// Not owned here: whoever installs a hook must keep it alive until it is replaced or removed.
UiHook* g_hook = nullptr;

const QString kInfoTitle = QStringLiteral("系统提示");
const QString kAskTitle = QStringLiteral("信息提醒");
// The title bar's icon and its buttons (minimise, maximise, close) beside the title.
const int kTitleBarRoom = 150;

// An open modal window comes first, so that a box raised from it appears above it and not behind.
// The result may be null when the program has no active window.
QWidget* dialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

}  // namespace

std::unique_ptr<QMessageBox> NewMessageBox(MsgKind kind, const QString& text, bool withCancel) {
    const QString& title = kind == MsgKind::Question ? kAskTitle : kInfoTitle;
    const QMessageBox::Icon icon = kind == MsgKind::Question ? QMessageBox::Question
                                   : kind == MsgKind::Error  ? QMessageBox::Critical
                                                             : QMessageBox::Information;
    auto box = std::make_unique<QMessageBox>(icon, title, text, QMessageBox::NoButton, dialogParent());
    if (kind == MsgKind::Question) {
        QPushButton* yes = box->addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        QPushButton* no = box->addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box->setDefaultButton(yes);
        // Esc and the title bar's close button answer No in a yes/no question. With the cancel
        // button added they answer Cancel instead, so closing the box is not taken for a No.
        box->setEscapeButton(no);
        if (withCancel) box->setEscapeButton(box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    } else {
        box->addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    }
    // A short text would leave the box narrower than its title ("系…示"): a strut as wide as the
    // title with the title bar's icon and buttons keeps it whole.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont bold = box->font();
        bold.setBold(true);
        // The title is measured in bold with half as much again for a wider title bar font: a
        // title 80 pixels wide gives 80 * 3 / 2 + 150 = 270.
        const int least = QFontMetrics(bold).horizontalAdvance(title) * 3 / 2 + kTitleBarRoom;
        // The strut has no height and sits in a new last row across all columns, so it widens the
        // box without moving its contents. The layout takes ownership of it.
        grid->addItem(new QSpacerItem(least, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    return box;
}

// The previous hook is returned so that a caller can put it back afterwards, which lets hooks be
// nested.
UiHook* SetUiHook(UiHook* hook) {
    UiHook* old = g_hook;
    g_hook = hook;
    return old;
}

UiHook* CurrentUiHook() {
    return g_hook;
}

void MsgInfo(const QString& text) {
    if (g_hook) {
        g_hook->message(MsgKind::Info, kInfoTitle, text);
        return;
    }
    NewMessageBox(MsgKind::Info, text)->exec();
}

void MsgError(const QString& text) {
    if (g_hook) {
        g_hook->message(MsgKind::Error, kInfoTitle, text);
        return;
    }
    NewMessageBox(MsgKind::Error, text)->exec();
}

bool MsgAsk(const QString& text, bool defaultYes) {
    if (g_hook) return g_hook->message(MsgKind::Question, kAskTitle, text);
    const auto box = NewMessageBox(MsgKind::Question, text);
    // In a box without a cancel button the escape button is No, so this makes Enter answer No. A
    // hook is not told of the default.
    if (!defaultYes) box->setDefaultButton(qobject_cast<QPushButton*>(box->escapeButton()));
    box->exec();
    // Only a click on the Yes button counts as consent; a box closed with no button clicked gives
    // false.
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

AskResult MsgAskCancel(const QString& text) {
    if (g_hook) return g_hook->askCancel(kAskTitle, text);
    const auto box = NewMessageBox(MsgKind::Question, text, true);
    box->exec();
    // No clicked button is treated as Cancel, the answer that commits to nothing.
    const QMessageBox::ButtonRole role =
        box->clickedButton() ? box->buttonRole(box->clickedButton()) : QMessageBox::RejectRole;
    if (role == QMessageBox::YesRole) return AskResult::Yes;
    if (role == QMessageBox::NoRole) return AskResult::No;
    return AskResult::Cancel;
}

int ShowModalForm(QDialog* form) {
    if (g_hook) return g_hook->modal(*form);
    // Keep the window above the one that opened it.
    if (QWidget* opener = dialogParent(); opener && opener != form && !form->parentWidget()) {
        // Asking for the id forces the native window to be created; before that windowHandle()
        // would be null and the link could not be set.
        form->winId();
        if (form->windowHandle() && opener->windowHandle())
            form->windowHandle()->setTransientParent(opener->windowHandle());
    }
    return form->exec();
}

QString AskSaveFileName(const QString& caption, const QString& filter, const QString& suggested) {
    if (g_hook) {
        // The proposal is announced before the answer is asked for, so a hook can base its file
        // name on it. The filter is not passed on.
        g_hook->fileProposed(suggested);
        return g_hook->fileName(FileAsk::Save, caption);
    }
    return QFileDialog::getSaveFileName(dialogParent(), caption, suggested, filter);
}

QString AskOpenFileName(const QString& caption, const QString& filter, const QString& folder) {
    if (g_hook) {
        g_hook->fileProposed(folder);
        return g_hook->fileName(FileAsk::Open, caption);
    }
    return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
}

QString AskFolder(const QString& caption, const QString& folder) {
    // Unlike the two file choosers, the starting folder is not announced to the hook.
    if (g_hook) return g_hook->fileName(FileAsk::Folder, caption);
    return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
}

#include "common/ui/messages.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

namespace {

UiHook* g_hook = nullptr;

const QString kInfoTitle = QStringLiteral("系统提示");
const QString kAskTitle = QStringLiteral("信息提醒");

QWidget* dialogParent() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

void showBox(QMessageBox::Icon icon, const QString& text) {
    QMessageBox box(icon, kInfoTitle, text, QMessageBox::NoButton, dialogParent());
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.exec();
}

}  // namespace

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
    showBox(QMessageBox::Information, text);
}

void MsgError(const QString& text) {
    if (g_hook) {
        g_hook->message(MsgKind::Error, kInfoTitle, text);
        return;
    }
    showBox(QMessageBox::Critical, text);
}

bool MsgAsk(const QString& text, bool defaultYes) {
    if (g_hook) return g_hook->message(MsgKind::Question, kAskTitle, text);
    QMessageBox box(QMessageBox::Question, kAskTitle, text, QMessageBox::NoButton, dialogParent());
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

AskResult MsgAskCancel(const QString& text) {
    if (g_hook) return g_hook->askCancel(kAskTitle, text);
    QMessageBox box(QMessageBox::Question, kAskTitle, text, QMessageBox::NoButton, dialogParent());
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return AskResult::Yes;
    if (box.clickedButton() == no) return AskResult::No;
    return AskResult::Cancel;
}

int ShowModalForm(QDialog* form) {
    if (g_hook) return g_hook->modal(*form);
    // Keep the window above the one that opened it.
    if (QWidget* opener = dialogParent(); opener && opener != form && !form->parentWidget()) {
        form->winId();
        if (form->windowHandle() && opener->windowHandle())
            form->windowHandle()->setTransientParent(opener->windowHandle());
    }
    return form->exec();
}

QString AskSaveFileName(const QString& caption, const QString& filter, const QString& suggested) {
    if (g_hook) {
        g_hook->fileProposed(suggested);
        return g_hook->fileName(FileAsk::Save, caption);
    }
    return QFileDialog::getSaveFileName(dialogParent(), caption, suggested, filter);
}

QString AskOpenFileName(const QString& caption, const QString& filter, const QString& folder) {
    if (g_hook) return g_hook->fileName(FileAsk::Open, caption);
    return QFileDialog::getOpenFileName(dialogParent(), caption, folder, filter);
}

QString AskFolder(const QString& caption, const QString& folder) {
    if (g_hook) return g_hook->fileName(FileAsk::Folder, caption);
    return QFileDialog::getExistingDirectory(dialogParent(), caption, folder);
}

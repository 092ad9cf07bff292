/*
 * Sends modal dialogs, messages, questions and file prompts through one shared table of
 * replaceable functions. The free functions look the table up on each call, so a replaced entry
 * takes effect from the next call on.
 */
#include "platform/report/ui_hooks.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

namespace report {

namespace {

UiHooks defaults() {
    UiHooks h;
    h.runModal = [](QDialog& d) { return d.exec(); };
    h.message = [](const QString& text) {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("系统提示"), text);
    };
    // Only a click on Yes gives true; closing the box counts as no.
    h.ask = [](const QString& text) {
        return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("信息提醒"), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    h.fileName = [](QWidget* parent, const QString& caption, const QString& suggested, const QString& filter,
                    bool save) {
        return save ? QFileDialog::getSaveFileName(parent, caption, suggested, filter)
                    : QFileDialog::getOpenFileName(parent, caption, suggested, filter);
    };
    return h;
}

}  // namespace

UiHooks& Hooks() {
    // Built on the first call and handed out by reference, so a caller can replace a single entry
    // and keep the other defaults.
    static UiHooks hooks = defaults();
    return hooks;
}

int RunModal(QDialog& dialog) {
    return Hooks().runModal(dialog);
}
void ShowMessage(const QString& text) {
    Hooks().message(text);
}
bool Ask(const QString& text) {
    return Hooks().ask(text);
}
QString AskFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter,
                    bool save) {
    return Hooks().fileName(parent, caption, suggested, filter, save);
}

}  // namespace report

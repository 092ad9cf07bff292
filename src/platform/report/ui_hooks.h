#pragma once

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace report {

// How the report windows show dialogs and messages. The defaults use Qt directly; the
// application routes them through its own message boxes and modal driver, and tests script them.
struct UiHooks {
    // Runs a modal dialog (designer, preview, printer dialog) and returns its result.
    std::function<int(QDialog&)> runModal;
    // Shows a message under the title "系统提示".
    std::function<void(const QString&)> message;
    // Asks a yes/no question under the title "信息提醒".
    std::function<bool(const QString&)> ask;
    // Asks for a file name to write (save) or read; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggested,
                          const QString& filter, bool save)>
        fileName;
};

UiHooks& Hooks();

int RunModal(QDialog& dialog);
void ShowMessage(const QString& text);
bool Ask(const QString& text);
QString AskFileName(QWidget* parent, const QString& caption, const QString& suggested, const QString& filter,
                    bool save);

}  // namespace report

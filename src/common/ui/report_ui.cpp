/*
 * Hooks the report module's dialogs, messages, questions and file choosers up to the program's own
 * functions, which takes effect for report windows opened after the call.
 */
#include "common/ui/report_ui.h"

#include "common/ui/messages.h"
#include "platform/report/ui_hooks.h"

#include <QDialog>

void RouteReportUi() {
    report::UiHooks& h = report::Hooks();
    h.runModal = [](QDialog& dialog) { return ShowModalForm(&dialog); };
    h.message = [](const QString& text) { MsgInfo(text); };
    h.ask = [](const QString& text) { return MsgAsk(text); };
    // The hook receives the suggested name before the filter, while both Ask functions take the
    // filter first; the parent widget is not used.
    h.fileName = [](QWidget*, const QString& caption, const QString& suggested, const QString& filter,
                    bool save) {
        return save ? AskSaveFileName(caption, filter, suggested)
                    : AskOpenFileName(caption, filter, suggested);
    };
}

/*
 * Sets up the Qt application object and guards its event handling. The constructor loads the
 * Chinese texts, sends error messages to MsgInfo and routes the report windows; after that, events
 * pass through notify, which hands database errors and standard exceptions to the error handler.
 */
#include "common/ui/application.h"

#include "common/app_errors.h"
#include "common/ui/messages.h"
#include "common/ui/report_ui.h"
#include "platform/db/database.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallQtTranslations() {
    auto* t = new QTranslator(qApp);
    if (!t->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return nullptr;
    }
    QCoreApplication::installTranslator(t);
    return t;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    InstallQtTranslations();
    // The handler's title is always "系统提示", the title MsgInfo gives.
    SetErrorMessageShower([](const QString& text, const QString&) { MsgInfo(text); });
    RouteReportUi();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        ApplicationEvents1Exception(e);
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    // Reached only after a caught exception: the event counts as not handled, and the program runs
    // on.
    return false;
}

#include "common/ui/application.h"

#include "common/app_errors.h"
#include "platform/db/database.h"

#include <QMessageBox>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    SetErrorMessageShower([](const QString& text, const QString& title) {
        QMessageBox::information(QApplication::activeWindow(), title, text);
    });
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        ApplicationEvents1Exception(e.message());
    } catch (const std::exception& e) {
        ApplicationEvents1Exception(QString::fromUtf8(e.what()));
    }
    return false;
}

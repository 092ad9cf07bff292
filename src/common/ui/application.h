#pragma once

#include <QApplication>

// The QApplication of both programs: an exception that escapes an event handler
// reaches the application-wide error handler instead of ending the program.
class QTranslator;

// Qt's own dialogs (file choosers, standard buttons) in Chinese: Qt's translations
// qtbase_zh_CN from its translations folder, installed into the running application.
// Returns the translator, or nullptr when the translations are not on the machine.
QTranslator* InstallQtTranslations();

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

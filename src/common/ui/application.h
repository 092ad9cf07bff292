#pragma once

#include <QApplication>

// The QApplication of both programs: an exception that escapes an event handler
// reaches the application-wide error handler instead of ending the program.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

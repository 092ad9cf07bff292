#pragma once

#include <QString>
#include <functional>

// The application-wide handler for errors no window caught. A message naming the
// database file means the file cannot be used: the operator is told and the program ends.
struct ErrorVerdict {
    QString text;
    bool endProgram = false;
};
ErrorVerdict ApplicationErrorVerdict(const QString& message);

// The message of a data folder or database file that cannot be written, naming the folder;
// the handler shows it as it stands and ends the program.
QString ReadOnlyDataMessage(const QString& folder);

void ApplicationEvents1Exception(const QString& message);

// How the handler shows its message and ends the program; the window layer and tests set them.
void SetErrorMessageShower(std::function<void(const QString& text, const QString& title)> shower);
void SetProgramEnder(std::function<void(int code)> ender);

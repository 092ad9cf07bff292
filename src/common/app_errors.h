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

void ApplicationEvents1Exception(const QString& message);

// How the handler shows its message and ends the program; the window layer and tests set them.
void SetErrorMessageShower(std::function<void(const QString& text, const QString& title)> shower);
void SetProgramEnder(std::function<void(int code)> ender);

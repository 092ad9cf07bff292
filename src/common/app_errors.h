#pragma once

#include <QString>
#include <functional>

namespace db {
class DbError;
}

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

// How the handler words a database failure the program goes on after; a program may word it
// in its own terms (the till: nothing of the step was saved). A failure of the file itself
// keeps its message, the one that ends the program.
void SetDbFailureWording(std::function<QString(const db::DbError&)> wording);
QString DbFailureText(const db::DbError& e);

// How the handler shows its message and ends the program; the window layer and tests set them.
void SetErrorMessageShower(std::function<void(const QString& text, const QString& title)> shower);
void SetProgramEnder(std::function<void(int code)> ender);

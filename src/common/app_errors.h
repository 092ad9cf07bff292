#pragma once

#include <QString>
#include <functional>

namespace db {
class DbError;
}

// The application-wide handler for errors no window caught. A database failure is judged by
// its code: only a database that cannot be opened or is damaged ends the program (the operator
// is told first); after any other (a full disk, a read-only file, a lock time-out, a lost server)
// nothing of the step was saved and the program goes on. An error of any other kind ends the
// program when its message names the database file.
struct ErrorVerdict {
    QString text;
    bool endProgram = false;
};
ErrorVerdict ApplicationErrorVerdict(const QString& message);
ErrorVerdict ApplicationErrorVerdict(const db::DbError& e);

// The message of a data folder or database file that cannot be written at start, naming the
// folder; the handler shows it as it stands and ends the program.
QString ReadOnlyDataMessage(const QString& folder);

void ApplicationEvents1Exception(const QString& message);
void ApplicationEvents1Exception(const db::DbError& e);

// How the handler words a database failure the program goes on after; a program may word it
// in its own terms (the till: nothing of the step was saved). A failure that ends the program
// keeps its message.
void SetDbFailureWording(std::function<QString(const db::DbError&)> wording);
QString DbFailureText(const db::DbError& e);

// How the handler shows its message and ends the program; the window layer and tests set them.
void SetErrorMessageShower(std::function<void(const QString& text, const QString& title)> shower);
void SetProgramEnder(std::function<void(int code)> ender);

#pragma once

#include <QString>

// One operator at one workstation at a time: documents record their operator, and two logins
// of one operator would share each other's unsaved lines. A login claims its operator in the
// database (the file, or the server that every workstation shares); the running program keeps
// the claim fresh, and a claim left by a program that died lapses after a short time.

// Who this program is: a token of its own (one per running program), the machine and the program.
struct LoginSeat {
    QString token;
    QString host;
    QString program;  // "mavqe" or "tirul"
};
LoginSeat& ThisLoginSeat();

// A claim not renewed for this many seconds belongs to a program that is no longer running.
constexpr int kLoginLeaseSeconds = 90;
// How often the running program renews its claim.
constexpr int kLoginRenewSeconds = 20;

// Claims `operatorName` for this program, giving up any other operator it held. Returns ""
// when the login may go on, else the refusal to show.
QString ClaimOperatorLogin(const QString& operatorName);
// Renews this program's claim (the program's timer calls it); never fails aloud. False when it
// could not (a busy database, a statement still reading, a lost connection): try again soon.
bool RenewOperatorLogin();
// Gives the claim up (at the program's end, or before it opens another database).
void ReleaseOperatorLogin();

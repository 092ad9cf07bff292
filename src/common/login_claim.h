#pragma once

#include <QString>

#include <functional>

// One operator at one workstation at a time: documents record their operator, and two
// workstations logged in as one operator would share each other's unsaved lines. A login claims
// its operator in the database (the file, or the server that every workstation shares): one row
// per running program. The programs of one machine (the back office and the till) may share an
// operator; another machine is refused while the claim is fresh. The running program keeps its
// claim fresh; a claim left by a program that died lapses after a short time, and at once on
// its own machine, where the program can be seen to be gone.

// Who this program is: a token of its own (one per running program), the machine, the program
// and its process (the id and its start, so that a reused process id is not taken for it).
struct LoginSeat {
    QString token;
    QString host;     // the machine's name, shown in messages
    QString machine;  // the machine's own id: the same workstation whatever its name
    QString program;  // "mavqe" or "tirul"
    qint64 pid = 0;
    QString started;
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
// When another workstation has taken the operator meanwhile, the claim is lost: the handler set
// below is told, and nothing more is saved under the operator until the next login.
bool RenewOperatorLogin();
// Gives the claim up (at the program's end, or before it opens another database).
void ReleaseOperatorLogin();

// The operator this program lost to another workstation ("" while its claim holds).
QString LostOperatorLogin();
// What a save refuses with while the claim is lost ("" while it holds).
QString LostLoginRefusal();
// Called once when the claim is found lost, with the message to show (the program locks its
// screen until a login succeeds).
void SetLostLoginHandler(std::function<void(const QString& message)> handler);

// Whether the process recorded for a claim is running on this machine; the start recorded
// with it, "" when no such process runs.
bool LoginProcessRunning(qint64 pid, const QString& started);
QString LoginProcessStart(qint64 pid);

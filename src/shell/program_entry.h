#pragma once

#include <QString>

#include <functional>

// The start of a program: one running copy (a second start ends silently), the splash,
// the main window, the data module, then the message loop.
struct ProgramStart {
    QString lockName;                        // "qomavqe", "qotirul"
    std::function<void()> createMainWindow;  // after the splash, before the data module
    std::function<void()> showMainWindow;    // in the message loop: skin, login, show
};
int RunProgram(int& argc, char** argv, const ProgramStart& start);

class TF_DataModule;
// Opens the database at start: a server out of reach gets one chance to correct the settings;
// any other failure goes to the application-wide handler (a damaged or read-only database
// file ends the program). False when the program is to end.
bool ConnectAtStart(TF_DataModule& dataModule);

// The back office mavqe. The business folders have registered their windows before.
int ProgramEntry(int& argc, char** argv);

// F1 in every window: the help window where the program has it, else the help page
// readme.htm in the web browser.
void OpenHelpPage();

// Ends the program: the message loop ends once the current handler returns, and code that
// would go on (the main window's first showing after a cancelled login) asks first.
void EndProgram();
bool ProgramEndRequested();
// Forgets a request to end (tests).
void ClearProgramEnd();

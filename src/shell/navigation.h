#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The entries of the main window: each entry's buttons, the rights it tests, the window it
// opens (by registered class name) and the function named in its refusal. One handler
// serves them all.
struct NavEntry {
    enum class Action {
        OpenWindow,      // the registered window className
        ChangeOperator,  // the login in change-of-operator mode
        CloseMain,       // the main window's closing question
        TillViewsMenu,   // the pop-up menu of the till views
    };
    QStringList buttons;           // every button (or menu item) that runs this entry
    QString group;                 // rights group: cggl, xsgl, kcgl, wlzk, tjgl, rcgl, qtcz
    std::vector<int> positions;    // tested in order; none: no test
    QString className;             // "TF_Cgjh"
    QString refusal;               // T in "您没有权限进行" + T
    QString caption;               // put on the window before it shows (empty: its own)
    bool resetFormParam4 = false;  // FormParam4 := "0" before showing
    Action action = Action::OpenWindow;
};

const std::vector<NavEntry>& NavEntries();
// The entry a button or menu item runs; nullptr for a name no entry lists.
const NavEntry* FindNavEntry(const QString& button);

// "您没有权限进行" + T + "\r\n\r\n" + "或者没有可用的仓库。"
QString NavRefusalText(const QString& function);

// False when the entry's window is not registered by any folder of this program.
bool NavEntryAvailable(const NavEntry& entry);

// Tests the rights in order (the first one held opens), refuses with the entry's text
// when none is held, otherwise sets the entry's hand-over values and shows its window,
// created on first use, modally. Only for entries that open a window.
void OpenNavWindow(const NavEntry& entry);

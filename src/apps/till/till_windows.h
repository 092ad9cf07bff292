#pragma once

#include "members/register_members_windows.h"
#include "pos/register_till_windows.h"
#include "shell/shell_windows.h"

// The till registers its own windows and the shell's and member desk's windows it opens by
// class name (login, lock, password change, receipt settings, points redemption …).
inline void RegisterTillProgramWindows() {
    RegisterShellWindows();
    RegisterMembersWindows();
    RegisterTillWindows();
}

#pragma once

// Registers the windows of the shell that other parts open by class name: the login
// (the till's login runs it with LoginMode "PosLogin"), the screen lock, the skin
// chooser and the password change.
void RegisterShellWindows();

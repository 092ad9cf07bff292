#pragma once

// Registers the windows of operators, roles, the log viewer, the maintenance hub with
// help, about and note pad, the reminders and the daily tip by their class names, and
// makes F1 open the help window.
void RegisterOperatorWindows();

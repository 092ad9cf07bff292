#pragma once

// Registers the windows of operators, roles, the log viewer, the maintenance hub with
// help, about and note pad, the reminders and the daily tip by their class names (F1
// opens the registered help window TF_Rjbz).
void RegisterOperatorWindows();

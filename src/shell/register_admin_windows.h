#pragma once

// Registers the administration windows by class name: settings, backup, settlement,
// clearing, the first-use wizard and account sets.
void RegisterAdminWindows();

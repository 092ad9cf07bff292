#pragma once

// Registers the master-data windows by class name with the main window's navigation and
// with the other folders' forms that open them (the purchase forms' "add goods", the member
// forms' camera and picture viewer).
void RegisterMasterdataWindows();

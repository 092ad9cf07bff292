#pragma once

// Registers the purchasing windows by class name (navigation, first-use wizard, and the
// pickers, editors and imports the document windows open by name).
void RegisterPurchasingWindows();

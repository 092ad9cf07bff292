#pragma once

// Registers the inventory windows by class name.
void RegisterInventoryWindows();

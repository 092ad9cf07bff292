#pragma once

// Registers the cash and bank, expense and income and fixed-asset windows by class name.
void RegisterCashWindows();

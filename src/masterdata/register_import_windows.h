#pragma once

// Registers the Excel imports, the price adjustment and bulk wholesale prices, the barcode
// labels and the branch windows by class name, for the windows that open them.
void RegisterImportWindows();

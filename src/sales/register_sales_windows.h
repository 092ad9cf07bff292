#pragma once

// The sales windows, opened by class name.
void RegisterSalesWindows();

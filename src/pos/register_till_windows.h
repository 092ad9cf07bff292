#pragma once

// The till's own windows, by class name; the till program registers them at start with the
// shell's and the member desk's windows it opens.
void RegisterTillWindows();

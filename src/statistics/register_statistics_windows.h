#pragma once

// Registers the statistics windows by class name.
void RegisterStatisticsWindows();

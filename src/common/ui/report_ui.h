#pragma once

// The report windows (preview, designer, printer dialog) and their messages and file
// choosers go through the program's message boxes and modal driver, so that they look
// like every other window and a test script drives them.
void RouteReportUi();

#pragma once
// How a window's lists read after an action (its opening, a query): the time to its first rows,
// to the last row of every list read in portions, and the longest the window stood still in
// between (one pass of the event loop: a portion read, the rows shown). Header only: every
// file of this folder is a benchmark program of its own.

#include "common/ui/data_grid.h"
#include "platform/db/query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>

struct ReadPhases {
    double firstMs = -1;  // the action returned with its first rows shown
    double endMs = -1;    // every list read to its end (-1: not within the limit)
    double stillMs = 0;   // the longest pass of the event loop while reading on
    qint64 rows = 0;      // rows of the longest list at the end
};

// The lists of the window still reading on.
inline bool WindowListsReading(QWidget& window) {
    for (DataGrid* g : window.findChildren<DataGrid*>())
        if (g->Query() && g->Query()->Active() && g->Query()->Incomplete()) return true;
    return false;
}

inline qint64 WindowLongestList(QWidget& window) {
    qint64 most = 0;
    for (DataGrid* g : window.findChildren<DataGrid*>())
        if (g->Query() && g->Query()->Active()) most = std::max<qint64>(most, g->Query()->RecordCount());
    return most;
}

// Called when the action has returned, `clock` started just before it: runs the event loop
// until no list of the window reads on, or limitMs after the action began.
inline ReadPhases ReadWindowToEnd(QWidget& window, const QElapsedTimer& clock, double limitMs) {
    ReadPhases p;
    p.firstMs = clock.nsecsElapsed() / 1e6;
    QElapsedTimer pass;
    for (;;) {
        pass.start();
        QCoreApplication::processEvents();
        p.stillMs = std::max(p.stillMs, pass.nsecsElapsed() / 1e6);
        if (!WindowListsReading(window)) {
            p.endMs = clock.nsecsElapsed() / 1e6;
            break;
        }
        if (clock.nsecsElapsed() / 1e6 > limitMs) break;
    }
    p.rows = WindowLongestList(window);
    return p;
}

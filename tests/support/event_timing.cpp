/*
 * Measures how long the event loop is held up while a window's lists load. ReadToEnd resets the
 * application's longest time, runs events until ListsReading turns false or the limit passes, and
 * notes when the footers are done.
 */
#include "support/event_timing.h"

#include "common/ui/data_grid.h"
#include "common/ui/data_grid_model.h"

#include <QElapsedTimer>

#include <algorithm>

bool TimedApplication::notify(QObject* receiver, QEvent* e) {
    // A nested event is already inside the outer event's time.
    if (depth_ > 0) return QApplication::notify(receiver, e);
    ++depth_;
    QElapsedTimer clock;
    clock.start();
    bool done;
    try {
        done = QApplication::notify(receiver, e);
    } catch (...) {
        // Without this, later events would all pass as nested and go untimed.
        --depth_;
        throw;
    }
    --depth_;
    longestNs_ = std::max(longestNs_, clock.nsecsElapsed());
    return done;
}

bool ListsReading(const QWidget& window) {
    // A window whose figures follow after it showed says so by its property "filling".
    if (window.isVisible() && window.property("filling").toBool()) return true;
    // A grid on a hidden tab counts too while its window is visible; FootersCounting looks at
    // visible grids only.
    for (const DataGrid* g : window.findChildren<DataGrid*>())
        if (g->Query() && g->Query()->Incomplete() && g->window()->isVisible()) return true;
    return false;
}

ReadingTimes ReadToEnd(const QWidget& window, double limitMs) {
    ReadingTimes t;
    auto* app = dynamic_cast<TimedApplication*>(QCoreApplication::instance());
    if (app) app->resetLongest();
    QElapsedTimer clock;
    clock.start();
    bool counting = FootersCounting(window);
    while (ListsReading(window)) {
        if (counting && !FootersCounting(window)) {
            counting = false;
            t.footerMs = clock.nsecsElapsed() / 1e6;
        }
        // Checked between rounds of events, so one long event can overrun the limit.
        if (clock.nsecsElapsed() / 1e6 > limitMs) {
            t.ended = false;
            break;
        }
        QCoreApplication::processEvents();
    }
    t.toEndMs = clock.nsecsElapsed() / 1e6;
    // Footers still counting when the loop ends get the whole time; with none counting at the
    // start, footerMs stays 0.
    if (counting) t.footerMs = t.toEndMs;
    if (app) t.longestStepMs = app->longestMs();
    return t;
}

bool FootersCounting(const QWidget& window) {
    for (const DataGrid* g : window.findChildren<DataGrid*>()) {
        if (!g->isVisible() || !g->Query() || !g->Query()->Incomplete()) continue;
        for (const GridColumnLayout& c : g->ColumnLayout())
            if (g->FooterText(c.field).endsWith(GridModel::kCountingText)) return true;
    }
    return false;
}

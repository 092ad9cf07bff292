#pragma once

// How a window answers while its lists read on: each event the program delivers timed, the
// longest of them the longest the operator waits for the window to answer.

#include <QApplication>
#include <QWidget>

// An application that times each event it delivers outside another event.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* e) override;
    void resetLongest() { longestNs_ = 0; }
    double longestMs() const { return longestNs_ / 1e6; }

private:
    int depth_ = 0;
    qint64 longestNs_ = 0;
};

// Whether a list of the window still has rows to read, or the window figures to fill in.
bool ListsReading(const QWidget& window);
// Whether a shown list's footer still waits for its figures ("统计中…").
bool FootersCounting(const QWidget& window);

struct ReadingTimes {
    double toEndMs = 0;        // until every list of the window has read its last row
    double longestStepMs = 0;  // the longest event meanwhile (TimedApplication only)
    bool ended = true;         // false: still reading when the limit came
    double footerMs = 0;       // until every shown footer has its figures
};

// Lets the events run until every list of the window has read its last row, at most limitMs.
ReadingTimes ReadToEnd(const QWidget& window, double limitMs = 60000);

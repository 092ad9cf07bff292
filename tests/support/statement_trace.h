#pragma once

#include <QString>
#include <QVariantList>

#include <vector>

// A statement a bench saw run, with when it began (ms from the step's start).
struct TracedStatement {
    double atMs;
    QString sql;
    QVariantList values;
};

// Prints each statement with the time from its start to the next one's (the last one's to
// endMs), its first `width` characters, and the plan of those that took planMs or more
// (EXPLAIN ANALYZE on the server, EXPLAIN QUERY PLAN on the file), to standard error.
void PrintStatementTrace(const std::vector<TracedStatement>& traced, double endMs, double planMs, int width);

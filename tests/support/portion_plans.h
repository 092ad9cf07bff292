#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <vector>

// The statements of the portions a list reads while one lives, for checking how the engine
// plans them: on the embedded engine with their values written in (its own expansion), on the
// server as the layer ran them, with the values bound.
class PortionTrace {
public:
    PortionTrace();
    ~PortionTrace();
    PortionTrace(const PortionTrace&) = delete;
    PortionTrace& operator=(const PortionTrace&) = delete;
    QStringList portions;
    std::vector<QVariantList> values;  // per portion (none on the embedded engine)

private:
    static int traced(unsigned, void* self, void* statement, void*);
};

// The embedded engine's plan of a statement when a step of it sorts the rows (a temporary
// tree for the order); empty when it walks an index of its order. `within`: only the steps
// under the one so named ("CO-ROUTINE d1", one source of a list of several read together).
// `rightPart`: a sort of the order's later terms within each value of its first ones counts
// too (all the rows of one account sorted at each portion).
QString SortingStep(const QString& sql, const QString& within = {}, bool rightPart = false);

// How a portion fails to seek, on the engine that runs the tests; empty when it seeks. A portion
// of several ranges merges their few rows: each range walks an index of its order. On the
// embedded engine: a step sorting the rows. On the server, the portion read at most `rows` a
// range (its limits lowered to that) and run with its values: a scan of the whole of a table of
// more than `tableRows` rows, no index, or, placed after a row read, more rows read by its scans
// than `perRow` times what it may return (a walk over the rows before the last one read, or a
// sort of every row). The fault comes with the plan.
QString PortionPlanFault(const QString& sql, const QVariantList& values, int rows = 100, int perRow = 40,
                         double tableRows = 20000);

// How a statement on the server lowers texts of the columns `among` names row by row; empty when
// it does not. A sort, hash, merge or group keyed by such a case-blind text, or a filter comparing
// one (each row's text lowered at each comparison). The fault comes with the plan.
QString ServerLoweringFault(const QString& sql, const QVariantList& values,
                            const std::function<bool(const QString& column)>& among);

// A plan test's goods on the server: `count` goods of class 9001 (食品), codes G000001 on,
// stock 0..49 and a floor of 10, as a busy shop's goods for the planner's statistics.
void InsertPlanGoods(int count);

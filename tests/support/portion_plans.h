#pragma once

#include <QString>
#include <QStringList>

// The statements of the portions a list reads while one lives, their values written in (the
// embedded engine's own expansion), for checking how the engine plans them.
class PortionTrace {
public:
    PortionTrace();
    ~PortionTrace();
    PortionTrace(const PortionTrace&) = delete;
    PortionTrace& operator=(const PortionTrace&) = delete;
    QStringList portions;

private:
    static int traced(unsigned, void* self, void* statement, void*);
};

// The embedded engine's plan of a statement when a step of it sorts the rows (a temporary
// tree for the order); empty when it walks an index of its order. `within`: only the steps
// under the one so named ("CO-ROUTINE d1", one source of a list of several read together).
// `rightPart`: a sort of the order's later terms within each value of its first ones counts
// too (all the rows of one account sorted at each portion).
QString SortingStep(const QString& sql, const QString& within = {}, bool rightPart = false);

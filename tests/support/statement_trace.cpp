/*
 * Prints a timing line for each traced statement and re-runs the slow ones through the database's
 * own explain command to show their plan.
 */
#include "support/statement_trace.h"

#include "common/data_module.h"
#include "platform/db/database.h"

#include <cstdio>
#include <exception>

void PrintStatementTrace(const std::vector<TracedStatement>& traced, double endMs, double planMs, int width) {
    for (size_t i = 0; i < traced.size(); ++i) {
        // Statements begun at 0, 5 and 12 ms with endMs 20 print 5, 7 and 8 ms.
        const double ms = (i + 1 < traced.size() ? traced[i + 1].atMs : endMs) - traced[i].atMs;
        std::fprintf(stderr, "  %8.1f %7.1f  %s\n", traced[i].atMs, ms, qPrintable(traced[i].sql.left(width)));
        if (ms < planMs) continue;
        try {
            const QString how = Db().isServer() ? QStringLiteral("explain (analyze, buffers) ")
                                                : QStringLiteral("explain query plan ");
            db::Statement st(Db(), how + traced[i].sql);
            st.bindAll(traced[i].values);
            // PostgreSQL gives the plan as a single text column; SQLite puts it fourth, after id,
            // parent and an unused column.
            const int column = Db().isServer() ? 0 : 3;
            while (st.step()) std::fprintf(stderr, "           | %s\n", qPrintable(st.value(column).toString()));
        } catch (const std::exception& x) {
            std::fprintf(stderr, "           | (no plan: %s)\n", x.what());
        }
    }
}

#include "support/portion_plans.h"

#include "common/data_module.h"
#include "platform/db/database.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

PortionTrace::PortionTrace() {
    sqlite3_trace_v2(Db().handle(), SQLITE_TRACE_STMT, &PortionTrace::traced, this);
}

PortionTrace::~PortionTrace() {
    sqlite3_trace_v2(Db().handle(), 0, nullptr, nullptr);
}

int PortionTrace::traced(unsigned, void* self, void* statement, void*) {
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const QString sql = QString::fromUtf8(text);
    sqlite3_free(text);
    static const QRegularExpression portion(QStringLiteral(" order by .* limit [0-9]+$"));
    if (portion.match(sql).hasMatch()) static_cast<PortionTrace*>(self)->portions << sql;
    return 0;
}

QString SortingStep(const QString& sql, const QString& within, bool rightPart) {
    QStringList lines;
    QSet<int> taken;  // the steps under `within`
    bool sorts = false;
    db::Statement st(Db(), QStringLiteral("explain query plan ") + sql);
    while (st.step()) {
        const int id = st.value(0).toInt();
        const QString detail = st.value(3).toString();
        lines << detail;
        if (within.isEmpty() || taken.contains(st.value(1).toInt())) {
            taken.insert(id);
            sorts = sorts || detail.contains(QLatin1String("TEMP B-TREE FOR ORDER BY")) ||
                    (rightPart && detail.contains(QLatin1String("TEMP B-TREE FOR RIGHT PART OF ORDER BY")));
        } else if (detail == within) {
            taken.insert(id);
        }
    }
    return sorts ? lines.join(QLatin1Char('\n')) : QString();
}

/*
 * Checks that the statements by which lists read their portions seek through an index. A
 * PortionTrace gathers the statements while it lives; PortionPlanFault then asks the engine for
 * the plan of one and gives back an empty text or the fault. The embedded engine is judged by its
 * plan's steps alone, through SortingStep, while the server runs the statement and is judged by
 * the rows its scans read, first for the given values, then for the plan it keeps for any.
 * ServerLoweringFault searches a server plan for keys and filters on case-blind texts.
 */
#include "support/portion_plans.h"

#include "common/data_module.h"
#include "platform/db/database.h"
#include "platform/db/pg_dialect.h"

#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace {

// A portion's statement: it ends in its limit.
const QRegularExpression& portionText() {
    // The limit must be a number at the very end, and order and limit must share a line, as the
    // dot matches no line break.
    static const QRegularExpression portion(QStringLiteral(" order by .* limit [0-9]+$"));
    return portion;
}

// The ranges of a portion merged from several ("select * from (…) d0 union all …"): their names.
QStringList rangesOf(const QString& sql) {
    QStringList out;
    // For "(…) d0 union all select * from (…) d1r2 order by …" this finds d0 and d1r2. A name
    // followed by anything else is passed over, so a portion from a single source gives an empty
    // list.
    static const QRegularExpression range(QStringLiteral("\\) (d[0-9]+(?:r[0-9]+)?)( union all |(?= order by ))"));
    for (auto it = range.globalMatch(sql); it.hasNext();) out << it.next().captured(1);
    return out;
}

// The outer merge may sort, as it holds only a few rows of each range; so each range's co-routine
// is looked at alone, and the first that sorts is reported.
QString embeddedFault(const QString& sql) {
    const QStringList ranges = rangesOf(sql);
    if (ranges.isEmpty()) return SortingStep(sql);
    for (const QString& r : ranges) {
        const QString sorting = SortingStep(sql, QStringLiteral("CO-ROUTINE ") + r);
        if (!sorting.isEmpty()) return r + QStringLiteral(" sorts:\n") + sorting;
    }
    return {};
}

QString planFault(const QString& text, const QStringList& lines, const QString& sql, const QVariantList& values,
                  int rows, int perRow, double tableRows);
QStringList planForAnyValues(const QString& text, const QVariantList& values);

QString serverFault(const QString& sql, const QVariantList& values, int rows, int perRow, double tableRows) {
    // Only the portion's limits: a subquery's "limit 1" (a balance before a date) stays.
    static const QRegularExpression limit(QStringLiteral(" limit ([0-9]+)"));
    QString text;
    qsizetype at = 0;
    // Limits are only lowered: for 100 rows a limit of 500 becomes 100 and a limit of 1 stays.
    for (auto it = limit.globalMatch(sql); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        text += sql.mid(at, m.capturedStart() - at) + QStringLiteral(" limit ") +
                QString::number(std::min(m.captured(1).toLongLong(), qint64(rows)));
        at = m.capturedEnd();
    }
    text += sql.mid(at);
    QStringList lines;
    {
        // With analyze the statement really runs, which is where the row counts come from.
        db::Statement st(Db(), QStringLiteral("explain (analyze, buffers, costs off, timing off) ") + text);
        st.bindAll(values);
        while (st.step()) lines << st.value(0).toString();
    }
    const QString fault = planFault(text, lines, sql, values, rows, perRow, tableRows);
    if (!fault.isEmpty() || values.isEmpty()) return fault;
    // The statement is kept planned after its first runs: its plan for any values seeks too.
    const QString kept = planFault(text, planForAnyValues(text, values), sql, values, rows, perRow, tableRows);
    return kept.isEmpty() ? QString() : QStringLiteral("kept for any values: ") + kept;
}

// The plan the server keeps for a statement whatever its values, run with these.
QStringList planForAnyValues(const QString& text, const QVariantList& values) {
    const db::ServerStatement st = db::RewriteStatement(text);
    QStringList types, literals;
    // Parameters count from 1 and the list of values from 0; a value the list lacks is treated as
    // null.
    for (int i = 1; i <= st.parameters; ++i) {
        const QVariant v = values.value(i - 1);
        // As the layer binds them: a text used twice as the columns' own type.
        const bool isText = !v.isNull() && v.typeId() == QMetaType::QString;
        types << (isText && st.repeated.contains(i) ? QStringLiteral("citext") : QStringLiteral("unknown"));
        literals << (v.isNull() ? QStringLiteral("NULL")
                     : v.typeId() == QMetaType::Bool ? QString::fromLatin1(v.toBool() ? "'1'" : "'0'")
                                                     : SqlQuote(v.toString()));
    }
    Db().execAsWritten(QStringLiteral("prepare jxc_any_values(%1) as %2").arg(types.join(QLatin1Char(',')), st.sql));
    // Asks at once for the plan made without looking at the values, which the server otherwise
    // considers only after several runs.
    Db().execAsWritten(QStringLiteral("set plan_cache_mode = force_generic_plan"));
    QStringList lines;
    {
        db::Statement plan(Db(), QStringLiteral("explain (analyze, buffers, costs off, timing off) execute "
                                                "jxc_any_values(%1)")
                                     .arg(literals.join(QLatin1Char(','))));
        while (plan.step()) lines << plan.value(0).toString();
    }
    // Both belong to the session: left in place, the setting would change later plans and the next
    // prepare under this name would fail.
    Db().execAsWritten(QStringLiteral("reset plan_cache_mode; deallocate jxc_any_values"));
    return lines;
}

QString planFault(const QString& text, const QStringList& lines, const QString& sql, const QVariantList& values,
                  int rows, int perRow, double tableRows) {
    const QString plan = text + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    // Only executed scans match: the server prints no actual rows for a node it never ran, so such
    // a node counts neither as rows read nor as an index.
    static const QRegularExpression node(QStringLiteral("(Seq Scan|Index Scan|Index Only Scan|Bitmap Heap Scan)"
                                                        "( Backward)?( using \\w+)? on (\\w+).*actual rows=([0-9]+) "
                                                        "loops=([0-9]+)"));
    static const QRegularExpression removed(QStringLiteral("Rows Removed by (Filter|Index Recheck): ([0-9]+)"));
    double read = 0, loops = 1;
    bool index = false;
    for (const QString& line : lines) {
        const QRegularExpressionMatch n = node.match(line);
        if (n.hasMatch()) {
            loops = n.captured(6).toDouble();
            // The server reports rows per loop, so a scan showing rows=3 loops=100 has read 300.
            read += n.captured(5).toDouble() * loops;
            if (n.captured(1) == QLatin1String("Seq Scan")) {
                // The size is the planner's estimate. A table never vacuumed or analysed shows
                // zero or less, and its scan then passes as that of a small table.
                const double size = Db().scalar(QStringLiteral("select reltuples from pg_class where relname=") +
                                                QLatin1Char('\'') + n.captured(4) + QLatin1Char('\''))
                                        .toDouble();
                if (size > tableRows) return QStringLiteral("a scan of every row of ") + n.captured(4) + "\n" + plan;
            } else {
                index = true;
            }
            continue;
        }
        const QRegularExpressionMatch r = removed.match(line);
        // Rows read and thrown away count too. The line comes below its scan, so the loops of the
        // last scan line apply.
        if (r.hasMatch()) read += r.captured(2).toDouble() * loops;
    }
    if (!index) return QStringLiteral("no index\n") + plan;
    // A first portion (no row read yet, no values) may filter its way to its first rows.
    const int ranges = std::max<int>(1, rangesOf(sql).size());
    if (!values.isEmpty() && read > double(perRow) * rows * ranges)
        return QStringLiteral("%1 rows read for %2\n").arg(read).arg(rows * ranges) + plan;
    return {};
}

}  // namespace

PortionTrace::PortionTrace() {
    if (Db().isServer()) {
        // The callback holds this object's address, so the destructor has to take it off again.
        Db().setStatementTrace([this](const QString& sql, const QVariantList& v) {
            if (portionText().match(sql).hasMatch()) {
                portions << sql;
                values.push_back(v);
            }
        });
    } else {
        // A connection has one trace callback, so a second PortionTrace replaces the first, and
        // ending either stops the tracing.
        sqlite3_trace_v2(Db().handle(), SQLITE_TRACE_STMT, &PortionTrace::traced, this);
    }
}

PortionTrace::~PortionTrace() {
    if (Db().isServer())
        Db().setStatementTrace({});
    else
        sqlite3_trace_v2(Db().handle(), 0, nullptr, nullptr);
}

int PortionTrace::traced(unsigned, void* self, void* statement, void*) {
    // The text must be given back with sqlite3_free. It is null when the expansion fails, which
    // becomes an empty string and matches no portion.
    char* text = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    const QString sql = QString::fromUtf8(text);
    sqlite3_free(text);
    if (portionText().match(sql).hasMatch()) {
        static_cast<PortionTrace*>(self)->portions << sql;
        // An empty entry keeps values in step with portions, index by index.
        static_cast<PortionTrace*>(self)->values.emplace_back();
    }
    return 0;
}

// Reads the plan in one pass, as each step comes after its parent: column 0 is the step's id, 1
// its parent's and 3 its text. A step is taken when its parent was, starting from the one whose
// text equals `within`, which must be written just as the plan prints it. When a taken step sorts,
// the whole plan is returned.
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

// The statement is planned but not run. The verbose plan writes each column with its alias, which
// ties a key or filter to a table; the first case-blind one found ends the search.
QString ServerLoweringFault(const QString& sql, const QVariantList& values,
                            const std::function<bool(const QString& column)>& among) {
    QStringList lines;
    {
        db::Statement plan(Db(), QStringLiteral("explain (verbose, costs off) ") + sql);
        plan.bindAll(values);
        while (plan.step()) lines << plan.value(0).toString();
    }
    const QString shown = sql + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
    // Each table's alias in the plan, then the columns of its keys and filters.
    static const QRegularExpression scan(QStringLiteral(" on (?:\\w+\\.)?(\\w+) (\\w+)$"));
    static const QRegularExpression keyed(
        QStringLiteral("^\\s*(Sort Key|Hash Cond|Merge Cond|Group Key|Filter|Join Filter): (.*)$"));
    static const QRegularExpression column(QStringLiteral("\\b(\\w+)\\.(\\w+)\\b"));
    QHash<QString, QString> tables;
    QHash<QString, bool> caseBlind;  // per "table.column"
    // The aliases need a pass of their own, because a sort or join prints its keys above the scans
    // that name the tables. A line ending in "on public.jxc_goods g" maps g to jxc_goods.
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = scan.match(line);
        if (m.hasMatch()) tables.insert(m.captured(2), m.captured(1));
    }
    for (const QString& line : lines) {
        const QRegularExpressionMatch k = keyed.match(line);
        if (!k.hasMatch()) continue;
        for (auto it = column.globalMatch(k.captured(2)); it.hasNext();) {
            const QRegularExpressionMatch c = it.next();
            QString table = tables.value(c.captured(1));
            // A subquery's alias names the rows of a scan the server renamed after it ("n_1").
            for (int n = 1; table.isEmpty() && n <= 9; ++n)
                table = tables.value(c.captured(1) + QStringLiteral("_%1").arg(n));
            if (table.isEmpty() || !among(c.captured(2))) continue;
            const QString named = table + QLatin1Char('.') + c.captured(2);
            // The catalogue is asked once for each table and column, however many keys name it.
            if (!caseBlind.contains(named))
                caseBlind.insert(named, Db().scalar(QStringLiteral("select count(*) from pg_attribute where attrelid = "
                                                                   "?1::regclass and attname = ?2 and atttypid = "
                                                                   "'citext'::regtype"),
                                                    {table, c.captured(2)})
                                                .toInt() > 0);
            // A date lowered in the statement itself is lowered row by row as well.
            const bool lowered = k.captured(2).contains(QStringLiteral("lower((") + c.captured(0)) ||
                                 k.captured(2).contains(c.captured(0) + QStringLiteral(")::citext"));
            if (caseBlind.value(named) || lowered)
                return QStringLiteral("%1 on a case-blind text: %2\n").arg(k.captured(1), c.captured(0)) + shown;
        }
    }
    return {};
}

// The embedded engine needs only the text: its traced portions have their values written in, and
// the plan is read without running them.
QString PortionPlanFault(const QString& sql, const QVariantList& values, int rows, int perRow, double tableRows) {
    return Db().isServer() ? serverFault(sql, values, rows, perRow, tableRows) : embeddedFault(sql);
}

// Row 51 becomes G000051 with a stock of 51%50 = 1. Keep count within 999999: lpad cuts longer
// numbers, so 1000000 would give G100000 a second time. Each call also inserts class 9001.
void InsertPlanGoods(int count) {
    Db().exec(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name) values ('9001','食品')"));
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,gc_sn,g_kc,g_zdkc,g_jy) select "
                             "'G'||lpad(i::text,6,'0'),'goods '||i::text,'g'||i::text,'9001',i%50,10,0 "
                             "from generate_series(1,?1) i"),
              {count});
}

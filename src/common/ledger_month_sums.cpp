#include "common/ledger_month_sums.h"

#include "common/data_module.h"
#include "common/schema.h"
#include "platform/db/database.h"

#include <QDate>
#include <QStringList>

namespace {

const QLatin1String kSums(kLedgerMonthSumsTable);
const QLatin1String kLedger("jxc_goodslist");
// The older release's triggers (on the server with their function jxc_goodslist_jx), whose sums
// drifted.
const char* const kOlderTriggers[] = {"jxc_goodslist_jx_i", "jxc_goodslist_jx_u", "jxc_goodslist_jx_d"};

// A kept sum: its column, the ledger's column it sums, its name in the month statement, and
// whether it sums the purchases (cj, ct) or the sales (xs, xt).
struct Summed {
    const char* kept;
    const char* ledger;
    const char* name;
    bool purchase;
};
const Summed kSummed[] = {
    {"hz_cgsl", "gl_sl", "cgsl", true},        {"hz_cgzje", "gl_zje", "cgje", true},
    {"hz_cgje", "gl_je", "cgje3", true},       {"hz_cgtaxje", "gl_taxje", "cgtaxje3", true},
    {"hz_xssl", "gl_sl", "xssl", false},       {"hz_xszje", "gl_zje", "xsje", false},
    {"hz_xslr", "gl_lr", "xslr", false},       {"hz_xscb", "gl_zcb", "xscb", false},
    {"hz_xsje", "gl_je", "xsje3", false},      {"hz_xstaxje", "gl_taxje", "xstaxje3", false},
};
// The kept figures: the rows of each kind, then the sums.
constexpr int kFigures = 2 + int(std::size(kSummed));
// The rows of each kind, counted: a month without rows of a kind shows no figures of it.
const char* countOf(bool purchase) {
    return purchase ? "hz_cgn" : "hz_xsn";
}

const char* kindsOf(bool purchase) {
    return purchase ? "('cj','ct')" : "('xs','xt')";
}

// The engines' spellings: the row r's kind among the kinds; a null as nothing.
struct Dialect {
    bool server;
    QString kindIn(const QString& r, bool purchase) const {
        return kindAmong(r, QLatin1String(kindsOf(purchase)));
    }
    QString kindAmong(const QString& r, const QString& kinds) const {
        // On the server the kind is compared as plain text, lowered (each row of the ledger is
        // compared when the sums are made afresh).
        return server ? QStringLiteral("lower(%1gl_flag::text) in %2").arg(r, kinds)
                      : QStringLiteral("%1gl_flag in %2").arg(r, kinds);
    }
    QString orNothing(const QString& v) const {
        return (server ? QStringLiteral("coalesce(") : QStringLiteral("ifnull(")) + v + QStringLiteral(",0)");
    }
    // A figure at the kept columns' scale: on the server an exact decimal, summed exactly.
    QString atScale(const QString& v) const {
        return server ? QStringLiteral("round((%1)::numeric,6)").arg(v)
                      : QStringLiteral("round(%1,6)").arg(v);
    }
    // A kept figure moved by a change: rounded again, so that it stays the one real of its
    // decimal and the change's undoing brings it back to the same real.
    QString movedBy(const QString& kept, const QString& change) const {
        return server ? QStringLiteral("round(%1::numeric+%2,6)::double precision").arg(kept, change)
                      : QStringLiteral("round(%1+%2,6)").arg(kept, change);
    }
    // The month of r: on the server compared as the kept month is, case-blind, along its index.
    QString monthOf(const QString& r) const {
        return server ? QStringLiteral("substr(%1gl_kdrq::text,1,7)::citext").arg(r)
                      : QStringLiteral("substr(%1gl_kdrq,1,7)").arg(r);
    }
    QString warehouseOf(const QString& r) const {
        return (server ? QStringLiteral("coalesce(") : QStringLiteral("ifnull(")) + r +
               QStringLiteral("ck_sn,'')");
    }
};

const QString kAllKinds = QStringLiteral("('cj','ct','xs','xt')");

// The month, the warehouse, then the kFigures figures.
QStringList keptColumns() {
    QStringList c{QStringLiteral("hz_yf"), QStringLiteral("ck_sn"), QLatin1String(countOf(true)),
                  QLatin1String(countOf(false))};
    for (const Summed& s : kSummed) c << QLatin1String(s.kept);
    return c;
}

// The row r's part in each kept column, in keptColumns' order after the month and warehouse.
QStringList partsOf(const Dialect& d, const QString& r) {
    QStringList parts;
    for (bool purchase : {true, false})
        parts << QStringLiteral("case when %1 then 1 else 0 end").arg(d.kindIn(r, purchase));
    for (const Summed& s : kSummed)
        parts << QStringLiteral("case when %1 then %2 else 0 end")
                     .arg(d.kindIn(r, s.purchase), d.atScale(d.orNothing(r + QLatin1String(s.ledger))));
    return parts;
}

// Moves the kept row of the ledger row r by its parts, added or taken away.
QString moveKept(const Dialect& d, const QString& r, const QString& sign) {
    const QStringList parts = partsOf(d, r);
    QStringList sets;
    const QStringList columns = keptColumns();
    for (int i = 0; i < parts.size(); ++i) {
        const QString kept = columns.at(i + 2);
        const QString change = sign + QLatin1Char('(') + parts.at(i) + QLatin1Char(')');
        sets << kept + QLatin1Char('=') + (i < 2 ? kept + change : d.movedBy(kept, change));
    }
    // One row moves, should a month and warehouse have two (the list sums its rows either way).
    return QStringLiteral("update jxc_jxhz set %1 where id=(select min(id) from jxc_jxhz where hz_yf=%2 and ck_sn=%3)")
        .arg(sets.join(QLatin1Char(',')), d.monthOf(r), d.warehouseOf(r));
}

QString zeros() {
    QStringList z;
    for (int i = 0; i < kFigures; ++i) z << QStringLiteral("0");
    return z.join(QLatin1Char(','));
}

// A ledger row of a kind the sums keep, in a month.
QString counted(const Dialect& d, const QString& r) {
    return d.kindAmong(r, kAllKinds) + QStringLiteral(" and ") + r + QStringLiteral("gl_kdrq is not null");
}

QString embeddedSql() {
    const Dialect d{false};
    const QString n = QStringLiteral("new."), o = QStringLiteral("old.");
    // The row of the new row's month and warehouse, made first when there is none.
    const QString made = QStringLiteral(
                             "insert into jxc_jxhz (%1) select %5,%2,%3 where %4 and not exists (select 1 from "
                             "jxc_jxhz where hz_yf=%5 and ck_sn=%2);")
                             .arg(keptColumns().join(QLatin1Char(',')), d.warehouseOf(n), zeros(), counted(d, n),
                                  d.monthOf(n));
    QString sql;
    for (const char* t : kOlderTriggers)
        sql += QStringLiteral("drop trigger if exists %1;\n").arg(QLatin1String(t));
    for (const char* t : kLedgerMonthSumsTriggers) sql += QStringLiteral("drop trigger if exists %1;\n").arg(QLatin1String(t));
    sql += QStringLiteral("create trigger jxc_goodslist_yf_i after insert on jxc_goodslist when %1 begin\n  %2\n  %3;\nend;\n")
               .arg(counted(d, n), made, moveKept(d, n, QStringLiteral("+")));
    sql += QStringLiteral("create trigger jxc_goodslist_yf_u after update of %1 on jxc_goodslist begin\n"
                          "  %2 and %3;\n  %4\n  %5 and %6;\nend;\n")
               .arg(QStringLiteral("gl_flag,gl_kdrq,ck_sn,gl_sl,gl_zje,gl_je,gl_taxje,gl_lr,gl_zcb"),
                    moveKept(d, o, QStringLiteral("-")), counted(d, o), made, moveKept(d, n, QStringLiteral("+")),
                    counted(d, n));
    sql += QStringLiteral("create trigger jxc_goodslist_yf_d after delete on jxc_goodslist when %1 begin\n  %2;\nend;\n")
               .arg(counted(d, o), moveKept(d, o, QStringLiteral("-")));
    return sql;
}

// The server sums each statement's rows at once (its transition tables): a row at a time, the
// month's kept row took a new version per ledger row, and a statement of thousands of rows walked
// ever longer chains of them.
QString serverSql() {
    const Dialect d{true};
    // The rows of a transition table t, their parts signed.
    const auto rowsOf = [&d](const QString& t, const QString& sign) {
        QStringList parts;
        for (const QString& p : partsOf(d, t + QLatin1Char('.'))) parts << sign + QLatin1Char('(') + p + QLatin1Char(')');
        return QStringLiteral("select %1 as yf,%2 as ck,%3 from %4 where %5")
            .arg(d.monthOf(t + QLatin1Char('.')), d.warehouseOf(t + QLatin1Char('.')), parts.join(QLatin1Char(',')), t,
                 counted(d, t + QLatin1Char('.')));
    };
    QStringList names, sums, moved, nonZero, taken;
    const QStringList columns = keptColumns();
    for (int i = 0; i < kFigures; ++i) {
        names << QStringLiteral("c%1").arg(i);
        sums << QStringLiteral("sum(c%1) as c%1").arg(i);
        nonZero << QStringLiteral("sum(c%1)<>0").arg(i);
        const QString kept = QStringLiteral("h.") + columns.at(i + 2);
        const QString change = QStringLiteral("d.c%1").arg(i);
        moved << columns.at(i + 2) + QLatin1Char('=') +
                     (i < 2 ? kept + QLatin1Char('+') + change : d.movedBy(kept, change));
        taken << QStringLiteral("d.c%1").arg(i);
    }
    // The month and warehouse sums of the rows; a statement that moved no figure changes nothing.
    const auto grouped = [&](const QString& rows) {
        return QStringLiteral("select yf,ck,%1 from (%2) r(yf,ck,%3) group by yf,ck having %4")
            .arg(sums.join(QLatin1Char(',')), rows, names.join(QLatin1Char(',')), nonZero.join(QStringLiteral(" or ")));
    };
    // One kept row moves, should a month and warehouse have two (the list sums its rows either way).
    const auto apply = [&](const QString& rows) {
        const QString g = grouped(rows);
        return QStringLiteral(
                   "    update jxc_jxhz h set %1 from (%2) d where h.id=(select min(x.id) from jxc_jxhz x where "
                   "x.hz_yf=d.yf and x.ck_sn=d.ck);\n"
                   "    insert into jxc_jxhz (%3) select d.yf,d.ck,%4 from (%2) d where not exists (select 1 from "
                   "jxc_jxhz x where x.hz_yf=d.yf and x.ck_sn=d.ck);\n")
            .arg(moved.join(QLatin1Char(',')), g, columns.join(QLatin1Char(',')), taken.join(QLatin1Char(',')));
    };
    const QString added = rowsOf(QStringLiteral("jx_new"), QStringLiteral("+"));
    const QString removed = rowsOf(QStringLiteral("jx_old"), QStringLiteral("-"));
    QString sql;
    for (const char* t : kOlderTriggers)
        sql += QStringLiteral("drop trigger if exists %1 on jxc_goodslist;\n").arg(QLatin1String(t));
    sql += QStringLiteral("drop function if exists jxc_goodslist_jx();\n");
    sql += QStringLiteral("create or replace function jxc_goodslist_yf() returns trigger language plpgsql as $$\n"
                          "begin\n  if tg_op = 'INSERT' then\n") +
           apply(added) + QStringLiteral("  elsif tg_op = 'DELETE' then\n") + apply(removed) +
           QStringLiteral("  else\n") + apply(added + QStringLiteral(" union all ") + removed) +
           QStringLiteral("  end if;\n  return null;\nend $$;\n");
    for (const char* t : kLedgerMonthSumsTriggers)
        sql += QStringLiteral("drop trigger if exists %1 on jxc_goodslist;\n").arg(QLatin1String(t));
    sql += QStringLiteral(
        "create trigger jxc_goodslist_yf_i after insert on jxc_goodslist referencing new table as jx_new\n"
        "  for each statement execute function jxc_goodslist_yf();\n"
        "create trigger jxc_goodslist_yf_u after update on jxc_goodslist referencing old table as jx_old new table as "
        "jx_new\n  for each statement execute function jxc_goodslist_yf();\n"
        "create trigger jxc_goodslist_yf_d after delete on jxc_goodslist referencing old table as jx_old\n"
        "  for each statement execute function jxc_goodslist_yf();\n");
    return sql;
}

// Every month's rows summed from the whole ledger.
QString sumAfreshSql(bool server) {
    const Dialect d{server};
    QStringList sums;
    // The rows' figures at scale, summed, then at scale again: what the triggers keep.
    for (const QString& p : partsOf(d, QString())) sums << QStringLiteral("round(sum(%1),6)").arg(p);
    // Warehouse codes differing in case are one warehouse, as everywhere.
    const QString warehouse = d.warehouseOf(QString()) + (server ? QString() : QStringLiteral(" collate nocase"));
    // Grouped as plain text: the kept month takes it as it is.
    const QString month = server ? QStringLiteral("substr(gl_kdrq::text,1,7)") : QStringLiteral("substr(gl_kdrq,1,7)");
    return QStringLiteral("insert into jxc_jxhz (%1) select %2,%3,%4 from jxc_goodslist where %5 group by %2,%3")
        .arg(keptColumns().join(QLatin1Char(',')), month, warehouse, sums.join(QLatin1Char(',')), counted(d, QString()));
}

bool triggersPresent(db::Database& d) {
    for (const char* t : kLedgerMonthSumsTriggers)
        if (!d.triggerExists(QString::fromLatin1(t))) return false;
    return true;
}

// Summing a busy shop's ledger takes seconds: the step is told before it and once it is done.
void tell(const StructureProgress& progress, int done) {
    if (progress) progress(QStringLiteral("正在汇总各月的进货和销售"), done, 1);
}

}  // namespace

void ResetLedgerMonthSums(const StructureProgress& progress) {
    db::Database& d = Db();
    if (!d.tableExists(kSums) || !d.tableExists(kLedger)) return;
    tell(progress, 0);
    db::Transaction tx(d);
    d.execAsWritten(d.isServer() ? serverSql() : embeddedSql());
    d.exec(QStringLiteral("delete from jxc_jxhz"));
    d.execAsWritten(sumAfreshSql(d.isServer()));
    tx.commit();
    tell(progress, 1);
}

void EnsureLedgerMonthSums(const StructureProgress& progress) {
    db::Database& d = Db();
    if (!d.tableExists(kLedger)) return;
    if (!d.tableExists(kSums)) {
        // Made and summed through CreateTable, which tells no progress of its own.
        tell(progress, 0);
        CreateTableNamed(kSums);
        tell(progress, 1);
        return;
    }
    if (!triggersPresent(d)) ResetLedgerMonthSums(progress);
}

bool LedgerMonthSumsKept() {
    db::Database& d = Db();
    return d.tableExists(kSums) && triggersPresent(d);
}

QString LedgerMonthSumsSql(const QString& fromMonth, const QString& toMonth, const QString& warehouse,
                           const std::optional<QString>& warehouses) {
    // The rows x, met with the warehouses y where asked; the binding is never run through arg().
    auto rowsOf = [&warehouses](const char* table) {
        return QStringLiteral(" from ") + QLatin1String(table) + QStringLiteral(" x") +
               (warehouses ? QStringLiteral(",jxc_ckxx y where x.ck_sn=y.ck_sn") + *warehouses + QStringLiteral(" and ")
                           : QStringLiteral(" where "));
    };
    const QString oneWarehouse = warehouse.isEmpty() ? QString() : QStringLiteral(" and x.ck_sn=") + SqlQuote(warehouse);
    QStringList columns;
    if (LedgerMonthSumsKept()) {
        for (const Summed& s : kSummed)
            columns << QStringLiteral("case when sum(x.%1)>0 then round(sum(x.%2),6) end as %3")
                           .arg(QLatin1String(countOf(s.purchase)), QLatin1String(s.kept), QLatin1String(s.name));
        // A month whose rows are all gone keeps its row, at nothing.
        return QStringLiteral("select x.hz_yf as yf,") + columns.join(QLatin1Char(',')) + rowsOf("jxc_jxhz") +
               QStringLiteral("x.hz_yf>=") + SqlQuote(fromMonth) + QStringLiteral(" and x.hz_yf<=") + SqlQuote(toMonth) +
               oneWarehouse + QStringLiteral(" group by x.hz_yf having sum(x.hz_cgn)>0 or sum(x.hz_xsn)>0");
    }
    // Without the triggers the kept rows may be stale: the ledger itself, the same figures at the
    // same scale.
    for (const Summed& s : kSummed)
        columns << QStringLiteral("round(sum(case when x.gl_flag in %1 then round(ifnull(x.%2,0),6) end),6) "
                                  "as %3")
                       .arg(QLatin1String(kindsOf(s.purchase)), QLatin1String(s.ledger), QLatin1String(s.name));
    return QStringLiteral("select left(x.gl_kdrq,7) as yf,") + columns.join(QLatin1Char(',')) + rowsOf("jxc_goodslist") +
           QStringLiteral("x.gl_flag in ") + kAllKinds + QStringLiteral(" and x.gl_kdrq>=") + SqlQuote(fromMonth) +
           QStringLiteral(" and x.gl_kdrq<=") + SqlQuote(toMonth + QStringLiteral("-99")) + oneWarehouse +
           QStringLiteral(" group by left(x.gl_kdrq,7)");
}

QString KeptPeriodSalesSql(const QString& start, const QString& end, const QString& warehouse) {
    const QDate first = QDate::fromString(start.left(10), Qt::ISODate);
    const QDate last = QDate::fromString(end.left(10), Qt::ISODate);
    if (!first.isValid() || !last.isValid() || !LedgerMonthSumsKept()) return {};
    const QString month = QStringLiteral("yyyy-MM");
    // The first and last months the period holds whole.
    const QDate firstWhole = first.day() == 1 ? first : QDate(first.year(), first.month(), 1).addMonths(1);
    const bool lastMonthWhole = last.day() == last.daysInMonth() && end.mid(10).trimmed() == QLatin1String("23:59:59");
    const QDate lastMonth(last.year(), last.month(), 1);
    const QDate lastWhole = lastMonthWhole ? lastMonth : lastMonth.addMonths(-1);
    const QString inWarehouse = warehouse.isEmpty() ? QString() : QStringLiteral(" and ck_sn=") + SqlQuote(warehouse);
    auto ledger = [&inWarehouse](const QString& range) {
        return QStringLiteral("select gl_lr as lr,gl_zcb as cb,gl_zje as zje from jxc_goodslist where (gl_flag='xs' or "
                              "gl_flag='xt') and ") +
               range + inWarehouse;
    };
    if (firstWhole > lastWhole)
        return ledger(QStringLiteral("gl_kdrq>=%1 and gl_kdrq<=%2").arg(SqlQuote(start), SqlQuote(end)));
    QStringList parts{QStringLiteral("select hz_xslr as lr,hz_xscb as cb,hz_xszje as zje from jxc_jxhz where "
                                     "hz_yf>=%1 and hz_yf<=%2")
                          .arg(SqlQuote(firstWhole.toString(month)), SqlQuote(lastWhole.toString(month))) +
                      inWarehouse};
    if (firstWhole != first)
        parts << ledger(QStringLiteral("gl_kdrq>=%1 and gl_kdrq<%2")
                            .arg(SqlQuote(start), SqlQuote(firstWhole.toString(Qt::ISODate))));
    if (!lastMonthWhole)
        parts << ledger(QStringLiteral("gl_kdrq>=%1 and gl_kdrq<=%2")
                            .arg(SqlQuote(lastMonth.toString(Qt::ISODate)), SqlQuote(end)));
    return parts.join(QStringLiteral(" union all "));
}

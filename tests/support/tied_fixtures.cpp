/*
 * Writes pending documents that are tied to a source document straight into the kind's line and
 * header tables. Each line takes its unit, barcode, date and id2 from the source line, and the
 * header gets the sum of the quantities. Column names come from the DocWindowKind, so one function
 * covers the tied kinds.
 */
#include "support/tied_fixtures.h"

#include "common/data_module.h"
#include "common/login_state.h"
#include "common/numbering.h"
#include "documents/doc_window_kind.h"
#include "posting/posting_rows.h"
#include "support/posting_fixtures.h"

namespace fx {

QString nextTiedNumber(const DocWindowKind& kind, const QString& date) {
    const QString a = GetNewDjh(kind.lineTable, kind.key, kind.prefix, date);
    const QString b = GetNewDjh(kind.headerTable, kind.key, kind.prefix, date);
    // The later number wins by text comparison, which relies on both having the same prefix and
    // length.
    return a > b ? a : b;
}

QString saveTiedDocument(const DocWindowKind& kind, const QString& source,
                         const QVector<QPair<QString, double>>& lines, const QString& number,
                         const QString& date, const QString& party) {
    const TiedLineSource& s = kind.tied;
    const QString n = number.isEmpty() ? nextTiedNumber(kind, date) : number;
    double total = 0;
    // The last column is the source line's base quantity per ordered unit: 5 ordered as 60 base
    // units gives 12, so a quantity of 2 is stored with base quantity 24. An ordered quantity of 0
    // gives 1 instead of a division by zero.
    db::Statement st(Db(), QStringLiteral("select id2,dw_name,g_sptm,t_scrq,iif(%1<>0,%2/%1,1) from %3 where "
                                          "%4=?1 and g_sn=?2")
                               .arg(s.ordered, s.baseQty, s.lineTable, s.key));
    for (const auto& [goods, qty] : lines) {
        // The statement is reused for the next goods, so it is reset before new values are bound.
        st.reset();
        st.bindAll({source, goods});
        if (!st.step()) continue;
        InsertRow(kind.lineTable, {{kind.key, n},
                                   {kind.line.qty, qty},
                                   {"g_sn", goods},
                                   {"a_name", CurOperatorName},
                                   {s.numberColumn, source},
                                   {"id2", st.value(0)},
                                   {s.deliveryColumn, date},
                                   {kind.line.baseQty, qty * st.value(4).toDouble()},
                                   {"dw_name", st.value(1)},
                                   {"g_sptm", st.value(2)},
                                   {"t_scrq", st.value(3)}});
        total += qty;
    }
    const DocHeaderMap& h = kind.header;
    // Written even when no goods matched, then with a due of 0. Status 0 and the empty checker
    // mark the document as pending.
    InsertRow(kind.headerTable, {{kind.key, n},
                                 {h.date, date},
                                 {h.due, total},
                                 {h.warehouse, kWarehouse},
                                 {h.party, party},
                                 {h.handler, kHandler},
                                 {h.note, QString()},
                                 {h.operatorName, CurOperatorName},
                                 {kind.status, 0},
                                 {kind.checker, QString()},
                                 {kind.checkDate, QString()}});
    return n;
}

}  // namespace fx

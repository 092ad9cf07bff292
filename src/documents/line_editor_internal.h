#pragma once

// What the line editor's files share: the staged table, the date format of its boxes and the
// columns a line is read and written by.

#include "documents/column_values.h"
#include "documents/doc_window_kind.h"
#include "platform/db/query.h"

#include <QString>

namespace lineedit {

inline const QString kStagedTable = QStringLiteral("jxc_tempspxf2");
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// The columns of a line in its table: the kind's line columns, or the staged ones.
struct LineColumns {
    QString price, qty, discount, taxRate, taxPrice, amount, taxAmount, total, baseQty, remark, unit, barcode,
        batchDate;
};

inline LineColumns kindColumns(const DocLineMap& l) {
    return {l.price, l.qty,     l.discount, l.taxRate, l.taxPrice, l.amount,   l.taxAmount,
            l.total, l.baseQty, l.remark,   l.unit,    l.barcode,  l.batchDate};
}

inline LineColumns stagedColumns() {
    return {QStringLiteral("ts_dj"),    QStringLiteral("ts_sl"),    QStringLiteral("ts_dzl"),
            QStringLiteral("ts_tax"),   QStringLiteral("ts_taxdj"), QStringLiteral("ts_je"),
            QStringLiteral("ts_taxje"), QStringLiteral("ts_zje"),   QStringLiteral("ts_zsl"),
            QStringLiteral("ts_note"),  QStringLiteral("dw_name"),  QStringLiteral("g_sptm"),
            QStringLiteral("t_scrq")};
}

// Reopens a list with the statement it had and puts it back on the row.
inline void reopen(db::Query& q, qint64 id) {
    if (q.Sql().isEmpty()) return;
    q.Close();
    q.Open();
    if (id) q.Locate(QStringLiteral("id"), id);
}

}  // namespace lineedit

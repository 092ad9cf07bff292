#pragma once

#include "partner_test_support.h"
#include "platform/excel/workbook_writer.h"
#include "support/biff_writer.h"

#include <QStringList>
#include <QVariantList>

// Helpers of the import tests: workbooks written at test time and the wizard driven
// through its buttons.

// A workbook of one sheet "Sheet1": the captions, then the rows. The extension picks the
// format: ".xls" the old binary one, anything else xlsx.
inline void WriteSheet(const QString& path, const QStringList& captions, const QList<QVariantList>& rows) {
    if (path.endsWith(QStringLiteral(".xls"))) {
        excel::Sheet s{QStringLiteral("Sheet1"), {}};
        QVariantList head;
        for (const QString& c : captions) head << c;
        s.rows << head;
        s.rows += rows;
        WriteBiff8Workbook(path, {s});
    } else {
        excel::WriteWorkbook(path, {{QStringLiteral("Sheet1"), captions, rows, {}, {}}});
    }
}

// The statuses of the preview rows, "key|status|image" each, in order.
inline QStringList PreviewStatuses() {
    QStringList out;
    db::Query q(&Db());
    q.Open(QStringLiteral("select id_exceldata,id_status,id_image,id_sele from jxc_importdata order by id"));
    for (int r = 0; r < q.RecordCount(); ++r)
        out << q.CellText(r, 0) + QLatin1Char('|') + q.CellText(r, 1) + QLatin1Char('|') + q.CellText(r, 2);
    return out;
}

// The first row of a select, its columns as the program reads them (12.0 as "12", a bit
// as "True"), joined with "/".
inline QString RowText(const QString& sql) {
    db::Query q(&Db());
    q.Open(sql);
    QStringList cells;
    for (int c = 0; c < q.FieldCount() && !q.IsEmpty(); ++c) cells << q.CellText(0, c);
    return cells.join(QLatin1Char('/'));
}

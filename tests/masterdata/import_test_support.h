#pragma once

#include "common/pinyin.h"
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

// A goods item in the default class with its main unit and prices.
inline void AddGoods(const QString& code, const QString& name, const QString& unit, double jj, double sj,
                     const QString& barcode = {}) {
    Db().exec(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,dw_name,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,"
                             "g_lsj,g_scjj,g_cbj,g_pjjj,g_sptm,g_jy,g_tjsp,g_dzll,gc_sn,gc_cid,g_hyj,g_tj,g_tjqx) "
                             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,1,'1000',2,0,0,0)"),
              {code, name, GetPyJm(name), unit, jj, sj, sj, sj, sj, sj, sj, sj, jj, jj, jj, barcode});
}

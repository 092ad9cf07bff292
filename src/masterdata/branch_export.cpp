/*
 * Reads five result sets from the shop's database into memory, one sheet each, and hands them to
 * the workbook writer in a single call at the end. sheetOf turns a query into a sheet, and
 * ExportBranchData runs the queries in order and reports progress between them. BranchExportFile
 * only builds a path, which the caller passes on as the file. A query that throws does so before
 * the file is touched.
 */
#include "masterdata/branch_export.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "platform/excel/workbook_writer.h"

#include <QDir>

namespace {

// The captions come from the statement's columns, not from a row, so a query that finds nothing
// still gives a sheet with its headings.
excel::SheetData sheetOf(const QString& name, const QString& sql, const QVariantList& params = {}) {
    db::Statement st(Db(), sql);
    st.bindAll(params);
    excel::SheetData sheet;
    sheet.name = name;
    for (int c = 0; c < st.columnCount(); ++c) sheet.captions << st.columnName(c);
    while (st.step()) {
        QVariantList row;
        for (int c = 0; c < st.columnCount(); ++c) row << st.value(c);
        sheet.rows << row;
    }
    return sheet;
}

}  // namespace

// The name carries the time to the second, so two exports into one folder within the same second
// get the same name.
QString BranchExportFile(const QString& folder) {
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + QStringLiteral("系统数据库") + Now().toString(QStringLiteral("yy_MM_dd_hh_mm_ss")) +
           QStringLiteral(".xlsx");
}

void ExportBranchData(const QString& file, const QDate& from, const QDate& to,
                      const std::function<void(int)>& progress) {
    // progress is empty by default, and calling an empty std::function throws, hence the test.
    auto step = [&progress](int percent) {
        if (progress) progress(percent);
    };
    // Document dates carry a time of day: the period ends before the day after its last day.
    const QVariantList period{from.toString(QStringLiteral("yyyy-MM-dd")),
                              to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))};
    QList<excel::SheetData> sheets;
    sheets << sheetOf(QStringLiteral("1"), QStringLiteral("select * from jxc_goods order by id"));
    step(20);
    sheets << sheetOf(QStringLiteral("2"), QStringLiteral("select g_sn,kc_sl,kc_cbj from jxc_kcsp order by id"));
    step(35);
    // The date stands in the header table, so the lines are joined to it by gl_djh. For a period
    // from the 1st to the 3rd the bounds are the 1st and the 4th: a sale on the evening of the 3rd
    // is taken, one on the 4th is not.
    sheets << sheetOf(QStringLiteral("3"),
                      QStringLiteral("select a.gl_djh,a.ls_dj,a.ls_sl,a.a_name,a.ls_zhje,b.ls_xsrq from jxc_lsxssp a,"
                                     "jxc_lsxsd b where a.gl_djh=b.gl_djh and b.ls_xsrq>=? and b.ls_xsrq<? "
                                     "order by a.id"),
                      period);
    step(70);
    sheets << sheetOf(QStringLiteral("4"),
                      QStringLiteral("select a.gl_djh,a.th_dj,a.th_sl,a.a_name,a.th_zhje,b.th_xsrq from jxc_xsthsp a,"
                                     "jxc_xsthd b where a.gl_djh=b.gl_djh and b.th_xsrq>=? and b.th_xsrq<? "
                                     "order by a.id"),
                      period);
    step(95);
    sheets << sheetOf(QStringLiteral("5"), QStringLiteral("select fd_sn,fd_name from jxc_fd order by id"));
    excel::WriteWorkbook(file, sheets);
    step(100);
}

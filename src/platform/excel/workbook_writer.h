#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace excel {

// One sheet to write. Cells by type: numbers (int, double ...) are written as numbers
// in their column's number format; QDate and QDateTime as dates ("yyyy-mm-dd",
// "yyyy-mm-dd hh:mm:ss"); bool as a boolean; null or invalid as an empty cell;
// anything else as text (a text of digits stays text, so codes keep leading zeros).
struct SheetData {
    QString name;                // made valid for a sheet name and unique in the workbook
    QStringList captions;        // the first row, in bold; none when empty
    QList<QVariantList> rows;    // the data rows below the captions
    QStringList numberFormats;   // per column, for its numbers ("0.00", "#,##0.00"); empty: general
    QList<double> columnWidths;  // per column, in characters; 0 or missing: the default width
    // Per column: its caption in red (an input an import requires).
    QList<bool> redCaptions = {};
};

// Writes an xlsx workbook with the sheets in order (an empty list gives one empty sheet).
// The file is written beside the target and moved over it when complete, so a failure
// leaves an existing file as it was. Throws db::DbError "无法写入Excel文件：" + path.
void WriteWorkbook(const QString& path, const QList<SheetData>& sheets);

}  // namespace excel

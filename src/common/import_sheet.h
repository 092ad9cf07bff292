#pragma once

#include "common/number_reader.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// The first sheet of a workbook as the Excel connection reads it: the column names of its
// caption row. Its rows are not held: ForEachImportRow reads them from the file as they are
// imported, so a workbook of any length is imported in little memory.
struct ImportSheet {
    QString path;
    QString table;  // the sheet's table on the Excel connection, "Sheet1$"
    QStringList columns;
};

// The message shown when a file is no workbook the connection can read.
extern const QString kNotExcelMessage;
// The message of an import with nothing staged.
extern const QString kNoDataMessage;

// Reads the caption row of the workbook's first sheet (and the columns beyond it that lines
// below use); false when the file cannot be read as a workbook.
bool ReadImportSheet(const QString& path, ImportSheet* sheet);

// Reads the lines below the caption row, in order, each with its workbook row number (the
// caption row is 1); a line without any value between them comes with no cells. False when
// the workbook cannot be read (lines handed over before stay handed over). What the callback
// throws leaves this function.
using ImportRowReader = std::function<void(const std::vector<QVariant>& cells, int sheetRow)>;
bool ForEachImportRow(const ImportSheet& sheet, const ImportRowReader& row);

#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

// The first sheet of a workbook as the Excel connection reads it: the column names of its
// caption row and the rows below.
struct ImportSheet {
    QString path;
    QString table;  // the sheet's table on the Excel connection, "Sheet1$"
    QStringList columns;
    std::vector<std::vector<QVariant>> rows;
};

// The message shown when a file is no workbook the connection can read.
extern const QString kNotExcelMessage;
// The message of an import with nothing staged.
extern const QString kNoDataMessage;

// Reads the first sheet of the workbook through the data module's Excel connection
// (captions only unless withRows); false when the file cannot be read as a workbook.
bool ReadImportSheet(const QString& path, bool withRows, ImportSheet* sheet);

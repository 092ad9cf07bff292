#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {
class Database;
}

namespace excel {

// One sheet of a workbook as rows of cells. A cell is an invalid QVariant when empty,
// a double for a number or a boolean (1 or 0), otherwise a QString (dates are
// "yyyy-MM-dd" texts when the cell's style is a date format). Rows keep their
// position from the first row of the sheet; empty rows at the end are dropped and so
// are empty cells at the end of a row.
struct Sheet {
    QString name;
    QList<QVariantList> rows;
};

enum class Format { Xls, Xlsx, Csv };

// Chosen by the extension compared lower-cased: ".xls" is the old binary format,
// ".csv" comma-separated text (UTF-8 or GBK), anything else the xlsx format.
Format FormatOf(const QString& path);

// Reads every sheet. A file that cannot be read throws db::DbError naming the file.
QList<Sheet> ReadWorkbook(const QString& path);

// Takes the rows of a workbook as they are read: a row is handed over and not kept, so a
// workbook of any length is read in little memory.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Before the rows of each sheet, in workbook order; false ends the reading.
    virtual bool BeginSheet(const QString& name) = 0;
    // Before the rows, when the file tells it: the number of columns the sheet uses.
    virtual void Width(int) {}
    // Each row that holds a value, at its position from the first row of the sheet (rising),
    // its cells as in Sheet with the empty ones at the end dropped; false ends the reading.
    virtual bool Row(int index, QVariantList& cells) = 0;
};

// Reads the workbook into the sink. A file that cannot be read throws db::DbError naming the
// file; so may a file found damaged after some rows were handed over.
void StreamWorkbook(const QString& path, RowSink& sink);

// The table a sheet is loaded as: its name followed by "$" (queried as [Sheet1$]).
QString SheetTableName(const QString& sheetName);

// Column names made from a sheet's first row: a blank caption, or one that repeats an
// earlier caption, becomes F + its column number (F1, F2 ...), kept unique.
QStringList ColumnNames(const QVariantList& firstRow, int columnCount);

// Loads every sheet of the workbook into the (empty) database as a table named by
// SheetTableName, whose columns are ColumnNames of the first row and whose rows are
// the remaining rows: numbers as REAL, texts as TEXT, empty cells as NULL.
void LoadWorkbookInto(db::Database& db, const QString& path);

}  // namespace excel

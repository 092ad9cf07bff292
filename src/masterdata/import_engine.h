#pragma once

#include "common/import_sheet.h"
#include "common/number_reader.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// The Excel import wizards without their windows: the column mapping (jxc_importchk), the
// preview (jxc_importdata) and the run over the ticked rows of a sheet read by
// ReadImportSheet. What differs per target table is an ImportTarget.

// The field of each workbook column, the captions as the catalogue of the table names them.
// Empties the mapping and writes one row per column: ticked and mapped when a catalogue
// caption equals the column's caption.
void MapImportColumns(const QStringList& columns, const QString& table);
// The mapping as the import reads it: field id -> workbook column, for every ticked row
// whose field is one of the table's catalogue fields; of two columns on one field the
// later one counts.
QHash<QString, QString> ReadImportMapping(const QString& table);

// One workbook row seen through the mapping. Cells are read as the original engine shows
// them (a number 12.0 reads "12"). A text with a single quote or a number cell that is no
// number makes the row faulty: Fault() is the verdict of the first such cell.
class ImportRow {
public:
    ImportRow(const QHash<QString, int>& fieldColumns, const QStringList& captions,
              const std::vector<QVariant>& cells, int sheetRow);

    bool Mapped(const QString& field) const { return fieldColumns_.contains(field); }
    // The cell's text as it stands; empty when the field is not mapped or the cell is empty.
    QString Raw(const QString& field) const;
    QString Trimmed(const QString& field) const { return Raw(field).trimmed(); }
    // A text column's value: the trimmed (or raw) text cut to maxLength (0: whole);
    // a null value when the field is not mapped. A quote in it is a fault.
    QVariant Text(const QString& field, int maxLength = 0, bool trim = true);
    // A text column's value as Text gives it, refused (a fault) when it is longer than the
    // column of that table takes.
    QVariant ColumnText(const QString& field, const QString& table, bool trim = true);
    // A number column's value: 0 when not mapped or empty; a cell that is no finite number
    // (a text, infinity, NaN) is a fault.
    double Number(const QString& field);
    // The cell as a number; 0 when it is empty, unmapped or not a number (no fault).
    double NumberOrZero(const QString& field) const;
    // Records a fault (the first one counts).
    void Fail(const QString& verdict);
    QString Fault() const { return fault_; }
    // The row's position in the workbook (the caption row is 1).
    int SheetRow() const { return sheetRow_; }

private:
    QString caption(const QString& field) const;
    CellNumber cellNumber(const QString& field) const;

    const QHash<QString, int>& fieldColumns_;
    const QStringList& captions_;
    const std::vector<QVariant>& cells_;
    int sheetRow_;
    QString fault_;
};

// The operator's choices that an import depends on.
struct ImportOptions {
    bool autoNumber = false;   // "自动编号"
    bool uniqueName = false;   // "…名称不允许重复"
    bool tickAll = true;       // "全选"
    QString classId;           // goods: gc_cid of the chosen class
    QString classCode;         // goods: gc_sn
    QString levelCode;         // members: hl_sn
    QString schemeCode;        // members: hh_sn
};

// The status of an imported or refused row: image 2 imported, 3 failed, 1 imported with a note.
struct ImportVerdict {
    int image = 2;
    QString status;
    bool imported() const { return image != 3; }
};

// What a target table adds to the wizard: its catalogue, the key fields of the preview and
// how one row is checked and written.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    QString table;         // catalogue and target table: jxc_goods
    QString nameField;     // a workbook row without this cell is neither staged nor imported
    QString codeField;     // shown as "[code]" before the name; empty: the name alone
    int previewNameLength = 0;  // the name shown is cut to this (0: whole)

    // The first running number of the preview with "自动编号" (empty when the target has none).
    virtual QString FirstRunningCode(const ImportOptions&) const { return {}; }
    // Called once before the rows of a run.
    virtual void Begin(const ImportOptions&) {}
    // Checks and writes one row (inside the run's transaction).
    virtual ImportVerdict Import(ImportRow& row, const ImportOptions& options) = 0;
    // Called once after the rows of a run, also when one failed: what Begin prepared on the
    // database (a statement) is let go, so that nothing keeps the file open afterwards.
    virtual void End() {}
};

// The counts of a run.
struct ImportCounts {
    int total = 0;
    int imported = 0;
    int cancelled = 0;
    std::vector<int> failedRows;   // workbook row numbers
    std::vector<int> skippedRows;  // workbook lines without a name: not counted, only named

    int failed() const { return total - cancelled - imported; }
};

// The column index of each mapped field in the sheet.
QHash<QString, int> MappedColumns(const QHash<QString, QString>& mapping, const QStringList& columns);

// Fills the preview with one row per workbook row whose name cell is not empty, in
// workbook order; returns their number, or -1 (and the preview as it was) when the workbook
// cannot be read. previewRows receives, for each staged row, its workbook row index.
int StageImportRows(const ImportTarget& target, const ImportSheet& sheet, const ImportOptions& options,
                    std::vector<int>* previewRows);

// Imports the ticked preview rows in one transaction, reading the workbook again, and
// writes each row's status into the preview; rows refused by a check keep their verdict and
// the run goes on. Nothing (and nothing written) when the workbook cannot be read.
std::optional<ImportCounts> RunImport(ImportTarget& target, const ImportSheet& sheet,
                                      const std::vector<int>& previewRows, const ImportOptions& options);

// "导入完毕…" with the counts and, when rows failed or blank lines were skipped, their
// workbook row numbers.
QString ImportReportText(const ImportCounts& counts, bool withCancelled = true);
// Row numbers as ranges: "3、5-7、12".
QString RowRanges(const std::vector<int>& rows);

// The characters a text column of a table takes (its declared length); 0 when unbounded.
int TextColumnLength(const QString& table, const QString& column);
// The verdict of a text longer than its column.
QString TooLongVerdict(const QString& caption, int length);

// The quote of the code and name columns as the wizard shows and stores it.
QString ReplaceQuote(const QString& text);

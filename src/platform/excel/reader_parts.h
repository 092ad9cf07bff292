#pragma once

// Shared by the three workbook readers; not for use outside platform/excel.

#include "platform/excel/workbook_reader.h"

namespace excel::detail {

// Excel keeps at most 32,767 characters in a cell. A longer text (no workbook Excel wrote)
// is read one character longer than that, enough for every check of its length, so that a
// huge cell is never held whole.
inline constexpr qsizetype kMostCellText = 32768;

// Throws db::DbError "无法读取Excel文件：" + path, with the reason when one is known.
[[noreturn]] void Unreadable(const QString& path, const QString& reason = {});

// Puts a value at a zero-based position; empty values leave the row as it is.
void SetCell(QVariantList& cells, int col, const QVariant& value);

// Gathers the cells of one row at a time and hands each finished row to the sink.
class RowBuilder {
public:
    explicit RowBuilder(RowSink& sink) : sink_(sink) {}
    // Starts a sheet; false when the sink wants no more.
    bool beginSheet(const QString& name);
    // Moves to a row (rising; the same row again goes on with it), handing over the row
    // before; false when the sink wants no more. A lower row throws the format error.
    bool moveTo(int row, const QString& path);
    void set(int col, const QVariant& value) { SetCell(cells_, col, value); }
    // The columns the sheet uses, as the file tells them before its rows.
    void width(int columns) { sink_.Width(columns); }
    // Hands over the last row of the sheet.
    bool endSheet();

private:
    bool flush();

    RowSink& sink_;
    QVariantList cells_;
    int row_ = -1;
};

// An empty text is an empty cell.
QVariant TextCell(const QString& text);

enum class DateKind { None, Date, DateTime, Time };

// A stored date number as text: "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" or "hh:mm:ss".
QString SerialDateText(double serial, DateKind kind, bool date1904);

// The kind of a number format code ("yyyy-mm-dd", "0.00", "h:mm" ...).
DateKind DateKindOfFormat(const QString& code);
// The kind of a built-in number format id.
DateKind DateKindOfBuiltin(int numFmtId);

void StreamXls(const QString& path, RowSink& sink);
void StreamXlsx(const QString& path, RowSink& sink);
void StreamCsv(const QString& path, RowSink& sink);

}  // namespace excel::detail

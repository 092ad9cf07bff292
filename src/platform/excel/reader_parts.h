#pragma once

// Shared by the three workbook readers; not for use outside platform/excel.

#include "platform/excel/workbook_reader.h"

namespace excel::detail {

// Throws db::DbError "无法读取Excel文件：" + path, with the reason when one is known.
[[noreturn]] void Unreadable(const QString& path, const QString& reason = {});

// Puts a value at a zero-based position; empty values leave the sheet as it is.
void SetCell(Sheet& sheet, int row, int col, const QVariant& value);

// An empty text is an empty cell.
QVariant TextCell(const QString& text);

enum class DateKind { None, Date, DateTime, Time };

// A stored date number as text: "yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss" or "hh:mm:ss".
QString SerialDateText(double serial, DateKind kind, bool date1904);

// The kind of a number format code ("yyyy-mm-dd", "0.00", "h:mm" ...).
DateKind DateKindOfFormat(const QString& code);
// The kind of a built-in number format id.
DateKind DateKindOfBuiltin(int numFmtId);

QList<Sheet> ReadXls(const QString& path);
QList<Sheet> ReadXlsx(const QString& path);
QList<Sheet> ReadCsv(const QString& path);

}  // namespace excel::detail

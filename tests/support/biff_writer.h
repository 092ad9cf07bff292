#pragma once

#include "platform/excel/workbook_reader.h"

#include <QString>

// Writes a small workbook in the old binary format (BIFF8 inside a compound file), the
// format nothing on the build machine can save. Cells: numbers, texts, booleans, and
// QDate values as numbers in a date style; empty cells are left out.
void WriteBiff8Workbook(const QString& path, const QList<excel::Sheet>& sheets);

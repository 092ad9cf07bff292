// The old binary workbook format, read with FreeXL.

#include "platform/excel/reader_parts.h"

#include "platform/db/database.h"

#include <freexl.h>
#include <QFile>
#include <cmath>

namespace excel::detail {

namespace {

// Closes the FreeXL handle on scope exit, so the early returns in StreamXls need no cleanup of
// their own.
class XlsHandle {
public:
    ~XlsHandle() {
        if (h_) freexl_close(h_);
    }
    // For freexl_open, which stores the new handle through this pointer; until then h_ is null and
    // the destructor skips it.
    const void** out() { return &h_; }
    const void* get() const { return h_; }

private:
    const void* h_ = nullptr;
};

// Turns a FreeXL cell into the value a row holds. Integers widen to double, so an INT cell 7 and a
// DOUBLE cell 7.0 give the same QVariant type.
QVariant cellValue(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT:
            return QVariant(static_cast<double>(v.value.int_value));
        case FREEXL_CELL_DOUBLE:
            // No stored number is infinite or NaN: such bits are kept as their text, never as
            // a number (a NaN would become an empty cell in a table).
            if (!std::isfinite(v.value.double_value)) return QVariant(db::FormatReal(v.value.double_value));
            return QVariant(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            // FreeXL gives dates as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS".
            return TextCell(v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
        // Empty cells land here and become an invalid QVariant, not an empty text.
        default:
            return QVariant();
    }
}

}  // namespace

// Pushes the sheets to the sink in workbook order, row by row. A false from the builder ends the
// reading early without an error.
void StreamXls(const QString& path, RowSink& sink) {
    XlsHandle xls;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), xls.out()) != FREEXL_OK)
        Unreadable(path, QStringLiteral("文件格式不正确"));

    // Asked before any sheet is read, so an encrypted workbook gets its own message. If the query
    // itself fails, reading goes on.
    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        Unreadable(path, QStringLiteral("文件已加密"));
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        Unreadable(path, QStringLiteral("文件格式不正确"));

    RowBuilder rows(sink);
    for (unsigned int i = 0; i < count; ++i) {
        const auto index = static_cast<unsigned short>(i);
        const char* sheetName = nullptr;
        unsigned int rowCount = 0;
        unsigned short cols = 0;
        // The sheet must be selected before its size is asked for: the dimensions and cell calls
        // work on the active worksheet.
        if (freexl_get_worksheet_name(xls.get(), index, &sheetName) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.get(), &rowCount, &cols) != FREEXL_OK)
            Unreadable(path, QStringLiteral("文件格式不正确"));
        // A sheet without a name is numbered from 1, so index 0 becomes "Sheet1".
        if (!rows.beginSheet(sheetName ? QString::fromUtf8(sheetName) : QStringLiteral("Sheet%1").arg(i + 1)))
            return;
        rows.width(cols);
        for (unsigned int r = 0; r < rowCount; ++r) {
            if (!rows.moveTo(static_cast<int>(r), path)) return;
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK)
                    Unreadable(path, QStringLiteral("文件格式不正确"));
                // Runs for each column up to the sheet's width, so empty cells are set too.
                rows.set(c, cellValue(v));
            }
        }
        if (!rows.endSheet()) return;
    }
}

}  // namespace excel::detail

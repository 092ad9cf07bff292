// The old binary workbook format, read with FreeXL.

#include "platform/excel/reader_parts.h"

#include <freexl.h>
#include <QFile>

namespace excel::detail {

namespace {

class XlsHandle {
public:
    ~XlsHandle() {
        if (h_) freexl_close(h_);
    }
    const void** out() { return &h_; }
    const void* get() const { return h_; }

private:
    const void* h_ = nullptr;
};

QVariant cellValue(const FreeXL_CellValue& v) {
    switch (v.type) {
        case FREEXL_CELL_INT:
            return QVariant(static_cast<double>(v.value.int_value));
        case FREEXL_CELL_DOUBLE:
            return QVariant(v.value.double_value);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
            // FreeXL gives dates as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "HH:MM:SS".
            return TextCell(v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
        default:
            return QVariant();
    }
}

}  // namespace

QList<Sheet> ReadXls(const QString& path) {
    XlsHandle xls;
    const QByteArray name = QFile::encodeName(path);
    if (freexl_open(name.constData(), xls.out()) != FREEXL_OK)
        Unreadable(path, QStringLiteral("文件格式不正确"));

    unsigned int info = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
        Unreadable(path, QStringLiteral("文件已加密"));
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        Unreadable(path, QStringLiteral("文件格式不正确"));

    QList<Sheet> sheets;
    for (unsigned int i = 0; i < count; ++i) {
        const auto index = static_cast<unsigned short>(i);
        const char* sheetName = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(xls.get(), index, &sheetName) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.get(), &rows, &cols) != FREEXL_OK)
            Unreadable(path, QStringLiteral("文件格式不正确"));
        Sheet sheet;
        sheet.name = sheetName ? QString::fromUtf8(sheetName) : QStringLiteral("Sheet%1").arg(i + 1);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK)
                    Unreadable(path, QStringLiteral("文件格式不正确"));
                SetCell(sheet, static_cast<int>(r), c, cellValue(v));
            }
        }
        sheets.append(std::move(sheet));
    }
    return sheets;
}

}  // namespace excel::detail

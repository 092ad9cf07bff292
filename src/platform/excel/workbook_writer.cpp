/*
 * Writes sheets of captions and values to an xlsx file through libxlsxwriter. WriteWorkbook
 * creates a temporary file beside the target, lets a Writer fill the library's workbook sheet by
 * sheet, closes it and renames the result over the target. The Writer shares one format cache
 * across all sheets, and the set of taken sheet names is passed from sheet to sheet. Failures
 * leave as db::DbError naming the target path, not the temporary one.
 */
#include "platform/excel/workbook_writer.h"

#include "platform/db/database.h"

#include <xlsxwriter.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>
#include <cmath>
#include <cstdio>

namespace excel {

namespace {

// The limits of an xlsx sheet. Too many rows or columns throw, while a longer text is cut.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxText = 32767;

[[noreturn]] void unwritable(const QString& path, const QString& reason = {}) {
    QString msg = QStringLiteral("无法写入Excel文件：") + path;
    if (!reason.isEmpty()) msg += QStringLiteral("（%1）").arg(reason);
    throw db::DbError(msg);
}

// Sheet names: at most 31 characters, none of []:*?/\ and no quote at either end, unique.
QString sheetName(const QString& wanted, int index, QSet<QString>& taken) {
    QString name = wanted;
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = QLatin1Char('_');
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    name = name.trimmed().left(31);
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(index + 1);
    const QString base = name;
    // The base is shortened to make room for the suffix: a repeated name of 31 characters keeps
    // its first 28 and gains "(2)". Names are compared lower-cased because Excel treats "Data" and
    // "data" as the same sheet.
    for (int k = 2; taken.contains(name.toLower()); ++k) {
        const QString suffix = QStringLiteral("(%1)").arg(k);
        name = base.left(31 - suffix.size()) + suffix;
    }
    taken.insert(name.toLower());
    return name;
}

// Borrows the workbook: WriteWorkbook opens and closes it. The cached formats belong to the
// workbook too and are freed with it, so a Writer must not be used after the close.
class Writer {
public:
    Writer(lxw_workbook* wb, const QString& path) : wb_(wb), path_(path) {}

    void sheet(const SheetData& data, int index, QSet<QString>& taken) {
        // The caption line takes up one of the sheet's rows, so it counts towards the limit.
        const qsizetype rowCount = data.rows.size() + (data.captions.isEmpty() ? 0 : 1);
        if (rowCount > kMaxRows) unwritable(path_, QStringLiteral("行数超过Excel的上限"));
        const QByteArray name = sheetName(data.name, index, taken).toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb_, name.constData());
        if (!ws) unwritable(path_);

        // A width of zero or less leaves the column at the default, and widths past the last
        // possible column are ignored.
        for (int c = 0; c < data.columnWidths.size() && c < kMaxColumns; ++c)
            if (data.columnWidths[c] > 0)
                check(worksheet_set_column(ws, c, c, data.columnWidths[c], nullptr));

        lxw_row_t row = 0;
        if (!data.captions.isEmpty()) {
            if (data.captions.size() > kMaxColumns) unwritable(path_, QStringLiteral("列数超过Excel的上限"));
            for (int c = 0; c < data.captions.size(); ++c)
                text(ws, row, c, data.captions[c], data.redCaptions.value(c) ? redBold() : bold());
            ++row;
        }
        // Data starts in row 1 below captions, or in row 0 without them. A column with no entry in
        // numberFormats gets an empty string and so no format.
        for (const QVariantList& values : data.rows) {
            if (values.size() > kMaxColumns) unwritable(path_, QStringLiteral("列数超过Excel的上限"));
            for (int c = 0; c < values.size(); ++c)
                cell(ws, row, c, values[c], numberFormat(data.numberFormats.value(c)));
            ++row;
        }
    }

private:
    // The library reports errors as return codes; throwing here ends the whole export at the first
    // one.
    void check(lxw_error err) {
        if (err != LXW_NO_ERROR) unwritable(path_, QString::fromUtf8(lxw_strerror(err)));
    }

    // The key alone decides what is reused, so one key must always stand for the same settings.
    // Without the cache, each formatted cell would add another format to the workbook.
    lxw_format* format(const QString& key, bool isBold, const QString& numFmt, bool red = false) {
        auto it = formats_.constFind(key);
        if (it != formats_.constEnd()) return *it;
        lxw_format* f = workbook_add_format(wb_);
        if (!f) unwritable(path_);
        if (isBold) format_set_bold(f);
        if (red) format_set_font_color(f, LXW_COLOR_RED);
        if (!numFmt.isEmpty()) format_set_num_format(f, numFmt.toUtf8().constData());
        formats_.insert(key, f);
        return f;
    }
    lxw_format* bold() { return format(QStringLiteral("bold"), true, {}); }
    lxw_format* redBold() { return format(QStringLiteral("redbold"), true, {}, true); }
    lxw_format* numberFormat(const QString& fmt) {
        // The prefix keeps a caller's format apart from the fixed keys: a number format "d" is
        // stored as "n:d" and cannot pick up the date format "d".
        return fmt.isEmpty() ? nullptr : format(QStringLiteral("n:") + fmt, false, fmt);
    }

    void dateCell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QDateTime& dt, bool withTime) {
        if (!dt.isValid()) return;
        if (dt.date().year() < 1900) {  // before the first day a workbook can hold
            text(ws, row, col,
                 dt.toString(withTime ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd")),
                 nullptr);
            return;
        }
        // Only whole seconds are passed on, so 12:30:15.750 is stored as 12:30:15.
        lxw_datetime v{dt.date().year(), dt.date().month(),  dt.date().day(),
                       dt.time().hour(), dt.time().minute(), static_cast<double>(dt.time().second())};
        lxw_format* f = withTime ? format(QStringLiteral("dt"), false, QStringLiteral("yyyy-mm-dd hh:mm:ss"))
                                 : format(QStringLiteral("d"), false, QStringLiteral("yyyy-mm-dd"));
        check(worksheet_write_datetime(ws, row, col, &v, f));
    }

    void text(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QString& s, lxw_format* f) {
        if (s.isEmpty()) return;
        // Cut before the call, because the library refuses a longer string and check would turn
        // that into a failed export.
        const QByteArray utf8 = s.left(kMaxText).toUtf8();
        check(worksheet_write_string(ws, row, col, utf8.constData(), f));
    }

    // The value's type chooses the kind of cell, and the column's number format reaches only
    // numeric ones. Null values write nothing, so the cell stays empty.
    void cell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QVariant& v, lxw_format* f) {
        if (!v.isValid() || v.isNull()) return;
        switch (v.typeId()) {
            case QMetaType::Bool:
                check(worksheet_write_boolean(ws, row, col, v.toBool() ? 1 : 0, nullptr));
                return;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Float:
            case QMetaType::Double: {
                const double d = v.toDouble();
                // A cell cannot hold infinity or NaN; such a value leaves it empty.
                if (std::isfinite(d)) check(worksheet_write_number(ws, row, col, d, f));
                return;
            }
            case QMetaType::QDate:
                dateCell(ws, row, col, v.toDate().startOfDay(), false);
                return;
            case QMetaType::QDateTime:
                dateCell(ws, row, col, v.toDateTime(), true);
                return;
            default:
                text(ws, row, col, v.toString(), nullptr);
        }
    }

    lxw_workbook* wb_;
    QString path_;
    QHash<QString, lxw_format*> formats_;
};

}  // namespace

void WriteWorkbook(const QString& path, const QList<SheetData>& sheets) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) unwritable(path, QStringLiteral("文件夹不存在"));

    // Written beside the target first: a failure then leaves an existing file untouched.
    QString tmpName;
    {
        // The same folder means the same file system, which the final rename needs in order to
        // replace the target in one step.
        QTemporaryFile tmp(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
        // The file must outlive this block, since the library reopens it by name; from there on
        // the cleanup object is responsible for removing it.
        tmp.setAutoRemove(false);
        if (!tmp.open()) unwritable(path);
        tmpName = tmp.fileName();
        // A temporary file is private to its owner; the workbook gets the usual permissions.
        tmp.setPermissions(target.exists() ? target.permissions()
                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                 QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    }
    struct Cleanup {
        QString name;
        ~Cleanup() {
            if (!name.isEmpty()) QFile::remove(name);
        }
    } cleanup{tmpName};

    lxw_workbook* wb = workbook_new(QFile::encodeName(tmpName).constData());
    if (!wb) unwritable(path);
    try {
        Writer w(wb, path);
        QSet<QString> taken;
        // A workbook must have at least one sheet, so an empty list still produces a blank one.
        if (sheets.isEmpty()) w.sheet(SheetData{}, 0, taken);
        for (int i = 0; i < sheets.size(); ++i) w.sheet(sheets[i], i, taken);
    } catch (...) {
        // Closing is also what frees the workbook. Its result is ignored so that the first error
        // is the one reported, and cleanup then removes whatever was written.
        workbook_close(wb);
        throw;
    }
    // The library assembles the file only now, so a full disk shows up here. This has to succeed
    // before the rename touches the target. The workbook is freed even on an error.
    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) unwritable(path, QString::fromUtf8(lxw_strerror(err)));
    if (std::rename(QFile::encodeName(tmpName).constData(), QFile::encodeName(path).constData()) != 0)
        unwritable(path);
    // The temporary name no longer exists after the rename, so the cleanup is switched off.
    cleanup.name.clear();
}

}  // namespace excel

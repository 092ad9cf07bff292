/*
 * Drives the reading of a workbook and holds what its format readers share. StreamWorkbook picks a
 * reader by file extension; the reader feeds cells to a RowBuilder, which passes finished rows to
 * the caller's RowSink. A false from the sink travels back up as "stop", while a bad file leaves
 * by exception. ReadWorkbook runs the same path into a sink that keeps everything, and
 * LoadWorkbookInto turns that result into database tables.
 */
#include "platform/excel/workbook_reader.h"

#include "platform/db/database.h"
#include "platform/excel/reader_parts.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QTime>
#include <cmath>

namespace excel {

namespace detail {

void Unreadable(const QString& path, const QString& reason) {
    QString msg = QStringLiteral("无法读取Excel文件：") + path;
    if (!reason.isEmpty()) msg += QStringLiteral("（%1）").arg(reason);
    throw db::DbError(msg);
}

// Pads with invalid cells up to the column: a value for column 3 of an empty row gives three empty
// cells and then the value. A second value for the same column replaces the first.
void SetCell(QVariantList& cells, int col, const QVariant& value) {
    if (!value.isValid() || col < 0) return;
    while (cells.size() <= col) cells.append(QVariant());
    cells[col] = value;
}

// Cells still gathered are dropped here, so endSheet must have run for the sheet before. Row -1
// lets the first moveTo(0) count as a rise.
bool RowBuilder::beginSheet(const QString& name) {
    cells_.clear();
    row_ = -1;
    return sink_.BeginSheet(name);
}

// A row without values never reaches the sink, which therefore sees gaps in the row index. That
// also makes the first moveTo of a sheet harmless, as nothing has been gathered yet.
bool RowBuilder::flush() {
    while (!cells_.isEmpty() && !cells_.last().isValid()) cells_.removeLast();
    if (cells_.isEmpty()) return true;
    const bool more = sink_.Row(row_, cells_);
    // The sink gets the list by reference and may have moved it out; clearing gives the next row a
    // known empty list either way.
    cells_.clear();
    return more;
}

bool RowBuilder::moveTo(int row, const QString& path) {
    if (row == row_) return true;
    if (row < row_) Unreadable(path, QStringLiteral("文件格式不正确"));
    const bool more = flush();
    row_ = row;
    return more;
}

bool RowBuilder::endSheet() {
    return flush();
}

QVariant TextCell(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Works in whole seconds, so that a fraction just below midnight carries into the next day instead
// of showing 24:00:00. 45292.5 gives day 45292 and 43200 seconds left, which is "2024-01-01
// 12:00:00".
QString SerialDateText(double serial, DateKind kind, bool date1904) {
    const qint64 secs = std::llround(serial * 86400.0);
    qint64 days = secs / 86400;
    qint64 rest = secs % 86400;
    // Division truncates towards zero, so a negative serial needs its remainder moved into the day
    // before: -0.25 is -21600 seconds, which becomes day -1 and 64800 seconds (18:00).
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The 1900 system counts a 29 February 1900 that never was: days before it are one off.
    if (!date1904 && days > 0 && days < 61) base = QDate(1899, 12, 31);
    const QDate d = base.addDays(days);
    const QTime t = QTime(0, 0).addSecs(static_cast<int>(rest));
    switch (kind) {
        case DateKind::Date:
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        case DateKind::DateTime:
            return d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("hh:mm:ss"));
        case DateKind::Time:
            return t.toString(QStringLiteral("hh:mm:ss"));
        case DateKind::None:
            break;
    }
    return db::FormatReal(serial);
}

DateKind DateKindOfBuiltin(int id) {
    // Ids 27-36 and 50-58 are the date and time formats of the Chinese locale.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
        id == 58)
        return DateKind::Date;
    if (id == 22) return DateKind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || (id >= 45 && id <= 47) || id == 55 || id == 56)
        return DateKind::Time;
    return DateKind::None;
}

// Scans for the letters y, d, h, s and m outside the skipped parts. An "m" is ambiguous and is
// settled after the loop: "yyyy-mm" is a date, "mm:ss" a time.
DateKind DateKindOfFormat(const QString& code) {
    // Only the first section counts; literals, escapes, colours and locale tags are no date parts.
    bool hasDate = false, hasTime = false, hasMonthOrMinute = false;
    const int n = code.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = code[i];
        if (c == QLatin1Char(';')) break;
        // Quoted text is passed over, so the letters in 0.00"days" do not make a date. A quote
        // that is never closed runs to the end of the code.
        if (c == QLatin1Char('"')) {
            while (++i < n && code[i] != QLatin1Char('"')) {
            }
            continue;
        }
        // Each of these takes the character after it as its argument: a literal, a width to leave
        // blank or a fill character.
        if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            const int close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0) break;
            // The content must be one repeated letter to count as elapsed time: "hh" does, while
            // "magenta" starts with m but is a colour.
            const QString inner = code.mid(i + 1, close - i - 1).toLower();
            // [h], [mm], [ss]: elapsed time
            if (!inner.isEmpty() &&
                (inner[0] == QLatin1Char('h') || inner[0] == QLatin1Char('m') ||
                 inner[0] == QLatin1Char('s')) &&
                inner.count(inner[0]) == inner.size())
                hasTime = true;
            i = close;
            continue;
        }
        switch (c.toLower().unicode()) {
            case 'y':
            case 'd':
                hasDate = true;
                break;
            case 'h':
            case 's':
                hasTime = true;
                break;
            case 'm':
                hasMonthOrMinute = true;
                break;
            case 'g':
                // "General" holds no date part
                if (code.mid(i, 7).compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) i += 6;
                break;
            default:
                break;
        }
    }
    // Without hours or seconds an "m" can only be a month; with them it adds nothing, as the time
    // is already known.
    if (hasMonthOrMinute && !hasTime) hasDate = true;
    if (hasDate && hasTime) return DateKind::DateTime;
    if (hasDate) return DateKind::Date;
    if (hasTime) return DateKind::Time;
    return DateKind::None;
}

}  // namespace detail

Format FormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xls")) return Format::Xls;
    if (suffix == QLatin1String("csv")) return Format::Csv;
    return Format::Xlsx;
}

void StreamWorkbook(const QString& path, RowSink& sink) {
    if (!QFileInfo(path).isFile()) detail::Unreadable(path, QStringLiteral("文件不存在"));
    switch (FormatOf(path)) {
        case Format::Xls:
            detail::StreamXls(path, sink);
            break;
        case Format::Csv:
            detail::StreamCsv(path, sink);
            break;
        case Format::Xlsx:
            detail::StreamXlsx(path, sink);
            break;
    }
}

namespace {

// The sink that keeps the whole workbook in memory. Rows come with rising indexes, so filling the
// gap with empty rows puts each at its own position: rows 0 and 3 leave empty lists at 1 and 2.
class WholeSheets : public RowSink {
public:
    QList<Sheet> sheets;

    bool BeginSheet(const QString& name) override {
        sheets.append(Sheet{name, {}});
        return true;
    }
    bool Row(int index, QVariantList& cells) override {
        QList<QVariantList>& rows = sheets.last().rows;
        while (rows.size() < index) rows.append(QVariantList());
        rows.append(std::move(cells));
        return true;
    }
};

}  // namespace

QList<Sheet> ReadWorkbook(const QString& path) {
    WholeSheets whole;
    StreamWorkbook(path, whole);
    return std::move(whole.sheets);
}

QString SheetTableName(const QString& sheetName) {
    return sheetName + QLatin1Char('$');
}

// Works in two passes: real captions claim their names first, then the blanks and repeats are
// numbered around them. For "a", "", "F2" the second column finds F2 taken and becomes F2_2. Names
// are compared lower-cased, since SQL column names ignore case.
QStringList ColumnNames(const QVariantList& firstRow, int columnCount) {
    // Characters a bracketed name cannot hold are replaced as the original engine does,
    // so that every column can be written as [name].
    auto caption = [&](int col) {
        QString t = db::ValueToText(firstRow.value(col)).trimmed();
        t.replace(QLatin1Char('.'), QLatin1Char('#'));
        t.replace(QLatin1Char('['), QLatin1Char('('));
        t.replace(QLatin1Char(']'), QLatin1Char(')'));
        t.replace(QLatin1Char('!'), QLatin1Char('_'));
        t.replace(QLatin1Char('`'), QLatin1Char('_'));
        return t;
    };
    QStringList names;
    QSet<QString> taken;
    QList<int> unnamed;
    for (int c = 0; c < columnCount; ++c) {
        const QString t = caption(c);
        if (t.isEmpty() || taken.contains(t.toLower())) {
            unnamed << c;
            names << QString();
        } else {
            taken.insert(t.toLower());
            names << t;
        }
    }
    for (int c : unnamed) {
        QString name = QStringLiteral("F%1").arg(c + 1);
        for (int k = 2; taken.contains(name.toLower()); ++k)
            name = QStringLiteral("F%1_%2").arg(c + 1).arg(k);
        taken.insert(name.toLower());
        names[c] = name;
    }
    return names;
}

// Sheet names and captions are free text and cannot be bound as parameters, so inner quotes are
// doubled: a"b becomes "a""b".
static QString quoteIdent(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

void LoadWorkbookInto(db::Database& db, const QString& path) {
    // The file is read completely before the transaction starts, so an unreadable one throws
    // before any table is made.
    const QList<Sheet> sheets = ReadWorkbook(path);
    db::Transaction tx(db);
    for (const Sheet& s : sheets) {
        const QString table = SheetTableName(s.name);
        if (db.tableExists(table)) continue;  // a damaged file may repeat a sheet name: the first wins
        // A table needs at least one column, so an empty sheet still becomes a table with the
        // column F1. The widest row decides, because rows come without their trailing empty cells.
        qsizetype width = 1;
        for (const QVariantList& row : s.rows) width = std::max(width, row.size());
        const QStringList names = ColumnNames(s.rows.value(0), static_cast<int>(width));
        QStringList defs, marks;
        for (const QString& n : names) {
            // No type is declared, so SQLite keeps each value as it was bound, and text
            // comparisons on the column ignore ASCII case.
            defs << quoteIdent(n) + QStringLiteral(" collate nocase");
            marks << QStringLiteral("?");
        }
        // Both arguments go into one arg call, which replaces them in a single pass; chained calls
        // would also replace a "%2" inside a sheet name.
        db.exec(
            QStringLiteral("create table %1 (%2)").arg(quoteIdent(table), defs.join(QLatin1String(", "))));
        if (s.rows.size() < 2) continue;
        db::Statement insert(db, QStringLiteral("insert into %1 values (%2)")
                                     .arg(quoteIdent(table), marks.join(QLatin1Char(','))));
        QVariantList values;
        for (qsizetype r = 1; r < s.rows.size(); ++r) {
            const QVariantList& row = s.rows[r];
            values.clear();
            // Short rows are filled up to the table's width, so the number of values always
            // matches the placeholders.
            for (qsizetype c = 0; c < width; ++c) values << row.value(c);
            insert.execute(values);
        }
    }
    tx.commit();
}

}  // namespace excel

/*
 * Turns typed texts and workbook cells into numbers, with one magnitude test deciding what counts.
 * Numeric cells are tested directly, while other cells go through their text and the same parser,
 * so both routes refuse the same values.
 */
#include "common/number_reader.h"

#include "platform/db/database.h"

#include <cmath>

bool FitsNumberColumn(double v) {
    // NaN fails the comparison too.
    return std::fabs(v) < kNumberColumnLimit;
}

QString NumberTooLargeText() {
    return QStringLiteral("金额超出允许的范围，不能保存！");
}

std::optional<double> NumberFromText(const QString& text) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    // toDouble takes "inf" and "nan" as numbers.
    if (!ok || !FitsNumberColumn(n)) return std::nullopt;
    return n;
}

CellNumber ReadCellNumber(const QVariant& cell) {
    CellNumber out;
    if (!cell.isValid() || cell.isNull()) return out;
    switch (cell.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            out.empty = false;
            const double n = cell.toDouble();
            out.valid = FitsNumberColumn(n);
            out.value = out.valid ? n : 0;
            return out;
        }
        default:
            break;
    }
    // Strings, booleans and dates arrive here. Blank text leaves the result empty, while
    // unreadable text such as "abc" gives empty false, valid false and value 0.
    const QString t = db::ValueToText(cell).trimmed();
    if (t.isEmpty()) return out;
    out.empty = false;
    if (const auto n = NumberFromText(t)) {
        out.valid = true;
        out.value = *n;
    }
    return out;
}

#include "common/number_reader.h"

#include "platform/db/database.h"

#include <cmath>

std::optional<double> NumberFromText(const QString& text) {
    bool ok = false;
    const double n = text.trimmed().toDouble(&ok);
    // toDouble takes "inf" and "nan" as numbers; a figure out of range fails by itself.
    if (!ok || !std::isfinite(n)) return std::nullopt;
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
            out.valid = std::isfinite(n);
            out.value = out.valid ? n : 0;
            return out;
        }
        default:
            break;
    }
    const QString t = db::ValueToText(cell).trimmed();
    if (t.isEmpty()) return out;
    out.empty = false;
    if (const auto n = NumberFromText(t)) {
        out.valid = true;
        out.value = *n;
    }
    return out;
}

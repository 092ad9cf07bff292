#pragma once

#include "platform/report/report_template.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;

namespace report {

// A barcode encoded by libzint: dark rectangles in symbol units and the human-readable text.
struct BarcodeShape {
    BarcodeType type = BarcodeType::Code128;  // the type actually encoded
    QSizeF size;                              // symbol units
    std::vector<QRectF> bars;
    QString text;   // digits with the check digit; empty for QR
    QString error;  // why nothing could be encoded

    bool isValid() const { return !bars.empty(); }
};

// Encodes data. For either EAN type the number of digits picks EAN-13 (12 or 13) or EAN-8
// (7 or 8); data that fits no EAN (letters, other lengths, a wrong check digit) is printed as
// Code 128, so that the label still carries a readable code.
BarcodeShape EncodeBarcode(BarcodeType type, const QString& data);

// Draws the symbol into target: a linear code fills its width with the text beneath,
// a QR code stays square and centred.
void PaintBarcode(QPainter& p, const QRectF& target, const BarcodeShape& shape, bool showText,
                  const QFont& font);

}  // namespace report

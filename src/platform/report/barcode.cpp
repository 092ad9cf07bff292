/*
 * Turns barcode data into rectangles with libzint and paints them with QPainter. EncodeBarcode
 * trims the data, settles the symbology and calls encodeWith, which copies the library's result
 * into a BarcodeShape, so no library memory outlives the call. PaintBarcode scales that shape into
 * a target rectangle, or prints the shape's error text when there are no bars to draw.
 */
#include "platform/report/barcode.h"

#include <zint.h>
#include <QFontMetricsF>
#include <QPainter>
#include <cstring>

namespace report {

namespace {

// QChar::isDigit also accepts the digits of other scripts, hence the limit to ASCII. Empty text
// gives false.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return !s.isEmpty();
}

BarcodeShape encodeWith(BarcodeType type, const QString& data) {
    BarcodeShape shape;
    shape.type = type;
    zint_symbol* sym = ZBarcode_Create();
    if (!sym) {
        shape.error = QStringLiteral("条码库不可用");
        return shape;
    }
    switch (type) {
        case BarcodeType::Ean13:
        case BarcodeType::Ean8:
            // With its check digit the data is verified; without, the check digit is added.
            sym->symbology = data.size() == 8 || data.size() == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
            break;
        case BarcodeType::Code128:
            sym->symbology = BARCODE_CODE128;
            break;
        case BarcodeType::Qr:
            sym->symbology = BARCODE_QRCODE;
            break;
    }
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = 0;
    const QByteArray utf8 = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        sym, reinterpret_cast<const unsigned char*>(utf8.constData()), static_cast<int>(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings, which still come with a symbol. The error text lives
    // inside the symbol, so it is copied before the symbol is deleted.
    if (rc >= ZINT_ERROR || !sym->vector) {
        shape.error = QString::fromLatin1(sym->errtxt);
        ZBarcode_Delete(sym);
        return shape;
    }
    shape.size = QSizeF(sym->vector->width, sym->vector->height);
    // The rectangles belong to the symbol and have to be copied before ZBarcode_Delete.
    for (zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7) shape.bars.emplace_back(r->x, r->y, r->width, r->height);
    if (type != BarcodeType::Qr) {
        shape.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
        if (shape.text.isEmpty()) shape.text = data;
    }
    ZBarcode_Delete(sym);
    return shape;
}

}  // namespace

BarcodeShape EncodeBarcode(BarcodeType type, const QString& data) {
    const QString d = data.trimmed();
    if (d.isEmpty()) {
        BarcodeShape empty;
        empty.type = type;
        empty.error = QStringLiteral("条码内容为空");
        return empty;
    }
    if (type == BarcodeType::Ean13 || type == BarcodeType::Ean8) {
        // Goods carry both lengths: the digits decide between EAN-13 and EAN-8.
        if (allDigits(d) && (d.size() == 12 || d.size() == 13 || d.size() == 7 || d.size() == 8)) {
            // The length overrides the EAN type asked for. 690123456789 has 12 digits and gains
            // the check digit 2; 6901234567890 fails the check, gives no bars and goes on to Code
            // 128.
            BarcodeShape s = encodeWith(d.size() >= 12 ? BarcodeType::Ean13 : BarcodeType::Ean8, d);
            if (s.isValid()) return s;
        }
        return encodeWith(BarcodeType::Code128, d);
    }
    return encodeWith(type, d);
}

void PaintBarcode(QPainter& p, const QRectF& target, const BarcodeShape& shape, bool showText,
                  const QFont& font) {
    if (!shape.isValid() || shape.size.isEmpty() || target.isEmpty()) {
        if (!shape.error.isEmpty()) {
            p.save();
            p.setFont(font);
            p.setPen(Qt::red);
            p.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, shape.error);
            p.restore();
        }
        return;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (shape.type == BarcodeType::Qr) {
        // One scale for both directions keeps the symbol square: 25 by 25 units in a 50 by 40
        // target give 1.6, so 40 by 40, centred.
        const double s = std::min(target.width() / shape.size.width(), target.height() / shape.size.height());
        const QPointF origin(target.center().x() - shape.size.width() * s / 2,
                             target.center().y() - shape.size.height() * s / 2);
        for (const QRectF& r : shape.bars)
            p.fillRect(QRectF(origin.x() + r.x() * s, origin.y() + r.y() * s, r.width() * s, r.height() * s),
                       Qt::black);
        p.restore();
        return;
    }
    QRectF bars = target;
    QRectF textRect;
    if (showText && !shape.text.isEmpty()) {
        p.setFont(font);
        // The text takes at most half the target's height, so that a low target still shows bars.
        const double h = std::min(QFontMetricsF(font, p.device()).height(), target.height() / 2);
        textRect = QRectF(target.left(), target.bottom() - h, target.width(), h);
        bars.setBottom(textRect.top());
    }
    // A linear code may be stretched differently in each direction, since its bars differ in width
    // alone.
    const double sx = bars.width() / shape.size.width();
    const double sy = bars.height() / shape.size.height();
    for (const QRectF& r : shape.bars)
        p.fillRect(QRectF(bars.x() + r.x() * sx, bars.y() + r.y() * sy, r.width() * sx, r.height() * sy),
                   Qt::black);
    if (!textRect.isNull()) {
        p.setPen(Qt::black);
        p.drawText(textRect, Qt::AlignHCenter | Qt::AlignVCenter, shape.text);
    }
    p.restore();
}

}  // namespace report

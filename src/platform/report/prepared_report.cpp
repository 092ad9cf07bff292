/*
 * Paints laid-out report pages with QPainter, from single items up to whole documents on a paged
 * device. Positions are kept in millimetres and multiplied by a factor k on painting, while fonts
 * are sized in points. PaintDocument() calls PaintPage() for each page, which calls PaintItem()
 * for each item, and that picks the drawing by object kind. Text arrives already broken into
 * lines, so nothing is wrapped here.
 */
#include "platform/report/prepared_report.h"

#include <QFontDatabase>
#include <QHash>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace report {

namespace {

// Text sits this far inside its object's edges.
constexpr double kPadX = 0.5;
constexpr double kPadY = 0.3;

// The answer is cached per requested name for the life of the process, so a font installed later
// goes unnoticed for names already asked. If no fallback exists either, the requested name is kept
// and Qt's own matching takes over.
QString resolveFamily(const QString& family) {
    static QHash<QString, QString> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd()) return *it;
    QString chosen = family;
    if (family.isEmpty() || !QFontDatabase::hasFamily(family)) {
        static const char* const fallbacks[] = {
            "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC",    "Noto Serif CJK SC",
            "Source Han Sans SC",  "AR PL UMing CN",    "Droid Sans Fallback", "DejaVu Sans"};
        chosen.clear();
        for (const char* f : fallbacks)
            if (QFontDatabase::hasFamily(QString::fromLatin1(f))) {
                chosen = QString::fromLatin1(f);
                break;
            }
        if (chosen.isEmpty()) chosen = family;
    }
    cache.insert(family, chosen);
    return chosen;
}

Qt::Alignment hFlags(HAlign a) {
    switch (a) {
        case HAlign::Center:
            return Qt::AlignHCenter;
        case HAlign::Right:
            return Qt::AlignRight;
        case HAlign::Left:
            break;
    }
    return Qt::AlignLeft;
}

QRectF toDevice(const QRectF& mm, double k) {
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

void paintFrame(QPainter& p, const Frame& f, const QRectF& r, double k) {
    if (!f.any()) return;
    QPen pen(f.color);
    // At least one device unit wide, so thin frames stay visible at low resolution. The square cap
    // extends each side by half the pen width, which fills the corners where two sides meet.
    pen.setWidthF(std::max(f.width * k, 1.0));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.top) p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right) p.drawLine(r.topRight(), r.bottomRight());
}

// Fill, text and frame are painted in this order so that neither of the first two covers the
// frame.
void paintText(QPainter& p, const PreparedItem& item, const QRectF& r, double k) {
    const ReportObject& o = *item.source;
    if (o.fill.isValid()) p.fillRect(r, o.fill);
    if (!item.lines.isEmpty()) {
        const QFont font = ResolveFont(o.font);
        p.setFont(font);
        p.setPen(o.font.color);
        const QRectF inner = r.adjusted(kPadX * k, kPadY * k, -kPadX * k, -kPadY * k);
        // Measured for the painter's device, since the line height in device units depends on its
        // resolution.
        const double lineH = QFontMetricsF(font, p.device()).lineSpacing();
        const double total = lineH * item.lines.size();
        double y = inner.top();
        // With an inner height of 10 and two lines of 3, centred text starts (10 - 6) / 2 = 2
        // below the top. Text taller than the box starts above it, and the clip cuts it at the
        // object's edges.
        if (o.vAlign == VAlign::Center) y = inner.top() + (inner.height() - total) / 2;
        if (o.vAlign == VAlign::Bottom) y = inner.bottom() - total;
        p.save();
        p.setClipRect(r);
        const Qt::Alignment flags = hFlags(o.hAlign) | Qt::AlignVCenter;
        for (const QString& line : item.lines) {
            p.drawText(QRectF(inner.left(), y, inner.width(), lineH), flags, line);
            y += lineH;
        }
        // Lifts the clip before the frame is drawn: its lines are centred on the edge, so the clip
        // would cut off their outer half.
        p.restore();
    }
    paintFrame(p, o.frame, r, k);
}

}  // namespace

QFont ResolveFont(const FontStyle& style) {
    QFont f(resolveFamily(style.family));
    // A size of zero or less becomes 9 points, as Qt does not accept such sizes.
    f.setPointSizeF(style.size > 0 ? style.size : 9);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Only items with lines take part. Tops within 0.01 mm count as the same row, which is then read
// from left to right.
QString PreparedPage::text() const {
    std::vector<const PreparedItem*> order;
    for (const PreparedItem& it : items)
        if (!it.lines.isEmpty()) order.push_back(&it);
    std::stable_sort(order.begin(), order.end(), [](const PreparedItem* a, const PreparedItem* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.01) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const PreparedItem* it : order) out << it->lines;
    return out.join(QLatin1Char('\n'));
}

// item.source must be set; it is dereferenced unchecked.
void PaintItem(QPainter& p, const PreparedItem& item, double k) {
    const ReportObject& o = *item.source;
    const QRectF r = toDevice(item.rect, k);
    switch (o.kind) {
        case ObjectKind::Text:
            paintText(p, item, r, k);
            break;
        case ObjectKind::Line: {
            QPen pen(o.lineColor);
            pen.setWidthF(std::max(o.lineWidth * k, 1.0));
            p.setPen(pen);
            // Runs along the rectangle's diagonal, so zero height gives a horizontal line and zero
            // width a vertical one.
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        }
        case ObjectKind::Rectangle: {
            QPen pen(o.lineColor);
            pen.setWidthF(std::max(o.lineWidth * k, 1.0));
            // Width 0 means no outline here, although the Line case above still draws its minimum
            // width.
            p.setPen(o.lineWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            p.drawRect(r);
            p.setBrush(Qt::NoBrush);
            break;
        }
        case ObjectKind::Picture: {
            if (!item.image.isNull()) {
                QRectF target = r;
                // The image is scaled to fit and centred: a square one in a 40 by 20 box becomes
                // 20 by 20 with 10 free on either side.
                if (o.keepAspect) {
                    QSizeF s = item.image.size();
                    s.scale(r.size(), Qt::KeepAspectRatio);
                    target =
                        QRectF(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), s);
                }
                p.drawImage(target, item.image);
            }
            paintFrame(p, o.frame, r, k);
            break;
        }
        case ObjectKind::Barcode: {
            if (item.barcode) PaintBarcode(p, r, *item.barcode, o.showText, ResolveFont(o.font));
            paintFrame(p, o.frame, r, k);
            break;
        }
    }
}

// Items are painted in list order, so later ones cover earlier ones. k does not scale fonts, so it
// has to agree with the device's resolution for text to fit its box.
void PaintPage(QPainter& p, const PreparedPage& page, double k) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem& item : page.items) PaintItem(p, item, k);
    p.restore();
}

bool PaintDocument(QPagedPaintDevice& device, const PreparedReport& report, int copies) {
    auto layoutOf = [&](const PreparedPage& page) {
        // QPageLayout wants the upright size plus an orientation. A landscape page of 297 by 210
        // is passed as 210 by 297, and the orientation turns it back.
        const QSizeF upright = report.landscape ? page.size.transposed() : page.size;
        return QPageLayout(QPageSize(upright, QPageSize::Millimeter),
                           report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    };
    if (report.pages.empty()) return true;
    // The first page starts with begin(), so its layout must be set before that; later pages get
    // theirs before newPage().
    device.setPageLayout(layoutOf(report.pages.front()));
    QPainter p;
    if (!p.begin(&device)) return false;
    bool first = true;
    // The whole report repeats, giving pages 1, 2, 1, 2 for two copies. Counts below 1 print one
    // copy.
    for (int c = 0; c < std::max(1, copies); ++c) {
        for (const PreparedPage& page : report.pages) {
            if (!first) {
                device.setPageLayout(layoutOf(page));
                if (!device.newPage()) {
                    p.end();
                    return false;
                }
            }
            first = false;
            // 25.4 mm make an inch, so 300 dots per inch give about 11.8 per millimetre.
            PaintPage(p, page, device.logicalDpiX() / 25.4);
        }
    }
    return p.end();
}

}  // namespace report

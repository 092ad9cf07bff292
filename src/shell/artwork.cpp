/*
 * Paints the program's pictures at run time with QPainter. BrandBanner derives its measures from
 * the pixmap's width and height, and TileIcon from its one size value, so both keep their
 * proportions at other sizes. Each takes its text font from HeadingFont, which works in pixels for
 * the same reason. Nothing is cached or shared between calls.
 */
#include "shell/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

QFont HeadingFont(int pixelSize, bool bold) {
    QFont f;
    // Qt tries the families in this order, so the later ones count only where the earlier are not
    // installed.
    f.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Sans Serif")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QPixmap BrandBanner(const QSize& size, const QString& title, const QString& subtitle, double top) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient runs from the top left corner to the bottom right one.
    QLinearGradient bg(0, 0, size.width(), size.height());
    bg.setColorAt(0, QColor(0x0b, 0x3d, 0x5c));
    bg.setColorAt(0.55, QColor(0x13, 0x6f, 0x8f));
    bg.setColorAt(1, QColor(0x2a, 0x9d, 0x8f));
    p.fillRect(pm.rect(), bg);

    // Soft rings in the right half.
    const double h = size.height();
    // x is a fraction of the width, y and r are fractions of the height. On a 600 x 200 banner the
    // first ring has its centre at (492, 50) and a radius of 110. Parts beyond the pixmap are
    // clipped.
    const struct {
        double x, y, r;
        int alpha;
    } rings[] = {{0.82, 0.25, 0.55, 40}, {0.95, 0.85, 0.45, 30}, {0.62, 0.95, 0.30, 25}};
    for (const auto& c : rings) {
        QRadialGradient g(QPointF(size.width() * c.x, h * c.y), h * c.r);
        g.setColorAt(0, QColor(255, 255, 255, c.alpha));
        g.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(size.width() * c.x, h * c.y), h * c.r, h * c.r);
    }
    // A leaf mark before the title.
    const double mark = h * 0.16;
    // For a height of 200 and top 0.3 the leaf starts at y = 60 and is 32 pixels high.
    const QPointF m(size.width() * 0.07, h * top);
    QPainterPath leaf;
    leaf.moveTo(m.x(), m.y() + mark);
    leaf.cubicTo(m.x(), m.y() + mark * 0.2, m.x() + mark * 0.4, m.y(), m.x() + mark, m.y());
    leaf.cubicTo(m.x() + mark, m.y() + mark * 0.6, m.x() + mark * 0.6, m.y() + mark, m.x(), m.y() + mark);
    // The pen is still Qt::NoPen from the ring loop, so the leaf is filled without an outline.
    p.setBrush(QColor(0xf4, 0xd3, 0x5e));
    p.drawPath(leaf);

    p.setPen(Qt::white);
    p.setFont(HeadingFont(static_cast<int>(h * 0.11)));
    // Starting 0.2 marks above the leaf and 1.4 marks high, the rectangle centres the title on the
    // middle of the leaf.
    const QRectF titleRect(m.x() + mark * 1.4, m.y() - mark * 0.2, size.width(), mark * 1.4);
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setPen(QColor(255, 255, 255, 200));
    p.setFont(HeadingFont(static_cast<int>(h * 0.05), false));
    p.drawText(QRectF(m.x() + mark * 1.45, m.y() + mark * 1.25, size.width(), h * 0.1),
               Qt::AlignLeft | Qt::AlignTop, subtitle);
    return pm;
}

QIcon TileIcon(const QString& glyph, const QColor& color, int size) {
    QPixmap pm(size, size);
    // A new pixmap has undefined content; without this fill the corners outside the rounded square
    // would show it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
    p.setPen(Qt::white);
    // A longer glyph gets a smaller font to fit: at size 56 one character is 28 pixels, two are
    // 19.
    p.setFont(HeadingFont(glyph.size() > 1 ? size * 0.34 : size * 0.5));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

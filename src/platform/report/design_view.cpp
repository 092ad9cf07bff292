/*
 * Draws a report template as an editable page and turns mouse actions into changes of that
 * template. Positions are kept in page millimetres; bandOrigin and objectRect place bands and
 * objects, and painting and hit testing both build on them, so what is seen is what is clicked. A
 * press runs hit to choose the selection and the kind of drag, moves write straight into the
 * template, and the release reports the change once. Whoever alters band heights or the page from
 * outside has to call relayout.
 */
#include "platform/report/design_view.h"

#include "platform/report/barcode.h"
#include "platform/report/prepared_report.h"
#include "platform/report/renderer.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace report {

namespace {

constexpr double kBarMm = 5;       // caption bar above each band
constexpr double kHandleMm = 1.6;  // resize handle
constexpr double kGridMm = 0.5;

// Rounds to the nearest grid step: 12.3 / 0.5 is 24.6, rounds to 25 and gives 12.5.
double snap(double v) {
    return std::round(v / kGridMm) * kGridMm;
}

QString bandCaption(const Band& b) {
    QString s = BandKindCaption(b.kind) + QLatin1String("  ") + b.name;
    if (b.kind == BandKind::MasterData && !b.dataSet.isEmpty()) s += QStringLiteral("  数据集：") + b.dataSet;
    if (b.kind == BandKind::GroupHeader && !b.condition.isEmpty())
        s += QStringLiteral("  条件：") + b.condition;
    return s;
}

// A text with a bracket is an expression with no value at design time, so a sample that suits the
// type is encoded instead. The EAN samples have 12 and 7 digits, and the encoder adds the check
// digit. Other text is encoded as written.
QString sampleBarcode(const ReportObject& o) {
    if (!o.text.contains(QLatin1Char('['))) return o.text;
    switch (o.barcodeType) {
        case BarcodeType::Ean13:
            return QStringLiteral("690123456789");
        case BarcodeType::Ean8:
            return QStringLiteral("6901234");
        case BarcodeType::Code128:
            return QStringLiteral("CODE128");
        case BarcodeType::Qr:
            return QStringLiteral("QR");
    }
    return {};
}

// An object as the designer shows it: expressions as written.
PreparedItem designItem(const ReportObject& o, const QPointF& origin) {
    PreparedItem it;
    // Points into the template, so the item must not outlive the object or a change of the band's
    // object list.
    it.source = &o;
    it.rect = QRectF(origin.x() + o.left, origin.y() + o.top, o.width, o.height);
    switch (o.kind) {
        case ObjectKind::Text:
            it.lines = BreakLines(o, o.text, o.width);
            break;
        case ObjectKind::Picture:
            it.image = o.image;
            break;
        case ObjectKind::Barcode:
            it.barcode = std::make_shared<const BarcodeShape>(EncodeBarcode(o.barcodeType, sampleBarcode(o)));
            break;
        case ObjectKind::Line:
        case ObjectKind::Rectangle:
            break;
    }
    return it;
}

}  // namespace

// Keeps the pointer without owning it: the template has to outlive the view. With mouse tracking
// off, move events arrive only while a button is held, and focus by click lets keyboard shortcuts
// bound to this widget work.
DesignView::DesignView(Template* tpl, QWidget* parent) : QWidget(parent), tpl_(tpl) {
    setObjectName(QStringLiteral("designView"));
    setMouseTracking(false);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    relayout();
}

// Emits no selectionChanged, so the owner can call it from its handler of that signal without a
// loop.
void DesignView::setSelection(const DesignSelection& s) {
    if (s == sel_) return;
    sel_ = s;
    update();
}

void DesignView::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.5, 4.0);
    relayout();
}

// Pixels per millimetre with the zoom included: at 96 dpi and zoom 1.5 this is 96 / 25.4 * 1.5,
// about 5.67.
double DesignView::dotsPerMm() const {
    return logicalDpiX() / 25.4 * zoom_;
}

// The height follows the bands with their caption bars and the margins, not the paper, and is at
// least 40 mm so that an empty template still shows a page.
double DesignView::pageHeightMm() const {
    double h = tpl_->page.marginTop + tpl_->page.marginBottom;
    for (const Band& b : tpl_->bands) h += kBarMm + b.height;
    return std::max(h, 40.0);
}

QSize DesignView::sizeHint() const {
    const double k = dotsPerMm();
    return QSize(qRound(tpl_->page.size().width() * k) + 2, qRound(pageHeightMm() * k) + 2);
}

// The widget sets its own size from the template and the zoom; without this call after a height
// change, the lower bands would be cut off or blank space would remain.
void DesignView::relayout() {
    resize(sizeHint());
    setMinimumSize(sizeHint());
    update();
}

QPoint DesignView::toWidget(const QPointF& mm) const {
    const double k = dotsPerMm();
    return QPoint(qRound(mm.x() * k), qRound(mm.y() * k));
}

QPointF DesignView::toMm(const QPointF& px) const {
    const double k = dotsPerMm();
    return QPointF(px.x() / k, px.y() / k);
}

// Sums up everything above the band. With a top margin of 10 and a first band 14 high, the second
// band starts at 10 + 5 + 14 + 5 = 34 mm. The index is not checked.
QPointF DesignView::bandOrigin(int band) const {
    double y = tpl_->page.marginTop;
    for (int i = 0; i < band; ++i) y += kBarMm + tpl_->bands[i].height;
    return QPointF(tpl_->page.marginLeft, y + kBarMm);
}

QRectF DesignView::objectRect(int band, int object) const {
    const ReportObject& o = tpl_->bands[band].objects[object];
    const QPointF origin = bandOrigin(band);
    return QRectF(origin.x() + o.left, origin.y() + o.top, o.width, o.height);
}

void DesignView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    const double unit = logicalDpiX() / 25.4;  // PaintItem works in device units per millimetre
    // The painter carries the zoom while the coordinates use the unzoomed unit; the product equals
    // dotsPerMm, which the mouse code uses.
    p.scale(zoom_, zoom_);
    const double width = tpl_->page.size().width();
    p.fillRect(QRectF(0, 0, width * unit, pageHeightMm() * unit), Qt::white);
    const double contentW = tpl_->page.contentWidth();
    QFont captionFont = ResolveFont(FontStyle{});
    captionFont.setPointSizeF(7);
    for (int i = 0; i < static_cast<int>(tpl_->bands.size()); ++i) {
        const Band& b = tpl_->bands[i];
        const QPointF o = bandOrigin(i);
        const QRectF bar(o.x() * unit, (o.y() - kBarMm) * unit, contentW * unit, kBarMm * unit);
        const bool bandSelected = sel_.band == i && sel_.object < 0;
        p.fillRect(bar, bandSelected ? QColor(180, 200, 240) : QColor(225, 225, 225));
        p.setPen(Qt::darkGray);
        p.setFont(captionFont);
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(b));
        const QRectF area(o.x() * unit, o.y() * unit, contentW * unit, b.height * unit);
        QPen dashed(QColor(160, 160, 160));
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawRect(area);
        if (b.kind == BandKind::MasterData && b.columns > 1) {
            // Marks the middle of each gap between columns. For 190 mm, 3 columns and a gap of 5,
            // a column is (190 - 10) / 3 = 60 wide and the lines stand at 62.5 and 127.5 mm from
            // the left margin.
            const double colW = (contentW - b.columnGap * (b.columns - 1)) / b.columns;
            for (int c = 1; c < b.columns; ++c) {
                const double x = (o.x() + c * (colW + b.columnGap) - b.columnGap / 2) * unit;
                p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
            }
        }
        for (const ReportObject& obj : b.objects) {
            const PreparedItem item = designItem(obj, o);
            p.save();
            PaintItem(p, item, unit);
            p.restore();
            if (obj.kind == ObjectKind::Picture && obj.image.isNull()) {
                // A picture that comes from a file at print time: show where it goes.
                const QRectF r(item.rect.x() * unit, item.rect.y() * unit, item.rect.width() * unit,
                               item.rect.height() * unit);
                p.setPen(QColor(150, 150, 150));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
                p.drawLine(r.topLeft(), r.bottomRight());
                p.drawLine(r.topRight(), r.bottomLeft());
                p.setFont(captionFont);
                p.drawText(r, Qt::AlignCenter, ObjectKindCaption(obj.kind));
            }
            // A text without a frame would have no visible bounds, so a faint outline shows its
            // area on screen.
            if (obj.kind == ObjectKind::Text && !obj.frame.any()) {
                QPen faint(QColor(200, 200, 200));
                faint.setStyle(Qt::DotLine);
                p.setPen(faint);
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(item.rect.x() * unit, item.rect.y() * unit, item.rect.width() * unit,
                                  item.rect.height() * unit));
            }
        }
    }
    // Indexes are checked again here because the owner can remove bands or objects before it
    // corrects the selection.
    if (sel_.band >= 0 && sel_.object >= 0 && sel_.band < static_cast<int>(tpl_->bands.size()) &&
        sel_.object < static_cast<int>(tpl_->bands[sel_.band].objects.size())) {
        const QRectF r = objectRect(sel_.band, sel_.object);
        const QRectF px(r.x() * unit, r.y() * unit, r.width() * unit, r.height() * unit);
        QPen pen(QColor(30, 90, 220));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(px);
        const double h = kHandleMm * unit;
        p.fillRect(QRectF(px.right() - h / 2, px.bottom() - h / 2, h, h), QColor(30, 90, 220));
    }
}

// Finds what lies under a point and which drag a press there starts. Order decides: the selected
// object's handle, then objects, then band edges and areas; a point outside them all yields the
// page.
DesignSelection DesignView::hit(const QPointF& mm, Drag* drag) const {
    *drag = Drag::None;
    const int nb = static_cast<int>(tpl_->bands.size());
    // The selected object's handle wins over everything under it.
    if (sel_.band >= 0 && sel_.band < nb && sel_.object >= 0 &&
        sel_.object < static_cast<int>(tpl_->bands[sel_.band].objects.size())) {
        const QRectF r = objectRect(sel_.band, sel_.object);
        // The area that reacts reaches 1.6 mm to each side of the corner, twice as far as the
        // drawn square, to make it easier to grab.
        if (QRectF(r.right() - kHandleMm, r.bottom() - kHandleMm, 2 * kHandleMm, 2 * kHandleMm)
                .contains(mm)) {
            *drag = Drag::Resize;
            return sel_;
        }
    }
    for (int b = 0; b < nb; ++b) {
        const Band& band = tpl_->bands[b];
        // Runs backwards because later objects are painted over earlier ones, so the topmost one
        // is picked.
        for (int o = static_cast<int>(band.objects.size()) - 1; o >= 0; --o) {
            // The margin of 0.8 mm gives a line of zero height an area that can be hit; normalized
            // does the same for negative sizes.
            const QRectF r = objectRect(b, o).normalized().adjusted(-0.8, -0.8, 0.8, 0.8);
            if (r.contains(mm)) {
                *drag = Drag::Move;
                return {b, o};
            }
        }
    }
    for (int b = 0; b < nb; ++b) {
        const QPointF origin = bandOrigin(b);
        const double bottom = origin.y() + tpl_->bands[b].height;
        // The edge also reacts slightly below the band, inside the next caption bar. The upper
        // band is tested first and wins there.
        if (std::abs(mm.y() - bottom) <= 0.8) {
            *drag = Drag::BandHeight;
            return {b, -1};
        }
        if (mm.y() >= origin.y() - kBarMm && mm.y() < bottom) return {b, -1};
    }
    return {};
}

void DesignView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPointF mm = toMm(e->position());
    Drag drag;
    const DesignSelection s = hit(mm, &drag);
    drag_ = drag;
    dragStart_ = mm;
    dragged_ = false;
    // Remembers the geometry before the drag; mouseMoveEvent derives each new value from it.
    if (drag_ == Drag::Move || drag_ == Drag::Resize) {
        const ReportObject& o = tpl_->bands[s.band].objects[s.object];
        startGeometry_ = QRectF(o.left, o.top, o.width, o.height);
    } else if (drag_ == Drag::BandHeight) {
        startGeometry_ = QRectF(0, 0, tpl_->bands[s.band].height, 0);
    }
    if (!(s == sel_)) {
        sel_ = s;
        update();
        emit selectionChanged(sel_);
    }
}

// Uses the whole distance from the press instead of adding up small steps, so that snapping does
// not swallow slow movement. Changes reach the template at once, the signal follows on release.
void DesignView::mouseMoveEvent(QMouseEvent* e) {
    if (drag_ == Drag::None || !(e->buttons() & Qt::LeftButton)) return;
    const QPointF d = toMm(e->position()) - dragStart_;
    // Movement under 0.3 mm in both directions counts as a click, so selecting an object does not
    // shift it. Once a drag has begun, the limit no longer applies.
    if (!dragged_ && std::abs(d.x()) < 0.3 && std::abs(d.y()) < 0.3) return;
    dragged_ = true;
    if (drag_ == Drag::BandHeight) {
        tpl_->bands[sel_.band].height = std::max(1.0, snap(startGeometry_.width() + d.y()));
        relayout();
        return;
    }
    ReportObject& o = tpl_->bands[sel_.band].objects[sel_.object];
    if (drag_ == Drag::Move) {
        o.left = std::max(0.0, snap(startGeometry_.x() + d.x()));
        o.top = std::max(0.0, snap(startGeometry_.y() + d.y()));
    } else {
        // A line may be exactly horizontal or vertical and so have no height or width; other
        // objects keep at least 1 mm to stay visible.
        const double minSize = o.kind == ObjectKind::Line ? 0.0 : 1.0;
        o.width = std::max(minSize, snap(startGeometry_.width() + d.x()));
        o.height = std::max(minSize, snap(startGeometry_.height() + d.y()));
    }
    Band& band = tpl_->bands[sel_.band];
    if (o.top + o.height > band.height) {
        band.height = o.top + o.height;  // the band grows to hold what is put in it
        relayout();
    }
    update();
}

void DesignView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Taken before the reset; a plain click leaves it false, and no change is reported.
    const bool changed = dragged_;
    drag_ = Drag::None;
    dragged_ = false;
    if (changed) emit geometryChanged();
}

}  // namespace report

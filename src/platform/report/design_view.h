#pragma once

#include "platform/report/report_template.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

namespace report {

// What the designer has selected: the page (band -1), a band (object -1) or an object.
struct DesignSelection {
    int band = -1;
    int object = -1;
    bool operator==(const DesignSelection&) const = default;
};

// The template drawn as a page of bands, each under a caption bar. Objects are selected with a
// click, moved by dragging and resized by their lower right handle; a band's lower edge sets its height.
class DesignView : public QWidget {
    Q_OBJECT
public:
    explicit DesignView(Template* tpl, QWidget* parent = nullptr);

    void setSelection(const DesignSelection& s);
    DesignSelection selection() const { return sel_; }
    void setZoom(double zoom);
    double zoom() const { return zoom_; }

    // Widget position of a point given in page millimetres, and back.
    QPoint toWidget(const QPointF& mm) const;
    QPointF toMm(const QPointF& px) const;
    // Page position of a band's top left corner (below its caption bar) and of an object.
    QPointF bandOrigin(int band) const;
    QRectF objectRect(int band, int object) const;

    void relayout();
    QSize sizeHint() const override;

signals:
    void selectionChanged(report::DesignSelection selection);
    void geometryChanged();  // an object moved or was resized, or a band's height changed

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double dotsPerMm() const;
    double pageHeightMm() const;
    DesignSelection hit(const QPointF& mm, Drag* drag) const;

    Template* tpl_;
    DesignSelection sel_;
    double zoom_ = 1.5;
    Drag drag_ = Drag::None;
    QPointF dragStart_;
    QRectF startGeometry_;  // object left, top, width, height, or the band's height as width
    bool dragged_ = false;
};

}  // namespace report

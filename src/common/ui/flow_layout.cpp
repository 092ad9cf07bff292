/*
 * Lays controls out in lines that wrap at the width available. Entries are kept in one list, and
 * arrange does the work both for measuring (heightForWidth) and for placing (setGeometry), so the
 * two agree on where lines break. Changes to the list call invalidate, which makes Qt ask for the
 * sizes again.
 */
#include "common/ui/flow_layout.h"

#include <QStyle>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

FlowLayout::FlowLayout(QWidget* parent) : QLayout(parent) {}

// The layout owns its items, and takeAt returns null once none is left, which ends the loop.
// Deleting an item does not delete its widget.
FlowLayout::~FlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addWidget(QWidget* widget, int stretch) {
    insertWidget(int(entries_.size()), widget, stretch);
}

void FlowLayout::insertWidget(int index, QWidget* widget, int stretch) {
    addChildWidget(widget);
    // The index counts gaps and stretches too; one out of range goes to the nearer end.
    entries_.insert(std::clamp(index, 0, int(entries_.size())), {new QWidgetItemV2(widget), stretch, false});
    invalidate();
}

void FlowLayout::addSpacing(int size) {
    entries_.append({new QSpacerItem(size, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, false});
    invalidate();
}

void FlowLayout::addStretch(int stretch) {
    entries_.append({new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), stretch, true});
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item) {
    // A spacer added this way counts as a fixed gap, not as a stretch, because filler is false.
    entries_.append({item, 0, false});
    invalidate();
}

int FlowLayout::count() const {
    return int(entries_.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_.at(index).item : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= entries_.size()) return nullptr;
    // The item now belongs to the caller, who must delete it.
    QLayoutItem* item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

Qt::Orientations FlowLayout::expandingDirections() const {
    return Qt::Horizontal;
}

// The set spacing, else that of the layout holding this one, else the style's.
int FlowLayout::spacingFor(QStyle::PixelMetric metric) const {
    if (spacing() >= 0) return spacing();
    // A layout inside another uses that one's spacing in both directions, whatever the metric.
    if (auto* box = qobject_cast<QLayout*>(parent())) return box->spacing();
    if (QWidget* w = parentWidget()) return w->style()->pixelMetric(metric, nullptr, w);
    return 6;
}

int FlowLayout::heightForWidth(int width) const {
    // A dry run: arrange reads only the position and width of the rectangle, so the height of 0
    // does not matter.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    QSize least;
    // Since lines wrap, the width needs to hold only the widest control, not their sum. Hidden
    // controls are left out.
    for (const Entry& e : entries_)
        if (!e.item->spacerItem() && !e.item->isEmpty()) least = least.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return least + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    int width = 0, height = 0, widgets = 0;
    for (const Entry& e : entries_) {
        // Spacers report themselves as empty, so they must be told apart from hidden controls
        // before isEmpty is asked.
        if (e.filler || (!e.item->spacerItem() && e.item->isEmpty())) continue;
        const QSize hint = e.item->sizeHint();
        width += hint.width();
        if (!e.item->spacerItem()) {
            height = std::max(height, hint.height());
            ++widgets;
        }
    }
    const QMargins m = contentsMargins();
    // The width of everything on one line: controls of 80, 100 and 60 with a spacing of 6 give 240
    // + 12 = 252, plus margins.
    return {width + std::max(0, widgets - 1) * spacingFor(QStyle::PM_LayoutHorizontalSpacing) + m.left() +
                m.right(),
            height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Works in two passes: the first breaks the entries into lines by their size hints, the second
// shares out each line's spare or lacking width and, with apply, places the controls.
int FlowLayout::arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int room = area.width(), gap = spacingFor(QStyle::PM_LayoutHorizontalSpacing);
    struct Placed {
        const Entry* entry;
        int width;
    };
    struct Line {
        QList<Placed> items;
        int used = 0;  // widths and gaps
        int widgets = 0;
        int height = 0;
    };
    QList<Line> lines(1);
    for (const Entry& e : entries_) {
        // Fetched anew for each entry, as appending a line may move the others in memory.
        Line* line = &lines.back();
        if (e.filler) {
            // A stretch stays on the line it was met on; a control that wraps after it starts at
            // the left of the next line.
            line->items.append({&e, 0});
            continue;
        }
        if (e.item->spacerItem()) {
            if (line->widgets == 0) continue;  // no gap where a line begins
            const int w = e.item->sizeHint().width();
            line->items.append({&e, w});
            line->used += w;
            continue;
        }
        if (e.item->isEmpty()) continue;
        const QSize hint = e.item->sizeHint();
        // With room 300 and gap 6, controls of 120 and 100 use 226; one of 90 would need 322 and
        // wraps. A line's first control is taken however wide it is.
        if (line->widgets > 0 && line->used + gap + hint.width() > room) {
            // Gaps at the end of the full line go with it.
            while (!line->items.isEmpty() && line->items.last().entry->item->spacerItem() &&
                   !line->items.last().entry->filler) {
                line->used -= line->items.last().width;
                line->items.removeLast();
            }
            lines.append(Line());
            line = &lines.back();
        }
        line->used += (line->widgets > 0 ? gap : 0) + hint.width();
        line->items.append({&e, hint.width()});
        line->height = std::max(line->height, hint.height());
        ++line->widgets;
    }

    int y = area.top();
    bool first = true;
    for (Line& line : lines) {
        // Only the first line can lack controls; it then takes neither height nor spacing.
        if (line.widgets == 0) continue;
        if (!first) y += spacingFor(QStyle::PM_LayoutVerticalSpacing);
        first = false;
        int left = room - line.used;
        if (left > 0) {
            // The room left: to the controls with a stretch, else to the stretches.
            int stretch = 0, fillers = 0;
            for (const Placed& p : line.items) {
                if (p.entry->filler)
                    ++fillers;
                else if (!p.entry->item->spacerItem())
                    stretch += p.entry->stretch;
            }
            for (Placed& p : line.items) {
                if (stretch > 0 && !p.entry->filler && !p.entry->item->spacerItem() && p.entry->stretch > 0) {
                    // Rounded down: 100 px over stretches 1 and 2 gives 33 and 66. What a maximum
                    // width cuts off is not handed to the others.
                    const int more = left * p.entry->stretch / stretch;
                    p.width = std::min(p.width + more, p.entry->item->maximumSize().width());
                } else if (stretch == 0 && p.entry->filler) {
                    // Stretches share equally; their own stretch numbers are not read.
                    p.width = left / fillers;
                }
            }
        } else if (left < 0) {
            // One control wider than the room: it gives up what it can spare.
            for (Placed& p : line.items) {
                if (left >= 0 || p.entry->item->spacerItem()) continue;
                // With room 200, a control of 260 that may shrink to 150 gives up 60; one with a
                // minimum of 220 gives up 40 and sticks out by 20.
                const int spare = p.width - p.entry->item->minimumSize().width();
                const int take = std::min(spare, -left);
                if (take > 0) {
                    p.width -= take;
                    left += take;
                }
            }
        }
        if (apply) {
            int x = area.left();
            bool widgetBefore = false;
            for (const Placed& p : line.items) {
                QLayoutItem* item = p.entry->item;
                if (item->spacerItem()) {
                    x += p.width;
                    continue;
                }
                // The gap goes between controls only, on top of any fixed spacing there, matching
                // how used was summed.
                if (widgetBefore) x += gap;
                const int h =
                    std::min(line.height, std::max(item->sizeHint().height(), item->minimumSize().height()));
                // Centred in the line: a control 24 high in a line of 30 starts 3 px down.
                item->setGeometry(QRect(x, y + (line.height - h) / 2, p.width, h));
                x += p.width;
                widgetBefore = true;
            }
        }
        y += line.height;
    }
    return y - area.top() + contentsMargins().top() + contentsMargins().bottom();
}

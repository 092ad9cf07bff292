/*
 * Creates named input widgets for the windows and places them. The widgets are plain Qt objects
 * owned by the parent they are given, so callers keep the returned pointer without deleting it.
 * Optional limits are applied after construction, and a value outside the accepted range leaves
 * the widget's own default. AddCaptionRows and PlaceFloatingPanel compute positions, one in grid
 * cells and the other in the parent's pixels.
 */
#include "common/ui/form_fields.h"

#include "common/ui/number_edit.h"

#include <algorithm>

#include <QComboBox>
#include <QWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// W needs a constructor that can be called with just the parent.
template <class W>
W* named(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

}  // namespace

QLabel* RightCaption(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// perRow must be at least 1, since it divides. Five pairs at two a row put the last pair in row 2,
// columns 0 and 1, and return (5 + 1) / 2 = 3, the next free row.
int AddCaptionRows(QGridLayout* grid, QWidget* parent, std::span<const std::pair<const char*, QWidget*>> rows,
                   int perRow) {
    int i = 0;
    for (const auto& [caption, field] : rows) {
        grid->addWidget(RightCaption(parent, QString::fromUtf8(caption)), i / perRow, (i % perRow) * 2);
        grid->addWidget(field, i / perRow, (i % perRow) * 2 + 1);
        ++i;
    }
    return (i + perRow - 1) / perRow;
}

QDateEdit* NewDateEdit(QWidget* parent, const QString& name) {
    auto* d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    return d;
}

QLabel* NewValueLabel(QWidget* parent, const QString& name, int minWidth) {
    QLabel* l = named<QLabel>(parent, name);
    if (minWidth > 0) l->setMinimumWidth(minWidth);
    return l;
}

QLineEdit* NewLineEdit(QWidget* parent, const QString& name, int maxLength) {
    QLineEdit* e = named<QLineEdit>(parent, name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QComboBox* NewComboBox(QWidget* parent, const QString& name) {
    return named<QComboBox>(parent, name);
}

NumberEdit* NewNumberEdit(QWidget* parent, const QString& name, int decimals, int maxLength) {
    NumberEdit* e = named<NumberEdit>(parent, name);
    // Zero decimals is a real setting, so a negative value means "keep" here, unlike maxLength.
    if (decimals >= 0) e->SetDecimals(decimals);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QTabWidget* NewTabWidget(QWidget* parent, const QString& name) {
    return named<QTabWidget>(parent, name);
}

QWidget* AddNamedTab(QTabWidget* tabs, const QString& name, const QString& caption) {
    // Made without a parent because addTab hands the page to the tab widget.
    auto* page = new QWidget;
    page->setObjectName(name);
    tabs->addTab(page, caption);
    return page;
}

// In a 400 x 300 parent, a 200 x 150 panel wanted at (250, 200) with above 180 goes to x 196, and
// as 200 + 150 passes 296 it opens upward at y 30.
void PlaceFloatingPanel(QWidget* panel, QPoint at, QSize wanted, int above) {
    const QWidget* host = panel->parentWidget();
    if (!host) return;
    const int margin = 4;
    const QSize room(std::max(1, host->width() - 2 * margin), std::max(1, host->height() - 2 * margin));
    const QSize size = wanted.boundedTo(room);
    int x = std::clamp(at.x(), margin, std::max(margin, host->width() - margin - size.width()));
    int y = at.y();
    if (y + size.height() > host->height() - margin && above >= 0 && above - size.height() >= margin)
        y = above - size.height();
    // The upper bound is never below the margin, which std::clamp requires even when the parent is
    // tiny.
    y = std::clamp(y, margin, std::max(margin, host->height() - margin - size.height()));
    panel->setGeometry(x, y, size.width(), size.height());
}

#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <span>
#include <utility>

class QDateEdit;
class NumberEdit;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QWidget;

// A field's caption, right-aligned so the colons line up beside the fields.
QLabel* RightCaption(QWidget* parent, const QString& text);

// Each field under its caption (a UTF-8 text), `perRow` caption and field pairs a row, from
// row 0 of the grid. Returns the number of grid rows used.
int AddCaptionRows(QGridLayout* grid, QWidget* parent, std::span<const std::pair<const char*, QWidget*>> rows,
                   int perRow = 1);

// A date field shown as yyyy-MM-dd, with a calendar to drop down.
QDateEdit* NewDateEdit(QWidget* parent, const QString& name);

// A label that shows a value, by its name; minWidth 0 leaves the width to the layout.
QLabel* NewValueLabel(QWidget* parent, const QString& name, int minWidth = 0);

// A text field by its name; maxLength 0 keeps the field's own.
QLineEdit* NewLineEdit(QWidget* parent, const QString& name, int maxLength = 0);

// A choice box by its name.
QComboBox* NewComboBox(QWidget* parent, const QString& name);

// A number field by its name; decimals < 0 and maxLength 0 keep the field's own.
NumberEdit* NewNumberEdit(QWidget* parent, const QString& name, int decimals = -1, int maxLength = 0);

// A tab widget by its name, and a page by its name added to it under its caption.
QTabWidget* NewTabWidget(QWidget* parent, const QString& name);
QWidget* AddNamedTab(QTabWidget* tabs, const QString& name, const QString& caption);

// A panel floating over its parent (a picker's list): put at `at` (the parent's coordinates)
// with the size wanted, shrunk to the parent and moved left or up so that all of it lies inside
// the parent; with too little room under `at` it opens above `above` instead.
void PlaceFloatingPanel(QWidget* panel, QPoint at, QSize wanted, int above = -1);

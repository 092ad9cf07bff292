#pragma once

#include <QString>

#include <span>
#include <utility>

class QDateEdit;
class QGridLayout;
class QLabel;
class QWidget;

// A field's caption, right-aligned so the colons line up beside the fields.
QLabel* RightCaption(QWidget* parent, const QString& text);

// Each field under its caption (a UTF-8 text), `perRow` caption and field pairs a row, from
// row 0 of the grid. Returns the number of grid rows used.
int AddCaptionRows(QGridLayout* grid, QWidget* parent, std::span<const std::pair<const char*, QWidget*>> rows,
                   int perRow = 1);

// A date field shown as yyyy-MM-dd, with a calendar to drop down.
QDateEdit* NewDateEdit(QWidget* parent, const QString& name);

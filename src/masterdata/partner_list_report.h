#pragma once

#include <QString>
#include <vector>

class DataGrid;
class QWidget;

namespace report {
struct Template;
}

// The plain printed list of the master-data windows: a title, the date line, one line
// per row the grid shows (its filter and its order), the page number at the foot.
struct ListReportColumn {
    QString caption;
    QString field;
    double width = 30;  // millimetres
};

// The template of such a list (data set "List").
report::Template ListReportTemplate(const QString& title, const QString& dateCaption,
                                    const std::vector<ListReportColumn>& columns);

// Previews the grid's shown rows; nothing happens when it shows none.
void PreviewGridList(DataGrid* grid, const QString& title, const QString& dateCaption,
                     const std::vector<ListReportColumn>& columns, QWidget* parent = nullptr);

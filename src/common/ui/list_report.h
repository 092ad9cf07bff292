#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class DataGrid;
class QWidget;

namespace report {
struct Template;
}

// The plain printed list of the list and query windows: a title, the date line (with the
// period queried when there is one), one line per row the grid shows (its filter and its
// order), the sums of chosen columns and the row count under them, the page number at the
// foot. The template's variables: PrintDate, date1 and date2 (the period, quoted) and the
// list's own header variables.
struct ListReportColumn {
    QString caption;
    QString field;
    double width = 30;  // millimetres
    // Summed at the end with this many decimals; -1: not summed.
    int sumDecimals = -1;
    // The rows too are shown with the sum's decimals.
    bool rowsAsSum = false;
    // A captioned sum ("金额合计：" …) goes on the footer line after the row count instead of
    // under its column.
    QString sumCaption = {};
    // The row's running number (1, 2, 3 …) instead of a field.
    bool lineNumber = false;
};

// A variable of the list's header (the warehouse, the class …): read when printing and set
// quoted; shown under the title as its caption followed by the value unless `shown` is off.
// Named date1 or date2 it stands for the period's text.
struct ListReportVariable {
    QString name;
    QString caption;
    std::function<QString()> value;
    bool shown = true;
};

struct ListReport {
    QString title;
    QString dateCaption = QStringLiteral("打印日期：");
    std::vector<ListReportColumn> columns;
    // The period printed as <periodCaption><date1>至<date2> before the print date; none when invalid.
    QDate from = {};
    QDate to = {};
    // The print date with its time.
    bool printTime = false;
    // The rows printed (countPattern), in the footer with the sums.
    bool countRows = false;
    // Wide lists print across the page.
    bool landscape = false;
    // A line of its own under the title (what the list holds); none when empty.
    QString subtitle = {};
    // Rows grouped by a field, each group headed by the caption and the field's value; the
    // rows are printed in the grid's order, so the caller sorts by the field first.
    QString groupField = {};
    QString groupCaption = {};
    std::vector<ListReportVariable> variables = {};
    // The caption of the period line.
    QString periodCaption = QStringLiteral("查询日期：");
    // The row count's text in the footer, %1 standing for the count.
    QString countPattern = QStringLiteral("记录数：%1");

    bool hasPeriod() const { return from.isValid() && to.isValid(); }
    bool hasFooter() const;
};

// The template of such a list (data set "List").
report::Template ListReportTemplate(const ListReport& list);
report::Template ListReportTemplate(const QString& title, const QString& dateCaption,
                                    const std::vector<ListReportColumn>& columns);

// Previews the grid's shown rows; nothing happens when it shows none.
void PreviewGridList(DataGrid* grid, const ListReport& list, QWidget* parent = nullptr);
void PreviewGridList(DataGrid* grid, const QString& title, const QString& dateCaption,
                     const std::vector<ListReportColumn>& columns, QWidget* parent = nullptr);

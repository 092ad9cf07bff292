/*
 * Turns a list description into a printable report template and previews a grid's rows through it.
 * ListReportTemplate lays out the title, the column headings, an optional group header, the data
 * row, an optional summary and the page number, and declares the fields and variables those bands
 * refer to. PreviewGridList copies the grid's rows into an in-memory table, builds the template
 * from the same ListReport, sets the variables and attaches the copy as the data set. Template and
 * preview meet through the shared data set name and the variable names, so a change to either must
 * be made on both sides.
 */
#include "common/ui/list_report.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "platform/report/report.h"

#include <QSet>
#include <QStringList>

namespace {

const QString kDataSet = QStringLiteral("List");
// The row count expression names this band, so the data band must carry exactly this name and not
// the one made from its kind.
const QString kDataBand = QStringLiteral("MasterData1");

report::ReportObject textObject(const QString& text, double left, double width, double height,
                                bool bold = false, double size = 10) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = text;
    o.left = left;
    o.width = width;
    o.height = height;
    o.font.bold = bold;
    o.font.size = size;
    return o;
}

report::Band band(report::BandKind kind, double height) {
    report::Band b;
    b.kind = kind;
    b.height = height;
    b.name = report::BandNamePrefix(kind);
    return b;
}

void boxed(report::ReportObject& o) {
    o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
}

// Two decimals give "#,##0.00"; zero decimals give "#,##0" with no trailing point.
QString sumPattern(int decimals) {
    return decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0'))
                        : QStringLiteral("#,##0");
}

}  // namespace

// A column summed with 0 decimals counts too, since only negative values mean not summed.
// Captioned sums also count, because they are printed in the same summary band.
bool ListReport::hasFooter() const {
    if (countRows) return true;
    for (const ListReportColumn& c : columns)
        if (c.sumDecimals >= 0) return true;
    return false;
}

report::Template ListReportTemplate(const ListReport& list) {
    report::Template t;
    t.title = list.title;
    t.page.landscape = list.landscape;
    // Every column lies on the page: a list too wide for the page upright prints across it,
    // and one too wide even then has its columns narrowed in proportion.
    double total = 0;
    for (const ListReportColumn& c : list.columns) total += c.width;
    // The orientation must be settled before contentWidth is read again below, since the usable
    // width follows from it.
    if (total > t.page.contentWidth()) t.page.landscape = true;
    const double width = t.page.contentWidth();
    // Narrows only, never widens: columns totalling 350 on a width of 280 get a scale of 0.8, so
    // one of 50 becomes 40, while a total of 200 keeps its widths.
    const double scale = total > width ? width / total : 1.0;

    report::Band head = band(report::BandKind::ReportTitle, 20);
    report::ReportObject caption = textObject(list.title, 0, width, 10, true, 16);
    caption.hAlign = report::HAlign::Center;
    head.objects.push_back(caption);
    QString dateLine = list.dateCaption + QStringLiteral("[PrintDate]");
    // The period goes in front of the print date on the same line. The bracketed names are filled
    // in when the report runs.
    if (list.hasPeriod()) dateLine = list.periodCaption + QStringLiteral("[date1]至[date2]    ") + dateLine;
    report::ReportObject date = textObject(dateLine, 0, width, 6);
    date.top = 12;
    // With a subtitle the date line moves from 12 down to 19 and the band grows from 20 to 27, so
    // the two texts do not overlap.
    if (!list.subtitle.isEmpty()) {
        report::ReportObject sub = textObject(list.subtitle, 0, width, 6);
        sub.top = 12;
        sub.hAlign = report::HAlign::Center;
        head.objects.push_back(sub);
        date.top = 19;
        head.height = 27;
    }
    head.objects.push_back(date);
    QStringList shownVariables;
    // Hidden variables are left out of this line but are still declared further down, so other
    // expressions can use them.
    for (const ListReportVariable& v : list.variables)
        if (v.shown) shownVariables << v.caption + QStringLiteral("[%1]").arg(v.name);
    if (!shownVariables.isEmpty()) {
        report::ReportObject vars = textObject(shownVariables.join(QStringLiteral("    ")), 0, width, 6);
        // Placed relative to the date line, so it follows the subtitle's shift: top 18 and band
        // height 26 without a subtitle, 25 and 33 with one.
        vars.top = date.top + 6;
        head.objects.push_back(vars);
        head.height = vars.top + 8;
    }
    t.bands.push_back(head);

    report::Band header = band(report::BandKind::ColumnHeader, 7);
    report::Band data = band(report::BandKind::MasterData, 7);
    data.name = kDataBand;
    data.dataSet = kDataSet;
    report::Band sums = band(report::BandKind::Summary, 7);
    // The line under the columns: the row count, then the captioned sums.
    std::vector<report::ReportObject> footLine;
    // With the default pattern the text becomes "记录数：[COUNT(MasterData1)]". Width and position
    // stay 0 here and are set once the number of footer items is known.
    if (list.countRows)
        footLine.push_back(textObject(
            list.countPattern.arg(QStringLiteral("[COUNT(%1)]").arg(kDataBand)), 0, 0, 7, true));
    bool columnSums = false;
    double left = 0;
    // Each column is taken by value because its width is scaled here; the caller's list stays as
    // it was.
    for (ListReportColumn c : list.columns) {
        c.width *= scale;
        report::ReportObject h = textObject(c.caption, left, c.width, 7, true);
        boxed(h);
        header.objects.push_back(h);
        report::ReportObject d = textObject(
            c.lineNumber ? QStringLiteral("[Line#]") : QStringLiteral("[%1.\"%2\"]").arg(kDataSet, c.field),
            left, c.width, 7);
        if (c.lineNumber) d.hAlign = report::HAlign::Center;
        d.frame = h.frame;
        d.stretch = true;
        d.wordWrap = true;
        // A summary cell is made for each column, summed or not, so that the framed row lines up
        // with the data above it.
        report::ReportObject s = textObject(QString(), left, c.width, 7, true);
        s.frame = h.frame;
        if (c.sumDecimals >= 0) {
            // Figures are right-aligned, in the rows as well as in their sum. This comes after the
            // line number's centring and so overrides it.
            d.hAlign = report::HAlign::Right;
            const QString sum = QStringLiteral("[SUM(<%1.\"%2\">)]").arg(kDataSet, c.field);
            if (c.rowsAsSum) {
                d.format = report::FormatKind::Number;
                d.formatPattern = sumPattern(c.sumDecimals);
            }
            // An uncaptioned sum fills the cell under its column. A captioned one leaves that cell
            // blank and joins the footer line instead.
            if (c.sumCaption.isEmpty()) {
                columnSums = true;
                s.hAlign = report::HAlign::Right;
                s.text = sum;
                s.format = report::FormatKind::Number;
                s.formatPattern = sumPattern(c.sumDecimals);
            } else {
                report::ReportObject captioned = textObject(c.sumCaption + sum, 0, 0, 7, true);
                captioned.format = report::FormatKind::Number;
                captioned.formatPattern = sumPattern(c.sumDecimals);
                footLine.push_back(captioned);
            }
        } else if (left == 0) {
            s.text = QStringLiteral("合计");
        }
        data.objects.push_back(d);
        sums.objects.push_back(s);
        left += c.width;
    }
    t.bands.push_back(header);
    // The group header goes in before the data band, and its condition is the field's value, so
    // the heading belongs to the rows that follow it.
    if (!list.groupField.isEmpty()) {
        report::Band group = band(report::BandKind::GroupHeader, 7);
        group.condition = QStringLiteral("[%1.\"%2\"]").arg(kDataSet, list.groupField);
        group.objects.push_back(
            textObject(list.groupCaption + QStringLiteral("[%1.\"%2\"]").arg(kDataSet, list.groupField), 0, width, 7,
                       true));
        t.bands.push_back(group);
    }
    t.bands.push_back(data);
    if (list.hasFooter()) {
        // Only captioned sums: no row of column sums above them.
        const bool columnRow = columnSums || footLine.size() == (list.countRows ? 1u : 0u);
        if (!columnRow) sums.objects.clear();
        const double lineTop = columnRow ? 7 : 0;
        for (std::size_t i = 0; i < footLine.size(); ++i) {
            report::ReportObject& o = footLine[i];
            // Alone the count spans the page as it always did; with sums they share the line.
            o.width = width / footLine.size();
            o.left = o.width * i;
            o.top = lineTop;
            sums.objects.push_back(o);
        }
        // One line is 7 high; column sums with a footer line under them make 14.
        sums.height = footLine.empty() ? 7 : lineTop + 7;
        t.bands.push_back(sums);
    }

    report::Band foot = band(report::BandKind::PageFooter, 8);
    report::ReportObject page = textObject(QStringLiteral("第[Page#]页"), 0, width, 6);
    page.hAlign = report::HAlign::Center;
    foot.objects.push_back(page);
    t.bands.push_back(foot);

    QStringList fields;
    for (const ListReportColumn& c : list.columns)
        if (!c.lineNumber) fields << c.field;
    // The group header reads this field even when no column shows it, so it has to be in the data
    // set's field list. The check avoids listing it twice.
    if (!list.groupField.isEmpty() && !fields.contains(list.groupField)) fields << list.groupField;
    t.dataSets.push_back({kDataSet, fields});
    if (list.hasPeriod()) {
        t.variables.push_back({QStringLiteral("date1"), QStringLiteral("''")});
        t.variables.push_back({QStringLiteral("date2"), QStringLiteral("''")});
    }
    for (const ListReportVariable& v : list.variables) {
        // date1 and date2 are already declared when there is a period, so a list variable of the
        // same name is not declared a second time. Without a period it is declared like the
        // others.
        const bool declared =
            list.hasPeriod() && (v.name == QLatin1String("date1") || v.name == QLatin1String("date2"));
        if (!declared) t.variables.push_back({v.name, QStringLiteral("''")});
    }
    return t;
}

report::Template ListReportTemplate(const QString& title, const QString& dateCaption,
                                    const std::vector<ListReportColumn>& columns) {
    ListReport list;
    list.title = title;
    list.dateCaption = dateCaption;
    list.columns = columns;
    return ListReportTemplate(list);
}

// Does nothing without an open query or without shown rows. The copy, the query on it and the
// report are locals declared in that order, so the report is destroyed before the data it points
// to.
void PreviewGridList(DataGrid* grid, const ListReport& list, QWidget* parent) {
    db::Query* source = grid->Query();
    if (!source || !source->Active() || grid->RowCount() == 0) return;
    // The rows the operator sees, in the order he sees them, copied as they were loaded:
    // lists of unions and totals have no row key to read them again by.
    db::Database rowsDb;
    rowsDb.open(QStringLiteral(":memory:"));
    QStringList defs, marks;
    std::vector<int> cols;
    QSet<QString> seen;
    for (int c = 0; c < source->FieldCount(); ++c) {
        const QString name = source->FieldName(c);
        // Column names in SQLite ignore case, so a repeat would make the create statement fail.
        // The first one wins: id, name, ID gives cols 0 and 1.
        if (seen.contains(name.toLower())) continue;  // "a.*,b.x" may name a column twice
        seen.insert(name.toLower());
        cols.push_back(c);
        // Names are quoted with inner quotes doubled, so computed columns with odd names still
        // make a valid definition. The declared type is carried over from the source.
        defs << QStringLiteral("\"%1\" %2")
                    .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")),
                         source->DeclType(c));
        marks << QStringLiteral("?");
    }
    rowsDb.exec(QStringLiteral("create table list (%1)").arg(defs.join(QLatin1Char(','))));
    {
        db::Statement insert(
            rowsDb, QStringLiteral("insert into list values (%1)").arg(marks.join(QLatin1Char(','))));
        // Rows() gives row positions in the source query, already filtered and ordered. The values
        // follow cols, the same order as the column definitions and the placeholders.
        for (int row : grid->Rows()) {
            QVariantList values;
            for (int c : cols) values << source->Cell(row, c);
            insert.execute(values);
        }
    }
    db::Query rows(&rowsDb);
    // The rowid grows with each insert, so this ordering gives back the grid's order.
    rows.Open(QStringLiteral("select * from list order by rowid"));

    report::Report r;
    r.SetDefinition(ListReportTemplate(list));
    r.SetTextVariable(QStringLiteral("PrintDate"), list.printTime
                                                       ? Now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                       : Today().toString(QStringLiteral("yyyy-MM-dd")));
    if (list.hasPeriod()) {
        r.SetVariable(QStringLiteral("date1"), SqlQuote(list.from.toString(QStringLiteral("yyyy-MM-dd"))));
        r.SetVariable(QStringLiteral("date2"), SqlQuote(list.to.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    // Set after the period, so a list variable named date1 or date2 replaces the period's text. A
    // variable without a value function prints as empty text.
    for (const ListReportVariable& v : list.variables)
        r.SetVariable(v.name, SqlQuote(v.value ? v.value() : QString()));
    r.AddDataSet(kDataSet, &rows);
    r.Preview(parent, list.title);
}

void PreviewGridList(DataGrid* grid, const QString& title, const QString& dateCaption,
                     const std::vector<ListReportColumn>& columns, QWidget* parent) {
    // The remaining settings keep their defaults: no period, no row count, no grouping, and
    // upright unless the columns are too wide.
    ListReport list;
    list.title = title;
    list.dateCaption = dateCaption;
    list.columns = columns;
    PreviewGridList(grid, list, parent);
}

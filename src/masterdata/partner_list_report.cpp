/*
 * Turns the rows a grid currently shows into a printable report and previews it.
 * ListReportTemplate lays out the bands from the column list, and PreviewGridList fetches the rows
 * again by id and binds them to that template. The two meet through names: the data set "List",
 * its field names and the variable "PrintDate" must be spelled alike on both sides.
 */
#include "masterdata/partner_list_report.h"

#include "common/clock.h"
#include "common/data_module.h"
#include "common/ui/data_grid.h"
#include "platform/report/report.h"

#include <QStringList>

namespace {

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

}  // namespace

// Column positions come from adding up the widths, with no check against the page's content width,
// so the caller chooses widths that fit. Title, date and page number span the content width
// instead.
report::Template ListReportTemplate(const QString& title, const QString& dateCaption,
                                    const std::vector<ListReportColumn>& columns) {
    report::Template t;
    t.title = title;
    const double width = t.page.contentWidth();

    report::Band head = band(report::BandKind::ReportTitle, 20);
    report::ReportObject caption = textObject(title, 0, width, 10, true, 16);
    caption.hAlign = report::HAlign::Center;
    head.objects.push_back(caption);
    report::ReportObject date = textObject(dateCaption + QStringLiteral("[PrintDate]"), 0, width, 6);
    // The title above is 10 high and starts at the top, so 12 leaves a gap of 2; the date then
    // ends at 18, inside the band's 20.
    date.top = 12;
    head.objects.push_back(date);
    t.bands.push_back(head);

    report::Band header = band(report::BandKind::ColumnHeader, 7);
    report::Band data = band(report::BandKind::MasterData, 7);
    data.dataSet = QStringLiteral("List");
    double left = 0;
    for (const ListReportColumn& c : columns) {
        report::ReportObject h = textObject(c.caption, left, c.width, 7, true);
        h.frame.left = h.frame.top = h.frame.right = h.frame.bottom = true;
        header.objects.push_back(h);
        // The placeholder quotes the field name: for ghs_name it reads [List."ghs_name"].
        report::ReportObject d = textObject(QStringLiteral("[List.\"%1\"]").arg(c.field), left, c.width, 7);
        d.frame = h.frame;
        // Stretching together with word wrap lets a long address or note run over several lines in
        // its column.
        d.stretch = true;
        d.wordWrap = true;
        data.objects.push_back(d);
        // With widths 45, 20 and 30 the columns start at 0, 45 and 65. Heading and data cell share
        // the value, which keeps them aligned.
        left += c.width;
    }
    t.bands.push_back(header);
    t.bands.push_back(data);

    report::Band foot = band(report::BandKind::PageFooter, 8);
    report::ReportObject page = textObject(QStringLiteral("第[Page#]页"), 0, width, 6);
    page.hAlign = report::HAlign::Center;
    foot.objects.push_back(page);
    t.bands.push_back(foot);

    QStringList fields;
    for (const ListReportColumn& c : columns) fields << c.field;
    t.dataSets.push_back({QStringLiteral("List"), fields});
    return t;
}

void PreviewGridList(DataGrid* grid, const QString& title, const QString& dateCaption,
                     const std::vector<ListReportColumn>& columns, QWidget* parent) {
    db::Query* source = grid->Query();
    // Without rows the id list below would be empty, so the method leaves before building the
    // statement.
    if (!source || !source->Active() || grid->RowCount() == 0) return;
    // The rows the operator sees, in the order he sees them: the list's own statement
    // narrowed to their ids.
    QStringList ids;
    for (int row : grid->Rows()) ids << QString::number(grid->Cell(row, QStringLiteral("id")).toLongLong());
    const QString list = ids.join(QLatin1Char(','));
    db::Query rows(&Db());
    // instr sorts by the place of an id in the list. For 7,3,12 the text is ",7,3,12," and the ids
    // are found at 1, 3 and 5, which restores the grid's order. The commas around both sides keep
    // id 2 from matching inside 12. Both values go in with one arg call, so a percent marker
    // inside the list's own statement is not replaced.
    rows.Open(QStringLiteral("select * from (%1) where id in (%2) order by instr(',%2,', ','||id||',')")
                  .arg(source->Sql(), list));

    report::Report r;
    r.SetDefinition(ListReportTemplate(title, dateCaption, columns));
    r.SetTextVariable(QStringLiteral("PrintDate"), Today().toString(QStringLiteral("yyyy-MM-dd")));
    // The report gets a pointer to rows, which is declared before r and therefore destroyed after
    // it.
    r.AddDataSet(QStringLiteral("List"), &rows);
    r.Preview(parent, title);
}

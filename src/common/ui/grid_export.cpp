// The grid's Excel export: the rows that pass the filter, the shown columns, their
// captions, number formats and footer, as one worksheet of an .xlsx workbook.
#include "common/ui/data_grid.h"
#include "common/ui/data_grid_model.h"
#include "platform/excel/workbook_writer.h"
#include "platform/sys/format_float.h"

#include <QHeaderView>

// Collects the shown, allowed columns once, and captions, formats, widths, cells and footer all
// walk that list, which keeps them aligned. Without a query no data rows are written, but the
// workbook still is.
bool DataGrid::ExportXlsx(const QString& path, QString* error) const {
    completeRows();
    std::vector<const GridColumn*> cols;
    const QHeaderView* h = horizontalHeader();
    // Goes by position on screen, so columns the operator has moved are exported in their new
    // order.
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l) && model_->cols[l].allowed) cols.push_back(&model_->cols[l]);
    }

    excel::SheetData sheet;
    sheet.name = QStringLiteral("Sheet1");
    for (const GridColumn* c : cols) {
        sheet.captions << c->caption;
        sheet.numberFormats << sys::ExcelNumberFormat(c->format);
        // A width of 70 becomes 10; a width of 40 would be about 5.7 and is raised to 8.
        sheet.columnWidths << std::max(8.0, ColumnWidth(c->field) / 7.0);
    }
    if (q_) {
        // One more than the data rows, for the footer.
        sheet.rows.reserve(qsizetype(model_->ordered.size()) + 1);
        for (int row : model_->ordered) {
            QVariantList cells;
            cells.reserve(qsizetype(cols.size()));
            for (const GridColumn* c : cols) {
                // A column without a query field still adds an empty cell, or later values would
                // shift left.
                if (c->qcol < 0) {
                    cells << QVariant();
                    continue;
                }
                // Nulls become empty cells, bit columns real booleans and numbers stay numeric;
                // the rest goes out as the query's text.
                const QVariant& v = q_->Cell(row, c->qcol);
                if (!v.isValid() || v.isNull())
                    cells << QVariant();
                else if (q_->IsBitColumn(c->qcol))
                    cells << QVariant(q_->CellText(row, c->qcol) == QLatin1String("True"));
                else if (IsNumberValue(v))
                    cells << v;
                else
                    cells << QVariant(q_->CellText(row, c->qcol));
            }
            sheet.rows << cells;
        }
    }
    // The footer under the rows; a plain sum or count stays a number.
    if (!model_->footer.empty()) {
        QVariantList cells;
        for (const GridColumn* c : cols) {
            const auto it = model_->footer.find(c->field);
            if (it == model_->footer.end()) {
                cells << QVariant();
                continue;
            }
            const FooterItem& f = it->second;
            // With 10 rows of which 4 pass the filter, Count gives 4 and ListCount 10. An item
            // with its own text is written as footerText.
            if (f.kind == FooterKind::Sum && f.text.isEmpty())
                cells << model_->sum(c->field);
            else if (f.kind == FooterKind::Count && f.text.isEmpty())
                cells << double(model_->ordered.size());
            else if (f.kind == FooterKind::ListCount && f.text.isEmpty())
                cells << double(model_->q ? model_->q->RecordCount() : 0);
            else
                cells << model_->footerText(c->field);
        }
        sheet.rows << cells;
    }
    // A DbError becomes a false result, with its message if the caller passed error; other
    // exceptions go on to the caller.
    try {
        excel::WriteWorkbook(path, {sheet});
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return false;
    }
    return true;
}

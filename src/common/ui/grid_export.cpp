// The grid's Excel export: the rows that pass the filter, the shown columns, their
// captions, number formats and footer, as one worksheet of an .xlsx workbook.
#include "common/ui/data_grid.h"
#include "common/ui/data_grid_model.h"
#include "platform/sys/format_float.h"

#include <QFile>
#include <QHeaderView>

#include <xlsxwriter.h>

bool DataGrid::ExportXlsx(const QString& path, QString* error) const {
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    if (!wb) {
        if (error) *error = path;
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* head = workbook_add_format(wb);
    format_set_bold(head);

    struct Out {
        const GridColumn* col;
        lxw_format* fmt;
    };
    auto numberFormat = [wb](const QString& pattern) -> lxw_format* {
        if (pattern.isEmpty()) return nullptr;
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format(f, sys::ExcelNumberFormat(pattern).toUtf8().constData());
        return f;
    };
    std::vector<Out> cols;
    const QHeaderView* h = horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (h->isSectionHidden(l) || !model_->cols[l].allowed) continue;
        cols.push_back({&model_->cols[l], numberFormat(model_->cols[l].format)});
    }

    for (int c = 0; c < int(cols.size()); ++c) {
        worksheet_set_column(ws, c, c, std::max(8.0, ColumnWidth(cols[c].col->field) / 7.0), nullptr);
        worksheet_write_string(ws, 0, c, cols[c].col->caption.toUtf8().constData(), head);
    }
    lxw_row_t r = 1;
    if (q_) {
        for (int row : model_->ordered) {
            for (int c = 0; c < int(cols.size()); ++c) {
                const int qc = cols[c].col->qcol;
                if (qc < 0) continue;
                const QVariant& v = q_->Cell(row, qc);
                if (!v.isValid() || v.isNull()) continue;
                if (q_->IsBitColumn(qc))
                    worksheet_write_boolean(ws, r, c, q_->CellText(row, qc) == QLatin1String("True"),
                                            nullptr);
                else if (IsNumberValue(v))
                    worksheet_write_number(ws, r, c, v.toDouble(), cols[c].fmt);
                else
                    worksheet_write_string(ws, r, c, q_->CellText(row, qc).toUtf8().constData(), nullptr);
            }
            ++r;
        }
    }
    // The footer under the rows, sums and counts as numbers.
    if (!model_->footer.empty()) {
        for (int c = 0; c < int(cols.size()); ++c) {
            const auto it = model_->footer.find(cols[c].col->field);
            if (it == model_->footer.end()) continue;
            const FooterItem& f = it->second;
            if (f.kind == FooterKind::Sum && f.text.isEmpty()) {
                lxw_format* fmt = f.pattern.isEmpty() ? cols[c].fmt : numberFormat(f.pattern);
                worksheet_write_number(ws, r, c, model_->sum(cols[c].col->field), fmt);
            } else if (f.kind == FooterKind::Count && f.text.isEmpty()) {
                worksheet_write_number(ws, r, c, double(model_->ordered.size()), nullptr);
            } else {
                worksheet_write_string(ws, r, c, model_->footerText(cols[c].col->field).toUtf8().constData(),
                                       nullptr);
            }
        }
    }
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    return true;
}

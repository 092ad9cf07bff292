#pragma once

#include "common/ui/two_step_import_form.h"
#include "platform/db/query.h"

#include <QVariant>

#include <vector>

struct ImportSheet;

// The two-step import of a stock document's lines through the operator's staging rows
// (jxc_tempspxf): a kind stages a workbook's rows, each with its mark and message, and writes
// the accepted ones as lines of the document window that opened it. Reading the workbook,
// stepping back, the renumbering of a taken number and the report are the same for all.
class StagedImportForm : public TwoStepImportForm {
    Q_OBJECT
public:
    StagedImportForm(const QString& name, const QString& caption, const TwoStepImportText& text,
                     const QString& queryName);

    void FormClose() override;
    void btnOpenClick() override;
    void btnPriorClick() override;
    void btnImportClick() override;
    // Stages the rows of a workbook; false (and the message shown) when it cannot be read.
    bool ReadWorkbook(const QString& path);

    int RowsRead() const { return rowsRead_; }
    int RowsFailed() const { return failed_; }

protected:
    db::Query& Rows() { return rows_; }
    // A cell's text, trimmed; "" past the row's end.
    static QString CellText(const std::vector<QVariant>& cells, int column);
    // Stages the sheet's rows as they are read (the staging emptied, the transaction open) and
    // counts them; returns the failures, or -1 when the workbook cannot be read.
    virtual int StageRows(const ImportSheet& sheet, int* rows) = 0;
    // Writes the accepted staged rows as lines under the number (the transaction open).
    virtual void WriteLines(const QString& number) = 0;

private:
    db::Query rows_;
    int rowsRead_ = 0;
    int failed_ = 0;
};

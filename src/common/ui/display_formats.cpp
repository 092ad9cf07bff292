/*
 * Puts the current amount and quantity formats on entry fields and grid columns. Each setter
 * fetches its format anew, so calling it again picks up changed settings.
 */
#include "common/ui/display_formats.h"

#include "common/text_format.h"
#include "common/ui/data_grid.h"
#include "common/ui/number_edit.h"

namespace {

void applyEdit(NumberEdit* edit, const EditFormat& f) {
    edit->SetDecimals(f.decimals);
    edit->setMaxLength(f.maxLength);
    // Decimals and length are set in any case; an empty display format leaves the field's previous
    // one standing.
    if (!f.displayFormat.isEmpty()) edit->SetDisplayFormat(f.displayFormat);
}

void applyColumn(DataGrid* grid, const QString& field, const QString& pattern) {
    if (!pattern.isEmpty()) grid->SetColumnFormat(field, pattern);
}

void applySummary(DataGrid* grid, const QString& field, const QString& pattern) {
    // An empty pattern makes no call at all, so the column's footer stays as it was.
    if (!pattern.isEmpty()) grid->SetFooterSum(field, pattern);
}

}  // namespace

void SetAmountEditFormat(NumberEdit* edit) {
    applyEdit(edit, AmountEditFormat());
}
void SetQtyEditFormat(NumberEdit* edit) {
    applyEdit(edit, QtyEditFormat());
}
void SetAmountColumnFormat(DataGrid* grid, const QString& field) {
    applyColumn(grid, field, AmountColumnFormat());
}
void SetQtyColumnFormat(DataGrid* grid, const QString& field) {
    applyColumn(grid, field, QtyColumnFormat());
}
void SetAmountSummaryFormat(DataGrid* grid, const QString& field) {
    applySummary(grid, field, AmountSummaryFormat());
}
void SetQtySummaryFormat(DataGrid* grid, const QString& field) {
    applySummary(grid, field, QtySummaryFormat());
}

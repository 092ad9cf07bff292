#pragma once

#include <QString>

class DataGrid;
class NumberEdit;

// The amount and quantity formats of the current settings (AmountDecimals, QtyDecimals,
// the currency switch) put on the entry fields and grid columns; forms call these on
// activation. With decimals outside 0 to 6 the display formats are left as they are.

// Decimals, maximum length (decimals + 13) and display format of an entry field.
void SetAmountEditFormat(NumberEdit* edit);
void SetQtyEditFormat(NumberEdit* edit);

// The display format of a grid column.
void SetAmountColumnFormat(DataGrid* grid, const QString& field);
void SetQtyColumnFormat(DataGrid* grid, const QString& field);

// The column's footer sum, in the summary format.
void SetAmountSummaryFormat(DataGrid* grid, const QString& field);
void SetQtySummaryFormat(DataGrid* grid, const QString& field);

// The banded grids of the original are plain grids here.
inline void SetAmountBandedColumnFormat(DataGrid* grid, const QString& field) {
    SetAmountColumnFormat(grid, field);
}
inline void SetQtyBandedColumnFormat(DataGrid* grid, const QString& field) {
    SetQtyColumnFormat(grid, field);
}
inline void SetAmountBandedSummaryFormat(DataGrid* grid, const QString& field) {
    SetAmountSummaryFormat(grid, field);
}
inline void SetQtyBandedSummaryFormat(DataGrid* grid, const QString& field) {
    SetQtySummaryFormat(grid, field);
}

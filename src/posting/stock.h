#pragma once

#include <QString>

// Stock records: per goods and warehouse (jxc_kcsp), per batch (jxc_tkc), the goods
// record's totals (jxc_goods) and the monthly snapshot per warehouse (jxc_kcjs).
// Quantities are in the goods' main unit.

// kc_sl of the goods in the warehouse as text, "0" when there is no row or no value.
QString GetStockQty(const QString& warehouse, const QString& goods);

// Raise or lower the batch of a production date; a missing batch is created with
// t_jhrq = the production date, an empty batch number and the quantity (negated by Dec).
void IncBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& productionDate);
void DecBatchStock(const QString& goods, const QString& warehouse, double qty, const QString& productionDate);

// Makes sure every warehouse has its placeholder stock row and its row of the month
// "yyyy-MM"; when it creates any month row it fills every month row from the current stock.
void PrepareMonthStock(const QString& month);
// Resets one warehouse's row of the month to the current stock.
void UpdateMonthStock(const QString& warehouse, const QString& month);
// Adds a change to one warehouse's row of the month (the stock documents and the cancels).
void AddMonthStock(const QString& warehouse, const QString& month, double qty, double value);

// Counters of the documents a handler has handled.
void IncUserCgpl(const QString& handler);
void IncUserXspl(const QString& handler);

// Moves the stock of a goods item in a warehouse by relative changes: physical kc_sl,
// book kc_zsl and sold kc_xssl. A missing row is created with the changes as its values
// and newRowCost as its kc_cbj.
void ChangeWarehouseStock(const QString& goods, const QString& warehouse, double physical, double book,
                          double sold, double newRowCost);

// The overall average cost over all warehouses, weighted by book stock and taken positive,
// at AmountDecimals; "-1" when the book stock sums to zero or the goods has no stock row.
QString GetOverallAvgCost(const QString& goods);
// Writes the overall average into g_pjjj, the given price where it would be -1 or negative.
void UpdateGoodsAvgCost(const QString& goods, double price);

#pragma once

#include <QString>
#include <QStringList>

// The units of measure of a goods item, for the document line editors: the main unit
// (jxc_goods.dw_name) and, with auxiliary units on (ParamFzdw), the rows of jxc_goodsdw.

// The main unit first, then the auxiliary units' names (only with ParamFzdw).
QStringList GoodsUnitNames(const QString& goodsCode);

// Main units in one auxiliary unit of the item; 1 for the main unit or a unit the item lacks.
double GetUnitFactor(const QString& goodsCode, const QString& unit);

// The barcode of the item in the unit: with ParamFzdw the unit's own barcode, else (or when
// that is empty) the item's barcode, and with ParamFzdw then one of its extra barcodes;
// empty when none is found.
QString GetUnitBarcode(const QString& goodsCode, const QString& unit);

#pragma once

#include <QString>

// The unit price a sales line editor proposes for a customer: the newest quotation, the
// customer's last price, the price of his level, the goods' sale price, in that order as
// the settings ask, rounded to the amount decimals. The result is never empty ("0" at least).

// The customer's type code, which is his price level: "1000" (retail) unless customer
// price levels are on (ParamCs013) and the customer has a type.
QString GetKhPriceLevel(const QString& customer);

// Price in the goods' main unit.
QString GetSalePrice(const QString& customer, const QString& goods);

// Price in one of the goods' auxiliary units: the customer's last price in that unit, else
// the unit's own level price; the main unit's prices are not consulted.
QString GetUnitSalePrice(const QString& customer, const QString& goods, const QString& unit);

// The price column of a level: "g_sj1" … "g_sj5" for the levels 1001 … 1005, "g_sj" for
// the retail level and for any type code that names no level.
QString PriceLevelColumn(const QString& level);

// The preset price of one unit ("" the main unit) for the customer's level alone: the
// unit row's level column when it is not 0, else its g_sj; 0 for a unit the goods lacks.
double UnitLevelPrice(const QString& goods, const QString& customer, const QString& unit);

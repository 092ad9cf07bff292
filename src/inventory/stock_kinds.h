#pragma once

#include <QDate>
#include <QString>

struct DocWindowKind;

// The partner-less stock documents as kinds of the document-window family: the transfer
// (DB, TF_Kcdb), the loss (BS) and the overflow (BY) of TF_Bsby. Stocktakes and splits are
// described the same way beside them.
const DocWindowKind& TransferKind();
const DocWindowKind& LossKind();
const DocWindowKind& OverflowKind();
// What every stock document kind shares, for the kinds described beside these.
DocWindowKind StockDocumentKind(const QString& prefix);
// The pickers' list of the active goods with a stock row in the warehouse: the goods id first,
// the goods columns, gc_sn, the stock (kc_sl, kc_cbj) and the stock row's id (kc_id, which tells
// apart a goods item's two rows); the goods lead, so that the list walks the goods' rank.
QString StockGoodsSql(const QString& warehouse);

// The unit price a transfer line is proposed with: the unit's preset purchase price when
// ParamDbdj is "2", else the out warehouse's cost at the date times the unit's factor.
// unit "" is the main unit. The barcode entry, the picker, the editor and the import use it.
double ProposeTransferPrice(const QString& goods, const QString& warehouse, const QDate& date, const QString& unit,
                            double factor);
// The unit's preset sale price (main unit for "").
double UnitSalePrice(const QString& goods, const QString& unit);
// A transfer line's amount for a quantity: by the sale price when ParamDbdj is "1", rounded
// to ParamJews decimals when ParamZjews is on.
double TransferLineAmount(double qty, double price, double salePrice);

// The price of a loss or overflow line: the warehouse's average cost of the goods.
double WarehouseCost(const QString& goods, const QString& warehouse);

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// Price adjustment of one goods item, the price panel that shows what each kind of customer
// pays for it, and the bulk wholesale prices.

// Rebuilds the operator's rows of jxc_sptjtmp for the goods item: ordinary customers first,
// then one row per member level, each with its discounts, final discount and final price.
void BuildPricePanel(const QString& goodsCode);

// The prices and flags the adjustment dialog edits.
struct PriceSettings {
    double purchase = 0;  // g_jj, also g_scjj and g_pjjj
    double sale = 0;      // g_sj
    double discount = 1;  // g_dzll
    bool stopped = false;  // g_jy
    bool special = false;  // g_tjsp
    double specialPrice = 0;  // g_tj
    double memberPrice = 0;   // g_hyj
    bool period = false;      // g_tjqx
    QDateTime start;          // g_ks
    QDateTime end;            // g_js
};

// The goods item's stored settings.
PriceSettings StoredPriceSettings(const QString& goodsCode);

// The text of the change log: the entries of what differs between stored and entered, in
// the dialog's order. Amounts that differ by less than half a fen count as unchanged.
QString PriceChangeText(const QString& goodsCode, const PriceSettings& entered);

// Refusals of the entered settings ("" when they can be saved).
QString CheckPriceSettings(const PriceSettings& entered);

// Writes the settings to the goods row and, when something changed, one log row, in one
// transaction. Unchanged amounts keep their stored value.
void SavePriceSettings(const QString& goodsCode, const PriceSettings& entered);

// The price columns of the bulk wholesale prices, by caption: targets and sources.
struct PriceColumn {
    QString caption;
    QString field;
};
const QList<PriceColumn>& BulkPriceTargets();
const QList<PriceColumn>& BulkPriceSources();

// target = source × factor for the goods of one class (exactly that class) or, with an
// empty class code, for every goods row; one transaction. Refused (false) for a factor of
// 0 or less or a column that is not a price column.
bool SetBulkPrices(const QString& targetField, const QString& sourceField, double factor, const QString& classCode,
                   bool allGoods);

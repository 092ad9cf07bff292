#pragma once

#include <QString>

// Posting of the partner-less stock documents: transfers (DB), losses (BS) and overflows
// (BY). Each writes one goods-ledger row per line (a transfer two: into the in warehouse
// first, then out of the out warehouse), then walks those rows once with PostStockRows.
// Everything runs in one transaction; a document naming a missing record is refused.

// How a stock document's ledger rows move stock beyond the row itself.
struct StockPostingRules {
    // g_kc of the goods follows the rows (not for a transfer, which moves stock between
    // warehouses of the same goods).
    bool goodsStock = true;
    // The month row takes gl_je (a transfer's cost) instead of gl_zje.
    bool monthByNet = false;
    // The goods' overall average after the walk: none, after every row, or only after rows
    // that brought goods in.
    enum class Average { None, AllRows, InboundRows };
    Average average = Average::None;
    // The cost difference booked in jxc_yyfy when the rows' amounts do not sum to 0:
    // the note is head + number + "成本差额"; an empty head books nothing. An empty type
    // books by the sign: an expense ("费用", "1") below 0, an income ("收入", "2") above.
    QString expenseHead;
    QString expenseType;
    QString expenseFlag;
    // The log row: head + number + "，共" + n + "种商品", n the rows over rowsPerLine.
    QString logHead;
    int rowsPerLine = 1;
    // The log row in its own words instead: %1 the number, %2 the count of rows.
    QString logText;
};

// Walks the ledger rows of a number in id order: warehouse stock (a new stock row costed at
// the row's price), g_kc, the month row, the batch, the ledger's running values once per
// goods and warehouse; then the overall average, the cost difference and the log. The
// caller's transaction holds it.
void PostStockRows(const QString& number, const StockPostingRules& rules);

// Why a stock document cannot be posted ("" when it can): its header is missing, or its
// handler, a warehouse or a line's goods record.
QString StockPostingRefusal(const QString& number);

// Post a stock document whose header is already marked checked. A refusal raises
// PostingRefused.
void CheckKcdb(const QString& number);
void CheckBs(const QString& number);
void CheckBy(const QString& number);

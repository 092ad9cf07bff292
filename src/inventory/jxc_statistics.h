#pragma once

#include "inventory/stock_repair.h"
#include "platform/db/parted_list.h"

#include <QString>
#include <vector>

// Purchase-sales-stock statistics over the goods ledger: the detail (every row classified
// as stock in or out), the per-goods summary and the outbound cost synchronisation.

struct JxcFilter {
    QString from;           // yyyy-MM-dd
    QString to;             // yyyy-MM-dd
    QString key;            // SafeSqlText of the trimmed key
    bool exact = false;     // 精确查询
    QString classCode;      // "" all classes
    QString warehouse = QStringLiteral("-1");
    bool byCost = false;    // 按成本价统计
    bool thisPeriod = true; // 统计本期
};

// One class of ledger rows of the detail: the document kind shown, the rows it takes,
// the side and the sign and amount column of its quantity and amount.
struct JxcRowClass {
    const char* dnote;
    const char* condition;  // over the ledger row's columns
    bool in;
    int sign;               // 1 or -1 on gl_sl and the amount
    const char* amount;     // gl_zje or gl_je
};
const std::vector<JxcRowClass>& JxcRowClasses();

// The detail: one scan of the range, classified by a CASE built from the table, in the order of
// warehouse, goods, date; up to every row of the ledger, so read in parts. With a wide range
// the dates filter rather than lead (see WideRange).
db::PartedList JxcDetailList(const JxcFilter& f, bool wideRange);
// Its whole statement.
QString JxcDetailSql(const JxcFilter& f);

// Builds the operator's scratch rows of the summary and returns the display statement.
QString JxcSummarySql(const JxcFilter& f);

// "价格核对": reprices the cost-priced rows from the date on at the ledger's average of
// their date and rewrites their document lines; one transaction per pair.
RepairRun SyncOutboundCost(const QString& fromDate, const QString& warehouse, const PairProgress& progress = {});

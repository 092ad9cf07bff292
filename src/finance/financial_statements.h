#pragma once

#include <QString>

// The operator's report lines of the financial reports, written as rows of jxc_tempspxf
// (g_sn the line code, ts_note the caption, ts_dj the period amount, ts_zje the all-time or
// balance amount). Each call first deletes the operator's staging rows; all in one
// transaction.

// The operating statement: income (sales 101, other income 102 with a line per type),
// expenses (cost of sales 201, other expenses 202 with a line per type, outsourcing 203 when
// there is any, payables entered 204) and the profit 300; ts_zje all time, ts_dj the period.
void BuildOperatingStatement(const QString& from, const QString& to);
// The balance sheet at the end of a day: stock, fixed assets, cash and each bank account,
// receivables (assets 100) and payables (liabilities 200), in ts_zje.
void BuildBalanceSheet(const QString& date);
// The pies: sales income and each income type; cost of sales and each expense type.
void BuildIncomePie();
void BuildExpensePie();
// The statement of the monthly chart rows (js_rq, xslr) from month m1 to m2 ("yyyy-MM"):
// gross profit of sales per month, or the expenses per month.
QString MonthlyProfitSql(const QString& m1, const QString& m2);
QString MonthlyExpenseSql(const QString& m1, const QString& m2);

#pragma once

#include <QDate>
#include <QString>

// Salesman commission for a period under the five schemes: by sales amount ("1001", with the
// amount still owed "1002" when it earns something), by gross profit ("2001") for the
// salesmen who have a rate, and per piece, by amount and by profit ("3001", "4001", "5001")
// for goods with a commission class of their own, whoever sold them.
//
// scheme: 0 all, 1 salesman by amount, 2 salesman by profit, 3 goods per piece, 4 goods by
// amount, 5 goods by profit. staff: a salesman's code, "-1" or "" for all.

// The summary in the current operator's rows of jxc_jxchz (one per salesman and scheme), in
// place of his earlier rows; other operators' rows stay. One transaction.
void BuildCommissionSummary(const QDate& from, const QDate& to, const QString& staff, int scheme);
// Those rows, by salesman and scheme.
QString CommissionSummaryStatement();
// The lines behind the summary, by salesman, scheme and date (newest first).
QString CommissionLinesStatement(const QDate& from, const QDate& to, const QString& staff, int scheme);

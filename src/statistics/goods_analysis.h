#pragma once

#include <QDate>
#include <QString>

// The single-goods analysis table: the current operator's rows of jxc_tempspxf (ts_dzl 1 to
// 13; ts_dj this year, ts_sl this month, ts_zje today, each net of customer returns) for one
// goods against all goods and its class (the class and its subclasses), with the shares, the
// cost at the goods' average cost of its first stock row (its preset cost g_cbj without one)
// and the margin. Replaces the operator's earlier rows; one transaction.
void BuildGoodsAnalysis(const QString& goods, const QDate& today);
void BuildGoodsAnalysis(const QString& goods);  // today's date

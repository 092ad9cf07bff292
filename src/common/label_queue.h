#pragma once

#include <QString>

// The barcode label queue jxc_tm (goods code and number of labels, one row per goods) and
// its expansion jxc_txm (one row per label), shared by the label window and the document
// forms that queue the goods they receive.

bool IsLabelQueued(const QString& goodsCode);
// Adds labels to the goods' queue row, making the row when there is none.
void AddLabels(const QString& goodsCode, double count);
// One label for a goods item not queued yet; a queued one keeps its number.
void QueueOneLabel(const QString& goodsCode);

// Rebuilds jxc_txm: for each queue row in queue order as many rows as its number, each with
// the goods' barcode. Returns the statement of the same labels with their goods (found by
// goods code) as the label template reads them: tm_code, g_sn, g_name, dw_name, gg_name,
// color_name, g_sj, g_lsj.
QString ExpandLabelQueue();

#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The shop's data for a head office: one workbook of five sheets named 1 to 5: every goods
// row, the stock rows (g_sn, kc_sl, kc_cbj), the lines of the sales and of the customer
// returns dated from `from` to `to` (the whole last day included), and the branch row.
// progress gets 20, 35, 70, 95 as the sheets are read and 100 when the file is written.
// Throws db::DbError when the file cannot be written; an existing file stays as it was.
void ExportBranchData(const QString& file, const QDate& from, const QDate& to,
                      const std::function<void(int)>& progress = {});

// The export's file in the folder: "系统数据库" + the time as yy_MM_dd_hh_mm_ss + ".xlsx".
QString BranchExportFile(const QString& folder);

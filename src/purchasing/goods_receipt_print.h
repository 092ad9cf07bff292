#pragma once

#include "documents/tied_print.h"

// setPrinPara of a goods receipt: its lines with the goods' details, the template
// report/cgrk.fr3 and its own variables (company; warehouse, date, remark, handler from the
// entry values in mode "1", else from the saved receipt; the supplier's name, contact,
// telephone and address). The lines are opened in the caller's query, which outlives the report.
void PrepareGoodsReceiptPrint(report::Report& report, db::Query& lines, const QString& number,
                              const QString& mode, const EntryPrintValues* entry);

// Prints the receipt on the printer, or previews it without one. False when printing failed.
bool PrintGoodsReceipt(const QString& number, const QString& mode, const EntryPrintValues* entry,
                       QPrinter* printer, QWidget* parent);

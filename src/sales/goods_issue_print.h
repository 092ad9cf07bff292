#pragma once

#include "documents/tied_print.h"

// setPrinPara of a goods issue: its lines (of every operator) with the goods' details, the
// template report/spck.fr3 and its own variables (company; customer name, contact, telephone
// and address; warehouse, date, remark, handler and checker, from the entry values in mode
// "1", else from the saved issue). The lines are opened in the caller's query, which outlives
// the report.
void PrepareGoodsIssuePrint(report::Report& report, db::Query& lines, const QString& number,
                            const QString& mode, const EntryPrintValues* entry);

// Prints the issue on the printer, or previews it without one. False when printing failed.
bool PrintGoodsIssue(const QString& number, const QString& mode, const EntryPrintValues* entry,
                     QPrinter* printer, QWidget* parent);

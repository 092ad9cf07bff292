#pragma once

#include <QString>

class QPrinter;
class QWidget;
struct DocWindowKind;
struct EntryPrintValues;

namespace report {
class Report;
}

// Printing of a document of the family, for the entry tab (the document being entered) and
// the pending tab (a saved one).

// setPrinPara: readies the report for the document. When the kind's print-style switch is on
// the operator first chooses the style (TF_PrinSele); then the kind's template is loaded, the
// print lines are opened in Q_GoodsPrin (one log row) and the variables are set: mode "1"
// from the entry values (required), mode "2" from the saved document. The caller shows or
// prints the report and closes the print lines afterwards (ClosePrintLines).
void setPrinPara(report::Report& report, const DocWindowKind& kind, const QString& number,
                 const QString& mode, const EntryPrintValues* entry = nullptr);

// setPrinPara, the preview, and the print lines closed again (also when something fails).
void PreviewDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                     const EntryPrintValues* entry = nullptr, QWidget* parent = nullptr);

// A saved document previewed again from its number alone, as the statistics and query lists
// do: the kind follows the prefix (XS, XT, CJ, CT, DB, BS, BY, CF, KB) and prints on the
// logged-in operator's template; a sale or return made at the till prints as its till
// receipt; sales (ParamCs010) and purchase receipts (ParamCs011) let the operator choose the
// print style first. Any other prefix previews nothing; false then.
bool PreviewDocument(const QString& number, QWidget* parent = nullptr);

// setPrinPara and the print without a further dialog: on the printer the caller has set up
// (after its own printer dialog, with its copies), else on the default printer; the print
// lines are closed again. False when printing failed.
bool PrintDocument(const DocWindowKind& kind, const QString& number, const QString& mode,
                   const EntryPrintValues* entry = nullptr, QPrinter* printer = nullptr);

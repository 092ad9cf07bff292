#pragma once

#include <QString>

class QPrinter;
class QWidget;
struct DocWindowKind;
struct EntryPrintValues;

namespace report {
class Report;
}
namespace db {
class Query;
}

// The print of a tied kind's document (DocWindowKind::ownPrint): its lines with the goods'
// details, the kind's template and the variables of the company, of the header (warehouse,
// date, remark, handler from the entry values in mode "1", else from the saved document) and
// of the partner's record (<prefix>Name, Lxr, Tele, Address).
struct TiedPrintWords {
    QString templateFile;           // "cgrk.fr3"
    QString queryName;              // "Q_RkPrin": the lines' query
    QString title;                  // the preview's: "商品入库单"
    QString partnerPrefix;          // "ghs"
    bool checker = false;           // chkName: the saved document's checker ("" for the entry)
    bool entryPartnerName = false;  // the entry's partner name before the record's
};

// Opens the lines in the caller's query, which outlives the report, and sets the variables.
void PrepareTiedPrint(const DocWindowKind& kind, const TiedPrintWords& words, report::Report& report,
                      db::Query& lines, const QString& number, const QString& mode,
                      const EntryPrintValues* entry);

// Prints the document on the printer, or previews it without one. False when printing failed.
bool PrintTiedDocument(const DocWindowKind& kind, const TiedPrintWords& words, const QString& number,
                       const QString& mode, const EntryPrintValues* entry, QPrinter* printer,
                       QWidget* parent);

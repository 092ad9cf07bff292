#pragma once

#include <QString>

class QWidget;

namespace report {
class Report;
}

// The report variables of document templates: the contract between the document prints and
// their template files. Every value is handed to the template as a quoted text.

// Print kinds: "cgjh", "cgth", "spxs", "xsth", "kcdb", "cgd", "spdd", "spcf", "spkb",
// "spbs", "spby", "kcpd", "khjh" (compared exactly).
bool IsPrintKind(const QString& kind);

// The line prefix of a print kind for OpenPrintDetail ("spxs" -> "XS", "khjh" -> "khjh").
QString PrintLinePrefix(const QString& kind);

// The template file a kind prints on for the logged-in operator (cost and sale-price rights,
// the templates of the login state); "" for an unknown kind.
QString PrintTemplate(const QString& kind);

// Sets the variables of one saved document from the database: header with warehouse and
// handler, partner, own company, amounts in capital words and, for sales, returns and
// sales orders, the customer's balance before and after the document (khqk, ljqkje). The
// kinds of partner documents and loans start from an empty variable list; the stock kinds
// keep the template's own variables. An unknown kind sets nothing; a document that is not
// there gives empty values.
void SetPrintParams(report::Report& report, const QString& number, const QString& kind);

// What a document window shows of the document being entered, for printing it unsaved.
struct EntryPrintValues {
    QString partner = {};      // supplier or customer code (CurGhsSn, CurKhSn)
    QString partnerName = {};  // the partner as shown
    QString warehouse = {};    // warehouse (the transfer's source)
    QString warehouseIn = {};  // the transfer's target warehouse
    QString date = {};         // document date as printed
    QString note = {};
    QString handler = {};
    QString account = {};       // cash or bank account
    QString sourceNumber = {};  // the partner's own number
    QString invoiceNo = {};
    double freight = 0;
    double packing = 0;
    double due = 0;
    double paid = 0;
};

// Sets the same variables from the window's values instead of the database (checker, check
// date and discount empty; amounts in words of the amounts at two decimals). Not for splits
// and bundles, which print only saved documents.
void SetEntryPrintParams(report::Report& report, const QString& number, const QString& kind,
                         const EntryPrintValues& values);

// How a document window prepares its report (setPrinPara): loads the kind's template (or
// the given one), opens the print lines in Q_GoodsPrin (one log row) and sets the variables:
// mode "1" from the entry values (required), any other mode from the saved document. The
// caller previews or prints, then ClosePrintLines().
void PrepareDocumentPrint(report::Report& report, const QString& number, const QString& kind,
                          const QString& mode, const EntryPrintValues* entry = nullptr,
                          const QString& templateName = {});

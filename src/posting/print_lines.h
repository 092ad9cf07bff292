#pragma once

#include <QString>

class QWidget;

namespace report {
class Report;
}

// The line data of document prints: the data module's Q_GoodsPrin, bound to every document
// template under this name.
inline const QString kPrintDataSet = QStringLiteral("frxDBDataset1");

// The statement of a saved document's print lines for its kind prefix ("CJ", "CT", "XS",
// "XT", "CD", "XD", "DB", "BS", "BY", "CF", "KB", "PD", or "khjh" for loans and loan
// returns): its lines joined with their goods, in the print order of ParamDysx (purchase
// receipts and orders, sales and sales orders), a sale's batches of one goods merged into
// one line when ParamEmployts is "1". Writes one operator-log row "打印" + the kind's title
// per call. A prefix without printable lines is refused with an error and logs nothing.
QString OpenPrintDetail(const QString& number, const QString& prefix);

// Opens Q_GoodsPrin on OpenPrintDetail and binds it to the report under kPrintDataSet.
void OpenPrintLines(report::Report& report, const QString& number, const QString& prefix);

// Closes Q_GoodsPrin after a print or preview.
void ClosePrintLines();

// Readies the reprint of a till sale or return on report/posxsd.fr3: the title "POS销售单" or
// "POS退货单" (sTitle), the amounts due and paid in capital words (yf, sf), the member's card
// number, name, stored value, total points and mobile of today (hybh, hyname, hyye, hyjf,
// hymobile; empty without a member) and the till lines with the header's columns on each
// line in Q_GoodsPrin. No log row is written.
void PreparePosReceipt(report::Report& report, const QString& number);

// The reprint: PreparePosReceipt, the preview, and Q_GoodsPrin closed when it closes.
void PrintPosReceipt(report::Report& report, const QString& number, QWidget* parent = nullptr);

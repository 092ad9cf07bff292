/*
 * Prepares or prints a goods issue by passing its kind and its print wording to the shared
 * tied-document printing. Both ways use the same wording, so a change to it reaches both.
 */
#include "sales/goods_issue_print.h"

#include "documents/tied_print.h"
#include "sales/sale_kinds.h"

namespace {

// The issue prints its checker and the customer's name as the entry shows it.
TiedPrintWords issuePrintWords() {
    // Filled anew for each call, so nothing carries over from one print to the next.
    TiedPrintWords w;
    w.templateFile = QStringLiteral("spck.fr3");
    w.queryName = QStringLiteral("Q_GoodsPrin");
    w.title = QStringLiteral("商品出库单");
    w.partnerPrefix = QStringLiteral("kh");
    w.checker = true;
    w.entryPartnerName = true;
    return w;
}

}  // namespace

void PrepareGoodsIssuePrint(report::Report& r, db::Query& lines, const QString& number, const QString& mode,
                            const EntryPrintValues* entry) {
    PrepareTiedPrint(GoodsIssueKind(), issuePrintWords(), r, lines, number, mode, entry);
}

bool PrintGoodsIssue(const QString& number, const QString& mode, const EntryPrintValues* entry,
                     QPrinter* printer, QWidget* parent) {
    return PrintTiedDocument(GoodsIssueKind(), issuePrintWords(), number, mode, entry, printer, parent);
}

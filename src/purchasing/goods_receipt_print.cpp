/*
 * Feeds the goods receipt's kind and its own print words to the shared printing of tied documents,
 * once to prepare a report and once to print or preview a whole document.
 */
#include "purchasing/goods_receipt_print.h"

#include "documents/tied_print.h"
#include "purchasing/purchase_kinds.h"

namespace {

// Both entry points below take their words from here, so they name the same template and the same
// query.
TiedPrintWords receiptPrintWords() {
    TiedPrintWords w;
    w.templateFile = QStringLiteral("cgrk.fr3");
    w.queryName = QStringLiteral("Q_RkPrin");
    w.title = QStringLiteral("商品入库单");
    w.partnerPrefix = QStringLiteral("ghs");
    return w;
}

}  // namespace

void PrepareGoodsReceiptPrint(report::Report& r, db::Query& lines, const QString& number, const QString& mode,
                              const EntryPrintValues* entry) {
    PrepareTiedPrint(GoodsReceiptKind(), receiptPrintWords(), r, lines, number, mode, entry);
}

bool PrintGoodsReceipt(const QString& number, const QString& mode, const EntryPrintValues* entry,
                       QPrinter* printer, QWidget* parent) {
    return PrintTiedDocument(GoodsReceiptKind(), receiptPrintWords(), number, mode, entry, printer, parent);
}

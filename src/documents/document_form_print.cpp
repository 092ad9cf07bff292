// The print and preview of the document being entered, before it is saved.
#include "documents/document_form.h"

#include "documents/doc_print.h"

#include "common/ui/coded_combo.h"
#include "common/ui/messages.h"
#include "common/ui/number_edit.h"
#include "platform/report/report.h"
#include "posting/print_variables.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

// ------------------------------------------------------------------ printing

EntryPrintValues DocumentForm::EntryValues() const {
    EntryPrintValues v;
    v.partner = partyCode_;
    v.partnerName = tghs->text().trimmed();
    v.warehouse = comCk->currentText();
    if (comCk2) v.warehouseIn = comCk2->currentText();
    v.date = entryDateText();
    v.note = tnote->text();
    v.handler = comUser->currentText();
    v.account = comYhzh->currentText();
    v.sourceNumber = tsn2->text().trimmed();
    v.invoiceNo = tfpno->text().trimmed();
    v.freight = tyf->Value();
    v.packing = tbzf->Value();
    // Printed as stored: a return's amounts are negative.
    v.due = kind_->amountSign() * tyfje->Value();
    v.paid = kind_->amountSign() * tsfje->Value();
    return v;
}

void DocumentForm::printEntry(bool preview) {
    if (Q_Lines.IsEmpty()) return;
    if (comCk2 && comCk2->currentText() == comCk->currentText()) {
        MsgInfo(kind_->sameWarehouseRefusal);
        return;
    }
    const EntryPrintValues values = EntryValues();
    if (preview) {
        PreviewDocument(*kind_, jsn->text(), QStringLiteral("1"), &values, this);
        return;
    }
    skipNext_ = QStringLiteral("1");
    QPrinter printer;
    if (report::AskPrinter(printer, this))
        PrintDocument(*kind_, jsn->text(), QStringLiteral("1"), &values, &printer);
    // Printing here causes no activation of the window: the flag must not swallow the next one.
    skipNext_ = QStringLiteral("0");
    showLineButtons();
}

void DocumentForm::btnPrin_WClick() {
    printEntry(false);
}

void DocumentForm::btnPrin_XClick() {
    printEntry(true);
}

/*
 * Ties the shared goods picker and line editor to the stock document kinds. The transfer dialogs
 * get their titles once, in the constructor. The loss and overflow dialogs are one pair of classes
 * constructed with LossKind, so at each activation stockDocumentKind works out the current
 * document's kind and the title is set from it before the base class's FormActivate runs.
 */
#include "inventory/stock_line_dialogs.h"

#include "common/login_state.h"
#include "documents/doc_host.h"
#include "documents/doc_window_kind.h"
#include "inventory/stock_kinds.h"
#include "platform/db/query.h"

TF_Kcdb_Add* F_Kcdb_Add = nullptr;
TF_Kcdb_Sele* F_Kcdb_Sele = nullptr;
TF_Bsby_Add* F_Bsby_Add = nullptr;
TF_Bsby_Sele* F_Bsby_Sele = nullptr;

namespace {

// The kind of the document the dialog works for: the entry tab's, or the selected pending one's.
const DocWindowKind& stockDocumentKind() {
    DocHost* host = ActiveDocHost();
    if (!host) return LossKind();
    // The pending tab lists losses and overflows together under one tag, so the selected row's
    // number decides. A closed or empty list falls back to the loss.
    if (DocKind == LossKind().pendingDocKind) {
        db::Query& pending = host->PendingHeaders();
        if (pending.Active() && !pending.IsEmpty())
            return LossKind().kindOf(pending.FieldByName(QStringLiteral("gl_djh")).AsString());
        return LossKind();
    }
    return host->Kind();
}

}  // namespace

TF_Kcdb_Add::TF_Kcdb_Add() : GoodsPicker(TransferKind()) {
    setWindowTitle(TransferKind().pickerCaption);
}

TF_Kcdb_Sele::TF_Kcdb_Sele() : LineEditor(TransferKind()) {
    setWindowTitle(TransferKind().editorCaption);
}

TF_Bsby_Add::TF_Bsby_Add() : GoodsPicker(LossKind()) {}

void TF_Bsby_Add::FormActivate() {
    setWindowTitle(stockDocumentKind().pickerCaption);
    GoodsPicker::FormActivate();
}

TF_Bsby_Sele::TF_Bsby_Sele() : LineEditor(LossKind()) {}

void TF_Bsby_Sele::FormActivate() {
    setWindowTitle(stockDocumentKind().editorCaption);
    LineEditor::FormActivate();
}

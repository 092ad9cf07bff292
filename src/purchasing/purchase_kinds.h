#pragma once

#include "documents/doc_window_kind.h"

// The purchase documents as kinds of the document-window family.
const DocWindowKind& PurchaseReceiptKind();  // CJ: TF_Cgjh
const DocWindowKind& PurchaseOrderKind();    // CD: TF_Cgd
const DocWindowKind& PurchaseReturnKind();   // CT: TF_Cgth

// A pending purchase return moved to another warehouse (the date dialog, through the
// kind's warehouseMove): every goods item needs a stock row there ("当前仓库中不存在商品…",
// another warehouse may be chosen), then the batch guard is asked (refused or declined:
// nothing is saved).
WarehouseMove ReturnWarehouseMove(const QString& number, const QString& warehouse);

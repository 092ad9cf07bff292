#pragma once

#include "documents/doc_window_kind.h"

// The purchase documents as kinds of the document-window family.
const DocWindowKind& PurchaseReceiptKind();  // CJ: TF_Cgjh
const DocWindowKind& PurchaseOrderKind();    // CD: TF_Cgd
const DocWindowKind& PurchaseReturnKind();   // CT: TF_Cgth
const DocWindowKind& GoodsReceiptKind();     // RK: TF_Cgrk


#pragma once

#include "documents/doc_window_kind.h"

// Gifts on a sale: lines of goods marked as gifts, given away at price 0 and marked
// "(赠品)"; they leave stock and carry their cost as any sale line. The kind of the gift
// editor (TF_Spxs_Sele2) and the gift picker (TF_Spxs_Add2), writing into the sale's lines.
const DocWindowKind& SaleGiftKind();

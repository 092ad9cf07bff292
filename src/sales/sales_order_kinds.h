#pragma once

#include "documents/doc_window_kind.h"

// The sales order (XD: TF_Spdd) as a kind of the document-window family: what a customer
// has ordered, priced as a sale, moving no stock. Its check only marks it and links its lines.
const DocWindowKind& SalesOrderKind();

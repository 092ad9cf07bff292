/*
 * Builds the transfer window by handing TransferKind() to the general DocumentForm.
 */
#include "inventory/transfer_form.h"

#include "inventory/stock_kinds.h"

TF_Kcdb* F_Kcdb = nullptr;

TF_Kcdb::TF_Kcdb() : DocumentForm(TransferKind()) {}

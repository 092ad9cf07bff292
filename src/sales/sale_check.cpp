/*
 * Publishes a check confirmation in the global pointer of its kind for as long as the dialog
 * lives.
 */
#include "sales/sale_check.h"

#include "sales/sale_kinds.h"

SaleCheckDialog* F_Spxs_Check = nullptr;
SaleCheckDialog* F_Xsth_Check = nullptr;

SaleCheckDialog::SaleCheckDialog(Kind kind)
    : CheckConfirmDialog(kind == Kind::Sale ? QStringLiteral("TF_Spxs_Check") : QStringLiteral("TF_Xsth_Check"),
                         kind == Kind::Sale ? SaleKind() : CustomerReturnKind()) {
    (kind == Kind::Sale ? F_Spxs_Check : F_Xsth_Check) = this;
}

SaleCheckDialog::~SaleCheckDialog() {
    // The comparison keeps a dialog that is freed late from clearing the pointer of a newer one.
    if (F_Spxs_Check == this) F_Spxs_Check = nullptr;
    if (F_Xsth_Check == this) F_Xsth_Check = nullptr;
}

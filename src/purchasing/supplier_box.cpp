/*
 * Binds the shared partner box to the purchase receipt's party and fixes the object names of its
 * supplier panel.
 */
#include "purchasing/supplier_box.h"

#include "purchasing/purchase_kinds.h"

SupplierBox::SupplierBox(const QString& boxName, QWidget* host, QWidget* parent)
    : PartyBox(PurchaseReceiptKind().party,
               {QStringLiteral("RzPanel_Ghs1"), QStringLiteral("cxGrid2Ghs"), QStringLiteral("btnGhsOK"),
                QStringLiteral("btnGhsExit")},
               boxName, host, parent) {}

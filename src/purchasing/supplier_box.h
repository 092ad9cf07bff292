#pragma once

#include "documents/party_box.h"

// The supplier box of the account windows: the partner box over the active suppliers
// (Q_Ghsxx), its panel RzPanel_Ghs1.
class SupplierBox : public PartyBox {
    Q_OBJECT
public:
    // boxName names the text box (tkey21, tkey …); the panel goes over the window `host`.
    SupplierBox(const QString& boxName, QWidget* host, QWidget* parent = nullptr);

    void SetSupplier(const QString& code, const QString& name) { SetParty(code, name); }
};
